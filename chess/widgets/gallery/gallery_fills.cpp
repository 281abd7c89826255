// Contact sheets of the fill objects (six styles, four tile modes) and of the bitmap
// effects over one colourful picture.
#include "gallery_sheets.h"

#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/foundation/vesk_bitmap_effect_object.h"
#include "widgets/foundation/vesk_fill_object.h"

#include <functional>
#include <string>

namespace widgets::gallery {

using vcl::TRect;

namespace {

// A 74 x 74 scene: a sky gradient, a green hill and a sun, with a red corner mark top-left
// so that flips show.
std::unique_ptr<vcl::TBitmap> Scene() {
    auto b = std::make_unique<vcl::TBitmap>(74, 74);
    b->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    // Red and green rise by one per row while blue stays at 255, from (60, 120, 255) at the top to
    // (133, 193, 255) in row 73.
    for (int y = 0; y < 74; ++y) {
        b->Canvas()->Pen()->SetColor(vcl::RGB(60 + y, 120 + y, 255));
        b->Canvas()->MoveTo(0, y);
        b->Canvas()->LineTo(74, y);
    }
    vcl::TCanvas* c = b->Canvas();
    c->Pen()->SetColor(vcl::clGreen);
    c->Brush()->SetColor(vcl::RGB(40, 160, 60));
    // The ellipse reaches past the left and bottom edges, so only its upper part shows and reads
    // as a hill.
    c->Ellipse(-20, 44, 60, 110);
    c->Pen()->SetColor(vcl::clOlive);
    c->Brush()->SetColor(vcl::clYellow);
    c->Ellipse(46, 8, 66, 28);
    c->Brush()->SetColor(vcl::clRed);
    c->FillRect({0, 0, 12, 12});
    // Monochrome turns the pixels of the brush colour white (here the sun), all others black.
    c->Brush()->SetColor(vcl::clYellow);
    return b;
}

// Each cell gets a new fill object, so no setting carries over from one cell to the next. Setup
// runs before this returns, which is why callers may pass lambdas that refer to their locals.
void ShowFill(vcl::TBitmap& Sheet, int Column, int Row, const std::string& Caption,
              const std::function<void(TVeskFillObject&)>& Setup) {
    const TRect r = Cell(Sheet, Column, Row, Caption);
    TVeskFillObject fill;
    Setup(fill);
    fill.PaintFill(Sheet.Canvas(), r, vcl::clWindow);
    Sheet.Canvas()->Brush()->SetColor(vcl::clBlack);
    // The frame lies one pixel outside the cell and hides none of the fill. FrameRect draws with
    // the brush, hence the black set just before.
    Sheet.Canvas()->FrameRect({r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
}

std::unique_ptr<vcl::TBitmap> Fills() {
    auto b = Blank(6, 2);
    auto picture = Picture();
    // Returns a setup function for ShowFill. Style and Mode are captured by value because they end
    // with this call; the picture is captured by reference and lives until Fills returns. The list
    // style takes its bitmap through a setter of its own.
    auto withPicture = [&](TVeskFillStyle Style, TVeskTileMode Mode) {
        return [&picture, Style, Mode](TVeskFillObject& f) {
            f.SetStyle(Style);
            f.SetTileMode(Mode);
            if (Style == sfBitmapList)
                f.SetListBitmap(picture.get());
            else
                f.SetBitmap(picture.get());
        };
    };
    // An empty setup shows the fill object as it is constructed.
    ShowFill(*b, 0, 0, "none", [](TVeskFillObject&) {});
    ShowFill(*b, 1, 0, "brush bitmap", withPicture(sfBrushBitmap, tmTile));
    ShowFill(*b, 2, 0, "brush (cross)", [](TVeskFillObject& f) {
        f.SetStyle(sfBrush);
        f.Brush()->SetColor(vcl::clNavy);
        f.Brush()->SetStyle(vcl::TBrushStyle::bsDiagCross);
    });
    ShowFill(*b, 3, 0, "bitmap", withPicture(sfBitmap, tmTile));
    ShowFill(*b, 4, 0, "bitmap list", withPicture(sfBitmapList, tmCenter));
    ShowFill(*b, 5, 0, "gradient", [](TVeskFillObject& f) {
        f.SetStyle(sfGradient);
        f.Gradient()->SetStyle(gstElliptic);
        f.Gradient()->SetColor(vcl::clYellow);
        f.Gradient()->SetEndColor(vcl::clMaroon);
    });
    ShowFill(*b, 0, 1, "tmNone", withPicture(sfBitmap, tmNone));
    ShowFill(*b, 1, 1, "tmCenter", withPicture(sfBitmap, tmCenter));
    ShowFill(*b, 2, 1, "tmStretch", withPicture(sfBitmap, tmStretch));
    // Same settings as the "bitmap" cell above it; there it stands for the style, here for the
    // tile mode.
    ShowFill(*b, 3, 1, "tmTile", withPicture(sfBitmap, tmTile));
    ShowFill(*b, 4, 1, "bottom right", [&](TVeskFillObject& f) {
        // The helper's function is called on the spot, and the alignment and offsets are then
        // added to what it has set.
        withPicture(sfBitmap, tmNone)(f);
        f.SetAlignment(agBottomRight);
        f.SetOffset(0, -4);
        f.SetOffset(1, -4);
    });
    ShowFill(*b, 5, 1, "no fill inner", [&](TVeskFillObject& f) {
        withPicture(sfBitmap, tmCenter)(f);
        // Clears all option flags, so this cell differs from "tmCenter" only by its options.
        f.SetOptions(0);
    });
    return b;
}

// Apply changes the bitmap it is given, so every cell draws a new scene; a shared one would pile
// up the effects of the earlier cells.
void ShowEffect(vcl::TBitmap& Sheet, int Column, int Row, const std::string& Caption,
                const std::function<void(TVeskBitmapEffectObject&)>& Setup) {
    const TRect r = Cell(Sheet, Column, Row, Caption);
    TVeskBitmapEffectObject fx;
    Setup(fx);
    auto picture = Scene();
    fx.Apply(picture.get());
    Sheet.Canvas()->Draw(r.Left, r.Top, picture.get());
}

std::unique_ptr<vcl::TBitmap> BitmapEffects() {
    using Fx = TVeskBitmapEffectObject;
    auto b = Blank(6, 2);
    // Copying an initializer_list does not copy its elements. The returned function is therefore
    // valid only until the end of the statement that calls flags, which is enough because
    // ShowEffect runs it at once. Do not store the result in a variable.
    auto flags = [](std::initializer_list<int> Indexes) {
        return [Indexes](Fx& fx) {
            for (int i : Indexes)
                fx.SetByIndex(i, true);
        };
    };
    // Brush and gradient are both prepared whatever the style, and Style picks the one that is
    // blended over the picture. The captures are by value, so this result, unlike that of flags,
    // may be kept.
    auto blend = [](TVeskFillStyle Style, float Strength) {
        return [Style, Strength](Fx& fx) {
            TVeskFillObject* fill = fx.AlphaBlend()->FillObject();
            fill->SetStyle(Style);
            fill->Brush()->SetColor(vcl::clRed);
            fill->Gradient()->SetColor(vcl::clWhite);
            fill->Gradient()->SetStyle(gstHorizontal);
            fx.AlphaBlend()->SetStrength(Strength);
        };
    };
    // With nothing set, this cell is the reference the other eleven are compared with.
    ShowEffect(*b, 0, 0, "original", [](Fx&) {});
    ShowEffect(*b, 1, 0, "flip vertical", flags({Fx::fxFlipVertical}));
    ShowEffect(*b, 2, 0, "flip horizontal", flags({Fx::fxFlipHorizontal}));
    ShowEffect(*b, 3, 0, "both flips", flags({Fx::fxFlipVertical, Fx::fxFlipHorizontal}));
    ShowEffect(*b, 4, 0, "gray scale", flags({Fx::fxGrayScale}));
    ShowEffect(*b, 5, 0, "invert", flags({Fx::fxInvert}));
    ShowEffect(*b, 0, 1, "brightness 80", [](Fx& fx) { fx.SetBrightness(80); });
    ShowEffect(*b, 1, 1, "brightness -80", [](Fx& fx) { fx.SetBrightness(-80); });
    ShowEffect(*b, 2, 1, "monochrome", flags({Fx::fxMonochrome}));
    ShowEffect(*b, 3, 1, "red brush 0.6", blend(sfBrush, 0.6f));
    ShowEffect(*b, 4, 1, "gradient 0.4", blend(sfGradient, 0.4f));
    // Both effects are set on one object before the single Apply, so the cell shows them combined.
    ShowEffect(*b, 5, 1, "gray, 0.5 red", [&](Fx& fx) {
        fx.SetByIndex(Fx::fxGrayScale, true);
        blend(sfBrush, 0.5f)(fx);
    });
    return b;
}

} // namespace

std::vector<Sheet> FillSheets() {
    return {{"fills", Fills}, {"bitmap_effects", BitmapEffects}};
}

} // namespace widgets::gallery
