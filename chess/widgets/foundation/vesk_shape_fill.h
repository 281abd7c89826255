// Fill descriptions: how an area is filled (not at all, a brush, a pattern bitmap, a placed
// bitmap, a picture of a bitmap list or a gradient). TVeskShapeFill holds the bitmap, the
// gradient and the style; TVeskFillObject (vesk_fill_object.h) adds brush, placement and
// options and paints.
#pragma once

#include "vesk_gradient.h"
#include "vesk_object.h"

#include "vcl/bitmap.h"

#include <cstdint>
#include <memory>

namespace widgets {

enum TVeskFillStyle : uint8_t { sfNone, sfBrushBitmap, sfBrush, sfBitmap, sfBitmapList, sfGradient };
enum TVeskTileMode : uint8_t { tmNone, tmCenter, tmStretch, tmTile };

class TVeskShapeFill : public TVeskObject {
public:
    TVeskShapeFill();
    ~TVeskShapeFill() override;

    // Owned; a change of its pixels (also through SetBitmap) is the fill's change.
    vcl::TBitmap* Bitmap() const { return bitmap_.get(); }
    // Copies Value's content; nullptr empties the bitmap.
    void SetBitmap(vcl::TBitmap* Value);
    TVeskGradient* Gradient() const { return gradient_.get(); }
    void SetGradient(TVeskGradient* Value);
    TVeskFillStyle Style() const { return style_; }
    void SetStyle(TVeskFillStyle Value);
    TVeskTileMode TileMode() const { return tileMode_; }
    void SetTileMode(TVeskTileMode Value);

    // The picture the owner chose from a bitmap list for sfBitmapList; not streamed.
    vcl::TBitmap* ListBitmap() const { return listBitmap_.get(); }
    // Copies Value's content; nullptr empties it. Tells nobody: the owner signals.
    void SetListBitmap(vcl::TBitmap* Value);

    // Nothing to paint: sfNone, or sfBitmap / sfBitmapList with an empty picture.
    bool IsEmptyFill() const;
    // The painted look depends on the area's size (so a resize repaints the whole area).
    bool IsSizeDependent() const;
    vcl::HPALETTE GetFillPalette() const;

    // From another shape fill (one change signal at the end); other classes are refused.
    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;

protected:
    // The default of Style: sfBrush here, sfNone for the fill object.
    virtual TVeskFillStyle DefaultStyle() const { return sfBrush; }
    // The bitmap in use for sfBitmap and sfBitmapList, nullptr for other styles.
    vcl::TBitmap* StyleBitmap() const;
    void CopyShapeSettings(const TVeskShapeFill& Source);

    TVeskFillStyle style_ = sfBrush;
    TVeskTileMode tileMode_ = tmTile;

private:
    std::unique_ptr<vcl::TBitmap> bitmap_;
    std::unique_ptr<vcl::TBitmap> listBitmap_;
    std::unique_ptr<TVeskGradient> gradient_;
};

} // namespace widgets
