/*
 * Draws a caption as copies of one text in different colours and offsets, and measures the room
 * they take. Drawing picks the main colour and style, sets the font angle, clipping and letter
 * spacing on the canvas, then has a step painter lay the copies down from back to front. Measuring
 * also writes: for an angled caption it stores the text's start position in the caption, and
 * drawing adds that position to its rectangle. An angled caption therefore has to be measured
 * before it is drawn, and again once its text, font or angle changes.
 */
#include "vesk_3d_text.h"

#include "vesk_gradient_paint.h"
#include "vesk_rect_utils.h"

#include "vcl/gdi.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace widgets {

using vcl::TColor;
using vcl::TRect;

namespace {

enum class Mode { Plain3D, Placed, Rotated };

Mode ModeOf(TVesk3DCaption* Caption) {
    auto* fx = dynamic_cast<TVeskFxCaption*>(Caption);
    if (fx == nullptr)
        return Mode::Plain3D;
    return fx->Angle() == 0 ? Mode::Placed : Mode::Rotated;
}

// A range test, so it depends on the order of the enumerators: a style inserted between these two
// would count as a pair and get both depths.
bool IsShadowPair(TVeskThreeDStyle Style) {
    return Style >= tdSunkenShadow && Style <= tdPColorRaised;
}

// The pixels the effect adds right and below the text when measuring.
int32_t MeasuredDepth(const TVesk3DCaption& C) {
    const TVeskThreeDStyle s = C.Style();
    if (s == tdSunken || s == tdRaised)
        return C.LightDepth();
    if (IsShadowPair(s))
        return C.LightDepth() + C.ShadowDepth();
    if (s >= tdShadow)
        return C.ShadowDepth();
    return 0;
}

// Draws the steps of one effect; each step moves the text rectangle further.
class StepPainter {
public:
    // The text is held by reference, so the string must outlive the painter.
    StepPainter(vcl::TCanvas* Canvas, const std::string& Text, TRect T, uint32_t Format, bool Rotated)
        : canvas_(Canvas), text_(Text), t_(T), format_(Format), rotated_(Rotated) {}

    // Offsets add up: each one counts from the previous copy, not from the original rectangle.
    // Rotated text goes out by its top left corner alone, so the format flags have no effect on
    // it.
    void Step(int32_t Dx, int32_t Dy, TColor Color) {
        canvas_->Font()->SetColor(Color);
        t_ = {t_.Left + Dx, t_.Top + Dy, t_.Right + Dx, t_.Bottom + Dy};
        if (rotated_) {
            canvas_->TextOut(t_.Left, t_.Top, text_);
            return;
        }
        // DrawText takes the rectangle by reference; the copy keeps t_ intact for the next step.
        TRect r = t_;
        vcl::DrawText(canvas_->Handle(), text_, -1, r, format_);
    }
    void Shift(int32_t Dx, int32_t Dy) { t_ = {t_.Left + Dx, t_.Top + Dy, t_.Right + Dx, t_.Bottom + Dy}; }
    // Step moves the right edge along with the text. Taking the largest offset off first makes the
    // farthest copy end at the original right edge, so aligned or wrapped text stays inside it.
    void NarrowRight(int32_t By) { t_.Right -= By; }

private:
    vcl::TCanvas* canvas_;
    const std::string& text_;
    TRect t_;
    uint32_t format_;
    bool rotated_;
};

// Draws s shadow copies one pixel apart diagonally, then the main text on the spot of the last
// one. The shift of s + 1 makes the walk end one pixel from the edge it heads for. With s = 3 and
// toBottomRight the shift is (4, 4), the copies land at (3, 3), (2, 2) and (1, 1), and the main
// text covers (1, 1).
void Extrude(StepPainter& P, const TVesk3DCaption& C, TColor Main, bool Blend) {
    const int32_t s = C.ShadowDepth();
    int32_t sx = 1, sy = 1;
    switch (C.Orientation()) {
    case toBottomLeft:
        sx = 1, sy = -1;
        P.Shift(0, s + 1);
        break;
    case toBottomRight:
        sx = -1, sy = -1;
        P.Shift(s + 1, s + 1);
        break;
    case toTopLeft:
        break;
    case toTopRight:
        sx = -1, sy = 1;
        P.Shift(s + 1, 0);
        break;
    }
    for (int32_t k = 1; k <= s; ++k) {
        // The blend position runs from s - 1 at the first copy down to 0 at the last.
        const TColor color = Blend ? BlendColor(C.ShadowColor(), C.LightColor(), s - k, s) : C.ShadowColor();
        P.Step(sx, sy, color);
    }
    P.Step(0, 0, Main);
}

void PaintEffect(vcl::TCanvas* Canvas, StepPainter& P, const TVesk3DCaption& C, TVeskThreeDStyle Style,
                 TColor M) {
    const int32_t L = C.LightDepth(), S = C.ShadowDepth(), D = L + S;
    const TColor LC = C.LightColor(), SC = C.ShadowColor();
    switch (Style) {
    case tdSunken:
        P.NarrowRight(L);
        P.Step(L, L, LC);
        P.Step(-L, -L, M);
        break;
    case tdRaised:
        P.NarrowRight(L);
        P.Step(0, 0, LC);
        P.Step(L, L, M);
        break;
    // With L = 1 and S = 2, D is 3: the shadow lies at 0, the light copy at 3 and the main text at
    // 2, between them. The raised pair below puts the shadow at 3, the light copy at 0 and the
    // main text at 1.
    case tdSunkenShadow:
    case tdPColorSunken:
        P.NarrowRight(D);
        P.Step(0, 0, SC);
        P.Step(D, D, LC);
        P.Step(-L, -L, M);
        break;
    case tdRaisedShadow:
    case tdPColorRaised:
        P.NarrowRight(D);
        P.Step(D, D, SC);
        P.Step(-D, -D, LC);
        P.Step(L, L, M);
        break;
    case tdShadow:
        P.NarrowRight(S);
        P.Step(S, S, SC);
        P.Step(-S, -S, M);
        break;
    case tdOutline:
        Canvas->Pen()->SetStyle(vcl::TPenStyle::psSolid);
        // Between BeginPath and EndPath the text is recorded as a path instead of painted; the pen
        // then strokes it with width S. The offset S / 2 leaves room for the half of the stroke
        // that falls outside the outline.
        Canvas->BeginPath();
        P.Step(S / 2, S / 2, M);
        Canvas->EndPath();
        Canvas->Pen()->SetColor(M);
        Canvas->Pen()->SetWidth(S);
        Canvas->StrokePath();
        break;
    case tdExtrude:
    case tdExtrudeEnh:
        Extrude(P, C, M, Style == tdExtrudeEnh);
        break;
    case tdNone:
        P.Step(0, 0, M);
        break;
    }
}

// Puts back what Draw3DText changes on the canvas.
class CanvasState {
public:
    explicit CanvasState(vcl::TCanvas* Canvas) : canvas_(Canvas) {
        font_.Assign(Canvas->Font());
        pen_.Assign(Canvas->Pen());
        brushStyle_ = Canvas->Brush()->Style();
    }
    ~CanvasState() {
        canvas_->Font()->Assign(&font_);
        canvas_->Pen()->Assign(&pen_);
        canvas_->Brush()->SetStyle(brushStyle_);
    }

private:
    vcl::TCanvas* canvas_;
    vcl::TFont font_;
    vcl::TPen pen_;
    vcl::TBrushStyle brushStyle_;
};

} // namespace

void Draw3DText(vcl::TCanvas* Canvas, const std::string& Text, TVesk3DCaption* Caption, const TRect& Rect,
                uint32_t Format, uint16_t Flags, const TRect* ClipRect) {
    if (Canvas == nullptr || Rect.IsEmpty())
        return;
    if (Caption == nullptr) {
        TRect r = Rect;
        vcl::DrawText(Canvas->Handle(), Text, -1, r, Format);
        return;
    }
    const Mode mode = ModeOf(Caption);
    // Taken before the first change to font, pen or brush. Clipping and letter spacing are not
    // part of it and are handled at the end of this function.
    CanvasState saved(Canvas);
    vcl::HRGN region = nullptr;
    if (Flags & dtfClip) {
        // SelectClipRgn works with a copy, so the region still belongs to this function, which
        // deletes it below.
        region = vcl::CreateRectRgnIndirect(ClipRect != nullptr ? *ClipRect : Rect);
        vcl::SelectClipRgn(Canvas->Handle(), region);
    }
    TVeskThreeDStyle style = Caption->Style();
    TColor main;
    if ((Flags & dtfEnabled) || Caption->DisabledStyle() == dsNone) {
        // The two PColor styles draw their main text in the brush's colour. It is read here,
        // before the brush is cleared.
        main = style == tdPColorSunken || style == tdPColorRaised ? Canvas->Brush()->Color()
                                                                  : Canvas->Font()->Color();
    } else {
        main = vcl::clGrayText;
        if (Caption->DisabledStyle() == ds3d ||
            (Caption->DisabledStyle() == dsAuto && (Flags & dtfSunkenDisabled)))
            style = tdSunken;
    }
    TRect t = Rect;
    if (auto* fx = dynamic_cast<TVeskFxCaption*>(Caption)) {
        // Font orientation counts in tenths of a degree: 45 degrees become 450.
        if (mode == Mode::Rotated)
            Canvas->Font()->SetOrientation(fx->Angle() * 10);
        t = {Rect.Left + fx->PosX(), Rect.Top + fx->PosY(), Rect.Right, Rect.Bottom};
    }
    const int previousExtra = Canvas->TextCharacterExtra();
    if (Caption->Tracing() != 0)
        vcl::SetTextCharacterExtra(Canvas->Handle(), Caption->Tracing());
    // With a clear brush a copy paints only its glyphs; a filled background would hide the copies
    // beneath.
    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    StepPainter painter(Canvas, Text, t, Format, mode == Mode::Rotated);
    PaintEffect(Canvas, painter, *Caption, style, main);
    if (region != nullptr) {
        vcl::SelectClipRgn(Canvas->Handle(), nullptr);
        vcl::DeleteObject(region);
    }
    if (Caption->Tracing() != 0)
        vcl::SetTextCharacterExtra(Canvas->Handle(), previousExtra);
}

void CalcTextRectOnCanvas(vcl::TCanvas* Canvas, const std::string& Text, TVesk3DCaption* Caption, TRect& Rect,
                          vcl::TFont* Font, bool WordWrap, bool ShowAccel, int32_t Inflate, uint32_t Format) {
    if (Canvas == nullptr)
        return;
    vcl::TFont previousFont;
    previousFont.Assign(Canvas->Font());
    if (Font != nullptr)
        Canvas->Font()->Assign(Font);
    const int previousExtra = Canvas->TextCharacterExtra();
    const int32_t tracing = Caption != nullptr ? Caption->Tracing() : 0;
    if (tracing != 0)
        vcl::SetTextCharacterExtra(Canvas->Handle(), tracing);
    const int32_t depth = Caption != nullptr ? MeasuredDepth(*Caption) : 0;
    // An empty text would measure without a height, and a lone "&" is taken as an accelerator
    // prefix; the blank gives both the height of a line.
    const std::string text = Text.empty() || (ShowAccel && Text == "&") ? " " : Text;
    auto* fx = dynamic_cast<TVeskFxCaption*>(Caption);
    // Angled text is measured as one line: the incoming Rect, WordWrap and Format play no part.
    if (fx != nullptr && fx->Angle() != 0) {
        const vcl::TSize size = Canvas->TextExtent(text);
        const int32_t w = size.cx, h = size.cy;
        Rect = {0, 0, w + depth, h + depth};
        RotateRect(Rect, fx->Angle());
        const double radians = fx->Angle() * std::numbers::pi / 180.0;
        const double s = std::sin(radians), c = std::cos(radians);
        const int32_t hw = w / 2, hh = h / 2;
        const double cx = (Rect.Left + Rect.Right) / 2.0, cy = (Rect.Top + Rect.Bottom) / 2.0;
        const TVeskThreeDStyle style = fx->Style();
        int32_t shift = 0;
        // Half the effect's depth less one moves the start back, so that the stack of copies is
        // centred and not just its first one. Depths 3 and 5 give 8 / 2 - 1 = 3; small depths
        // would go negative and are raised to 0.
        if (style == tdSunken || style == tdRaised)
            shift = fx->LightDepth() / 2 - 1;
        else if (IsShadowPair(style))
            shift = (fx->LightDepth() + fx->ShadowDepth()) / 2 - 1;
        else if (style == tdShadow || style == tdExtrude || style == tdExtrudeEnh)
            shift = fx->ShadowDepth() / 2 - 1;
        shift = std::max(shift, 0);
        // From the box's centre, go back by half the text's size turned by the angle. With w =
        // 100, h = 20, 90 degrees and a centre of (10, 50), posX is 10 - 10 = 0 and posY is 50 +
        // 50 = 100: the text starts at the bottom and runs upwards.
        const auto posX = static_cast<int32_t>(std::nearbyint(cx - hw * c - hh * s)) - shift;
        const auto posY = static_cast<int32_t>(std::nearbyint(hw * s + cy - hh * c)) - shift;
        // Cut off at 0 before the cast, as -1 would turn into 65535.
        fx->SetPosByIndex(0, static_cast<uint16_t>(std::max(posX, 0)));
        fx->SetPosByIndex(1, static_cast<uint16_t>(std::max(posY, 0)));
    } else {
        // Clears the offsets left from an earlier angle; drawing adds them at angle 0 too.
        if (fx != nullptr)
            fx->SetPos(0, 0);
        // With DT_CALCRECT nothing is painted and Rect receives the size. For wrapped text the
        // incoming width of Rect is the wrapping width, so the caller has to set it.
        uint32_t format = Format | vcl::DT_CALCRECT | vcl::DT_EXPANDTABS;
        if (WordWrap)
            format |= vcl::DT_WORDBREAK;
        if (!ShowAccel)
            format |= vcl::DT_NOPREFIX;
        vcl::DrawText(Canvas->Handle(), text, -1, Rect, format);
        Rect.Right += depth;
        Rect.Bottom += depth;
    }
    // Even Inflate 0 adds 2 pixels; Inflate 3 adds 8.
    Rect.Right += 2 * (Inflate + 1);
    Rect.Bottom += 2 * (Inflate + 1);
    if (tracing != 0)
        vcl::SetTextCharacterExtra(Canvas->Handle(), previousExtra);
    Canvas->Font()->Assign(&previousFont);
}

void CalcTextRect(const std::string& Text, TVesk3DCaption* Caption, TRect& Rect, vcl::TFont* Font,
                  bool WordWrap, bool ShowAccel, int32_t Inflate, uint32_t Format) {
    vcl::HDC screen = vcl::GetDC(0);
    CalcTextRectOnCanvas(screen, Text, Caption, Rect, Font, WordWrap, ShowAccel, Inflate, Format);
    vcl::ReleaseDC(0, screen);
}

void AlignTextRect(TVeskAlignment Alignment, const std::string& Text, TVesk3DCaption* Caption,
                   const TRect& Area, vcl::TFont* Font, bool WordWrap, bool ShowAccel, uint32_t Format,
                   TRect& Result) {
    // The area less one pixel is the wrapping width: an area from 0 to 100 wraps at 99. Measuring
    // also updates the position stored in an angled caption.
    TRect measured{Area.Left, Area.Top, Area.Right - 1, Area.Bottom};
    CalcTextRect(Text, Caption, measured, Font, WordWrap, ShowAccel, 0, Format);
    AlignRect(Alignment, measured, Area, Result);
}

int32_t CaptionFontHeight(TVesk3DCaption* Caption, vcl::TFont* Font) {
    vcl::HDC screen = vcl::GetDC(0);
    vcl::TFont previous;
    previous.Assign(screen->Font());
    if (Font != nullptr)
        screen->Font()->Assign(Font);
    int32_t height = screen->TextHeight("W");
    // The screen canvas gets its own font back before it is released.
    screen->Font()->Assign(&previous);
    vcl::ReleaseDC(0, screen);
    if (Caption == nullptr)
        return height;
    const TVeskThreeDStyle s = Caption->Style();
    if (s == tdSunken || s == tdRaised)
        height += Caption->LightDepth();
    else if (IsShadowPair(s))
        height += Caption->LightDepth() + Caption->ShadowDepth();
    else if (s == tdShadow)
        height += Caption->ShadowDepth();
    return height;
}

uint32_t AlignmentTextFlags(TVeskAlignment Alignment) {
    // Indexed by the alignment's value, so the rows must follow the enumerators' order: left,
    // centre, right within top, middle, bottom. Index 5 is right and middle. DrawText heeds
    // DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, which the caller has to add.
    static const uint32_t flags[] = {
        0,
        vcl::DT_CENTER,
        vcl::DT_RIGHT,
        vcl::DT_VCENTER,
        vcl::DT_CENTER | vcl::DT_VCENTER,
        vcl::DT_RIGHT | vcl::DT_VCENTER,
        vcl::DT_BOTTOM,
        vcl::DT_CENTER | vcl::DT_BOTTOM,
        vcl::DT_RIGHT | vcl::DT_BOTTOM,
    };
    return Alignment <= agBottomRight ? flags[Alignment] : 0;
}

} // namespace widgets
