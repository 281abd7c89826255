/*
 * Holds the behaviour labels share: text flags, fitting the control to its caption, painting,
 * blinking, and moving the focus by accelerator key. Changes that affect layout go through
 * ObjectChanged, which refits the size before the base class reacts. A timer flips visiblePhase_,
 * and PhaseTextColor turns that into a text colour or into no text at all. PaintLabel guards the
 * paint and calls the drawing function it is given, for which PlaceCaption and DrawCaption supply
 * the text area and the text itself.
 */
#include "vesk_base_label.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_3d_text.h"

#include "vcl/filer.h"
#include "vcl/forms.h"
#include "vcl/gdi.h"

namespace widgets {

// Each option adds one bit independently of the others; loEndEllipsis with loEditControl gives
// 0xA000. Measuring and drawing both take their bits from here, so the fitted size matches the
// text as drawn.
uint32_t LabelOptionFlags(TVeskLabelOptions Options) {
    uint32_t flags = 0;
    if (Options & loPathEllipsis)
        flags |= 0x4000;
    if (Options & loEndEllipsis)
        flags |= 0x8000;
    if (Options & loEditControl)
        flags |= 0x2000;
    return flags;
}

uint32_t LabelTextFlags(TVeskAlignment Alignment, TVeskLabelOptions Options, bool ShowAccelChar) {
    uint32_t flags = 0x0050 | AlignmentTextFlags(Alignment) | LabelOptionFlags(Options);
    // The flag works in reverse: a bit is added when accelerator characters are not to be shown as
    // such.
    if (!ShowAccelChar)
        flags |= 0x0800;
    return flags;
}

TVeskBaseLabel::TVeskBaseLabel(vcl::TComponent* AOwner) : TVeskBaseGraphicControl(AOwner) {}

TVeskBaseLabel::~TVeskBaseLabel() = default;

// Common setter for the indexed flags. An unchanged value ends the call early, so it costs no
// resize or repaint. Index is used unchecked and must be a valid position in flags_; one without a
// case below is stored with no further effect.
void TVeskBaseLabel::SetFlagByIndex(int Index, bool Value) {
    if (flags_[Index] == Value)
        return;
    flags_[Index] = Value;
    switch (Index) {
    case lfAutoSize:
        DoAutoSize();
        break;
    case lfMultiLine:
        ObjectChanged(this);
        break;
    case lfShowAccelChar:
        Redraw();
        break;
    case lfTwinkle:
        // The old timer goes first, and the label returns to its visible phase. Without that,
        // switching the blinking off during the hidden phase would leave the text hidden.
        twinkleTimer_.reset();
        visiblePhase_ = true;
        // No blinking in the form designer. The timer takes over the label's enabled state, so on
        // a disabled label it waits until CM_ENABLEDCHANGED starts it.
        if (Value && !IsDesigning())
            twinkleTimer_ = std::make_unique<TVeskTimer>(
                twinkle_[0], [this](vcl::TObject* Sender) { TwinkleTick(Sender); }, Enabled(),
                useGlobalTimer_);
        Redraw();
        break;
    }
}

void TVeskBaseLabel::SetAlignment(TVeskAlignment Value) {
    alignment_ = Value;
    ObjectChanged(this);
}

void TVeskBaseLabel::SetOptions(TVeskLabelOptions Value) {
    options_ = Value;
    ObjectChanged(this);
}

// Index 0 is the time shown and index 1 the time hidden. A running timer is left alone and picks
// the new value up when a tick next enters that phase.
void TVeskBaseLabel::SetTwinkleByIndex(int Index, uint16_t Value) {
    twinkle_[Index] = Value;
}

void TVeskBaseLabel::SetTwinkleColor(vcl::TColor Value) {
    if (twinkleColor_ == Value)
        return;
    twinkleColor_ = Value;
    // The twinkle colour is used only in the hidden phase, so a label in its visible phase needs
    // no repaint.
    if (!visiblePhase_)
        Redraw();
}

void TVeskBaseLabel::SetFocusControl(vcl::TWinControl* Value) {
    focusControl_ = Value;
    // Asks the control to announce its destruction, upon which Notification clears the pointer.
    if (Value != nullptr)
        Value->FreeNotification(this);
}

// The phase is flipped before the interval is chosen, so the timer runs for the length of the
// phase just entered. With 700 shown and 300 hidden, the tick that hides the text sets 300. An
// invisible label keeps its rhythm but is not redrawn.
void TVeskBaseLabel::TwinkleTick(vcl::TObject*) {
    visiblePhase_ = !visiblePhase_;
    twinkleTimer_->SetInterval(visiblePhase_ ? twinkle_[0] : twinkle_[1]);
    if (Visible())
        Redraw();
}

// Returns false when nothing is to be drawn, which is the hidden phase with no twinkle colour;
// Color is then left as it was.
bool TVeskBaseLabel::PhaseTextColor(vcl::TColor& Color) {
    if (visiblePhase_) {
        Color = Font()->Color();
        return true;
    }
    if (twinkleColor_ == vcl::clNone)
        return false;
    Color = twinkleColor_;
    return true;
}

// Resizes only a label that is not aligned, has AutoSize on and has finished loading. During
// loading the caption or font may not have been read yet; Loaded asks for the fit again. The top
// left corner stays where it is.
void TVeskBaseLabel::FitCaption(TVesk3DCaption* Caption, int32_t Inflate) {
    if (Align() != vcl::TAlign::alNone || !AutoSize() || IsLoading())
        return;
    vcl::TRect r = ClientRect();
    CalcTextRect(GetCaptionText(), Caption, r, Font(), MultiLine(), ShowAccelChar(), Inflate,
                 LabelOptionFlags(options_));
    SetBounds(Left(), Top(), r.Width(), r.Height());
}

// Prepares a caption for DrawCaption and returns extra format bits. A single line keeps Area and
// gets 0x0020. Several lines get no extra bits; for alignments after agTopRight, Area is replaced
// by the measured block at its aligned place. This relies on the top alignments coming first in
// the enum.
uint32_t TVeskBaseLabel::PlaceCaption(const std::string& Text, TVesk3DCaption* Caption, vcl::TRect& Area) {
    if (!MultiLine())
        return 0x0020;
    if (alignment_ > agTopRight) {
        vcl::TRect placed;
        AlignTextRect(alignment_, Text, Caption, Area, Font(), true, ShowAccelChar(),
                      LabelOptionFlags(options_), placed);
        Area = placed;
    }
    return 0;
}

void TVeskBaseLabel::DrawCaption(const std::string& Text, TVesk3DCaption* Caption, const vcl::TRect& Area,
                                 uint32_t Format, uint16_t ExtraFlags, const vcl::TRect* Clip) {
    vcl::TColor color;
    if (!PhaseTextColor(color))
        return;
    vcl::TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(Color());
    canvas->SetFont(Font());
    // Must follow SetFont, which would otherwise put the font's own colour back in place of the
    // phase colour.
    canvas->Font()->SetColor(color);
    Draw3DText(canvas, Text, Caption, Area, Format | LabelTextFlags(alignment_, options_, ShowAccelChar()),
               static_cast<uint16_t>((Enabled() ? dtfEnabled : 0) | ExtraFlags), Clip);
}

// painting_ makes a paint request raised while Draw runs return at once. It is cleared on the
// normal path and on an exception, which is passed on; left set, it would stop the label from
// painting again.
void TVeskBaseLabel::PaintLabel(const std::function<void(const std::string& Text)>& Draw) {
    if (painting_ || IsLoading())
        return;
    if (IsContentEmpty()) {
        TVeskBaseGraphicControl::Paint();
        return;
    }
    const std::string text = GetCaptionText();
    painting_ = true;
    try {
        if (!Transparent())
            FillBackground();
        Draw(text);
    } catch (...) {
        painting_ = false;
        throw;
    }
    painting_ = false;
}

// The size is settled first, so the base class responds to the change with the new bounds in
// place.
void TVeskBaseLabel::ObjectChanged(vcl::TObject* Sender) {
    DoAutoSize();
    TVeskBaseGraphicControl::ObjectChanged(Sender);
}

// An opaque label counts as having content even with no caption, since its background still has to
// be filled.
bool TVeskBaseLabel::IsContentEmpty() {
    return Transparent() && Caption().empty();
}

void TVeskBaseLabel::Loaded() {
    TVeskBaseGraphicControl::Loaded();
    // The canvas gets the loaded font before the fit that was held back while loading.
    Canvas()->SetFont(Font());
    DoAutoSize();
}

void TVeskBaseLabel::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TVeskBaseGraphicControl::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove && AComponent == focusControl_)
        focusControl_ = nullptr;
}

// Brings the font's quality in line with fontSmoothing_ and tells whether it had to change. Once
// the two agree the font is left alone, so a font change raised by SetQuality itself finds nothing
// more to do.
bool TVeskBaseLabel::ApplyFontSmoothing() {
    const bool antialiased = Font()->Quality() == vcl::TFontQuality::fqAntialiased;
    if (antialiased == fontSmoothing_)
        return false;
    Font()->SetQuality(fontSmoothing_ ? vcl::TFontQuality::fqAntialiased : vcl::TFontQuality::fqDefault);
    return true;
}

void TVeskBaseLabel::FontChanged(vcl::TObject* Sender) {
    const vcl::TComponentState& state = ComponentState();
    if (state.Contains(vcl::TComponentStateFlag::csLoading))
        return;
    if (Sender == Font())
        SetParentFont(false);
    if (!state.Contains(vcl::TComponentStateFlag::csReading))
        Canvas()->SetFont(Font());
    ObjectChanged(Sender);
}

void TVeskBaseLabel::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::CM_DIALOGCHAR:
        // Takes the key only if it is the caption's accelerator and the linked control can receive
        // the focus; for "&Name" that is N. Result 1 marks the key as handled, and the base class
        // does not see it. Otherwise the message goes on as usual.
        if (ShowAccelChar() && focusControl_ != nullptr && Enabled() &&
            vcl::IsAccel(static_cast<uint16_t>(Message.WParam), Caption()) && focusControl_->CanFocus()) {
            focusControl_->SetFocus();
            Message.Result = 1;
            return;
        }
        break;
    case vcl::CM_FONTCHANGED:
        // Smoothing is corrected first, so that the base class and the refit in FontChanged both
        // work with the final font.
        ApplyFontSmoothing();
        TVeskBaseGraphicControl::WndProc(Message);
        FontChanged(Font());
        return;
    case vcl::CM_TEXTCHANGED:
        // The base class handles the message before the label is measured again and repainted.
        TVeskBaseGraphicControl::WndProc(Message);
        DoAutoSize();
        Redraw();
        return;
    case vcl::CM_ENABLEDCHANGED:
        // A twinkle timer made while the label was disabled starts with it.
        if (twinkleTimer_ != nullptr)
            twinkleTimer_->SetEnabled(Enabled());
        break;
    }
    TVeskBaseGraphicControl::WndProc(Message);
}

// The value before each setter is the default and should match what a new label starts with, as
// filers commonly leave defaults out of the stream. Reading goes through the setters, so their
// side effects apply to loaded values too.
void TVeskBaseLabel::DefineLabelProperties(vcl::TFiler& Filer) {
    DefineAboutProperty(Filer, About);
    DefineBoolean(Filer, "AutoSize", AutoSize(), true, [this](bool v) { SetAutoSize(v); });
    DefineBoolean(Filer, "MultiLine", MultiLine(), false, [this](bool v) { SetMultiLine(v); });
    DefineBoolean(Filer, "ShowAccelChar", ShowAccelChar(), true, [this](bool v) { SetShowAccelChar(v); });
    DefineBoolean(Filer, "Transparent", Transparent(), true, [this](bool v) { SetTransparent(v); });
}

void TVeskBaseLabel::DefineTextProperties(vcl::TFiler& Filer) {
    // Written only when it differs from agTopLeft. Reading passes agBottomRight as the upper
    // limit, so that must remain the last alignment in the enum.
    Filer.DefineProperty(
        "Alignment", [this](vcl::TReader& r) { SetAlignment(ReadEnumValue(r, agBottomRight)); },
        [this](vcl::TWriter& w) { w.WriteInteger(Alignment()); }, Alignment() != agTopLeft);
    DefineSetProperty(Filer, "Options", {"loPathEllipsis", "loEndEllipsis", "loEditControl"}, Options(), 0,
                      [this](uint32_t v) { SetOptions(static_cast<TVeskLabelOptions>(v)); });
    DefineBoolean(Filer, "Twinkle", Twinkle(), false, [this](bool v) { SetTwinkle(v); });
    DefineInteger<uint16_t>(Filer, "TwinkleVisible", TwinkleVisible(), 700,
                            [this](int32_t v) { SetTwinkleByIndex(0, static_cast<uint16_t>(v)); });
    DefineInteger<uint16_t>(Filer, "TwinkleInVisible", TwinkleInVisible(), 700,
                            [this](int32_t v) { SetTwinkleByIndex(1, static_cast<uint16_t>(v)); });
    DefineInteger<vcl::TColor>(Filer, "TwinkleColor", TwinkleColor(), vcl::clNone,
                               [this](int32_t v) { SetTwinkleColor(v); });
}

} // namespace widgets
