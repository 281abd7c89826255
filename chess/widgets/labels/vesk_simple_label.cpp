/*
 * Shows a caption that can behave as a link: SetJumpMode gives it the look and cursor of one, the
 * mouse handlers change its colour, and Click hands the target to the platform shell. All colour
 * and underline changes go through the label's own font, so they replace whatever that font had
 * before. A legacy link, marked by an old stream property, becomes an ordinary internet link once
 * loading ends but keeps some colour rules of its own.
 */
#include "vesk_simple_label.h"

#include "vcl/dialogs.h"
#include "vcl/filer.h"
#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_text_utils.h"

namespace widgets {

namespace {
constexpr int kShowNormal = 1;
} // namespace

intptr_t RunDocument(const std::string& Target) {
    return vcl::ShellExecute(0, "open", Target, "", "", kShowNormal);
}

TVeskCustomSimpleLabel::TVeskCustomSimpleLabel(vcl::TComponent* AOwner)
    : TVeskBaseLabel(AOwner), font3D_(std::make_unique<TVesk3DCaption>()) {
    font3D_->OnChange = [this](vcl::TObject* Sender) { FontChanged(Sender); };
}

TVeskCustomSimpleLabel::~TVeskCustomSimpleLabel() {
    // The handler captures this, so it is detached before the caption object and the base class go
    // away.
    font3D_->OnChange = nullptr;
}

void TVeskCustomSimpleLabel::SetUnderline(bool Value) {
    // The style set is changed in a local variable and given back whole, so other styles such as
    // bold are kept.
    vcl::TFontStyles style = Font()->Style();
    if (Value)
        style.Include(vcl::TFontStyle::fsUnderline);
    else
        style.Exclude(vcl::TFontStyle::fsUnderline);
    Font()->SetStyle(style);
}

void TVeskCustomSimpleLabel::ApplyLinkLook() {
    pressCount_ = 0;
    Font()->SetColor(colors_[1]);
    if (jumpUnderline_)
        SetUnderline(true);
}

void TVeskCustomSimpleLabel::SetJumpMode(TVeskJumpModes Value) {
    if (jumpMode_ == Value)
        return;
    jumpMode_ = Value;
    // During loading jmNone only stores the mode; going on would overwrite the streamed font with
    // black text and no underline.
    if (IsLoading() && Value == jmNone)
        return;
    // The cursor is changed only in the running program, so the designer keeps its own.
    const bool running = !IsDesigning();
    if (IsLink()) {
        ApplyLinkLook();
        if (running)
            SetCursor(vcl::crHandPoint);
        return;
    }
    if (running)
        SetCursor(vcl::crDefault);
    Font()->SetColor(vcl::clBlack);
    if (jumpUnderline_)
        SetUnderline(false);
}

// Index must be 0 or 1, as it goes straight into the two-element array.
void TVeskCustomSimpleLabel::SetColorByIndex(int Index, vcl::TColor Value) {
    if (colors_[Index] == Value)
        return;
    colors_[Index] = Value;
    if (Index == 1 && legacyLink_)
        Font()->SetColor(Value);
}

void TVeskCustomSimpleLabel::SetJumpUnderline(bool Value) {
    jumpUnderline_ = Value;
    if (legacyLink_)
        SetUnderline(true);
}

void TVeskCustomSimpleLabel::SetFontSmoothing(bool Value) {
    if (FontSmoothing() == Value)
        return;
    SetFontSmoothingFlag(Value);
    ApplyFontSmoothing();
}

void TVeskCustomSimpleLabel::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    if (IsLink() && Button == vcl::TMouseButton::mbLeft) {
        ++pressCount_;
        // For an ordinary link this colour stays after the button is released, marking it as
        // visited; MouseUp restores the other colour only for a legacy link.
        Font()->SetColor(colors_[0]);
    }
    TVeskBaseLabel::MouseDown(Button, Shift, X, Y);
}

void TVeskCustomSimpleLabel::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    if (legacyLink_ && Button == vcl::TMouseButton::mbLeft)
        Font()->SetColor(colors_[1]);
    TVeskBaseLabel::MouseUp(Button, Shift, X, Y);
}

void TVeskCustomSimpleLabel::Click() {
    const std::string jump = TrimText(Jump);
    switch (jumpMode_) {
    case jmInternet: {
        std::string target = jump;
        // The "@" test applies only to the caption; a target given in Jump is passed on without a
        // prefix. A Jump of blanks counts as empty, because it was trimmed above.
        if (target.empty()) {
            target = Caption();
            if (target.find('@') != std::string::npos)
                target = "mailto:" + target;
        }
        if (RunDocument(target) <= 32) {
            SetJumpMode(jmNone);
            SetEnabled(false);
        }
        break;
    }
    case jmApplication:
        RunDocument(jump.empty() ? Caption() : jump);
        break;
    default:
        TVeskBaseLabel::Click();
    }
}

void TVeskCustomSimpleLabel::ActionChange(vcl::TObject* Sender, bool CheckDefaults) {
    // In the other modes the action is ignored, so it cannot alter the label.
    if (jumpMode_ == jmCustom)
        TVeskBaseLabel::ActionChange(Sender, CheckDefaults);
}

void TVeskCustomSimpleLabel::DefineProperties(vcl::TFiler& Filer) {
    TVeskBaseLabel::DefineProperties(Filer);
    // With no writer and a false last argument the property is read from old streams but never
    // written again.
    Filer.DefineProperty(
        "UseAsJump", [this](vcl::TReader& Reader) { legacyLink_ = Reader.ReadBoolean(); }, nullptr, false);
}

void TVeskCustomSimpleLabel::Loaded() {
    TVeskBaseLabel::Loaded();
    // Runs after all properties are read, so it overrides a streamed JumpMode. Assigning the field
    // directly skips SetJumpMode and leaves the loaded font and cursor as they are.
    if (legacyLink_)
        jumpMode_ = jmInternet;
}

void TVeskCustomSimpleLabel::DoAutoSize() {
    FitCaption(font3D_.get(), 0);
}

void TVeskCustomSimpleLabel::Paint() {
    PaintLabel([this](const std::string& Text) {
        vcl::TRect r = ClientRect();
        const uint32_t format = PlaceCaption(Text, font3D_.get(), r);
        DrawCaption(Text, font3D_.get(), r, format, 0, nullptr);
    });
}

void TVeskSimpleLabel::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomSimpleLabel::DefineProperties(Filer);
    DefineLabelProperties(Filer);
    DefineTextProperties(Filer);
    Filer.DefineObject("Font3D", Font3D());
    Filer.DefineProperty(
        "Jump", [this](vcl::TReader& r) { Jump = r.ReadString(); },
        [this](vcl::TWriter& w) { w.WriteString(Jump); }, !Jump.empty());
    // The colours and JumpUnderline are defined before JumpMode because SetJumpMode applies them
    // at once; properties are read back in the order they were written.
    DefineInteger<vcl::TColor>(Filer, "ActiveColor", ActiveColor(), vcl::clPurple,
                               [this](int32_t v) { SetColorByIndex(0, v); });
    DefineInteger<vcl::TColor>(Filer, "InActiveColor", InActiveColor(), vcl::clBlue,
                               [this](int32_t v) { SetColorByIndex(1, v); });
    DefineBoolean(Filer, "JumpUnderline", JumpUnderline(), true, [this](bool v) { SetJumpUnderline(v); });
    Filer.DefineProperty(
        "JumpMode", [this](vcl::TReader& r) { SetJumpMode(ReadEnumValue(r, jmCustom)); },
        [this](vcl::TWriter& w) { w.WriteInteger(JumpMode()); }, JumpMode() != jmNone);
    DefineBoolean(Filer, "FontSmoothing", FontSmoothing(), false, [this](bool v) { SetFontSmoothing(v); });
    DefineBoolean(Filer, "UseGlobalTimer", UseGlobalTimer(), false, [this](bool v) { SetUseGlobalTimer(v); });
}

} // namespace widgets
