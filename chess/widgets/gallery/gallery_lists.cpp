// Contact sheets of the list components: a masked image strip in its drawing styles,
// a button glyph in its draw states, and a bitmap list's picture placed and tiled.
#include "gallery_sheets.h"

#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/lists/vesk_bitmap_list.h"
#include "widgets/lists/vesk_glyph.h"
#include "widgets/lists/vesk_image_list.h"

#include <algorithm>
#include <string>

namespace widgets::gallery {

using vcl::TRect;

namespace {

// A checkerboard behind a cell, so that transparent pixels show.
void Checkers(vcl::TCanvas* C, const TRect& R) {
    // Squares of 6 pixels are counted from the cell's own corner, so every cell starts with white
    // at the top left wherever it lies on the sheet.
    for (int32_t y = R.Top; y < R.Bottom; y += 6)
        for (int32_t x = R.Left; x < R.Right; x += 6) {
            // The colour follows the parity of column plus row: column 1, row 0 gives 1 and
            // silver, column 1, row 1 gives 2 and white.
            C->Brush()->SetColor(((x - R.Left) / 6 + (y - R.Top) / 6) % 2 ? vcl::clSilver : vcl::clWhite);
            // The last column and row are cut at the cell's edge, since its size need not be a
            // multiple of 6.
            C->FillRect({x, y, std::min(x + 6, R.Right), std::min(y + 6, R.Bottom)});
        }
}

// A 32 x 32 glyph: a blue arrow with a black outline pointing right on a white ground (the
// transparent colour); the disabled look embosses the black pixels.
std::unique_ptr<vcl::TBitmap> ArrowGlyph() {
    auto g = std::make_unique<vcl::TBitmap>();
    InitBitmap(g.get(), {0, 0, 32, 32}, vcl::clWhite);
    vcl::TCanvas* c = g->Canvas();
    c->Pen()->SetColor(vcl::clBlack);
    c->Brush()->SetColor(vcl::clNavy);
    c->Rectangle(3, 11, 19, 21);
    // Drawn after the shaft and overlapping it from x 16, so that the head covers the shaft's
    // right outline at x 18.
    c->Polygon({{16, 3}, {29, 16}, {16, 29}});
    c->Brush()->SetColor(vcl::clYellow);
    c->FillRect({6, 14, 16, 18});
    return g;
}

// A glyph list slot drawn through its mask at twice its size.
void DrawSlot(vcl::TCanvas* C, const TRect& R, TVeskGlyphList* List, int Slot) {
    // A negative slot means there is no picture for the state; the cell then keeps its plain
    // ground.
    if (Slot < 0)
        return;
    // The 32 x 32 slot is stretched to 64 x 64, five pixels in from the cell's corner. Image and
    // mask are separate strips, and the one source rectangle serves both.
    DrawBitmapClipped(C, vcl::Bounds(R.Left + 5, R.Top + 5, 64, 64), List->ImageStrip()->Canvas(),
                      List->ImageRect(Slot), dbfStretch | dbfMask, 0, 0, List->MaskStrip()->Canvas());
}

// One masked strip serves all six cells; only its drawing style and view change between them. Its
// width of 24 matches the picture's.
std::unique_ptr<vcl::TBitmap> ImageStrips() {
    auto b = Blank(6, 1);
    TVeskImageListItem strip(nullptr);
    strip.SetWidth(24);
    strip.SetMasked(true);
    auto picture = Picture();
    // Add first makes an empty entry and yields its index, then AddMasked fills that entry, with
    // fuchsia as the colour that becomes transparent.
    strip.AddMasked(strip.Add(nullptr, nullptr), picture.get(), vcl::clFuchsia);
    strip.BackgroundColor = vcl::clSkyBlue;
    strip.BlendColor = vcl::clNavy;
    const struct {
        const char* name;
        uint8_t style;
        uint8_t view;
    } cells[] = {{"style 3", 3, 0}, {"style 2", 2, 0}, {"style 1", 1, 0},
                 {"style 0", 0, 0}, {"mask", 2, 1},    {"strip", 2, 0}};
    for (int i = 0; i < 6; ++i) {
        const TRect r = Cell(*b, i, 0, cells[i].name);
        Checkers(b->Canvas(), r);
        strip.DrawingStyle = cells[i].style;
        strip.ImageView = cells[i].view;
        // The first five cells go through DrawImage. The sixth copies the stored strip as it is,
        // so its style and view have no effect on the copy. The offsets 25 and 29 centre a 24 x 16
        // picture in a 74-pixel square.
        if (i < 5)
            strip.DrawImage(b->Canvas(), r.Left + 25, r.Top + 29, 0);
        else
            b->Canvas()->CopyRect(vcl::Bounds(r.Left + 25, r.Top + 29, strip.UsedWidth(), strip.Height()),
                                  strip.ImageStrip()->Canvas(), {0, 0, strip.UsedWidth(), strip.Height()});
    }
    return b;
}

// Shows six states of a single glyph, then two of a bitmap that holds a second picture for the
// disabled state.
std::unique_ptr<vcl::TBitmap> GlyphStates() {
    const struct {
        const char* name;
        uint8_t style;
        int state;
    } cells[] = {{"up", 0, bdsUp},        {"disabled", 0, bdsDisabled},      {"hot", 0, bdsHot},
                 {"shaded up", 1, bdsUp}, {"shaded hot", 1, bdsHot},         {"menu open", 1, bdsMenuOpen},
                 {"pair: up", 0, bdsUp},  {"pair: disabled", 0, bdsDisabled}};
    auto b = Blank(4, 2);
    auto single = ArrowGlyph();
    vcl::TBitmap pair;
    // Two 32-pixel squares side by side: the arrow on the left, and on the right a plain gray bar
    // that cannot be mistaken for an embossed arrow.
    InitBitmap(&pair, {0, 0, 64, 32}, vcl::clWhite);
    pair.Canvas()->Draw(0, 0, single.get());
    pair.Canvas()->Brush()->SetColor(vcl::clGray);
    pair.Canvas()->FillRect({40, 12, 56, 20});
    TVeskGlyph glyph;
    for (int i = 0; i < 8; ++i) {
        // Entries 0 to 5 use the single glyph, 6 and 7 the pair, so the order of the table
        // matters. Bitmap and style are set before the index is asked for, as it belongs to the
        // current glyph.
        glyph.SetBitmap(i < 6 ? single.get() : &pair);
        glyph.SetStyle(cells[i].style);
        const TRect r = Cell(*b, i % 4, i / 4, cells[i].name);
        b->Canvas()->Brush()->SetColor(vcl::clBtnFace);
        b->Canvas()->FillRect(r);
        DrawSlot(b->Canvas(), r, glyph.GlyphList(), glyph.GetGlyphIndex(cells[i].state));
    }
    return b;
}

std::unique_ptr<vcl::TBitmap> BitmapLists() {
    auto b = Blank(4, 1);
    TVeskBitmapList list(nullptr);
    // The picture is a temporary that ends with this statement, so the draws below depend on the
    // list item holding its own copy.
    list.GetItem(list.Add(nullptr))->SetBitmap(Picture().get());
    const struct {
        const char* name;
        uint16_t flags;
    } cells[] = {{"draw", 0}, {"aligned, keyed", dbfCenter | dbfTransparent}, {"stretched", dbfStretch}};
    // The first cell uses the plain Draw and never reads its flags; the other two pass theirs to
    // DrawAligned. The rectangle handed back in drawn is not needed here.
    for (int i = 0; i < 3; ++i) {
        const TRect r = Cell(*b, i, 0, cells[i].name);
        Checkers(b->Canvas(), r);
        TRect drawn;
        if (i == 0)
            list.Draw(b->Canvas(), r.Left, r.Top, 0, 0);
        else
            list.DrawAligned(b->Canvas(), r, cells[i].flags, 0, 0, drawn);
    }
    const TRect r = Cell(*b, 3, 0, "styled, tiled");
    Checkers(b->Canvas(), r);
    // Stands outside the loop because DrawStyled is given the transparent colour in the call.
    // Clipping keeps the tiles from running past the cell's edge.
    list.DrawStyled(b->Canvas(), r, dbfTile | dbfClip | dbfTransparent, 0, vcl::clFuchsia, 0, 0);
    return b;
}

} // namespace

// Pairs each sheet's name with the function that draws it; nothing is drawn until the caller runs
// that function.
std::vector<Sheet> ListSheets() {
    return {{"image_strips", ImageStrips}, {"glyph_states", GlyphStates}, {"bitmap_lists", BitmapLists}};
}

} // namespace widgets::gallery
