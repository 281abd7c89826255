/*
 * Draws a meter's progress as a plain bar, as separate segments, through a handler or with the
 * platform theme, and keeps range, value and percentage in step. The segment settings live in an
 * owned object whose changes reach the bar through OnChange. SegmentSize is shared by AdjustSize,
 * which fits the control's length, and DrawSegments, which paints, so both work with the same
 * segment length. DrawBar first asks EffectiveStyle, because the style drawn can differ from the
 * one stored.
 */
#include "vesk_progress.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_application.h"

#include "vcl/filer.h"

#include "vcl/rounding.h"

#include <algorithm>

namespace widgets {

// ---- TVeskSmallBar ----

void TVeskSmallBar::SetAutoSize(bool Value) {
    // Change runs only when the stored value really differs, so setting the same value again
    // causes no work in the owning bar.
    if (StoreChanged(autoSize_, Value))
        Change();
}

void TVeskSmallBar::SetBarColor(vcl::TColor Value) {
    if (StoreChanged(barColor_, Value))
        Change();
}

void TVeskSmallBar::SetBarCount(uint8_t Value) {
    if (StoreChanged(barCount_, Value))
        Change();
}

void TVeskSmallBar::SetHSpace(uint8_t Value) {
    if (StoreChanged(hSpace_, Value))
        Change();
}

void TVeskSmallBar::SetVSpace(uint8_t Value) {
    if (StoreChanged(vSpace_, Value))
        Change();
}

int32_t TVeskSmallBar::SegmentSize(TVeskMeterDirection Direction, int32_t Width, int32_t Height) const {
    if (barCount_ == 0)
        return 0;
    // One gap is counted per segment. A width of 200 with 10 segments and HSpace 3 leaves 170, so
    // each segment gets 17; a width of 205 leaves 175, and 17.5 goes to the even 18.
    const double free = IsVertical(Direction) ? Height - vSpace_ * barCount_ : Width - hSpace_ * barCount_;
    return static_cast<int32_t>(vcl::Round(free / barCount_));
}

void TVeskSmallBar::Assign(vcl::TPersistent* Source) {
    auto* other = dynamic_cast<TVeskSmallBar*>(Source);
    if (other == nullptr) {
        TVeskObject::Assign(Source);
        return;
    }
    // The fields are copied directly instead of through the setters, so the owner hears of one
    // change after all the values are in place, and never sees a half-copied mixture.
    autoSize_ = other->autoSize_;
    barColor_ = other->barColor_;
    barCount_ = other->barCount_;
    hSpace_ = other->hSpace_;
    vSpace_ = other->vSpace_;
    Change();
}

void TVeskSmallBar::DefineProperties(vcl::TFiler& Filer) {
    // The defaults given here repeat the member initialisers. Change them together, or a property
    // left out of the stream would load as something else.
    DefineBoolean(Filer, "AutoSize", autoSize_, true, [this](bool v) { SetAutoSize(v); });
    DefineInteger<vcl::TColor>(Filer, "BarColor", barColor_, vcl::clNavy,
                               [this](int32_t v) { SetBarColor(v); });
    DefineInteger<uint8_t>(Filer, "BarCount", barCount_, 10,
                           [this](int32_t v) { SetBarCount(static_cast<uint8_t>(v)); });
    DefineInteger<uint8_t>(Filer, "HSpace", hSpace_, 3,
                           [this](int32_t v) { SetHSpace(static_cast<uint8_t>(v)); });
    DefineInteger<uint8_t>(Filer, "VSpace", vSpace_, 3,
                           [this](int32_t v) { SetVSpace(static_cast<uint8_t>(v)); });
}

// ---- TVeskCustomProgress ----

TVeskCustomProgress::TVeskCustomProgress(vcl::TComponent* AOwner)
    : TVeskBaseMeter(AOwner), smallBar_(std::make_unique<TVeskSmallBar>()) {
    smallBar_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    // The same value is the default for Delta in TVeskProgress::DefineProperties, so the two must
    // stay equal.
    SetDelta(1);
}

TVeskCustomProgress::~TVeskCustomProgress() {
    // The handler captures this and must not fire once destruction has begun.
    smallBar_->OnChange = nullptr;
}

void TVeskCustomProgress::SetBarColor(vcl::TColor Value) {
    // This colour belongs to pgBar alone; the segmented styles take theirs from SmallBar, which is
    // why no other style needs a redraw here.
    barColor_ = Value;
    if (style_ == pgBar)
        Redraw();
}

void TVeskCustomProgress::SetBar3D(TVeskBorderStyle Value) {
    bar3D_ = Value;
    if (style_ == pgBar)
        Redraw();
}

void TVeskCustomProgress::SetStyle(TVeskProgressStyle Value) {
    style_ = Value;
    // While loading, Delta is left alone, since it is a streamed setting of its own. Afterwards 10
    // segments give (100 / 10) / 2 = 5.
    if (!IsLoading() && (Value == pgSmallBar || Value == pgSmallBarColor)) {
        const int count = smallBar_->BarCount();
        SetDelta(static_cast<uint8_t>(count == 0 ? 1 : (100 / count) / 2));
    }
    Redraw();
}

void TVeskCustomProgress::SetMaxValue(int32_t Value) {
    // Refusing a value equal to the other end keeps the range from becoming empty.
    if (Value == MaxValue() || Value == MinValue())
        return;
    // With a range of 0 to 100 and UserValue 80, setting 50 gives 0 to 50 and UserValue 50.
    // Setting -30 gives -30 to 0, and UserValue becomes 0, the new upper end.
    const int32_t low = std::min(Value, MinValue()), high = std::max(Value, MinValue());
    const int32_t user = UserValue() < low || UserValue() > high ? high : UserValue();
    SetRange(low, high, user);
    Redraw();
}

void TVeskCustomProgress::SetMinValue(int32_t Value) {
    if (Value == MinValue() || Value == MaxValue())
        return;
    // With a range of 0 to 100 and UserValue 30, setting 40 gives 40 to 100 and UserValue 40.
    // Setting 130 gives 100 to 130, and UserValue becomes 100, the new lower end.
    const int32_t low = std::min(Value, MaxValue()), high = std::max(Value, MaxValue());
    const int32_t user = UserValue() < low || UserValue() > high ? low : UserValue();
    SetRange(low, high, user);
    Redraw();
}

void TVeskCustomProgress::Loaded() {
    TVeskBaseMeter::Loaded();
    OpenTheme();
}

bool TVeskCustomProgress::AdjustSize() {
    // While resized_ is set no further fit is tried, so a change of bounds made here cannot lead
    // to an endless series of resizes.
    if (resized_)
        return false;
    // Without segments there is nothing to fit.
    if ((style_ == pgSmallBar || style_ == pgSmallBarColor) && Align() == vcl::TAlign::alNone &&
        smallBar_->AutoSize() && smallBar_->BarCount() != 0) {
        const int32_t border = GetBevelSize();
        // The border is taken off before the segment is measured and added back to the new length.
        // An inner width of 200 with 10 segments and HSpace 3 gives segments of 17 and a length of
        // (17 + 3) * 10 + 3 = 203, the last 3 being the closing gap. Measuring 203 again gives
        // 17.3, which rounds to 17, so the length stays put.
        const int32_t segment = smallBar_->SegmentSize(Direction(), Width() - border, Height() - border);
        int32_t width = Width(), height = Height();
        if (IsVertical(Direction()))
            height = (segment + smallBar_->VSpace()) * smallBar_->BarCount() + smallBar_->VSpace() + border;
        else
            width = (segment + smallBar_->HSpace()) * smallBar_->BarCount() + smallBar_->HSpace() + border;
        if (width != Width() || height != Height()) {
            SetBounds(Left(), Top(), width, height);
            resized_ = true;
            return true;
        }
    }
    resized_ = false;
    return false;
}

TVeskProgressStyle TVeskCustomProgress::EffectiveStyle() {
    // Active theming overrides every stored style, pgOwnerDraw included. Without it, only pgXPBar
    // can change: it falls back to plain segments when the application object is absent or reports
    // no themes.
    if (UseThemes())
        return pgXPBar;
    TVeskApplication* application = VeskApplication();
    if (style_ == pgXPBar && (application == nullptr || !application->ThemesInUse()))
        return pgSmallBar;
    return style_;
}

void TVeskCustomProgress::DrawSegments(vcl::TCanvas* Canvas, const vcl::TRect& Bar, const vcl::TRect& Inner,
                                       bool Colored) {
    const int32_t h = smallBar_->HSpace(), v = smallBar_->VSpace();
    const int32_t s = smallBar_->SegmentSize(Direction(), Inner.Width(), Inner.Height());
    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Canvas->Brush()->SetColor(smallBar_->BarColor());
    // No segment length is available, as with a BarCount of 0, so the filled part is painted as
    // one solid block inside the gaps. It uses Bar, which follows the progress, and not Inner,
    // which is the whole area.
    if (s == 0) {
        Canvas->FillRect({Bar.Left + h, Bar.Top + v, Bar.Right - h, Bar.Bottom - v});
        return;
    }
    const int count = smallBar_->BarCount();
    // The count of lit segments is rounded, not cut off: 47 percent of 10 segments is 4.7, so 5
    // are drawn.
    const int n = static_cast<int>(vcl::Round(GetPercent() * 0.01 * count));
    const bool reverse = Direction() == mdHorizontalReverse || Direction() == mdVerticalReverse;
    for (int i = 0; i < n; ++i) {
        // The colour starts afresh for each segment, so what a handler sets for one does not carry
        // over to the next. The handler gets i, the number in filling order, which for a reversed
        // bar is not the slot position.
        vcl::TColor color = smallBar_->BarColor();
        if (Colored && OnGetColor)
            OnGetColor(this, i, color);
        Canvas->Brush()->SetColor(color);
        const int k = reverse ? count - i - 1 : i; // the slot from the near end
        // Each slot is a gap followed by a segment. With a gap of 3 and a length of 17, slot 0
        // covers 3 to 20 and slot 1 covers 23 to 40, measured from the inner edge.
        if (IsVertical(Direction()))
            Canvas->FillRect({Inner.Left + h, Inner.Top + k * (v + s) + v, Inner.Right - h,
                              Inner.Top + (k + 1) * (v + s)});
        else
            Canvas->FillRect({Inner.Left + k * (h + s) + h, Inner.Top + v, Inner.Left + (k + 1) * (h + s),
                              Inner.Bottom - v});
    }
}

void TVeskCustomProgress::DrawBar(vcl::TCanvas* Canvas, const vcl::TRect& Bar, const vcl::TRect& Rest,
                                  const vcl::TRect& Inner) {
    switch (EffectiveStyle()) {
    case pgBar: {
        Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        Canvas->Brush()->SetColor(barColor_);
        Canvas->FillRect(Bar);
        // At position 0 there is no filled part to put a frame around.
        if (Position() != 0) {
            vcl::TRect border = Bar;
            DrawStandardBorder(Canvas, border, bar3D_, 0);
        }
        DrawMeterText(Canvas, Bar, Rest, Inner, barColor_);
        break;
    }
    case pgSmallBar:
    case pgSmallBarColor:
        DrawSegments(Canvas, Bar, Inner, EffectiveStyle() == pgSmallBarColor);
        DrawMeterText(Canvas, Bar, Rest, Inner, smallBar_->BarColor());
        break;
    // The handler has the whole picture to itself: no meter text is added here, and without a
    // handler nothing is drawn.
    case pgOwnerDraw:
        if (OnPaint)
            OnPaint(this, Canvas, Bar, Rest, Inner);
        break;
    case pgXPBar:
        vcl::DrawThemeBackground(Theme(), Canvas, IsVertical(Direction()) ? 4 : 3, 0, Bar, nullptr);
        break;
    }
}

// ---- TVeskProgress ----

void TVeskProgress::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomProgress::DefineProperties(Filer);
    DefineAboutProperty(Filer, About);
    Filer.DefineObject("Bevel", Bevel());
    Filer.DefineObject("Font3D", Font3D());
    Filer.DefineObject("SmallBar", SmallBar());
    DefineInteger<int32_t>(Filer, "MinValue", MinValue(), 0, [this](int32_t v) { SetMinValue(v); });
    DefineInteger<int32_t>(Filer, "MaxValue", MaxValue(), 100, [this](int32_t v) { SetMaxValue(v); });
    DefineInteger<int32_t>(Filer, "UserValue", UserValue(), 0, [this](int32_t v) { SetUserValue(v); });
    DefineInteger<uint8_t>(Filer, "Step", Step(), 10,
                           [this](int32_t v) { SetStep(static_cast<uint8_t>(v)); });
    // The last argument decides whether the property is written, so a default style leaves no
    // entry in the stream. It has to name the same default as the style_ initialiser.
    Filer.DefineProperty(
        "Style", [this](vcl::TReader& r) { SetStyle(ReadEnumValue(r, pgXPBar)); },
        [this](vcl::TWriter& w) { w.WriteInteger(Style()); }, Style() != pgSmallBar);
    Filer.DefineProperty(
        "Direction", [this](vcl::TReader& r) { SetDirection(ReadEnumValue(r, mdVerticalReverse)); },
        [this](vcl::TWriter& w) { w.WriteInteger(Direction()); }, Direction() != mdHorizontal);
    Filer.DefineProperty(
        "OptionsText", [this](vcl::TReader& r) { SetOptionsText(ReadEnumValue(r, toPercent)); },
        [this](vcl::TWriter& w) { w.WriteInteger(OptionsText()); }, OptionsText() != toNoText);
    Filer.DefineProperty(
        "Bar3D", [this](vcl::TReader& r) { SetBar3D(ReadEnumValue(r, lsDoubleLowered)); },
        [this](vcl::TWriter& w) { w.WriteInteger(Bar3D()); }, Bar3D() != lsNone);
    DefineInteger<vcl::TColor>(Filer, "BarColor", BarColor(), vcl::clNavy,
                               [this](int32_t v) { SetBarColor(v); });
    DefineInteger<uint8_t>(Filer, "Delta", Delta(), 1,
                           [this](int32_t v) { SetDelta(static_cast<uint8_t>(v)); });
    DefineBoolean(Filer, "UseFontColor", UseFontColor(), false, [this](bool v) { SetUseFontColor(v); });
}

void TVeskProgress::SetPosition(uint8_t Value) {
    if (Value == Position())
        return;
    // Values above 100 are cut first, because the user value is then worked out from the stored
    // position. In a range of -20 to 60, position 25 gives -20 + 20 = 0.
    SetPositionValue(std::min<uint8_t>(Value, 100));
    StoreUserValue(MinValue() +
                   static_cast<int32_t>(vcl::Round(Position() * 0.01 * (MaxValue() - MinValue()))));
    UpdateBar();
}

} // namespace widgets
