// TGraphic: the base of pictures a canvas can draw (bitmaps, JPEG images, icons).
#pragma once

#include "vcl/classes.h"
#include "vcl/types.h"

#include <string>

namespace vcl {

class TCanvas;
class TStream;

VCL_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
VCL_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
VCL_DECLARE_EXCEPTION(EResNotFound, Exception)

class TGraphic : public TPersistent {
public:
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    bool Empty() const { return Width() == 0 || Height() == 0; }
    virtual bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool Value);

    // Draws the picture stretched into Rect of ACanvas.
    virtual void Draw(TCanvas& ACanvas, const TRect& Rect) = 0;
    // Raise EInvalidGraphic for data that is not a picture of this kind.
    virtual void LoadFromStream(TStream& Stream) = 0;
    virtual void SaveToStream(TStream& Stream) = 0;
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName);

    TNotifyEvent OnChange;

protected:
    virtual void Changed();
    bool transparent_ = false;
};

} // namespace vcl
