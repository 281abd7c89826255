// The 3D-effect button: a windowless button whose look comes from one cell bitmap, a strip
// of equally wide cells holding the up, down and disabled images (cells 0 to 2) and their
// masks (cells 3 to 5, black where the button is opaque). Hits can be tested against the up
// mask, and the cell bitmap is streamed with the form.
#pragma once

#include "vesk_base_graphic_button.h"

#include "widgets/lists/vesk_bitmap_payload.h"

#include "vcl/bitmap.h"

#include <cstdint>
#include <memory>

namespace widgets {

// The cell bitmap and its cell geometry.
class TVeskClip : public vcl::TObject {
public:
    // No cell count and no bitmap.
    bool IsEmpty() const { return cellCount_ == 0 && !bitmap_; }
    vcl::TBitmap* Bitmap() const { return bitmap_.get(); }
    // The bitmap, made (empty) when there is none.
    vcl::TBitmap* NeedBitmap();
    vcl::HPALETTE GetPalette() const { return 0; }
    uint8_t CellCount() const { return cellCount_; }
    // 0 frees the bitmap; N > 0 divides the bitmap's width into N cells (a bitmap without
    // width keeps the cell size) as high as the bitmap. An unchanged N does nothing.
    void SetCellCount(uint8_t N);
    // Takes a copy of Bitmap cut into N cells.
    void Assign(vcl::TBitmap* Bitmap, uint8_t N);
    uint16_t CellWidth() const { return cellWidth_; }
    void SetCellWidth(uint16_t Value) { cellWidth_ = Value; }
    uint16_t CellHeight() const { return cellHeight_; }
    void SetCellHeight(uint16_t Value) { cellHeight_ = Value; }
    void Reset();
    // Copies cell Index (a negative index is 0) into Target, sized to one cell. Nothing
    // without a target or bitmap, for an index past the cells, or for a bitmap without width.
    void GetCell(int Index, vcl::TBitmap* Target) const;

private:
    std::unique_ptr<vcl::TBitmap> bitmap_;
    uint8_t cellCount_ = 0;
    uint16_t cellWidth_ = 0;
    uint16_t cellHeight_ = 0;
};

class TVeskCustom3DButton : public TVeskBaseGraphicButton {
public:
    explicit TVeskCustom3DButton(vcl::TComponent* AOwner);

    TVeskClip* Clip() const { return clip_.get(); }
    // The cell bitmap's stream form: compressed, and the depth it is written at.
    bool Compressed = false;
    TVeskSavePixelFormat PixelFormat = spfDefault;
    bool QuickDraw() const { return quickDraw_; }
    void SetQuickDraw(bool Value);
    // Transparent buttons show the parent's background around the masked image; opaque
    // ones fill with Color.
    void SetTransparent(bool Value) override;

    // "CellCount", "CellWidth" and "CellBitmap" (one byte Compressed, then the bitmap
    // payload at PixelFormat's colours), written only when there are cells.
    void DefineProperties(vcl::TFiler& Filer) override;
    void ObjectChanged(vcl::TObject*) override { Invalidate(); }

protected:
    bool IsGlyphStored() override { return ImageList() == nullptr; }
    // Without cells everywhere; otherwise where the up mask (cell 3) is black. A point
    // outside the mask is outside.
    bool IsInsideShape(int X, int Y) override;
    void Paint() override;

    bool quickDraw_ = true;

private:
    void PaintWithoutCells();
    void ReadCellBitmap(vcl::TStream& Stream);
    void WriteCellBitmap(vcl::TStream& Stream);

    std::unique_ptr<TVeskClip> clip_;
};

// The published 3D-effect button; draws through a composite (QuickDraw False).
class TVesk3DEffectButton : public TVeskCustom3DButton {
public:
    explicit TVesk3DEffectButton(vcl::TComponent* AOwner);
};

} // namespace widgets
