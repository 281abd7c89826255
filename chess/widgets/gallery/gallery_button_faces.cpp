// The fourteen button faces in their draw states (latched ones enabled and disabled), each with a symbol
// glyph and a caption laid out on it, and the glyph-text layout's arrangements, arrows and wrapping.
#include "gallery_sheets.h"

#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/foundation/vesk_button_base.h"
#include "widgets/foundation/vesk_frames.h"
#include "widgets/foundation/vesk_glyph_text.h"

#include "os/resources.h"
#include "vcl/gdi.h"
#include "vcl/streams.h"
#include "vcl/sysutils.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace widgets::gallery {

using vcl::TRect;

namespace {

// The first column of faces starts after the style names and the first row under the state names.
// Seven columns and fourteen rows make a sheet of 120 + 7 * 104 = 848 by 22 + 14 * 38 = 554.
constexpr int32_t kLabelWidth = 120;
constexpr int32_t kFaceColumnWidth = 104;
constexpr int32_t kFaceRowHeight = 38;
constexpr int32_t kFaceHeader = 22;

// The symbol strip as the program has it: registered, or from the generated program folder.
void RegisterGlyphStrip() {
    // Once the strip is registered a further call ends here, so both sheets can call this without
    // caring which of them is drawn first.
    if (os::FindResource("VeskBMPGLYPH") != nullptr)
        return;
    // A strip that cannot be loaded costs the symbols and not the sheet: the error goes to stderr
    // and the resource stays unregistered. Callers therefore ask FindResource again afterwards to
    // learn whether they have glyphs.
    try {
        vcl::TMemoryStream file;
        file.LoadFromFile(BRASTEL_PROGRAM_FOLDER "/Data/Resources/VeskBMPGLYPH.bmp");
        os::RegisterResource("VeskBMPGLYPH", file.Bytes());
    } catch (const vcl::Exception& e) {
        std::fprintf(stderr, "widget_gallery: faces without symbols: %s\n", e.Message().c_str());
    }
}

// Leaves the canvas with a clear brush and a black font. Code that fills an area after a label has
// to set the solid style again first.
void Label(vcl::TCanvas* Canvas, int32_t X, int32_t Y, const std::string& Text) {
    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    Canvas->Font()->SetColor(vcl::clBlack);
    Canvas->TextOut(X, Y, Text);
}

} // namespace

std::unique_ptr<vcl::TBitmap> ButtonFaces() {
    // Indexed by the style's enum value, so the names must stand in the enum's order, from
    // ubsWin31 at 0 to ubsWin40Ext at 13. A style added to the enum needs its name here and a row
    // more in the bitmap's height.
    static const char* const styles[] = {
        "Win31",    "Win40",           "Corvane",    "CorvaneFlat", "Flat",   "FlatUnColored", "Navigator",
        "Explorer", "ExplorerColored", "Integrated", "Combo",       "Office", "OfficeTransp",  "Win40Ext"};
    struct Column {
        const char* name;
        uint8_t state;
        uint16_t flags;
    };
    // The state is the number DrawButtonFace gets. Focus is no state of its own: the last column
    // is the normal state 0 with a flag added.
    static const Column columns[] = {{"normal", 0, 0},          {"disabled", 1, 0},          {"hot", 2, 0},
                                     {"latched", 3, 0},         {"latched, disabled", 7, 0}, {"down", 4, 0},
                                     {"focused", 0, bffFocused}};
    constexpr int32_t columnCount = static_cast<int32_t>(std::size(columns));
    RegisterGlyphStrip();
    const bool symbols = os::FindResource("VeskBMPGLYPH") != nullptr;
    auto b = std::make_unique<vcl::TBitmap>();
    InitBitmap(b.get(),
               {0, 0, kLabelWidth + columnCount * kFaceColumnWidth, kFaceHeader + 14 * kFaceRowHeight},
               vcl::clBtnFace);
    vcl::TCanvas* c = b->Canvas();
    for (int32_t i = 0; i < columnCount; ++i)
        Label(c, kLabelWidth + i * kFaceColumnWidth + 8, 4, columns[i].name);
    // One layout serves the whole sheet, so the loop sets the arrow anew for each style. Without
    // that the arrow of the Combo row would stay on in the rows after it.
    TVeskButtonLayout layout;
    TVesk3DCaption caption; // plain, greyed when disabled
    for (int style = ubsWin31; style <= ubsWin40Ext; ++style) {
        const int32_t top = kFaceHeader + style * kFaceRowHeight;
        Label(c, 8, top + 10, styles[style]);
        vcl::TBitmap glyph;
        // Glyphs are numbered from 1, so style 0 takes glyph 1. The remainder starts over at 1
        // when the styles outnumber the glyphs.
        if (symbols)
            LoadButtonGlyph(&glyph, static_cast<uint8_t>(style % kButtonGlyphCount + 1));
        layout.SetArrow(style == ubsCombo);
        for (int32_t i = 0; i < columnCount; ++i) {
            const Column& column = columns[i];
            // The face is smaller than its cell so that neighbours stay apart: the first one
            // starts at 124, 26 and is 92 x 28 in a cell of 104 x 38.
            TRect face = vcl::Bounds(kLabelWidth + i * kFaceColumnWidth + 4, top + 4, kFaceColumnWidth - 12,
                                     kFaceRowHeight - 10);
            // Hot is told twice, as the separate flag and as state 2, and both come from the same
            // column entry.
            DrawButtonFace(nullptr, c, column.state == 2, face, static_cast<TVeskUserButtonStyle>(style),
                           column.state, column.flags | bffRoundCorners | bffRaisedBorder, vcl::clBtnFace, 0);
            c->Font()->SetColor(vcl::clBlack);
            // States 1 and 7 are the two disabled columns. Their caption is painted without
            // gtfEnabled, which must agree with the face drawn under it.
            const bool disabled = column.state == 1 || column.state == 7;
            PaintGlyphTextBitmap(c, "Face", &caption, face, symbols ? &glyph : nullptr, nullptr, &layout,
                                 false, true, true, disabled ? 0 : gtfEnabled, 0);
        }
    }
    return b;
}

std::unique_ptr<vcl::TBitmap> GlyphTextLayouts() {
    // The bitmap has a fixed grid of 4 x 4 cells, each 170 wide and 76 + 18 = 94 high, which the
    // sixteen entries fill exactly. A seventeenth would be drawn below the bottom edge, so more
    // entries need another row in InitBitmap's rectangle.
    constexpr int32_t kCellWidth = 170, kCellHeight = 76, kCaption = 18;
    struct Entry {
        const char* name;
        TVeskTextArrange arrange;
        TVeskAlignment alignment;
        bool arrow;
        TVeskArrowPosition arrowAt;
        bool wrap;
    };
    // The first eight vary the text's place around the glyph, the next four the arrow's place, and
    // the last four wrap a longer caption under different alignments.
    const Entry entries[] = {
        {"taLeft", taLeft, agCenter, false, apRightText, false},
        {"taLeftTop", taLeftTop, agCenter, false, apRightText, false},
        {"taRight", taRight, agCenter, false, apRightText, false},
        {"taRightTop", taRightTop, agCenter, false, apRightText, false},
        {"taTop", taTop, agCenter, false, apRightText, false},
        {"taTopLeft", taTopLeft, agCenter, false, apRightText, false},
        {"taBottom", taBottom, agCenter, false, apRightText, false},
        {"taBottomLeft", taBottomLeft, agCenter, false, apRightText, false},
        {"arrow right of text", taRight, agCenter, true, apRightText, false},
        {"arrow left of text", taRight, agCenter, true, apLeftText, false},
        {"arrow right of glyph", taRight, agCenter, true, apRightGlyph, false},
        {"arrow left of glyph", taRight, agCenter, true, apLeftGlyph, false},
        {"wrapped, top left", taRight, agTopLeft, false, apRightText, true},
        {"wrapped, centre", taBottom, agCenter, false, apRightText, true},
        {"wrapped, bottom right", taLeft, agBottomRight, false, apRightText, true},
        {"wrapped with arrow", taRight, agCenterLeft, true, apRightText, true},
    };
    RegisterGlyphStrip();
    vcl::TBitmap glyph;
    if (os::FindResource("VeskBMPGLYPH") != nullptr)
        LoadButtonGlyph(&glyph, 7);
    auto b = std::make_unique<vcl::TBitmap>();
    InitBitmap(b.get(), {0, 0, 4 * kCellWidth, 4 * (kCellHeight + kCaption)}, vcl::clBtnFace);
    vcl::TCanvas* c = b->Canvas();
    int32_t i = 0;
    for (const Entry& e : entries) {
        // Entry 6, for example, goes to column 2 of row 1: left is 2 * 170 = 340 and top is 94.
        const int32_t left = (i % 4) * kCellWidth, top = (i / 4) * (kCellHeight + kCaption);
        ++i;
        TRect area = vcl::Bounds(left + 6, top + 4, kCellWidth - 12, kCellHeight - 6);
        DrawStandardBorder(c, area, lsLoweredspb, 0);
        // The label of the previous entry left the brush clear, and with that the window colour
        // would not be filled in.
        c->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        c->Brush()->SetColor(vcl::clWindow);
        c->FillRect(area);
        Label(c, left + 8, top + kCellHeight, e.name);
        // Made new for each entry, so no arrow or alignment is left over from the one before.
        TVeskButtonLayout layout;
        layout.SetAlignText2Glyph(e.arrange);
        layout.SetAlignment(e.alignment);
        layout.SetArrow(e.arrow);
        layout.SetArrowPosition(e.arrowAt);
        layout.SetArrowSize(4);
        const TRect inner{area.Left + 2, area.Top + 2, area.Right - 2, area.Bottom - 2};
        const std::string text = e.wrap ? "A caption that wraps onto lines" : "Caption";
        // The painter returns the rectangle where focus belongs, here asked for with gtfFocusBoth.
        // Framing it below makes the extent the layout worked out visible on the sheet.
        const TRect focus = PaintGlyphTextBitmap(c, text, nullptr, inner, &glyph, nullptr, &layout, e.wrap,
                                                 true, true, gtfEnabled | gtfFocusBoth, 0);
        vcl::DrawFocusRect(c->Handle(), focus);
    }
    return b;
}

} // namespace widgets::gallery
