/*
 * Implements the behaviour controls share: bounds, visibility, inherited colour and font, mouse
 * capture and message dispatch. A message enters through Perform, passes WindowProc and reaches
 * WndProc, which hands the mouse range to HandleMouse and from there to virtuals such as MouseDown
 * and Click that fire the events. Setters that notify store the new value before they Perform the
 * CM_ message, so a handler sees the finished change. Painting and realigning are passed on to the
 * parent. The capturing control is a single pointer shared by all controls.
 */
#include "vcl/control.h"

#include "vcl/actions.h"
#include "vcl/forms.h"
#include "vcl/menus.h"
#include "vcl/win_control.h"

#include <QGuiApplication>

namespace vcl {

namespace {

// Not owning: the destructor of TControl clears it when the capturing control goes away.
TControl* captureControl = nullptr;

} // namespace

TControl* GetCaptureControl() {
    return captureControl;
}

// The new control is stored before the old one is told, so a WM_CAPTURECHANGED handler that asks
// GetCaptureControl already sees the new state. Passing nullptr releases the capture; passing the
// current holder does nothing and sends no message.
void SetCaptureControl(TControl* Control) {
    TControl* old = captureControl;
    if (old == Control)
        return;
    captureControl = Control;
    if (old != nullptr)
        old->Perform(WM_CAPTURECHANGED, 0, 0);
}

// Translates the MK_ bits of a mouse message: Keys = 9 (MK_LBUTTON + MK_CONTROL) gives ssLeft and
// ssCtrl.
TShiftState KeysToShiftState(WPARAM Keys) {
    TShiftState s;
    if (Keys & MK_SHIFT)
        s.Include(TShiftFlag::ssShift);
    if (Keys & MK_CONTROL)
        s.Include(TShiftFlag::ssCtrl);
    if (Keys & MK_LBUTTON)
        s.Include(TShiftFlag::ssLeft);
    if (Keys & MK_RBUTTON)
        s.Include(TShiftFlag::ssRight);
    if (Keys & MK_MBUTTON)
        s.Include(TShiftFlag::ssMiddle);
    // The MK_ flags have no bit for Alt, so it is read from the keyboard at the time of the call,
    // not from the message.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier)
        s.Include(TShiftFlag::ssAlt);
    return s;
}

TShiftState KeyboardStateToShiftState() {
    TShiftState s;
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    if (m & Qt::ShiftModifier)
        s.Include(TShiftFlag::ssShift);
    if (m & Qt::ControlModifier)
        s.Include(TShiftFlag::ssCtrl);
    if (m & Qt::AltModifier)
        s.Include(TShiftFlag::ssAlt);
    return s;
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    // The lambda calls the virtual WndProc, so overrides in derived classes are reached without
    // setting WindowProc again.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // HandleMouse consults these flags: without csCaptureMouse a press takes no capture, without
    // csClickEvents there is no Click, and without csDoubleClicks no DblClick.
    ControlStyle = {TControlStyleFlag::csCaptureMouse, TControlStyleFlag::csClickEvents,
                    TControlStyleFlag::csSetCaption, TControlStyleFlag::csDoubleClicks};
    font_.OnChange = [this](TObject*) { FontChanged(); };
}

// The font callback is cut first so that nothing calls FontChanged on a half-destroyed control.
// Capture is dropped by clearing the pointer directly, which sends no WM_CAPTURECHANGED to this
// object. Leaving the parent comes last; inside a destructor the call runs TControl's own
// SetParent, not an override.
TControl::~TControl() {
    Destroying();
    font_.OnChange = nullptr;
    if (captureControl == this)
        captureControl = nullptr;
    SetParent(nullptr);
}

// Does not write parent_ itself: that is left to RemoveControl and InsertControl of TWinControl,
// which is a friend. The self-parent test comes before the old parent is left, so a refused call
// changes nothing.
void TControl::SetParent(TWinControl* AParent) {
    if (parent_ == AParent)
        return;
    if (AParent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    if (parent_ != nullptr)
        parent_->RemoveControl(this);
    if (AParent != nullptr)
        AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const {
    return parent_;
}

// An owner that is not a TWinControl, or nullptr, is ignored and the present parent stays.
void TControl::SetParentComponent(TComponent* Value) {
    if (auto* parent = dynamic_cast<TWinControl*>(Value))
        SetParent(parent);
}

// Resize runs when the size changed, not for a mere move, and is held back while the control is
// being loaded.
void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    if (PlaceBounds(ALeft, ATop, AWidth, AHeight) &&
        !ComponentState().Contains(TComponentStateFlag::csLoading))
        Resize();
}

// Negative sizes become 0. Unchanged bounds return early, which also ends the recursion when the
// parent's Realign hands an aligned control the bounds it already has. The result speaks of size
// alone: going from (10, 10, 100, 50) to (20, 10, 100, 50) moves the control but returns false.
bool TControl::PlaceBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_)
        return false;
    // Must be worked out before the fields are overwritten below.
    const bool resized = AWidth != width_ || AHeight != height_;
    Invalidate(); // the old place
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    BoundsChanged();
    Invalidate(); // the new place
    if (parent_ != nullptr && align_ != TAlign::alNone)
        parent_->Realign();
    return resized;
}

// Adds up positions along the parent chain: a control at (5, 8) whose parent's origin is (100,
// 200) answers (105, 208). Without a parent, Left and Top count as screen coordinates.
TPoint TControl::ClientOrigin() const {
    if (parent_ == nullptr)
        return {left_, top_};
    const TPoint p = parent_->ClientOrigin();
    return {p.X + left_, p.Y + top_};
}

TPoint TControl::ClientToScreen(TPoint P) const {
    const TPoint o = ClientOrigin();
    return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const {
    const TPoint o = ClientOrigin();
    return {P.X - o.X, P.Y - o.Y};
}

// Invalidate does nothing while visible_ is false, so both calls are needed: the first marks the
// area when hiding, the second when showing.
void TControl::SetVisible(bool Value) {
    if (visible_ == Value)
        return;
    Invalidate();
    visible_ = Value;
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
    VisibleChanged();
    Invalidate();
}

// This version is false at the top of the parent chain, so a chain can be true only through an
// ancestor that overrides it.
bool TControl::Showing() const {
    return visible_ && parent_ != nullptr && parent_->Showing();
}

void TControl::SetEnabled(bool Value) {
    if (enabled_ == Value)
        return;
    enabled_ = Value;
    Perform(CM_ENABLEDCHANGED);
}

// Setting a colour ends following the parent, even when the colour is the one already in use.
void TControl::SetColor(TColor Value) {
    parentColor_ = false;
    if (color_ == Value)
        return;
    color_ = Value;
    Perform(CM_COLORCHANGED);
}

// Without a parent just the flag is kept; the colour is taken later, through CM_PARENTCOLORCHANGED
// or Loaded.
void TControl::SetParentColor(bool Value) {
    parentColor_ = Value;
    if (Value && parent_ != nullptr)
        ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!parentColor_ || parent_ == nullptr || color_ == parent_->Color())
        return;
    // Written directly because SetColor would clear parentColor_ and stop the control from
    // following its parent.
    color_ = parent_->Color();
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentFont(bool Value) {
    parentFont_ = Value;
    if (Value && parent_ != nullptr)
        ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!parentFont_ || parent_ == nullptr)
        return;
    // Assign can trigger the font's OnChange and so FontChanged; the flag tells it that the change
    // came from the parent, otherwise parentFont_ would be cleared.
    applyingParentFont_ = true;
    font_.Assign(parent_->Font());
    applyingParentFont_ = false;
}

// Reached through font_.OnChange. A change made directly on the font means that the control has
// its own font from now on.
void TControl::FontChanged() {
    if (!applyingParentFont_)
        parentFont_ = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetText(const std::string& Value) {
    if (text_ == Value)
        return;
    text_ = Value;
    Perform(CM_TEXTCHANGED);
}

void TControl::SetCursor(TCursor Value) {
    if (cursor_ == Value)
        return;
    cursor_ = Value;
    Perform(CM_CURSORCHANGED);
}

// FreeNotification asks to be told when the menu is freed; Notification then clears the pointer. A
// menu that has been replaced no longer matches popupMenu_ there.
void TControl::SetPopupMenu(TComponent* Value) {
    popupMenu_ = Value;
    if (Value != nullptr)
        Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove && AComponent == popupMenu_)
        popupMenu_ = nullptr;
}

void TControl::SetAlign(TAlign Value) {
    if (align_ == Value)
        return;
    align_ = Value;
    if (parent_ != nullptr)
        parent_->Realign();
}

// Marks the control's rectangle, in the parent's client coordinates, on the parent.
void TControl::Invalidate() {
    if (parent_ != nullptr && visible_)
        parent_->InvalidateRect(BoundsRect());
}

void TControl::Update() {
    if (parent_ != nullptr)
        parent_->Update();
}

// Synchronous: the handler has finished when this returns. Result starts at 0, which is also the
// answer when WindowProc is empty.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    TMessage m{Msg, WParam, LParam, 0};
    if (WindowProc)
        WindowProc(m);
    return m.Result;
}

// Climbs to the topmost control and answers nullptr if that is not a form. A form without a parent
// answers itself.
TCustomForm* TControl::ParentForm() const {
    const TControl* c = this;
    while (c->parent_ != nullptr)
        c = c->parent_;
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

bool TControl::MouseCapture() const {
    return captureControl == this;
}

// Releasing works just for the holder, so a control cannot drop a capture that has meanwhile
// passed to another.
void TControl::SetMouseCapture(bool Value) {
    if (Value)
        SetCaptureControl(this);
    else if (captureControl == this)
        SetCaptureControl(nullptr);
}

// Turns one mouse message into calls of the mouse virtuals. Except for the wheel, LParam holds
// signed client coordinates, which go negative when a captured mouse is left of or above the
// control.
void TControl::HandleMouse(TMessage& Message) {
    const int x = LoWordSigned(Message.LParam);
    const int y = HiWordSigned(Message.LParam);
    TShiftState shift = KeysToShiftState(Message.WParam);
    const bool captures = ControlStyle.Contains(TControlStyleFlag::csCaptureMouse);
    auto down = [&](TMouseButton button, bool isDouble) {
        if (captures)
            SetMouseCapture(true);
        // Remembers that the press began here; the release needs this mark to count as a click.
        if (button == TMouseButton::mbLeft && ControlStyle.Contains(TControlStyleFlag::csClickEvents))
            ControlState.Include(TControlStateFlag::csClicked);
        // DblClick runs before the MouseDown of the same press, and csClicked is set again, so a
        // left double click gives MouseDown, Click, MouseUp, DblClick, MouseDown, Click, MouseUp.
        if (isDouble) {
            shift.Include(TShiftFlag::ssDouble);
            if (button == TMouseButton::mbLeft && ControlStyle.Contains(TControlStyleFlag::csDoubleClicks))
                DblClick();
        }
        MouseDown(button, shift, x, y);
    };
    auto up = [&](TMouseButton button) {
        if (captures)
            SetMouseCapture(false);
        if (button == TMouseButton::mbLeft && ControlState.Contains(TControlStateFlag::csClicked)) {
            ControlState.Exclude(TControlStateFlag::csClicked);
            // With a client width of 80, a press at x = 5 released at x = 90 gives MouseUp but no
            // Click.
            if (ClientRect().Contains({x, y}))
                Click();
        }
        MouseUp(button, shift, x, y);
    };
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        down(TMouseButton::mbLeft, false);
        break;
    case WM_RBUTTONDOWN:
        down(TMouseButton::mbRight, false);
        break;
    case WM_MBUTTONDOWN:
        down(TMouseButton::mbMiddle, false);
        break;
    case WM_LBUTTONDBLCLK:
        down(TMouseButton::mbLeft, true);
        break;
    case WM_RBUTTONDBLCLK:
        down(TMouseButton::mbRight, true);
        break;
    case WM_MBUTTONDBLCLK:
        down(TMouseButton::mbMiddle, true);
        break;
    case WM_LBUTTONUP:
        up(TMouseButton::mbLeft);
        break;
    case WM_RBUTTONUP: {
        up(TMouseButton::mbRight);
        // The control's popup menu opens where the button came up.
        auto* menu = dynamic_cast<TPopupMenu*>(popupMenu_);
        if (menu != nullptr && menu->AutoPopup) {
            const TPoint at = ClientToScreen({x, y});
            // Set before Popup, so the menu already knows which control it was opened for.
            menu->PopupComponent = this;
            menu->Popup(at.X, at.Y);
        }
        break;
    }
    case WM_MBUTTONUP:
        up(TMouseButton::mbMiddle);
        break;
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        break;
    case WM_MOUSEWHEEL: {
        // The high word is signed: 0xFF88 becomes -120. The low word holds the MK_ flags, and
        // LParam is passed on as it came, in screen coordinates.
        const int delta = static_cast<int16_t>((Message.WParam >> 16) & 0xFFFF);
        Message.Result = DoMouseWheel(KeysToShiftState(Message.WParam & 0xFFFF), delta,
                                      {LoWordSigned(Message.LParam), HiWordSigned(Message.LParam)})
                             ? 1
                             : 0;
        break;
    }
    default:
        break;
    }
}

// End of the chain of WndProc overrides. Mouse messages are finished by HandleMouse and do not
// reach DefaultHandler from here.
void TControl::WndProc(TMessage& Message) {
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        HandleMouse(Message);
        return;
    }
    switch (Message.Msg) {
    case CM_MOUSEENTER:
        mouseInControl_ = true;
        if (OnMouseEnter)
            OnMouseEnter(this);
        return;
    case CM_MOUSELEAVE:
        mouseInControl_ = false;
        if (OnMouseLeave)
            OnMouseLeave(this);
        return;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        Invalidate();
        return;
    case CM_PARENTCOLORCHANGED:
        ParentColorChanged();
        return;
    case CM_PARENTFONTCHANGED:
        ParentFontChanged();
        return;
    // The whole control counts as client area unless an override answers differently.
    case CM_HITTEST:
        Message.Result = HTCLIENT;
        return;
    case WM_CANCELMODE:
        SetMouseCapture(false);
        return;
    default:
        DefaultHandler(Message);
        return;
    }
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
    else if (actionLink_)
        actionLink_->Execute(this);
}

void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

void TControl::Resize() {
    if (OnResize)
        OnResize(this);
}

// The parent's font and colour may have been unavailable while the properties were read, so they
// are taken over now.
void TControl::Loaded() {
    TComponent::Loaded();
    if (parentFont_)
        ParentFontChanged();
    if (parentColor_)
        ParentColorChanged();
}

} // namespace vcl
