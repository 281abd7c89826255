// The image-list interface of the library: controls hold a list and address a picture by
// ListIndex (an entry of the list) and ImageIndex (an image of that entry). The strip list
// (vesk_image_list.h) and the bitmap list (vesk_bitmap_list.h) implement it.
#pragma once

#include "vesk_bitmap_payload.h"
#include "vesk_custom_container.h"

#include "vcl/bitmap.h"
#include "vcl/canvas.h"
#include "vcl/colors.h"
#include "vcl/gdi.h"
#include "vcl/types.h"

#include <cstdint>

namespace widgets {

class TVeskCustomImageList : public TVeskCustomContainer {
public:
    using TVeskCustomContainer::TVeskCustomContainer;

    // Stored and copied by Assign; new items do not take it.
    TVeskSavePixelFormat DefaultPixelFormat = spfDefault;

    // The canvas that holds the entry's pictures.
    virtual vcl::TCanvas* GetCanvas(int ListIndex) = 0;
    // The image's rectangle on that canvas.
    virtual void GetImageRect(int ListIndex, int ImageIndex, vcl::TRect& Rect) = 0;
    // Image width (Which 0) or height (Which 1).
    virtual int32_t GetDimension(int ListIndex, int Which) = 0;
    virtual int32_t GetImageCount(int ListIndex) = 0;
    virtual bool IsValidIndex(int ListIndex, int ImageIndex) = 0;
    // Target (when not nullptr) receives the image.
    virtual void CopyImage(int ListIndex, int ImageIndex, vcl::TBitmap* Target) = 0;
    virtual bool IsMasked(int ListIndex) = 0;
    virtual vcl::HPALETTE GetPalette(int ListIndex) = 0;
    virtual vcl::TColor GetTransparentColor(int ListIndex, int ImageIndex) = 0;
    virtual vcl::TColor GetPixel(vcl::TPoint Point, int ListIndex, int ImageIndex) = 0;
    virtual void Draw(vcl::TCanvas* Canvas, int32_t X, int32_t Y, int ListIndex, int ImageIndex) = 0;
    // Flags are those of DrawBitmapExt; DrawnRect receives the rectangle drawn.
    virtual void DrawAligned(vcl::TCanvas* Canvas, const vcl::TRect& Rect, uint16_t Flags, int ListIndex,
                             int ImageIndex, vcl::TRect& DrawnRect) = 0;
    // Through DrawBitmapClipped or DrawBitmapRect; Offset packs x (low 16 bits) and y.
    virtual void DrawStyled(vcl::TCanvas* Canvas, const vcl::TRect& Rect, uint16_t Flags, int32_t Offset,
                            vcl::TColor TransparentColor, int ListIndex, int ImageIndex) = 0;

    void DefineProperties(vcl::TFiler& Filer) override;

protected:
    // Assign from a list of the same class also copies DefaultPixelFormat.
    void AssignSettings(TVeskCustomContainer* Source) override;
};

} // namespace widgets
