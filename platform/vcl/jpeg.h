// TJPEGImage: a JPEG picture, decoded and encoded with libjpeg.
#pragma once

#include "vcl/bitmap.h"

#include <vector>

namespace vcl {

class TJPEGImage : public TGraphic {
public:
    int32_t Width() const override { return bitmap_.Width(); }
    int32_t Height() const override { return bitmap_.Height(); }
    void Draw(TCanvas& ACanvas, const TRect& Rect) override { bitmap_.Draw(ACanvas, Rect); }
    // Decodes baseline and progressive JPEG (grey or colour) into 24-bit pixels; raises
    // EInvalidGraphic with libjpeg's reason for anything else.
    void LoadFromStream(TStream& Stream) override;
    // Encodes at CompressionQuality (1..100).
    void SaveToStream(TStream& Stream) override;
    void Assign(TPersistent* Source) override;

    int CompressionQuality = 90;
    bool Grayscale = false;
    // The decoded pixels.
    TBitmap& Bitmap() { return bitmap_; }

private:
    TBitmap bitmap_;
};

} // namespace vcl
