// The fill object: a shape fill with a brush, the placement of an unstretched bitmap and
// options, that paints itself into an area. Panels, form fills and the alpha object own one.
#pragma once

#include "vesk_frames.h"
#include "vesk_shape_fill.h"

#include "vcl/canvas.h"
#include "vcl/graphics_objects.h"

#include <cstdint>
#include <memory>
#include <string>

namespace widgets {

enum TVeskFillOption : uint8_t {
    foFillInner,   // the background colour behind a bitmap that does not cover the area
    foQuickDraw,   // the bitmap's palette is not realized
    foGrUseBitmap, // gradients are drawn through an off-screen bitmap
};
using TVeskFillOptions = uint8_t;
constexpr TVeskFillOptions FillOption(TVeskFillOption Option) {
    return static_cast<TVeskFillOptions>(1u << Option);
}

class TVeskFillObject : public TVeskShapeFill {
public:
    TVeskFillObject();
    ~TVeskFillObject() override;

    // Alignment and the offsets place the bitmap with tmNone; they signal a change only
    // while they show (Style sfBitmap or sfBitmapList and TileMode tmNone).
    TVeskAlignment Alignment() const { return alignment_; }
    void SetAlignment(TVeskAlignment Value);
    int32_t OffsetX() const { return offset_[0]; }
    int32_t OffsetY() const { return offset_[1]; }
    // Index 0 OffsetX, 1 OffsetY.
    void SetOffset(int Index, int32_t Value);
    // Owned; its changes are the fill's.
    vcl::TBrush* Brush() const { return brush_.get(); }
    void SetBrush(vcl::TBrush* Value);
    TVeskFillOptions Options() const { return options_; }
    void SetOptions(TVeskFillOptions Value);

    // Paints the fill into Rect; Color is the owner's background colour. True when
    // something was painted (False for sfNone and for an empty bitmap, which leaves only the
    // background colour with foFillInner).
    bool PaintFill(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TColor Color);

    // From another fill object, or a shape fill's settings (inherited Assign).
    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;
    // "{Disabled}", "{BitmapBrush}", "{Brush}", "{Bitmap}", "{BitmapList}" or "{Gradient}".
    std::string GetSummaryText() override;

protected:
    TVeskFillStyle DefaultStyle() const override { return sfNone; }

private:
    bool PlacementShows() const;
    void FillBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TColor Color) const;
    void PaintPatternBrush(vcl::TCanvas* Canvas, const vcl::TRect& Rect) const;
    void PaintBrush(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TColor Color) const;
    bool PaintBitmap(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TColor Color) const;

    std::unique_ptr<vcl::TBrush> brush_;
    TVeskAlignment alignment_ = agTopLeft;
    int32_t offset_[2] = {0, 0};
    TVeskFillOptions options_ = FillOption(foFillInner) | FillOption(foGrUseBitmap);
};

} // namespace widgets
