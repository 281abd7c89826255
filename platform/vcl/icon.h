// TIcon: a small picture with an alpha channel (read from .ico data), drawn blended.
#pragma once

#include "vcl/graphic.h"

#include <QImage>

namespace vcl {

class TIcon : public TGraphic {
public:
    int32_t Width() const override { return image_.width(); }
    int32_t Height() const override { return image_.height(); }
    bool Transparent() const override { return true; }
    void Draw(TCanvas& ACanvas, const TRect& Rect) override;
    // Reads .ico (or any picture format Qt knows); EInvalidGraphic "Icon image is not valid".
    void LoadFromStream(TStream& Stream) override;
    // Writes .ico.
    void SaveToStream(TStream& Stream) override;
    void Assign(TPersistent* Source) override;

    const QImage& Image() const { return image_; }
    void SetImage(const QImage& Image);

private:
    QImage image_;
};

} // namespace vcl
