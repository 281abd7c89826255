/*
 * Turns a value into a whole percentage and draws it as a bar with optional text. SetUserValue
 * clamps and stores the value, PercentOf derives position_ from it, and UpdateBar draws once
 * GetPercent has moved far enough from lastDrawn_. Drawing goes into a bitmap: DrawFrame paints
 * the themed or bevelled frame and returns the area inside it, the direction splits that area into
 * bar and rest, and DrawBar, empty here, leaves the painting of both to descendants. Paint goes
 * through UpdateBar as well, so painting_ and lastDrawn_ govern both routes.
 */
#include "vesk_base_meter.h"

#include "widgets/foundation/vesk_3d_text.h"
#include "widgets/foundation/vesk_application.h"
#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/foundation/vesk_gradient_paint.h"

#include "vcl/bitmap.h"
#include "vcl/rounding.h"
#include "vcl/sysutils.h"

#include <algorithm>
#include <cstdlib>

namespace widgets {

namespace {
constexpr uint32_t kMeterTextFormat = 0x0824; // vertically centred, single line, no prefix
} // namespace

TVeskBaseMeter::TVeskBaseMeter(vcl::TComponent* AOwner)
    : TVeskGraphicControl(AOwner), font3D_(std::make_unique<TVesk3DCaption>()) {
    MakeOpaque();
    ControlStyle.Include(vcl::TControlStyleFlag::csReplicatable);
    ControlStyle.Exclude(vcl::TControlStyleFlag::csSetCaption);
    // The handler is taken off while the default style is set, so that this step does not reach
    // ObjectChanged during construction.
    auto notify = std::move(Bevel()->OnChange);
    Bevel()->SetStyleOuter(bvLowered);
    Bevel()->OnChange = std::move(notify);
    font3D_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    SetBounds(Left(), Top(), 80, 20);
}

TVeskBaseMeter::~TVeskBaseMeter() {
    // The handler captures this, so it is removed before the members are destroyed.
    font3D_->OnChange = nullptr;
    CloseTheme();
}

void TVeskBaseMeter::SetAlignment(vcl::TAlignment Value) {
    alignment_ = Value;
    Redraw();
}

void TVeskBaseMeter::SetDirection(TVeskMeterDirection Value) {
    direction_ = Value;
    Redraw();
}

void TVeskBaseMeter::SetOptionsText(TVeskMeterTextOptions Value) {
    optionsText_ = Value;
    Redraw();
}

void TVeskBaseMeter::SetUseFontColor(bool Value) {
    useFontColor_ = Value;
    Redraw();
}

uint8_t TVeskBaseMeter::PercentOf(int32_t Value) const {
    // An empty range would divide by zero; it counts as 0 %.
    if (maxValue_ == minValue_)
        return 0;
    const double share =
        static_cast<double>(Value - minValue_) / (static_cast<double>(maxValue_) - minValue_);
    // In a range of 0..200 the value 25 gives 12.5, which rounds to the even 12; a value outside
    // the range ends at 0 or 100.
    return static_cast<uint8_t>(std::clamp<int64_t>(vcl::Round(share * 100.0), 0, 100));
}

int32_t TVeskBaseMeter::BarLength(int P, int32_t Size) {
    // 33 % of 80 pixels is 26.4, so the bar gets 26.
    return std::min<int32_t>(static_cast<int32_t>(vcl::Round(P * 0.01 * Size)), Size);
}

void TVeskBaseMeter::SetUserValue(int32_t Value) {
    if (Value == userValue_)
        return;
    // std::clamp needs minValue_ <= maxValue_, which SetRange does not check.
    userValue_ = std::clamp(Value, minValue_, maxValue_);
    position_ = PercentOf(userValue_);
    UpdateBar();
}

// Stores the three values as given, without clamping User or drawing; only the percentage is
// brought up to date.
void TVeskBaseMeter::SetRange(int32_t Min, int32_t Max, int32_t User) {
    minValue_ = Min;
    maxValue_ = Max;
    userValue_ = User;
    position_ = PercentOf(userValue_);
}

void TVeskBaseMeter::OpenTheme() {
    // An open handle is released first, or it would be lost when theme_ is overwritten. Without
    // theme support or a parent, theme_ stays 0.
    CloseTheme();
    TVeskApplication* application = VeskApplication();
    if (application != nullptr && application->ThemesSupported() && Parent() != nullptr)
        theme_ = vcl::OpenThemeData(Parent()->Handle(), "PROGRESS");
}

void TVeskBaseMeter::CloseTheme() {
    if (theme_ != 0)
        vcl::CloseThemeData(theme_);
    theme_ = 0;
}

void TVeskBaseMeter::ThemeChanged() {
    TVeskGraphicControl::ThemeChanged();
    CloseTheme();
    OpenTheme();
    Invalidate();
}

void TVeskBaseMeter::WndProc(vcl::TMessage& Message) {
    TVeskGraphicControl::WndProc(Message);
    // The base has handled the message by now, so the redraw can show the new caption.
    if (Message.Msg == vcl::CM_TEXTCHANGED)
        Redraw();
}

vcl::TRect TVeskBaseMeter::DrawFrame(vcl::TCanvas* Canvas, const vcl::TRect& Client) {
    TVeskApplication* application = VeskApplication();
    const bool themed =
        UseThemes() || (application != nullptr && application->ThemesInUse() && Bevel()->Mode() == bmWindows);
    if (themed) {
        // Opened on demand; if the handle is still 0 afterwards, the bevel below serves as the
        // frame.
        if (theme_ == 0)
            OpenTheme();
        if (theme_ != 0) {
            const int part = IsVertical(direction_) ? 2 : 1;
            vcl::DrawThemeBackground(theme_, Canvas, part, 0, Client, nullptr);
            vcl::TRect inner = Client;
            vcl::GetThemeBackgroundContentRect(theme_, Canvas, part, 0, Client, inner);
            return inner;
        }
    }
    return Bevel()->PaintBevel(Canvas, Client, false);
}

void TVeskBaseMeter::UpdateBar() {
    if (painting_ || Parent() == nullptr)
        return;
    const int p = GetPercent();
    // With Delta 5 and 97 last drawn, 99 is skipped, but 100 is drawn although it is only 3 away,
    // so the bar does not stop short of either end.
    const bool moved = std::abs(p - lastDrawn_) >= delta_ || (p != lastDrawn_ && (p == 0 || p == 100));
    if (!moved)
        return;
    // A repaint set off from within DrawBar comes back here and returns at once; the catch clears
    // the flag, or a failed drawing would block later ones.
    painting_ = true;
    try {
        vcl::TBitmap buffer;
        const vcl::TRect client = ClientRect();
        InitBitmap(&buffer, client, Color());
        const vcl::TRect inner = DrawFrame(buffer.Canvas(), client);
        vcl::TRect bar = inner, rest = inner;
        switch (direction_) {
        case mdHorizontal:
            bar.Right = inner.Left + BarLength(p, inner.Width());
            rest.Left = bar.Right;
            break;
        case mdVertical:
            bar.Bottom = inner.Top + BarLength(p, inner.Height());
            rest.Top = bar.Bottom;
            break;
        case mdHorizontalReverse:
            // The reverse directions grow from the far edge: with inner running from 0 to 100 and
            // 30 %, the bar covers 70..100 and the rest 0..70.
            bar.Left = inner.Right - BarLength(p, inner.Width());
            rest.Right = bar.Left;
            break;
        case mdVerticalReverse:
            bar.Top = inner.Bottom - BarLength(p, inner.Height());
            rest.Bottom = bar.Top;
            break;
        }
        DrawBar(buffer.Canvas(), bar, rest, inner);
        Canvas()->Draw(0, 0, &buffer);
    } catch (...) {
        painting_ = false;
        throw;
    }
    painting_ = false;
    // Recorded only after the bitmap has reached the canvas, so a drawing that threw does not
    // count as shown.
    lastDrawn_ = static_cast<uint8_t>(p);
}

void TVeskBaseMeter::DrawBar(vcl::TCanvas*, const vcl::TRect&, const vcl::TRect&, const vcl::TRect&) {}

void TVeskBaseMeter::Paint() {
    if (IsLoading())
        return;
    if (!AdjustSize()) {
        // UpdateBar skips an unchanged percentage, so the stored one is altered first: after 40 it
        // becomes 0, and any Delta up to 40 lets the bar be drawn again.
        lastDrawn_ = lastDrawn_ == 0 ? 100 : 0;
        UpdateBar();
    }
    resized_ = false;
}

void TVeskBaseMeter::DrawMeterText(vcl::TCanvas* Canvas, const vcl::TRect& Bar, const vcl::TRect& Rest,
                                   const vcl::TRect& Inner, vcl::TColor BarColor) {
    if (optionsText_ == toNoText)
        return;
    Canvas->SetFont(Font());
    Canvas->Brush()->SetColor(Color());
    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    const std::string text = optionsText_ == toCaption ? Caption() : vcl::Format("%d%%", GetPercent());
    uint32_t format = kMeterTextFormat;
    if (alignment_ == vcl::TAlignment::taRightJustify)
        format |= 0x0002;
    else if (alignment_ == vcl::TAlignment::taCenter)
        format |= 0x0001;
    if (useFontColor_) {
        // Greyed text cannot be read on lit segments: a disabled caption keeps its effect and
        // its own colour, dimmed half way to grey.
        if (!Enabled())
            Canvas->Font()->SetColor(BlendColor(Font()->Color(), vcl::clGrayText, 1, 2));
        Draw3DText(Canvas, text, font3D_.get(), Inner, format, dtfEnabled, nullptr);
        return;
    }
    const uint16_t look = Enabled() ? dtfEnabled : 0;
    // A plain caption: the text without effect, but clipped and with the enabled look.
    TVesk3DCaption plain;
    Canvas->Font()->SetColor(Color());
    // Both passes lay the text out in Inner, so the letters coincide; the clip to Bar and then to
    // Rest changes the colour exactly where the bar ends, even inside a letter.
    Draw3DText(Canvas, text, &plain, Inner, format, look | dtfClip, &Bar);
    Canvas->Font()->SetColor(BarColor);
    Draw3DText(Canvas, text, &plain, Inner, format, look | dtfClip, &Rest);
}

} // namespace widgets
