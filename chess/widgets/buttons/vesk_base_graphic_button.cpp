#include "vesk_base_graphic_button.h"

#include "button_glyph.h"
#include "drop_down_menu.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_font_utils.h"
#include "widgets/foundation/vesk_glyph_text.h"
#include "widgets/lists/vesk_cont.h"

#include "vcl/actions.h"
#include "vcl/application.h"
#include "vcl/filer.h"
#include "vcl/forms.h"
#include "vcl/mouse_state.h"

#include <algorithm>

namespace widgets {

namespace {

bool IsDisabledState(uint8_t State) {
    return State == bdsDisabled || State == bdsDisabledDown;
}

} // namespace

TVeskBaseGraphicButton::TVeskBaseGraphicButton(vcl::TComponent* AOwner)
    : TVeskBaseControl(AOwner), glyph_(std::make_unique<TVeskGlyph>()),
      layout_(std::make_unique<TVeskButtonLayout>()), fontFX_(std::make_unique<TVeskFxCaption>()) {
    using F = vcl::TControlStyleFlag;
    ControlStyle.Exclude(F::csSetCaption);
    ControlStyle.Include(F::csCaptureMouse);
    ControlStyle.Include(F::csOpaque);
    ControlStyle.Include(F::csDoubleClicks);
    SetBounds(Left(), Top(), 25, 25);
    glyph_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    layout_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    fontFX_->OnChange = [this](vcl::TObject* Sender) { FontChanged(Sender); };
}

TVeskBaseGraphicButton::~TVeskBaseGraphicButton() {
    StopTimer(0);
    StopTimer(1);
    glyph_->OnChange = nullptr;
    layout_->OnChange = nullptr;
    fontFX_->OnChange = nullptr;
}

void TVeskBaseGraphicButton::SetEnterColor(vcl::TColor Value) {
    if (enterColor_ == Value)
        return;
    enterColor_ = Value;
    ObjectChanged(this);
}

void TVeskBaseGraphicButton::SetEnterColorChange(bool Value) {
    enterColorChange_ = Value;
    ObjectChanged(this);
}

void TVeskBaseGraphicButton::SetGlyph(vcl::TBitmap* Value) {
    if (!IsLoading() && ImageList() != nullptr)
        SetImageList(nullptr);
    glyph_->SetBitmap(Value);
    Invalidate();
}

void TVeskBaseGraphicButton::SetNumGlyphs(uint8_t Value) {
    if (Value == glyph_->NumGlyphs())
        return;
    glyph_->SetNumGlyphs(Value);
    Invalidate();
}

void TVeskBaseGraphicButton::SetUseCaption(bool Value) {
    useCaption_ = Value;
    ObjectChanged(this);
}

void TVeskBaseGraphicButton::SetGroupIndex(int32_t Value) {
    if (groupIndex_ == Value)
        return;
    groupIndex_ = Value;
    NotifyGroup();
}

void TVeskBaseGraphicButton::SetAllowAllUp(bool Value) {
    if (allowAllUp_ == Value)
        return;
    allowAllUp_ = Value;
    NotifyGroup();
}

void TVeskBaseGraphicButton::SetPressed(bool Value) {
    if (groupIndex_ == 0)
        Value = false;
    if (Value == pressed_ || (pressed_ && !allowAllUp_))
        return;
    pressed_ = Value;
    if (pressed_) {
        state_ = bdsDown;
        Invalidate();
        NotifyGroup();
    } else {
        state_ = bdsUp;
        Invalidate();
    }
}

void TVeskBaseGraphicButton::SetDropDownMenu(vcl::TPopupMenu* Value) {
    dropDownMenu_ = Value;
    if (Value != nullptr)
        Value->FreeNotification(this);
    RecomputeComboActive();
    if (dropDownCombo_)
        ObjectChanged(this);
}

void TVeskBaseGraphicButton::SetDropDownIndent(int32_t Value) {
    dropDownIndent_ = Value;
    ObjectChanged(this);
}

void TVeskBaseGraphicButton::SetDropDownRight(bool Value) {
    dropDownRight_ = Value;
    ObjectChanged(this);
}

void TVeskBaseGraphicButton::SetMultiLine(bool Value) {
    multiLine_ = Value;
    ObjectChanged(this);
}

void TVeskBaseGraphicButton::SetTransparent(bool Value) {
    transparent_ = Value;
    Invalidate();
}

void TVeskBaseGraphicButton::RecomputeComboActive() {
    comboActive_ = dropDownMenu_ != nullptr && dropDownCombo_;
}

void TVeskBaseGraphicButton::SetPressOffsetCheck(bool Check, uint8_t Offset) {
    pressOffsetCheck_ = Check;
    pressOffset_ = Offset;
}

std::string TVeskBaseGraphicButton::GetCaptionText() const {
    return useCaption_ ? Caption() : std::string();
}

void TVeskBaseGraphicButton::NotifyGroup() {
    if (groupIndex_ == 0 || Parent() == nullptr)
        return;
    vcl::TMessage message{CM_VESKBUTTONPRESSED, static_cast<vcl::WPARAM>(groupIndex_),
                          reinterpret_cast<vcl::LPARAM>(this)};
    Parent()->Broadcast(message);
}

void TVeskBaseGraphicButton::GroupButtonPressed(vcl::TMessage& Message) {
    auto* sender = reinterpret_cast<TVeskBaseGraphicButton*>(Message.LParam);
    if (static_cast<int32_t>(Message.WParam) != groupIndex_ || sender == nullptr || sender == this)
        return;
    if (sender->pressed_ && pressed_) {
        pressed_ = false;
        if (state_ == bdsHot && HasHotLook())
            state_ = bdsHot;
        else
            state_ = Enabled() ? bdsUp : bdsDisabled;
        Invalidate();
    }
    allowAllUp_ = sender->allowAllUp_;
}

void TVeskBaseGraphicButton::ImageListChanged(vcl::TObject*) {
    if (IsImageMissing()) {
        vcl::TBitmap empty;
        glyph_->SetBitmap(&empty);
    } else {
        vcl::TBitmap image;
        ImageList()->CopyImage(ListIndex(), ImageIndex(), &image);
        glyph_->SetBitmap(&image);
    }
    Invalidate();
}

void TVeskBaseGraphicButton::Loaded() {
    TVeskBaseControl::Loaded();
    RecomputeComboActive();
    if (ImageList() != nullptr)
        ImageListChanged(nullptr);
}

void TVeskBaseGraphicButton::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TVeskBaseControl::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove && AComponent == dropDownMenu_) {
        dropDownMenu_ = nullptr;
        RecomputeComboActive();
    }
}

void TVeskBaseGraphicButton::Click() {
    if (OnClick)
        OnClick(this);
}

void TVeskBaseGraphicButton::DblClick() {
    // The framework reports every second press; only a latched button fires OnDblClick,
    // an unlatched one counts the press as another click.
    if (pressed_)
        TVeskBaseControl::DblClick();
}

void TVeskBaseGraphicButton::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case CM_VESKBUTTONPRESSED:
        GroupButtonPressed(Message);
        return;
    case vcl::CM_DIALOGCHAR:
        DialogChar(Message);
        return;
    case vcl::CM_ENABLEDCHANGED:
        TVeskBaseControl::WndProc(Message);
        EnabledChanged();
        return;
    case vcl::CM_FONTCHANGED:
        FontChanged(Font());
        return;
    case vcl::CM_TEXTCHANGED:
        TextChanged();
        return;
    default:
        TVeskBaseControl::WndProc(Message);
    }
}

void TVeskBaseGraphicButton::EnabledChanged() {
    if (Enabled())
        state_ = pressed_ ? bdsDown : bdsUp;
    else
        state_ = pressed_ ? bdsDisabledDown : bdsDisabled;
    Invalidate();
}

void TVeskBaseGraphicButton::TextChanged() {
    if (transparent_ || !DependsOnBackground())
        Invalidate();
    else if (Visible() && Parent() != nullptr && Parent()->HandleAllocated())
        Repaint();
}

void TVeskBaseGraphicButton::FontChanged(vcl::TObject* Sender) {
    if (Sender == Font())
        SetParentFont(false);
    if (IsLoading())
        return;
    vcl::TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    if (fontFX_->Angle() != 0 && !IsTrueTypeCanvas(canvas)) {
        if (Sender == Font()) {
            fontFX_->SetAngle(0);
        } else {
            // The font change comes back here with the angle kept.
            Font()->SetName("Arial");
            return;
        }
    }
    ObjectChanged(Sender);
}

void TVeskBaseGraphicButton::DialogChar(vcl::TMessage& Message) {
    const auto key = static_cast<uint16_t>(Message.WParam);
    if (!vcl::IsAccel(key, Caption()) || !Enabled() || !Visible() || Parent() == nullptr ||
        !Parent()->Enabled() || !Parent()->Showing()) {
        TVeskBaseControl::WndProc(Message);
        return;
    }
    if (dropDownMenu_ != nullptr) {
        if (state_ == bdsMenuOpen)
            SetState(bdsHot);
        else
            ShowDropDownMenu();
    } else if (groupIndex_ != 0 && (allowAllUp_ || state_ != bdsDown)) {
        SetPressed(!pressed_);
        if (hotTracking_) {
            if (pressed_) {
                SetState(bdsDown);
                Click();
            } else {
                SetState(bdsUp);
            }
        }
    } else if (groupIndex_ == 0) {
        Click();
    }
    Message.Result = 1;
}

bool TVeskBaseGraphicButton::IsInactiveMdi() const {
    auto* form = dynamic_cast<vcl::TForm*>(Owner());
    if (form == nullptr)
        return false;
    const vcl::TFormStyle style = form->FormStyle();
    return (style == vcl::TFormStyle::fsMDIChild || style == vcl::TFormStyle::fsMDIForm) &&
           !vcl::Application->Active();
}

void TVeskBaseGraphicButton::SetState(uint8_t NewState, bool Force) {
    if (IsInactiveMdi()) {
        if (NewState != bdsHot || inactiveMarker_ == 0)
            return;
        NewState = bdsUp;
    }
    if (NewState == state_ && !Force)
        return;
    bool repaint = true;
    auto between = [&](uint8_t a, uint8_t b) {
        return (state_ == a && NewState == b) || (state_ == b && NewState == a);
    };
    if (glyph_->Style() != 1 && !HasStyledFace() && glyph_->NumGlyphs() <= 2 &&
        (!hotTracking_ || !enterColorChange_) && !RepaintsOnHover() && between(bdsUp, bdsHot))
        repaint = false;
    if (glyph_->NumGlyphs() < 3 && between(bdsHot, bdsDown))
        repaint = false;
    previousState_ = (NewState == bdsHot && state_ != bdsDown) ? uint8_t{bdsUp} : state_;
    state_ = NewState;
    if (repaint && Visible()) {
        if (!transparent_ || DependsOnBackground())
            Repaint();
        else
            Invalidate();
    }
    if (hotTracking_) {
        if (state_ != bdsHot)
            StopTimer(0);
        else if (!pressed_)
            StartTimer(0, 100, [this](vcl::TObject*) { CheckMouseLeft(); });
    }
}

bool TVeskBaseGraphicButton::IsInsideShape(int X, int Y) {
    return X >= 0 && X <= Width() && Y >= 0 && Y <= Height();
}

bool TVeskBaseGraphicButton::IsInside(int X, int Y, bool Strict) {
    auto test = [&](int x, int y) {
        if (AllowTransparency)
            return IsInsideShape(x, y);
        const bool insideX = Strict ? (x >= 0 && x < ClientWidth()) : (x >= 0 && x <= ClientWidth());
        return insideX && y >= 0 && y <= ClientHeight();
    };
    if (test(X, Y))
        return true;
    return pressOffsetCheck_ && state_ == bdsPressed && test(X + pressOffset_ - 1, Y + pressOffset_ - 1);
}

bool TVeskBaseGraphicButton::IsCursorInside() {
    vcl::TPoint cursor;
    vcl::GetCursorPos(cursor);
    const vcl::TPoint p = ScreenToClient(cursor);
    return IsInside(p.X, p.Y, true);
}

void TVeskBaseGraphicButton::StartTimer(int Index, uint16_t Interval, vcl::TNotifyEvent Handler) {
    if (timers_[Index])
        return;
    timers_[Index] = std::make_unique<TVeskTimer>(Interval, std::move(Handler), true, UseGlobalTimer);
}

void TVeskBaseGraphicButton::StopTimer(int Index) {
    if (!timers_[Index])
        return;
    timers_[Index]->SetEnabled(false);
    timers_[Index]->OnTimer = nullptr;
    timers_[Index].reset();
}

void TVeskBaseGraphicButton::RepeatClick() {
    if (timers_[1])
        timers_[1]->SetInterval(RepeatingInterval);
    Click();
}

void TVeskBaseGraphicButton::RepeatTimerTick(vcl::TObject*) {
    if (state_ == bdsPressed)
        RepeatClick();
}

void TVeskBaseGraphicButton::CheckMouseLeft() {
    if (Enabled() && !pressed_ && !IsCursorInside())
        SetState(bdsUp);
}

void TVeskBaseGraphicButton::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    TVeskBaseControl::MouseDown(Button, Shift, X, Y);
    if (AllowTransparency && !IsInsideShape(X, Y))
        return;
    if (!Enabled() || Button != vcl::TMouseButton::mbLeft)
        return;
    uint8_t newState = state_;
    if (dropDownMenu_ != nullptr &&
        (state_ == bdsMenuOpen || !comboActive_ || X >= ClientWidth() - dropDownComboWidth_)) {
        if (state_ == bdsMenuOpen)
            newState = bdsHot;
        else {
            ShowDropDownMenu();
            return;
        }
    } else {
        captured_ = true;
        if (previousState_ == bdsDown && state_ == bdsHot && groupIndex_ != 0) {
            newState = bdsDown;
        } else if (!pressed_) {
            newState = bdsPressed;
            if (RepeatedClick) {
                RepeatClick();
                StartTimer(1, RepeatingDelay, [this](vcl::TObject* Sender) { RepeatTimerTick(Sender); });
            }
        }
    }
    SetState(newState);
}

void TVeskBaseGraphicButton::MouseMove(vcl::TShiftState Shift, int X, int Y) {
    if (state_ == bdsMenuOpen)
        return;
    TVeskBaseControl::MouseMove(Shift, X, Y);
    if (!Enabled())
        return;
    const bool inside = IsInside(X, Y, false);
    uint8_t newState = state_;
    if (AllowTransparency) {
        if (inside && hotTracking_ && (groupIndex_ == 0 || state_ != bdsDown))
            newState = bdsHot;
        else if (state_ == bdsHot)
            newState = previousState_;
    }
    if (captured_ && (inside || groupIndex_ == 0 || state_ == bdsPressed))
        newState = inside ? (pressed_ ? bdsDown : bdsPressed) : bdsUp;
    SetState(newState);
    if (inside && !MouseInControl() && state_ != bdsHot) {
        TVeskBaseControl::MouseEnter();
        if (hotTracking_ && state_ == bdsUp)
            SetState(bdsHot);
    }
}

void TVeskBaseGraphicButton::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    if (state_ == bdsMenuOpen)
        return;
    TVeskBaseControl::MouseUp(Button, Shift, X, Y);
    if (!captured_)
        return;
    captured_ = false;
    if (RepeatedClick)
        StopTimer(1);
    const bool inside = IsInside(X, Y, true);
    uint8_t chosen = IsDisabledState(state_) ? state_ : uint8_t{bdsUp};
    bool leftToPressed = false;
    if (groupIndex_ != 0) {
        if (inside) {
            if (pressed_ && !allowAllUp_)
                return;
            SetPressed(!pressed_);
            if (hotTracking_)
                chosen = pressed_ ? bdsDown : bdsUp;
            else
                leftToPressed = true;
        } else if (pressed_) {
            chosen = bdsDown;
        }
    } else if (inside && hotTracking_ && !IsDisabledState(state_)) {
        chosen = bdsHot;
    }
    if (!inside) {
        if (!leftToPressed)
            SetState(chosen);
    } else {
        if (!leftToPressed && glyph_->NumGlyphs() < 3 && glyph_->Style() != 1)
            SetState(chosen);
        if (!RepeatedClick)
            Click();
    }
    if ((glyph_->NumGlyphs() > 2 || HasHotLook()) && !IsDisabledState(state_) && !leftToPressed) {
        // Inside, the button shows the chosen state too (it would otherwise stay pressed).
        if (IsCursorInside() && inactiveMarker_ != 0 && chosen == bdsUp)
            SetState(bdsHot);
        else
            SetState(chosen);
    }
}

void TVeskBaseGraphicButton::MouseEnter() {
    if (AllowTransparency)
        return;
    TVeskBaseControl::MouseEnter();
    const bool designing = ComponentState().Contains(vcl::TComponentStateFlag::csDesigning);
    if (designing || !hotTracking_ || !Enabled())
        return;
    if (state_ == bdsDown && RedrawsDownOnHover())
        SetState(bdsDown, true);
    else if (state_ == bdsUp)
        SetState(bdsHot);
}

void TVeskBaseGraphicButton::MouseExit() {
    TVeskBaseControl::MouseExit();
    if (!ComponentState().Contains(vcl::TComponentStateFlag::csDesigning)) {
        if (state_ == bdsHot)
            SetState(previousState_);
        else if (state_ == bdsDown && RedrawsDownOnHover())
            SetState(bdsDown, true);
    }
    if (HideHint)
        vcl::Application->HideHint();
}

void TVeskBaseGraphicButton::ShowDropDownMenu() {
    if (dropDownMenu_ == nullptr || state_ == bdsMenuOpen)
        return;
    SetState(bdsMenuOpen);
    if (OnDropDown)
        OnDropDown(this);
    PopupDropDownMenu(dropDownMenu_, this, dropDownRight_, dropDownIndent_, Parent());
    captured_ = false;
    SetState(bdsHot);
}

void TVeskBaseGraphicButton::ActionChange(vcl::TObject* Sender, bool CheckDefaults) {
    TVeskBaseControl::ActionChange(Sender, CheckDefaults);
    auto* action = dynamic_cast<vcl::TCustomAction*>(Sender);
    if (!AllowsActionGlyph() || action == nullptr)
        return;
    if (HasActionImage(action)) {
        vcl::TBitmap image;
        CopyActionImage(action, image);
        glyph_->SetBitmap(&image);
        Invalidate();
    } else if (!action->ComponentState().Contains(vcl::TComponentStateFlag::csLoading)) {
        SetGlyph(nullptr);
    }
}

uint16_t TVeskBaseGraphicButton::CaptionFlags() const {
    return Enabled() ? gtfEnabled : 0x0001;
}

void TVeskBaseGraphicButton::DrawCaption(vcl::TCanvas* Canvas, const vcl::TRect& Rect) {
    Canvas->Font()->Assign(Font());
    if (state_ >= bdsHot && state_ <= bdsMenuOpen && hotTracking_ && enterColorChange_)
        Canvas->Font()->SetColor(enterColor_);
    glyph_->Draw(Canvas, GetCaptionText(), fontFX_.get(), Rect, state_, layout_.get(), CaptionFlags(),
                 multiLine_, 0);
}

vcl::TRect TVeskBaseGraphicButton::GetContentRect(const vcl::TRect& Rect) {
    vcl::TBitmap* glyph = glyph_->Bitmap();
    const bool hasGlyph = !glyph->Empty();
    vcl::TRect glyphRect =
        hasGlyph ? vcl::TRect{0, 0, glyph->Width() / std::max<int>(1, glyph_->NumGlyphs()), glyph->Height()}
                 : vcl::TRect{};
    TGlyphTextRects rects;
    PaintGlyphText(Canvas(), GetCaptionText(), fontFX_.get(), Rect, hasGlyph ? glyph->Canvas() : nullptr,
                   glyphRect, nullptr, vcl::clNone, layout_.get(), multiLine_, true, transparent_,
                   CaptionFlags() | gtfMeasure, 0, rects);
    return rects[0];
}

void TVeskBaseGraphicButton::DefineButtonProperties(vcl::TFiler& Filer) {
    Filer.DefineObject("ButtonLayout", layout_.get());
    Filer.DefineObject("FontFX", fontFX_.get());
    DefineInteger<vcl::TColor>(Filer, "EnterColor", enterColor_, vcl::clCaptionText,
                               [this](int32_t v) { SetEnterColor(static_cast<vcl::TColor>(v)); });
    DefineBoolean(Filer, "EnterColorChange", enterColorChange_, false,
                  [this](bool v) { SetEnterColorChange(v); });
    DefineGlyphProperty(Filer, Glyph(), IsGlyphStored(), [this](vcl::TBitmap* b) { glyph_->SetBitmap(b); });
    DefineInteger<uint8_t>(Filer, "NumGlyphs", NumGlyphs(), 1,
                           [this](int32_t v) { SetNumGlyphs(static_cast<uint8_t>(v)); });
    DefineImageProperties(Filer);
    DefineBoolean(Filer, "RepeatedClick", RepeatedClick, false, [this](bool v) { RepeatedClick = v; });
    DefineInteger<uint16_t>(Filer, "RepeatingInterval", RepeatingInterval, 100,
                            [this](int32_t v) { RepeatingInterval = static_cast<uint16_t>(v); });
    DefineInteger<uint16_t>(Filer, "RepeatingDelay", RepeatingDelay, 500,
                            [this](int32_t v) { RepeatingDelay = static_cast<uint16_t>(v); });
    DefineBoolean(Filer, "UseCaption", useCaption_, true, [this](bool v) { SetUseCaption(v); });
    DefineInteger<int32_t>(Filer, "GroupIndex", groupIndex_, 0, [this](int32_t v) { SetGroupIndex(v); });
    DefineBoolean(Filer, "AllowAllUp", allowAllUp_, false, [this](bool v) { SetAllowAllUp(v); });
    DefineBoolean(Filer, "Pressed", pressed_, false, [this](bool v) { SetPressed(v); });
    DefineInteger<int32_t>(Filer, "DropDownIndent", dropDownIndent_, 0,
                           [this](int32_t v) { SetDropDownIndent(v); });
    DefineBoolean(Filer, "DropDownRight", dropDownRight_, false, [this](bool v) { SetDropDownRight(v); });
    DefineBoolean(Filer, "MultiLine", multiLine_, false, [this](bool v) { SetMultiLine(v); });
}

} // namespace widgets
