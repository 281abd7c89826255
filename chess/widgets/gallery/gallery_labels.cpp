// Contact sheets of the labels (every 3D text style, with bevels, over a picture), of the
// progress bars (each style and direction, with caption and percentage text) and of the
// picture control (every style, the transparency modes, effects).
#include "gallery_sheets.h"

#include "widgets/controls/vesk_n_image.h"
#include "widgets/labels/vesk_label.h"
#include "widgets/labels/vesk_progress.h"

#include "vcl/forms.h"
#include "vcl/win_control.h"

#include <QPainter>

#include <string>

namespace widgets::gallery {

namespace {

// A windowed host painting a vertical sky-to-wood gradient, as the main window's panels
// show a picture under their labels.
class PictureHost : public vcl::TCustomControl {
public:
    using vcl::TCustomControl::TCustomControl;

protected:
    // Draws one line per row, so labels and bars that let their ground through have a different
    // colour behind them at every height.
    void Paint() override {
        vcl::TCanvas* c = Canvas();
        const int32_t h = Height();
        for (int32_t y = 0; y < h; ++y) {
            // Scales the row to 0..255: with a height of 300, row 0 gives 0 and row 299 gives 255.
            // A height of 1 divides by 1 instead of by zero.
            const int t = y * 255 / (h > 1 ? h - 1 : 1);
            // Runs from (70, 110, 170) at the top to (180, 130, 60) at the bottom. Red and green
            // rise while blue falls, and all stay within a byte.
            c->Pen()->SetColor(vcl::RGB(70 + t * 110 / 255, 110 + t * 20 / 255, 170 - t * 110 / 255));
            c->MoveTo(0, y);
            c->LineTo(Width(), y);
        }
    }
};

// The first grab is thrown away and the second is kept. The callers here never show their form, so
// the grabs are what makes the host and its children paint.
std::unique_ptr<vcl::TBitmap> Snapshot(vcl::TWinControl& Host) {
    // Segmented bars fit their length on their first paint and draw on the next.
    Host.Grab();
    auto sheet = std::make_unique<vcl::TBitmap>();
    // The size has to be set before the painter opens, because the painter draws straight into the
    // bitmap's own image.
    sheet->SetSize(Host.Width(), Host.Height());
    QPainter painter(&sheet->Image());
    painter.drawImage(0, 0, Host.Grab());
    return sheet;
}

// Labels indexes this by the numeric value of TVeskThreeDStyle, so the order must follow that
// enumeration, and a style added up to tdExtrudeEnh needs its name here too.
const char* const kStyleNames[] = {"tdNone",         "tdSunken",       "tdRaised",       "tdSunkenShadow",
                                   "tdRaisedShadow", "tdPColorSunken", "tdPColorRaised", "tdShadow",
                                   "tdOutline",      "tdExtrude",      "tdExtrudeEnh"};

// The left two columns show the 3D styles and the right part shows single features. The labels are
// children of the gradient host, and only the host is grabbed, not the form.
std::unique_ptr<vcl::TBitmap> Labels() {
    vcl::TForm form(nullptr);
    auto* host = new PictureHost(&form);
    host->SetParent(&form);
    host->SetBounds(0, 0, 560, 300);
    form.SetBounds(0, 0, 560, 300);
    // Gives every label the same bold white font and returns it, so that callers set only what
    // their sample is about. The form owns the labels.
    auto place = [&](int32_t X, int32_t Y, const std::string& Caption) {
        auto* label = new TVeskLabel(&form);
        label->SetParent(host);
        label->Font()->SetName("Arial");
        // A negative height asks for the character height without the internal leading, as usual
        // in the VCL.
        label->Font()->SetHeight(-18);
        label->Font()->SetStyle(vcl::TFontStyles{vcl::TFontStyle::fsBold});
        label->Font()->SetColor(vcl::clWhite);
        label->SetLeft(X);
        label->SetTop(Y);
        label->SetCaption(Caption);
        return label;
    };
    for (int s = 0; s <= tdExtrudeEnh; ++s) {
        // Two columns 190 apart, rows 40 apart: style 5 goes to column 1, row 2, which is (200,
        // 88), and style 10 ends the grid at (10, 208).
        auto* label = place(10 + (s % 2) * 190, 8 + (s / 2) * 40, kStyleNames[s]);
        label->FontFX()->SetStyle(static_cast<TVeskThreeDStyle>(s));
    }
    // Bevels, an opaque label, a disabled one, a turned caption and multi-line centring.
    auto* raised = place(390, 8, "Raised bevel");
    raised->Bevel()->SetStyleOuter(bvRaised);
    raised->FontFX()->SetStyle(tdRaised);
    auto* opaque = place(390, 48, "Opaque");
    // Transparency is switched off so that the navy ground covers the host's gradient.
    opaque->SetTransparent(false);
    opaque->SetColor(vcl::clNavy);
    opaque->Bevel()->SetStyleOuter(bvLowered);
    auto* disabled = place(390, 88, "Disabled");
    disabled->SetEnabled(false);
    auto* turned = place(390, 128, "Turned 90");
    turned->FontFX()->SetAngle(90);
    auto* centred = place(430, 128, "");
    // Automatic sizing goes off before the bounds are set, so that the label keeps its 120 x 120
    // box and there is room in which to centre the two lines.
    centred->SetAutoSize(false);
    centred->SetMultiLine(true);
    centred->SetAlignment(agCenter);
    centred->SetBounds(430, 128, 120, 120);
    centred->Bevel()->SetStyleOuter(bvLowered);
    centred->SetCaption("Two lines\ncentred");
    centred->FontFX()->SetStyle(tdPColorRaised);
    return Snapshot(*host);
}

// Lays out horizontal bars on the left, upright ones in the middle and a small one at the right,
// all with the same font from place.
std::unique_ptr<vcl::TBitmap> Meters() {
    vcl::TForm form(nullptr);
    auto* host = new PictureHost(&form);
    host->SetParent(&form);
    host->SetBounds(0, 0, 560, 250);
    form.SetBounds(0, 0, 560, 250);
    auto place = [&](vcl::TRect Bounds, TVeskProgressStyle Style, TVeskMeterDirection Direction, int Value) {
        auto* bar = new TVeskProgress(&form);
        bar->SetParent(host);
        bar->SetBoundsRect(Bounds);
        bar->Font()->SetName("Arial");
        bar->Font()->SetHeight(-12);
        bar->Font()->SetStyle(vcl::TFontStyles{vcl::TFontStyle::fsBold});
        bar->SetStyle(Style);
        bar->SetDirection(Direction);
        bar->SetUserValue(Value);
        return bar;
    };
    // The main window's sliders: 20 segments with their outlined caption; the last one
    // disabled, as the 3D sliders are on the 2D board.
    const char* const sliders[] = {"Lautst\xC3\xA4rke", "Tempo", "Helligkeit"};
    for (int i = 0; i < 3; ++i) {
        // The three sliders sit at tops 10, 40 and 70 and show the values 25, 55 and 85.
        auto* bar = place(vcl::Bounds(10, 10 + i * 30, 244, 22), pgSmallBarColor, mdHorizontal, 25 + i * 30);
        bar->SmallBar()->SetBarCount(20);
        bar->SmallBar()->SetHSpace(2);
        bar->SmallBar()->SetVSpace(1);
        bar->Bevel()->SetWidthOuter(1);
        bar->SetCaption(sliders[i]);
        bar->SetOptionsText(toCaption);
        bar->SetColor(vcl::clBlack);
        bar->SmallBar()->SetBarColor(vcl::RGB(0, 160, 255));
        bar->Font()->SetColor(vcl::clWhite);
        bar->Font3D()->SetStyle(tdOutline);
        // Both effect colours are black, which sets the white caption off from the coloured
        // segments.
        bar->Font3D()->SetColorByIndex(0, vcl::clBlack);
        bar->Font3D()->SetColorByIndex(1, vcl::clBlack);
        bar->SetUseFontColor(true);
        bar->SetEnabled(i != 2);
        // Colours each segment by its number, from blue towards green: number 0 gives (0, 100,
        // 255), number 10 gives (0, 170, 185). The parts stay within a byte up to number 22, so a
        // higher bar count needs smaller steps.
        bar->OnGetColor = [](vcl::TObject*, int nr, vcl::TColor& color) {
            color = vcl::RGB(0, 100 + nr * 7, 255 - nr * 7);
        };
    }
    auto* plain = place(vcl::Bounds(10, 110, 244, 24), pgBar, mdHorizontal, 50);
    plain->SetOptionsText(toPercent);
    plain->SetColor(vcl::clWhite);
    plain->SetBar3D(lsRaised);
    auto* reverse = place(vcl::Bounds(10, 144, 244, 24), pgBar, mdHorizontalReverse, 70);
    reverse->SetOptionsText(toPercent);
    reverse->SetBarColor(vcl::clMaroon);
    auto* segments = place(vcl::Bounds(10, 178, 244, 24), pgSmallBar, mdHorizontalReverse, 40);
    segments->SetOptionsText(toPercent);
    auto* owner = place(vcl::Bounds(10, 212, 244, 24), pgOwnerDraw, mdHorizontal, 60);
    // The handler paints both parts itself, the filled one green and the rest silver. It has no
    // use for the last rectangle, which is left unnamed.
    owner->OnPaint = [](vcl::TObject*, vcl::TCanvas* c, const vcl::TRect& bar, const vcl::TRect& rest,
                        const vcl::TRect&) {
        c->Brush()->SetColor(vcl::clGreen);
        c->FillRect(bar);
        c->Brush()->SetColor(vcl::clSilver);
        c->FillRect(rest);
    };
    const TVeskMeterDirection vertical[] = {mdVertical, mdVerticalReverse};
    // Each turn places one direction twice: a segmented bar at 65 (x 290, then 330) and a plain
    // one at 35 (x 390, then 430).
    for (int i = 0; i < 2; ++i) {
        place(vcl::Bounds(290 + i * 40, 10, 28, 220), pgSmallBar, vertical[i], 65);
        auto* bar = place(vcl::Bounds(390 + i * 40, 10, 28, 220), pgBar, vertical[i], 35);
        bar->SetOptionsText(toPercent);
        bar->SetColor(vcl::clWhite);
    }
    auto* xp = place(vcl::Bounds(480, 10, 60, 24), pgXPBar, mdHorizontal, 50);
    xp->SetOptionsText(toPercent);
    return Snapshot(*host);
}

std::unique_ptr<vcl::TBitmap> Pictures() {
    vcl::TForm form(nullptr);
    auto* host = new PictureHost(&form);
    host->SetParent(&form);
    host->SetBounds(0, 0, 560, 200);
    form.SetBounds(0, 0, 560, 200);
    auto picture = Picture(); // 24 x 16, magenta its transparent colour
    // Eight cells to a row, 68 apart, each 60 square: index 9 lands at (78, 78). All cells start
    // from the same picture and bevel.
    auto place = [&](int Index, TVeskBitmapStyle Style) {
        auto* image = new TVeskNImage(&form);
        image->SetParent(host);
        image->SetBounds(10 + (Index % 8) * 68, 10 + (Index / 8) * 68, 60, 60);
        image->Bevel()->SetStyleOuter(bvLowered);
        image->SetBitmap(picture.get());
        image->SetStyle(Style);
        return image;
    };
    // The style's value is also its cell index. The samples below start at 8, so the styles must
    // stay within the first row or they would be covered.
    for (int s = sbNone; s <= sbKeepHeight; ++s)
        place(s, static_cast<TVeskBitmapStyle>(s));
    // Transparency modes, an opaque one, gray scale and a picture taken from another.
    place(8, sbStretch)->TransparentStyle()->SetMode(tpRestoreBack);
    auto* recoloured = place(9, sbStretch);
    recoloured->TransparentStyle()->SetMode(tpTransparentColor);
    recoloured->TransparentStyle()->SetColor(vcl::clTeal);
    auto* opaque = place(10, sbCenter);
    opaque->SetTransparent(false);
    // Taken off the parent's colour so that the white set next is the cell's own and not the
    // host's.
    opaque->SetParentColor(false);
    opaque->SetColor(vcl::clWhite);
    auto* gray = place(11, sbStretch);
    gray->BackFX()->SetByIndex(TVeskBitmapEffectObject::fxGrayScale, true);
    gray->TransparentStyle()->SetMode(tpRestoreBack);
    auto* mirrored = place(12, sbStretch);
    mirrored->BackFX()->SetByIndex(TVeskBitmapEffectObject::fxFlipHorizontal, true);
    // Must come after gray, whose pointer it takes. The cell also has a bitmap of its own from
    // place, so it shows which source the control uses.
    place(13, sbKeepAspRatio)->SetControl(gray);
    return Snapshot(*host);
}

} // namespace

std::vector<Sheet> LabelSheets() {
    return {{"labels", Labels}, {"meters", Meters}, {"pictures", Pictures}};
}

} // namespace widgets::gallery
