/*
 * Draws the library's basic drawing routines straight onto bitmap canvases, without forms. A sheet
 * function gets its grid from Blank, asks Cell for a captioned area, draws one variant into it and
 * hands the finished bitmap to the caller. Loops over an enum use its value both to find the name
 * and to place the cell, so the name tables must keep the enum's order. Font and brush belong to
 * the canvas and carry over from one cell to the next, so a sample that changes the font must
 * restore it before the next caption is written.
 */
#include "gallery_sheets.h"

#include "widgets/foundation/vesk_3d_text.h"
#include "widgets/foundation/vesk_bevel.h"
#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/foundation/vesk_frames.h"
#include "widgets/foundation/vesk_gradient.h"

#include <string>

namespace widgets::gallery {

using vcl::TRect;

// A row is 90 + 16 = 106 pixels high, picture and caption together, so 7 x 3 cells make a sheet of
// 630 x 318. The font colour set here is the one the captions use.
std::unique_ptr<vcl::TBitmap> Blank(int32_t Columns, int32_t Rows) {
    auto b = std::make_unique<vcl::TBitmap>();
    InitBitmap(b.get(), {0, 0, Columns * kCell, Rows * (kCell + kLabel)}, vcl::clBtnFace);
    b->Canvas()->Font()->SetColor(vcl::clBlack);
    return b;
}

// The drawing area of cell (Column, Row) with its caption written below it.
TRect Cell(vcl::TBitmap& B, int32_t Column, int32_t Row, const std::string& Caption) {
    vcl::TCanvas* c = B.Canvas();
    // Leaves a margin of 8 on each side, which makes the area 74 x 74. Cell (1, 1) runs from 98,
    // 114 to 172, 188; its caption starts at 190 and the cell ends at 212.
    const TRect area = vcl::Bounds(Column * kCell + 8, Row * (kCell + kLabel) + 8, kCell - 16, kCell - 16);
    // The caption is written without a box behind it. The brush has to be solid again on return,
    // because callers go on to fill the area with it; its colour stays whatever was set last.
    c->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    c->TextOut(area.Left, area.Bottom + 2, Caption);
    c->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    return area;
}

// A 24 × 16 picture: a yellow disc with a black outline on magenta (the transparent colour).
std::unique_ptr<vcl::TBitmap> Picture() {
    auto p = std::make_unique<vcl::TBitmap>();
    InitBitmap(p.get(), {0, 0, 24, 16}, vcl::clFuchsia);
    vcl::TCanvas* c = p->Canvas();
    c->Pen()->SetColor(vcl::clBlack);
    c->Brush()->SetColor(vcl::clYellow);
    // The disc stops short of the bitmap's edges, so some of the background is left all round it
    // to show whether transparency works.
    c->Ellipse(2, 1, 22, 15);
    c->Brush()->SetColor(vcl::clRed);
    c->FillRect({9, 6, 15, 10});
    // Must be the same colour as the fill above, or the background would be drawn as part of the
    // picture.
    p->SetTransparentColor(vcl::clFuchsia);
    return p;
}

namespace {

// Styles run across and widths 1 to 3 run down, so style s at a given width sits in column s, row
// width - 1.
std::unique_ptr<vcl::TBitmap> Bevels() {
    const char* names[] = {"none", "lowered", "raised", "frameLow", "frameRaise", "normal", "shadow"};
    auto b = Blank(7, 3);
    for (int32_t width = 1; width <= 3; ++width)
        for (int s = bvNone; s <= bvShadow; ++s) {
            TRect r = Cell(*b, s, width - 1, std::string(names[s]) + " " + std::to_string(width));
            // The shadow style has a drawing function of its own that takes two sizes; at width 1
            // it is given 3 and 1. The other styles share DrawBevelFrame.
            if (s == bvShadow)
                DrawShadowFrame(b->Canvas(), r, vcl::clBtnHighlight, vcl::clBtnShadow, vcl::clBtnFace,
                                width + 2, width, false);
            else
                DrawBevelFrame(b->Canvas(), r, static_cast<TVeskBevelStyle>(s), vcl::clBtnHighlight,
                               vcl::clBtnShadow, width);
        }
    return b;
}

std::unique_ptr<vcl::TBitmap> Borders() {
    const char* names[] = {"None",         "Single",       "Lowered",    "Raised",       "Raisedspb",
                           "Loweredspb",   "RaisedExt",    "LoweredExt", "FrameInset",   "FrameOffset",
                           "WindowBorder", "SingleRaised", "SingleLow",  "DoubleRaised", "DoubleLow"};
    auto b = Blank(5, 3);
    for (int s = lsNone; s <= lsDoubleLowered; ++s) {
        // Fifteen styles fill the 5 x 3 grid. Style 7, for example, goes to column 2 of row 1.
        TRect r = Cell(*b, s % 5, s / 5, names[s]);
        DrawStandardBorder(b->Canvas(), r, static_cast<TVeskBorderStyle>(s), 0);
        // The rectangle is filled after it has been through the border call, so the window colour
        // marks the area the border leaves for content.
        b->Canvas()->Brush()->SetColor(vcl::clWindow);
        b->Canvas()->FillRect(r);
    }
    return b;
}

std::unique_ptr<vcl::TBitmap> Arrows() {
    auto b = Blank(7, 3);
    // One size for each of the seven columns. The sheet width and the loop bound repeat that
    // number and must change with the table.
    const int32_t sizes[] = {2, 3, 4, 6, 8, 11, 15};
    for (int32_t i = 0; i < 7; ++i) {
        const int32_t size = sizes[i];
        const std::string n = std::to_string(size);
        TRect r = Cell(*b, i, 0, "down " + n);
        // The first flag chooses down over up, and the second enabled over disabled; the three
        // rows show down, up, and down but disabled.
        DrawArrow(b->Canvas(), r.Left + 10, r.Top + 10, size, vcl::clBlack, true, true);
        r = Cell(*b, i, 1, "up " + n);
        DrawArrow(b->Canvas(), r.Left + 10, r.Top + 10, size, vcl::clNavy, false, true);
        r = Cell(*b, i, 2, "disabled " + n);
        DrawArrow(b->Canvas(), r.Left + 10, r.Top + 10, size, vcl::clBlack, true, false);
    }
    return b;
}

std::unique_ptr<vcl::TBitmap> Placements() {
    struct Entry {
        const char* name;
        uint16_t flags;
    };
    // The aspect entries build on dbfStretch. Scaled to the full height of a 74 pixel area, the 24
    // x 16 picture would be 111 wide, so clipping is what keeps such a case inside its cell.
    const Entry entries[] = {
        {"natural", 0},
        {"centre", dbfCenter},
        {"stretch", dbfStretch},
        {"aspect fit", dbfStretch | dbfAspectFit},
        {"aspect width", dbfStretch | dbfAspectWidth | dbfClip},
        {"aspect height", dbfStretch | dbfAspectHeight | dbfClip},
        {"tile clipped", dbfTile | dbfClip},
        {"colour key", dbfCenter | dbfTransparent},
        {"brush copy", dbfCenter | dbfBrushCopy},
    };
    auto b = Blank(6, 2);
    auto picture = Picture();
    // Counts on past the loop: the nine table entries take cells 0 to 8 and the three samples
    // below take 9 to 11, which fills the 6 x 2 grid. One more entry needs another row.
    int32_t i = 0;
    for (const Entry& e : entries) {
        const TRect r = Cell(*b, i % 6, i / 6, e.name);
        // The window colour behind the picture shows how much of the area each placement covers
        // and where the picture lets the background through.
        b->Canvas()->Brush()->SetColor(vcl::clWindow);
        b->Canvas()->FillRect(r);
        DrawBitmapRect(b->Canvas(), r, picture.get(), e.flags, 0, vcl::clAqua);
        ++i;
    }
    // The picture is split into an image and a mask, with magenta as the colour to leave out, and
    // both are then passed to a single draw call.
    vcl::TBitmap image, mask;
    MakeMaskBitmaps(picture.get(), &image, &mask, vcl::clFuchsia);
    TRect r = Cell(*b, i % 6, i / 6, "mask pair");
    ++i;
    b->Canvas()->Brush()->SetColor(vcl::clWindow);
    b->Canvas()->FillRect(r);
    DrawBitmapClipped(b->Canvas(), r, image.Canvas(), {0, 0, 24, 16}, dbfStretch | dbfAspectFit | dbfMask, 0,
                      0, mask.Canvas());
    vcl::TBitmap shaded;
    ShadeGlyph(&shaded, picture.get());
    r = Cell(*b, i % 6, i / 6, "shaded");
    ++i;
    DrawBitmapRect(b->Canvas(), r, &shaded, dbfStretch | dbfAspectFit, 0, 0);
    vcl::TBitmap disabled;
    // One pixel wider and higher than the 24 x 16 picture, which leaves a spare column on the
    // right and a spare row below the glyph drawn at 0, 0.
    disabled.SetSize(25, 17);
    DrawDisabledGlyph(&disabled, picture.get(), 0, 0);
    r = Cell(*b, i % 6, i / 6, "disabled");
    DrawBitmapRect(b->Canvas(), r, &disabled, dbfStretch | dbfAspectFit, 0, 0);
    return b;
}

std::unique_ptr<vcl::TBitmap> Gradients() {
    const char* names[] = {"horizontal", "vertical",    "square",       "elliptic",      "top left",
                           "top right",  "bottom left", "bottom right", "top left diag", "top right diag"};
    auto b = Blank(6, 2);
    // The ten styles take cells 0 to 9, which leaves columns 4 and 5 of the second row for the two
    // gradients below.
    for (int s = gstHorizontal; s <= gstTopRightDiagonal; ++s) {
        const TRect r = Cell(*b, s % 6, s / 6, names[s]);
        DrawGradient(b->Canvas(), r, vcl::clYellow, vcl::clNavy, 32, static_cast<TVeskGradientStyle>(s),
                     gfClip, 0);
    }
    TVeskGradient multi;
    multi.SetTwoColors(false);
    multi.SetColorCount(60);
    // The colours are assigned through the list that Colors() hands out, not through a setter, so
    // Change() has to be called before ColorList() is read.
    multi.Colors() = {vcl::clRed, vcl::clYellow, vcl::clLime, vcl::clBlue};
    multi.SetStyle(gstHorizontal);
    multi.Change();
    FillGradient(b->Canvas(), Cell(*b, 4, 1, "multi-colour"), multi.Style(), &multi.ColorList(), 0,
                 gfBuffered, 0);
    // Left exactly as constructed, so the cell shows the gradient's own defaults.
    TVeskGradient standard;
    FillGradient(b->Canvas(), Cell(*b, 5, 1, "default"), standard.Style(), &standard.ColorList(), 0, 0, 0);
    return b;
}

std::unique_ptr<vcl::TBitmap> BevelModes() {
    auto b = Blank(6, 1);
    // Each sample starts from a new bevel, so a setting not named in its setup has the default
    // value. PaintBevel returns the area inside the bevel, and filling it shows the space left for
    // content.
    auto paint = [&](int32_t Column, const char* Name, auto SetUp) {
        TVeskBevel bevel;
        SetUp(bevel);
        const TRect inside = bevel.PaintBevel(b->Canvas(), Cell(*b, Column, 0, Name), false);
        b->Canvas()->Brush()->SetColor(vcl::clWindow);
        b->Canvas()->FillRect(inside);
    };
    paint(0, "lowered+frame", [](TVeskBevel& v) {
        v.SetStyleOuter(bvLowered);
        v.SetStyleInner(bvFrameRaised);
        v.SetBorderWidth(1);
    });
    paint(1, "shadow", [](TVeskBevel& v) {
        v.SetStyleOuter(bvShadow);
        v.SetWidthOuter(4);
    });
    paint(2, "standard", [](TVeskBevel& v) {
        v.SetMode(bmStandard);
        v.SetStandardStyle(lsRaised);
    });
    paint(3, "edge bottom", [](TVeskBevel& v) {
        v.SetMode(bmEdge);
        v.SetBorderSides(FrameSide(fsBottom));
        v.SetEdgeStyle(etRaised);
    });
    paint(4, "edge etched", [](TVeskBevel& v) { v.SetMode(bmEdge); });
    paint(5, "windows", [](TVeskBevel& v) { v.SetMode(bmWindows); });
    return b;
}

std::unique_ptr<vcl::TBitmap> ThreeDText() {
    const char* names[] = {"none",          "sunken",        "raised",        "sunken shadow",
                           "raised shadow", "PColor sunken", "PColor raised", "shadow",
                           "outline",       "extrude",       "extrude enh"};
    auto b = Blank(6, 2);
    vcl::TFont label, large;
    // Keeps a copy of the caption font. Each sample switches the canvas to the large font, and
    // without putting this one back the next cell's caption would come out large and navy.
    label.Assign(b->Canvas()->Font());
    large.SetName("DejaVu Sans");
    large.SetSize(20);
    large.SetStyle(vcl::TFontStyles{vcl::TFontStyle::fsBold});
    large.SetColor(vcl::clNavy);
    constexpr uint32_t format = vcl::DT_CENTER | vcl::DT_VCENTER | vcl::DT_SINGLELINE;
    for (int s = tdNone; s <= tdExtrudeEnh; ++s) {
        // Eleven styles take cells 0 to 10, so column 5 of the second row is free for the rotated
        // sample.
        const TRect r = Cell(*b, s % 6, s / 6, names[s]);
        b->Canvas()->Font()->Assign(&large);
        TVesk3DCaption caption;
        caption.SetStyle(static_cast<TVeskThreeDStyle>(s));
        caption.SetDepthByIndex(0, 2);
        // The styles from tdExtrude on get a depth of 6, and the others 2.
        caption.SetDepthByIndex(1, s >= tdExtrude ? 6 : 2);
        caption.SetOrientation(toBottomRight);
        if (s == tdExtrudeEnh)
            caption.SetColorByIndex(0, vcl::clYellow);
        Draw3DText(b->Canvas(), "Ab", &caption, r, format, dtfEnabled, nullptr);
        b->Canvas()->Font()->Assign(&label);
    }
    TVeskFxCaption rotated;
    rotated.SetStyle(tdRaisedShadow);
    rotated.SetAngle(90);
    // Goes in as a generous 200 x 200 and comes back holding the measured size of the rotated
    // text. That size then gives the drawing rectangle, so no centring flags are passed. The large
    // font must be on the canvas for the measuring too.
    TRect box{0, 0, 200, 200};
    const TRect area = Cell(*b, 5, 1, "rotated 90");
    b->Canvas()->Font()->Assign(&large);
    CalcTextRectOnCanvas(b->Canvas(), "Ab", &rotated, box, &large, false, false, 0, 0);
    Draw3DText(b->Canvas(), "Ab", &rotated, vcl::Bounds(area.Left, area.Top, box.Width(), box.Height()), 0,
               dtfEnabled, nullptr);
    return b;
}

} // namespace

// Pairs file names with functions without calling them; a sheet is drawn when its draw member is
// invoked.
std::vector<Sheet> AllSheets() {
    return {{"bevels", Bevels},         {"borders", Borders},          {"arrows", Arrows},
            {"placements", Placements}, {"gradients", Gradients},      {"bevel_modes", BevelModes},
            {"text_3d", ThreeDText},    {"button_faces", ButtonFaces}, {"glyph_text", GlyphTextLayouts}};
}

} // namespace widgets::gallery
