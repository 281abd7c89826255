/*
 * Turns a button state into an image slot in a strip list shared by glyphs of equal cell size.
 * GetGlyphIndex maps the state to an index, makes its image on first use and keeps the slot
 * number; Draw paints from that slot. A change of bitmap, sub-image count or style goes through
 * Invalidate, which gives the slots back and may free the list. The cache of lists is a plain
 * global without locking, so its users must share one thread.
 */
#include "vesk_glyph.h"

#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/foundation/vesk_glyph_text.h"

#include <algorithm>

namespace widgets {

namespace {

TVeskGlyphCache* glyphCache = nullptr;

TVeskGlyphCache* EnsureGlyphCache() {
    if (glyphCache == nullptr)
        glyphCache = new TVeskGlyphCache();
    return glyphCache;
}

} // namespace

TVeskGlyphCache* GlyphCache() {
    return glyphCache;
}

// ---- TVeskGlyphList ------------------------------------------------------------------

TVeskGlyphList::TVeskGlyphList(int32_t Width, int32_t Height) : TVeskImageListItem(Width, Height) {
    SetMasked(true);
}

int TVeskGlyphList::AllocateGlyph() {
    // The flags run parallel to the strip's images. With used, free, used the search gives slot 1;
    // with no free flag, Add appends an empty image and the flags grow to match.
    const auto free = std::find(used_.begin(), used_.end(), false);
    int slot = static_cast<int>(free - used_.begin());
    if (free == used_.end()) {
        slot = Add(nullptr, nullptr);
        used_.resize(static_cast<size_t>(slot) + 1, false);
    }
    used_[static_cast<size_t>(slot)] = true;
    return slot;
}

int TVeskGlyphList::AddGlyph(vcl::TBitmap* Bitmap, vcl::TColor TransparentColor) {
    CheckImageSize(Bitmap);
    const int slot = AllocateGlyph();
    try {
        AddMasked(slot, Bitmap, TransparentColor);
    } catch (...) {
        // The use is counted only after the image is in, so a failure has just the flag to undo.
        used_[static_cast<size_t>(slot)] = false;
        throw;
    }
    ++useCount_;
    return slot;
}

void TVeskGlyphList::ReleaseGlyph(int Slot) {
    // The used test keeps a second release of the same slot from lowering the count again, which
    // would let ReleaseList delete a list other glyphs still draw from.
    if (Slot < 0 || Slot >= static_cast<int>(used_.size()) || !used_[static_cast<size_t>(Slot)])
        return;
    --useCount_;
    used_[static_cast<size_t>(Slot)] = false;
}

// ---- TVeskGlyphCache -----------------------------------------------------------------

TVeskGlyphCache::~TVeskGlyphCache() {
    for (TVeskGlyphList* list : lists_)
        delete list;
}

TVeskGlyphList* TVeskGlyphCache::GetList(int32_t Width, int32_t Height) {
    for (TVeskGlyphList* list : lists_)
        if (list->Width() == Width && list->Height() == Height)
            return list;
    lists_.push_back(new TVeskGlyphList(Width, Height));
    return lists_.back();
}

void TVeskGlyphCache::ReleaseList(TVeskGlyphList* List) {
    if (List == nullptr || List->UseCount() != 0)
        return;
    const auto it = std::find(lists_.begin(), lists_.end(), List);
    if (it == lists_.end())
        return;
    lists_.erase(it);
    delete List;
}

// ---- TVeskGlyph ----------------------------------------------------------------------

TVeskGlyph::TVeskGlyph() {
    slots_.fill(-1);
    bitmap_.OnChange = [this](vcl::TObject* Sender) { BitmapChanged(Sender); };
    EnsureGlyphCache();
}

TVeskGlyph::~TVeskGlyph() {
    // Detached first, so that no late bitmap notification runs BitmapChanged on a half-destroyed
    // object.
    bitmap_.OnChange = nullptr;
    Invalidate();
    // An empty cache goes even while other glyph objects without images live on; the null lets
    // GetGlyphIndex make a new one for them.
    if (glyphCache != nullptr && glyphCache->IsEmpty()) {
        delete glyphCache;
        glyphCache = nullptr;
    }
}

void TVeskGlyph::SetBitmap(vcl::TBitmap* Bitmap) {
    Invalidate();
    if (Bitmap != nullptr)
        bitmap_.Assign(Bitmap);
    else
        bitmap_.SetSize(0, 0);
    if (Bitmap == nullptr || Bitmap->Height() < 1)
        return;
    transparentColor_ = bitmap_.TransparentColor();
    const int32_t w = Bitmap->Width(), h = Bitmap->Height();
    // A 64 x 16 bitmap gives 4 sub-images, a 96 x 16 one gives 6 and so falls back to 1, and 40 x
    // 16 leaves the count alone.
    if (w % h == 0)
        SetNumGlyphs(static_cast<uint8_t>(w / h < 6 ? w / h : 1));
}

void TVeskGlyph::SetNumGlyphs(uint8_t Value) {
    if (Value == 0 || Value == numGlyphs_)
        return;
    // The cell width is the bitmap width over this count, so cached images and the list chosen by
    // their size no longer fit.
    Invalidate();
    numGlyphs_ = Value;
}

void TVeskGlyph::SetStyle(uint8_t Value) {
    if (Value == style_)
        return;
    Invalidate();
    style_ = Value;
}

void TVeskGlyph::Invalidate() {
    for (int& slot : slots_) {
        if (slot != -1 && list_ != nullptr)
            list_->ReleaseGlyph(slot);
        slot = -1;
    }
    // The slots must be back by now, since ReleaseList frees the list only at a use count of 0.
    if (glyphCache != nullptr)
        glyphCache->ReleaseList(list_);
    list_ = nullptr;
}

void TVeskGlyph::BitmapChanged(vcl::TObject* Sender) {
    if (Sender != &bitmap_)
        return;
    transparentColor_ = bitmap_.TransparentColor();
    Invalidate();
    if (OnChange)
        OnChange(this);
}

bool TVeskGlyph::MakeImage(int Index, int32_t Width, vcl::TBitmap& Image) {
    const int32_t h = bitmap_.Height();
    const auto subImage = [&](int Cell, vcl::TBitmap& To) {
        To.SetSize(Width, h);
        To.Canvas()->CopyMode = vcl::cmSrcCopy;
        To.Canvas()->CopyRect({0, 0, Width, h}, bitmap_.Canvas(), {Cell * Width, 0, (Cell + 1) * Width, h});
    };
    // A sub-image supplied by the bitmap wins over a generated one, except that style 1 shades
    // index 0.
    if (Index < numGlyphs_ && !(style_ == 1 && Index == 0)) {
        subImage(Index, Image);
        return true;
    }
    vcl::TBitmap first;
    subImage(0, first);
    switch (Index) {
    case 0: // style 1 only
        ShadeGlyph(&Image, &first);
        return true;
    case 1:
        Image.SetSize(Width, h);
        DrawDisabledGlyph(&Image, &first, 0, 0);
        return true;
    case 2:
    case 3:
    case 4:
        Image.Assign(&first);
        return true;
    default:
        return false;
    }
}

int TVeskGlyph::GetGlyphIndex(int State) {
    int index = State;
    // Both disabled states share index 1. With one sub-image, state 3 becomes index 0 in style 0
    // and index 2 in style 1, where state 6 becomes 4.
    if (State == bdsDisabled || State == bdsDisabledDown)
        index = 1;
    else if (State > numGlyphs_ - 1)
        index = style_ == 0 ? 0 : (State == bdsMenuOpen ? 4 : 2);
    if (index < 0 || index >= static_cast<int>(slots_.size()))
        return -1;
    if (slots_[static_cast<size_t>(index)] != -1)
        return slots_[static_cast<size_t>(index)];
    if (bitmap_.Empty())
        return -1;
    // Integer division: 50 pixels in 3 cells gives 16, and the last 2 columns are not used.
    const int32_t w = bitmap_.Width() / numGlyphs_;
    if (w < 1)
        return -1;
    if (list_ == nullptr)
        list_ = EnsureGlyphCache()->GetList(w, bitmap_.Height());
    vcl::TBitmap image;
    if (!MakeImage(index, w, image))
        return -1;
    slots_[static_cast<size_t>(index)] = list_->AddGlyph(&image, transparentColor_);
    return slots_[static_cast<size_t>(index)];
}

void TVeskGlyph::Draw(vcl::TCanvas* Canvas, const std::string& Caption, TVesk3DCaption* FxCaption,
                      const vcl::TRect& Rect, int State, TVeskGlyphTextLayout* Layout, uint16_t Flags,
                      bool MultiLine, uint32_t BiDiFlags) {
    const int slot = GetGlyphIndex(State);
    TGlyphTextRects rects;
    if (slot == -1) {
        vcl::TRect none{};
        PaintGlyphText(Canvas, Caption, FxCaption, Rect, nullptr, none, nullptr, transparentColor_, Layout,
                       MultiLine, true, true, Flags, BiDiFlags, rects);
        return;
    }
    vcl::TRect glyphRect = list_->ImageRect(slot);
    vcl::TCanvas* strip = list_->ImageStrip()->Canvas();
    // Read from the strip rather than taken from transparentColor_, as the strip holds black where
    // the image is transparent.
    const vcl::TColor key = strip->Pixels(glyphRect.Left, glyphRect.Bottom - 1);
    PaintGlyphText(Canvas, Caption, FxCaption, Rect, strip, glyphRect, list_->MaskStrip()->Canvas(), key,
                   Layout, MultiLine, true, true, Flags, BiDiFlags, rects);
}

} // namespace widgets
