/*
 * A one-line edit with a row of buttons at its right end, a password character, automatic height
 * and a link to an auto-complete component. UpdateRects does the layout: it takes the bevel off
 * the client area, then the buttons, which it places on the way, and then a margin around the
 * text. Button width and style changes reach it through WM_SIZE, which WndProc answers. Text
 * changes go through TextChangedAt, which renews the displayed text before the base class works on
 * it. The layout methods do nothing while the edit is updating or busy.
 */
#include "vesk_custom_edit.h"

#include "widgets/foundation/stream_properties.h"

#include "vcl/virtual_keys.h"

#include <algorithm>

namespace widgets {

TVeskCustomEdit::TVeskCustomEdit(vcl::TComponent* AOwner) : TVeskBaseEdit(AOwner) {
    SelectAllToEnd = true;
    customButtons_ = std::make_unique<TVeskSpecialButtons>(this, true);
}

TVeskCustomEdit::~TVeskCustomEdit() {
    // The buttons were given this edit at construction, so they go first, while its other members
    // and the base class still exist.
    customButtons_.reset();
}

vcl::HRESULT TVeskCustomEdit::QueryInterface(const vcl::TGUID& IID, void** Obj) {
    // The cast yields the address of the interface part of the object, which can differ from this;
    // storing this itself in a void pointer would lose that adjustment.
    if (vcl::IsEqualGUID(IID, IID_IVeskButtonEdit)) {
        *Obj = static_cast<IVeskButtonEdit*>(this);
        return vcl::S_OK;
    }
    return TVeskBaseEdit::QueryInterface(IID, Obj);
}

void TVeskCustomEdit::Loaded() {
    TVeskBaseEdit::Loaded();
    // The style setter sends no size message during loading, so the layout is made up for here.
    // ApplyAutoSize comes last since it may change the bounds.
    UpdateRects();
    Invalidate();
    ApplyAutoSize();
}

void TVeskCustomEdit::CreateHandle() {
    TVeskBaseEdit::CreateHandle();
    UpdateRects();
}

void TVeskCustomEdit::SetAutoComplete(TVeskEditAutoComplete* Value) {
    // Also keeps FreeNotification from being asked twice for the same component. An earlier
    // component may still send its notice, but Notification compares before it clears.
    if (autoComplete_ == Value)
        return;
    autoComplete_ = Value;
    if (Value != nullptr)
        Value->FreeNotification(this);
}

void TVeskCustomEdit::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TVeskBaseEdit::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove && AComponent == autoComplete_)
        autoComplete_ = nullptr;
}

void TVeskCustomEdit::AfterChange() {
    if (autoComplete_ != nullptr)
        autoComplete_->EditTextChanged(this, Text());
}

bool TVeskCustomEdit::ExtendBackspace() {
    // Mode is a set of bits, so other modes may be on beside amText.
    return autoComplete_ != nullptr && autoComplete_->Enabled && (autoComplete_->Mode & amText) != 0;
}

void TVeskCustomEdit::SetPasswordChar(char16_t Value) {
    passwordChar_ = Value;
    // The mask changes every character, so the text counts as changed from position 1. A zero
    // character shows the plain text again.
    TextChangedAt(1);
}

void TVeskCustomEdit::SetAutoSize(bool Value) {
    if (autoSize_ == Value)
        return;
    autoSize_ = Value;
    ApplyAutoSize();
}

void TVeskCustomEdit::SendSizeMessage() {
    // Goes through the window message, not straight to UpdateRects, so that the base class and the
    // focused case in WndProc take part.
    if (HandleAllocated())
        Perform(vcl::WM_SIZE, 0, 0);
}

void TVeskCustomEdit::SetCustomButtonWidth(int32_t Value) {
    if (customButtonWidth_ == Value)
        return;
    customButtonWidth_ = Value;
    if (Parent() != nullptr)
        SendSizeMessage();
}

void TVeskCustomEdit::SetCustomButtonsStyle(TVeskUserButtonStyle Value) {
    if (customButtonsStyle_ == Value)
        return;
    customButtonsStyle_ = Value;
    if (!IsLoading() && !IsUpdating())
        SendSizeMessage();
}

void TVeskCustomEdit::CopyCtlXPToButtons() {
    for (int i = 0; i < customButtons_->Count(); ++i)
        customButtons_->GetItem(i)->SetCtlXP(GetCtlXP());
}

void TVeskCustomEdit::SetCustomButtonParentCtlXP(bool Value) {
    if (customButtonParentCtlXP_ == Value)
        return;
    customButtonParentCtlXP_ = Value;
    // Switching it off leaves the buttons with the values last copied.
    if (Value)
        CopyCtlXPToButtons();
}

void TVeskCustomEdit::ThemeChanged() {
    TVeskBaseEdit::ThemeChanged();
    if (customButtonParentCtlXP_)
        CopyCtlXPToButtons();
}

void TVeskCustomEdit::ButtonClick(vcl::TObject* Btn, int Index) {
    if (OnBtnClick)
        OnBtnClick(this, Btn, Index);
}

void TVeskCustomEdit::GetDisplayText(std::u16string& Text) {
    // One mask character for each UTF-16 unit, so positions in the shown and the real text agree:
    // three letters give three mask characters, and a surrogate pair gives two.
    Text = passwordChar_ != u'\0' ? std::u16string(EditText().size(), passwordChar_) : EditText();
}

void TVeskCustomEdit::TextChangedAt(int32_t Position) {
    // Rebuilt in full whatever Position is, and before the base call, which would otherwise run
    // with the old display text.
    GetDisplayText(displayText_);
    TVeskBaseEdit::TextChangedAt(Position);
}

void TVeskCustomEdit::TextSet() {
    // Dropped first, as the old selection may reach past the end of the new text.
    SetSelLength(0);
    TextChangedAt(1);
    if (Focused())
        UpdateCaret();
}

void TVeskCustomEdit::ProcessKey(uint16_t& Key) {
    // With a single line, up and down move like left and right. The swap comes before the base
    // call, and the caller sees the changed key too.
    if (Key == vcl::VK_UP)
        Key = vcl::VK_LEFT;
    else if (Key == vcl::VK_DOWN)
        Key = vcl::VK_RIGHT;
    TVeskBaseEdit::ProcessKey(Key);
    // Tested after the base call, so a key changed there no longer counts as Return.
    if (Key == vcl::VK_RETURN && autoComplete_ != nullptr &&
        (autoComplete_->AddUnknownOn & aaControlReturn) != 0)
        autoComplete_->AddUnknown(this, Text());
}

void TVeskCustomEdit::AdjustClientArea(vcl::TRect& Area) {
    EffectiveBevel()->GetClientRect(EditClientRect(), Area);
}

void TVeskCustomEdit::AdjustTextArea(vcl::TRect& Area) {
    const int count = customButtons_->Count();
    // Takes off the buttons and a one-pixel gap. With Right at 100 and two buttons of 16, Right
    // becomes 67 and the buttons start at 68 and 84, the last ending at 100.
    Area.Right -= count * customButtonWidth_ + (count > 0 ? 1 : 0);
    // With the unthemed Windows bevel the buttons start at the very top, not at the top of the
    // text area.
    const int32_t top = IsWindowsBevel() && !UseThemes() ? 0 : Area.Top;
    for (int i = 0; i < count; ++i) {
        TVeskSpecialButton* item = customButtons_->GetItem(i);
        TVeskSpeedButton* button = item->SpeedButton();
        // An item without a button still keeps its place, because positions go by index.
        if (button == nullptr)
            continue;
        button->SetButtonStyle(customButtonsStyle_);
        button->SetBounds(i * customButtonWidth_ + Area.Right + 1, top, customButtonWidth_, Area.Height());
    }
}

void TVeskCustomEdit::UpdateRects() {
    if (IsUpdating() || IsBusy())
        return;
    vcl::TRect client = ClientRect();
    // Resets all three rectangles to the whole client area, so the steps below do not start from
    // the previous layout.
    SetRects(client, client, client);
    vcl::TRect area;
    // The bevel comes off before the buttons, since AdjustTextArea measures from the right edge
    // left here.
    AdjustClientArea(area);
    AdjustTextArea(area);
    // One pixel of margin on each side: an area from 2 to 67 gives text from 3 to 66.
    vcl::TRect format{area.Left + 1, area.Top + VerticalInset(), area.Right - 1,
                      area.Bottom - VerticalInset()};
    SetRects(client, area, format);
    RectsUpdated();
}

void TVeskCustomEdit::UpdateRectsAndBuffer() {
    if (IsUpdating() || IsBusy())
        return;
    MakeOffscreenBitmap();
    UpdateRects();
}

void TVeskCustomEdit::ApplyAutoSize() {
    if (IsUpdating() || IsBusy() || !HandleAllocated() || !autoSize_)
        return;
    Canvas()->SetFont(EffectiveFont());
    // The sample has a tall letter and one with a descender. A quarter is added in whole numbers,
    // multiplying first: 13 gives 65 / 4 = 16, so the height is 21 with the Windows bevel, or 20
    // with a bevel extent of 2.
    const int32_t textHeight = GetTextHeight("Qp") * 5 / 4;
    const int32_t height =
        IsWindowsBevel() ? textHeight + 5 : textHeight + 2 * EffectiveBevel()->GetBevelExtent();
    // The width only grows, to leave at least 30 pixels beside the buttons: two of 16 need 62.
    const int32_t width = std::max(Width(), customButtons_->Count() * customButtonWidth_ + 30);
    SetBounds(Left(), Top(), width, height);
}

void TVeskCustomEdit::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::WM_SIZE:
        TVeskBaseEdit::WndProc(Message);
        // Only a focused edit has its offscreen bitmap remade for the new size.
        if (Focused())
            UpdateRectsAndBuffer();
        else
            UpdateRects();
        return;
    case vcl::CM_FONTCHANGED:
        // The base class takes in the new font before the height is measured.
        TVeskBaseEdit::WndProc(Message);
        ApplyAutoSize();
        return;
    case vcl::WM_KILLFOCUS:
        TVeskBaseEdit::WndProc(Message);
        // AddUnknownOn is a set of bits, so leaving the edit and pressing Return can both add the
        // text.
        if (autoComplete_ != nullptr && (autoComplete_->AddUnknownOn & aaControlExit) != 0)
            autoComplete_->AddUnknown(this, Text());
        return;
    case CM_BEVELCHANGED:
        ApplyAutoSize();
        return;
    case EM_SETPASSWORDCHAR:
        // Answered here without the base class, so the message and the property share one value.
        SetPasswordChar(static_cast<char16_t>(Message.WParam));
        return;
    case EM_GETPASSWORDCHAR:
        Message.Result = passwordChar_;
        return;
    default:
        TVeskBaseEdit::WndProc(Message);
        return;
    }
}

void TVeskCustomEdit::DefineProperties(vcl::TFiler& Filer) {
    TVeskBaseEdit::DefineProperties(Filer);
    Filer.DefineProperty(
        "AutoComplete",
        [this](vcl::TReader& r) {
            // The reference arrives through a callback, and a component of another type becomes
            // nullptr through the cast.
            r.ReadComponentRef(
                [this](vcl::TComponent* c) { SetAutoComplete(dynamic_cast<TVeskEditAutoComplete*>(c)); });
        },
        [this](vcl::TWriter& w) { w.WriteComponentRef(autoComplete_); }, autoComplete_ != nullptr);
    // The setters are used for reading, so a loaded value has the same effects as one set in code.
    DefineBoolean(Filer, "AutoSize", autoSize_, false, [this](bool v) { SetAutoSize(v); });
    Filer.DefineProperty(
        "CustomButtons", [this](vcl::TReader& r) { r.ReadCollection(customButtons_.get()); },
        [this](vcl::TWriter& w) { w.WriteCollection(customButtons_.get()); }, customButtons_->Count() > 0);
    DefineInteger(Filer, "CustomButtonWidth", customButtonWidth_, 16,
                  [this](int32_t v) { SetCustomButtonWidth(v); });
    DefineInteger<int32_t>(Filer, "CustomButtonsStyle", customButtonsStyle_, ubsIntegrated,
                           [this](int32_t v) { SetCustomButtonsStyle(ReadRange(v, ubsWin40Ext)); });
    DefineBoolean(Filer, "CustomButtonParentCtlXP", customButtonParentCtlXP_, false,
                  [this](bool v) { SetCustomButtonParentCtlXP(v); });
    DefineInteger<int32_t>(Filer, "PasswordChar", passwordChar_, 0,
                           [this](int32_t v) { SetPasswordChar(static_cast<char16_t>(v)); });
    // Forms of older versions: the style by name, and the theme switch for the first
    // button. With no custom buttons nothing but the style is touched.
    Filer.DefineProperty(
        "CustomButtonStyle",
        [this](vcl::TReader& r) {
            // The theme switch starts from the first button's present value, and before keeps it,
            // so SetCtlXP is called only when the stream really changes it. The property has no
            // writer: it is read but not saved again.
            TVeskUserButtonStyle style = customButtonsStyle_;
            bool themed = customButtons_->Count() > 0 && customButtons_->GetItem(0)->CtlXP();
            const bool before = themed;
            ReadUserButtonStyle(r, style, themed);
            SetCustomButtonsStyle(style);
            if (customButtons_->Count() > 0 && themed != before)
                customButtons_->GetItem(0)->SetCtlXP(themed);
        },
        nullptr, false);
}

} // namespace widgets
