// Button glyphs: a glyph object holds a button's glyph bitmap (one or more sub-images side
// by side, in the order of the draw states) and makes the image of each state on demand
// into a glyph list shared by every glyph of the same cell size. The global glyph cache
// keeps those lists; a list goes when its last image is released, the cache when the last
// glyph object goes and no list is left.
#pragma once

#include "vesk_image_list.h"

#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_glyph_text_layout.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace widgets {

// Draw states of buttons.
enum : uint8_t {
    bdsUp = 0,
    bdsDisabled = 1,
    bdsHot = 2,
    bdsDown = 3,
    bdsPressed = 4,
    bdsMenuOpen = 6,
    bdsDisabledDown = 7,
};

// A masked strip of glyph images of one size with a use count and a set of used slots.
class TVeskGlyphList : public TVeskImageListItem {
public:
    TVeskGlyphList(int32_t Width, int32_t Height);

    int32_t UseCount() const { return useCount_; }
    // The first free slot, or a new one at the end; the slot is marked used.
    int AllocateGlyph();
    // Bitmap (of this list's size) in a free slot, masked on TransparentColor; counts a use.
    // A bitmap of another size raises EInvalidGraphicOperation and takes no slot.
    int AddGlyph(vcl::TBitmap* Bitmap, vcl::TColor TransparentColor);
    // Frees a used slot (the strip keeps its size); nothing for a free one.
    void ReleaseGlyph(int Slot);

private:
    int32_t useCount_ = 0;
    std::vector<bool> used_;
};

class TVeskGlyphCache : public vcl::TObject {
public:
    ~TVeskGlyphCache() override;
    // The list of that cell size, made (masked) when there is none.
    TVeskGlyphList* GetList(int32_t Width, int32_t Height);
    // Frees List when no slot of it is used.
    void ReleaseList(TVeskGlyphList* List);
    bool IsEmpty() const { return lists_.empty(); }

private:
    std::vector<TVeskGlyphList*> lists_;
};

// The cache, or nullptr while no glyph object has made it.
TVeskGlyphCache* GlyphCache();

class TVeskGlyph : public vcl::TObject {
public:
    TVeskGlyph();
    ~TVeskGlyph() override;

    vcl::TBitmap* Bitmap() { return &bitmap_; }
    // Takes a copy of Bitmap; a bitmap of 2 to 5 square cells sets NumGlyphs to the cell
    // count, one of 6 or more square cells to 1, any other keeps NumGlyphs.
    void SetBitmap(vcl::TBitmap* Bitmap);
    uint8_t NumGlyphs() const { return numGlyphs_; }
    // 0 and the current value are ignored; otherwise the cached images go.
    void SetNumGlyphs(uint8_t Value);
    // 0 normal, 1 shaded until hot.
    uint8_t Style() const { return style_; }
    void SetStyle(uint8_t Value);
    vcl::TColor TransparentColor() const { return transparentColor_; }
    // The shared list that holds this glyph's images, or nullptr.
    TVeskGlyphList* GlyphList() const { return list_; }

    // Gives every cached image back to the list and lets go of the list.
    void Invalidate();
    // The slot of the image for a draw state, made when needed; -1 without a bitmap.
    // States 1 and 7 show the disabled image; a state without its own sub-image shows
    // sub-image 0 (style 1: shaded when up, plain when hot or down).
    int GetGlyphIndex(int State);

    // Paints the image of State with Caption (FxCaption's effect, may be nullptr) into Rect
    // by Layout, through the glyph list's mask; without an image the caption alone. Flags
    // are those of PaintGlyphText (buttons pass gtfEnabled or 0x0001, with
    // gtfSunkenDisabled); BiDiFlags the text format.
    void Draw(vcl::TCanvas* Canvas, const std::string& Caption, TVesk3DCaption* FxCaption,
              const vcl::TRect& Rect, int State, TVeskGlyphTextLayout* Layout, uint16_t Flags, bool MultiLine,
              uint32_t BiDiFlags);

    // Fired when the bitmap changes.
    vcl::TNotifyEvent OnChange;

private:
    void BitmapChanged(vcl::TObject* Sender);
    // The image of glyph index Index, or false when that index has none.
    bool MakeImage(int Index, int32_t Width, vcl::TBitmap& Image);

    vcl::TBitmap bitmap_;
    std::array<int, 9> slots_;
    TVeskGlyphList* list_ = nullptr;
    uint8_t numGlyphs_ = 1;
    vcl::TColor transparentColor_ = vcl::clWhite;
    uint8_t style_ = 0;
};

} // namespace widgets
