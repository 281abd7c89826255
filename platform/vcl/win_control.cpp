/*
 * Implements windowed controls on top of Qt widgets, together with the canvases that draw on them.
 * A window is created on demand, registered under its handle, and can be destroyed and rebuilt
 * while the control and its child list live on. WndProc is the hub: it passes mouse messages to
 * windowless children, runs keys through form preview, control and form, and paints into an image
 * surface that windowless children share with their parent. SetBounds drives layout, moving
 * anchored children, then aligned ones, then calling Resize.
 */
#include "vcl/win_control.h"

#include "vcl/caret.h"
#include "vcl/control_widget.h"
#include "vcl/forms.h"
#include "vcl/virtual_keys.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <map>

namespace vcl {

namespace {

// A function-local static is built on first use, whatever the order of static initialisation.
// CreateWnd adds entries and DestroyWnd removes them.
std::map<HWND, TWinControl*>& HandleMap() {
    static std::map<HWND, TWinControl*> map;
    return map;
}

} // namespace

TWinControl* FindControl(HWND Handle) {
    const auto it = HandleMap().find(Handle);
    return it == HandleMap().end() ? nullptr : it->second;
}

TWinControl* FocusedControl() {
    return ControlOfWidget(QApplication::focusWidget());
}

// The hint a control shows: the part before '|', when ShowHint is on.
std::string ShortHint(const TControl* Control) {
    if (!Control->ShowHint)
        return {};
    // Without a '|' find returns npos and substr keeps the whole hint; "Save|Saves the file" gives
    // "Save".
    return Control->Hint.substr(0, Control->Hint.find('|'));
}

// ---- TControlCanvas ----

QImage* TControlCanvas::Surface() {
    // Resizing first makes the image match the current bounds. A windowed control draws on its own
    // surface, a windowless one on its parent's, and a windowless one without a parent has nowhere
    // to draw.
    if (auto* win = dynamic_cast<TWinControl*>(control_)) {
        win->ResizeSurface();
        return &win->surface_;
    }
    TWinControl* parent = control_->Parent();
    if (parent == nullptr)
        return nullptr;
    parent->ResizeSurface();
    return &parent->surface_;
}

// Gives the surface position of the canvas's (0, 0). A windowless control with Left 10 in a parent
// whose client offset is 2 starts at surface x 12. A whole-window canvas starts at the outer
// corner, so it can reach the frame.
TPoint TControlCanvas::Origin() const {
    if (auto* win = dynamic_cast<TWinControl*>(control_))
        return wholeWindow_ ? TPoint{} : win->ClientOffset();
    const TPoint offset = control_->Parent() != nullptr ? control_->Parent()->ClientOffset() : TPoint{};
    return {offset.X + control_->Left(), offset.Y + control_->Top()};
}

void TControlCanvas::Changed() {
    TCanvas::Changed();
    // Drawn outside a paint: show it without repainting over it.
    TWinControl* win = dynamic_cast<TWinControl*>(control_);
    if (win == nullptr)
        win = control_->Parent();
    // Inside a paint event the request is skipped; otherwise each paint would schedule the next
    // one.
    if (win != nullptr && win->Widget() != nullptr &&
        !win->Widget()->testAttribute(Qt::WA_WState_InPaintEvent))
        win->Widget()->update();
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// The handle is destroyed while the children are still listed, so their windows go first. The
// children are then deleted, whoever owns them, each one removed beforehand so that controls_
// never keeps a dangling pointer.
TWinControl::~TWinControl() {
    Destroying();
    if (handle_ != 0)
        DestroyHandle();
    while (!controls_.empty()) {
        TControl* child = controls_.back();
        RemoveControl(child);
        delete child;
    }
}

QWidget* TWinControl::Widget() const {
    return widget_;
}

// Merely reading the handle creates the window. Code that only wants to know whether one exists
// should ask HandleAllocated.
HWND TWinControl::Handle() {
    if (handle_ == 0)
        CreateHandle();
    return handle_;
}

// Gathers the current properties, so a recreated window picks up what changed since the last
// creation. Without a parent WndParent stays null and the widget becomes a top-level window.
void TWinControl::CreateParams(TCreateParams& Params) {
    Params.Caption = GetText();
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (Visible())
        Params.Style |= WS_VISIBLE;
    if (!Enabled())
        Params.Style |= WS_DISABLED;
    if (tabStop_)
        Params.Style |= WS_TABSTOP;
    Params.X = Left();
    Params.Y = Top();
    Params.Width = Width();
    Params.Height = Height();
    Params.WndParent = Parent() != nullptr ? Parent()->Widget() : nullptr;
    Params.WinClassName = ClassName();
}

TCreateParams TWinControl::WindowParams() {
    TCreateParams params;
    CreateParams(params);
    return params;
}

// Null makes CreateWnd fall back to a ControlWidget, which is painted from the control's surface;
// an override that returns a widget of its own leaves the painting to Qt.
QWidget* TWinControl::CreateWidget(QWidget*, const TCreateParams&) {
    return nullptr;
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    widget_ = CreateWidget(params.WndParent, params);
    // Has to be recorded before the fallback below fills widget_; Grab relies on it later.
    paintedByFramework_ = widget_ == nullptr;
    if (widget_ == nullptr)
        widget_ = new ControlWidget(this, params.WndParent);
    else
        widget_->setMouseTracking(true);
    SetControlOfWidget(widget_, this);
    if (Cursor() != crDefault)
        widget_->setCursor(Screen->Cursors(Cursor()));
    widget_->installEventFilter(new MessageTranslator(this, widget_));
    // The lambda looks up WindowProc for each message, so replacing that member takes effect
    // without recreating the handle.
    handle_ = AllocateHWnd([this](TMessage& m) { WindowProc(m); });
    HandleMap()[handle_] = this;
    style_ = params.Style;
    exStyle_ = params.ExStyle;
    // Called last, when the widget, handle, map entry and styles are all in place.
    CreateWindowHandle(params);
}

void TWinControl::CreateHandle() {
    if (handle_ != 0)
        return;
    if (Parent() != nullptr)
        Parent()->HandleNeeded();
    ControlState.Include(TControlStateFlag::csCreating);
    CreateWnd();
    ApplyWidgetState();
    UpdateNonClient();
    ControlState.Exclude(TControlStateFlag::csCreating);
    // The children's windows come after this one because their CreateParams takes this control's
    // widget as parent.
    InsertChildWidgets();
    dirty_ = true;
}

// Recursion runs through CreateHandle, which returns at once for a child that already has a
// window. Windowless children need nothing here.
void TWinControl::InsertChildWidgets() {
    for (TControl* c : controls_)
        if (auto* win = dynamic_cast<TWinControl*>(c))
            win->CreateHandle();
}

void TWinControl::ApplyWidgetState() {
    widget_->setGeometry(WidgetGeometry());
    widget_->setEnabled(Enabled());
    // A top-level window is not shown by creation alone; UpdateShowing or the recreation message
    // does that.
    if (Parent() != nullptr)
        widget_->setVisible(Visible());
}

// The caret and the map entry are looked up by handle, so both go before handle_ is cleared.
void TWinControl::DestroyWnd() {
    DestroyCaret(handle_);
    HandleMap().erase(handle_);
    DeallocateHWnd(handle_);
    handle_ = 0;
    // widget_ is cleared before the delete, so code that runs during the widget's destruction
    // already sees a control without one.
    QWidget* widget = widget_;
    widget_ = nullptr;
    delete widget;
}

void TWinControl::DestroyHandle() {
    if (handle_ == 0)
        return;
    ControlState.Include(TControlStateFlag::csDestroyingHandle);
    // Children go first: deleting this widget would delete their widgets too and leave their
    // widget_ pointers dangling. The controls stay listed, so CreateHandle can rebuild the whole
    // tree.
    for (TControl* c : controls_)
        if (auto* win = dynamic_cast<TWinControl*>(c))
            win->DestroyHandle();
    DestroyWnd();
    ControlState.Exclude(TControlStateFlag::csDestroyingHandle);
}

// Without a handle nothing is done, since the next creation reads the current properties anyway.
void TWinControl::RecreateWnd() {
    if (handle_ != 0)
        Perform(CM_RECREATEWND);
}

void TWinControl::InsertControl(TControl* AControl) {
    // Set before anything else, because both window creation and the parent-change messages below
    // read Parent().
    AControl->parent_ = this;
    controls_.push_back(AControl);
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
        tabList_.push_back(win);
        if (handle_ != 0)
            win->CreateHandle();
    }
    AControl->Perform(CM_PARENTCOLORCHANGED);
    AControl->Perform(CM_PARENTFONTCHANGED);
    AControl->Perform(CM_PARENTCTL3DCHANGED);
    Realign();
    AControl->Invalidate();
}

// Detaches the control without deleting it; that remains the caller's job. A control that is not a
// child is ignored.
void TWinControl::RemoveControl(TControl* AControl) {
    const auto it = std::find(controls_.begin(), controls_.end(), AControl);
    if (it == controls_.end())
        return;
    // Done while parent_ is still set, so the request can still reach the parent whose surface
    // shows the control.
    AControl->Invalidate();
    if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
        win->DestroyHandle();
        std::erase(tabList_, win);
    }
    // A stale pointer here would make the next mouse move send CM_MOUSELEAVE to a control that is
    // no longer a child.
    if (mouseControl_ == AControl)
        mouseControl_ = nullptr;
    if (GetCaptureControl() == AControl)
        SetCaptureControl(nullptr);
    controls_.erase(it);
    AControl->parent_ = nullptr;
    if (!ComponentState().Contains(TComponentStateFlag::csDestroying))
        Realign();
}

// Walks up from Control, so a control contains itself and null is contained nowhere.
bool TWinControl::ContainsControl(TControl* Control) const {
    for (TControl* c = Control; c != nullptr; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

void TWinControl::Broadcast(TMessage& Message) {
    // Loops over a copy because a handler that adds or removes children would invalidate iterators
    // into controls_. The same message object goes to each child in turn, and the first nonzero
    // Result ends the round.
    for (TControl* c : std::vector<TControl*>(controls_)) {
        if (c->WindowProc)
            c->WindowProc(Message);
        if (Message.Result != 0)
            return;
    }
}

// Pos is in client coordinates. Both searches run from the back of the list, because later
// children are painted over earlier ones, and windowed children come first since their windows
// cover windowless ones.
TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) {
    auto hit = [&](TControl* c) {
        if (!c->Visible() || (!c->Enabled() && !AllowDisabled) || !c->BoundsRect().Contains(Pos))
            return false;
        // The child may still refuse a point inside its bounds. It gets the point relative to
        // itself: (50, 30) over a child at (40, 20) arrives as (10, 10).
        return c->Perform(CM_HITTEST, 0, MakeLParam(Pos.X - c->Left(), Pos.Y - c->Top())) != 0;
    };
    if (AllowWinControls)
        for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
            if (dynamic_cast<TWinControl*>(*it) != nullptr && hit(*it))
                return *it;
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if (dynamic_cast<TWinControl*>(*it) == nullptr && hit(*it))
            return *it;
    return nullptr;
}

// Disabling nests: only the call that brings the count back to 0 realigns, and a surplus call does
// nothing.
void TWinControl::EnableAlign() {
    if (alignDisabled_ > 0 && --alignDisabled_ == 0)
        Realign();
}

void TWinControl::AlignControls(TControl*) {
    if (alignDisabled_ > 0 || ComponentState().Contains(TComponentStateFlag::csDestroying))
        return;
    TRect area = ClientRect();
    AdjustClientRect(area);
    ++alignDisabled_; // our own SetBounds calls must not realign again
    // The order decides who gets the corners: top and bottom children span the full width, left
    // and right ones share the height between them. In a 200 x 100 area a top child 20 high and a
    // left child 50 wide leave the alClient child 150 x 80 at (50, 20). Within one kind, the child
    // listed first lies outermost.
    for (TAlign kind : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        for (TControl* c : controls_) {
            if (c->Align() != kind || !c->Visible())
                continue;
            switch (kind) {
            case TAlign::alTop:
                c->SetBounds(area.Left, area.Top, area.Width(), c->Height());
                area.Top += c->Height();
                break;
            case TAlign::alBottom:
                c->SetBounds(area.Left, area.Bottom - c->Height(), area.Width(), c->Height());
                area.Bottom -= c->Height();
                break;
            case TAlign::alLeft:
                c->SetBounds(area.Left, area.Top, c->Width(), area.Height());
                area.Left += c->Width();
                break;
            case TAlign::alRight:
                c->SetBounds(area.Right - c->Width(), area.Top, c->Width(), area.Height());
                area.Right -= c->Width();
                break;
            default:
                // The area is not reduced, so several visible alClient children cover the same
                // rectangle.
                c->SetBounds(area.Left, area.Top, area.Width(), area.Height());
                break;
            }
        }
    }
    --alignDisabled_;
}

int TWinControl::TabOrder() const {
    if (Parent() == nullptr)
        return -1;
    const auto& list = Parent()->tabList_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
    if (Parent() == nullptr)
        return;
    auto& list = Parent()->tabList_;
    // Removed first, so Value counts places among the others: in A, B, C moving A to 2 gives B, C,
    // A. Larger values also mean last, and negative ones mean first.
    std::erase(list, this);
    Value = std::clamp(Value, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + Value, this);
}

bool TWinControl::CanFocus() const {
    // One hidden or disabled ancestor is enough to refuse the focus.
    for (const TControl* c = this; c != nullptr; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return ParentForm() != nullptr || Parent() == nullptr;
}

bool TWinControl::Focused() const {
    return widget_ != nullptr && widget_->hasFocus();
}

void TWinControl::SetFocus() {
    if (!CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    HandleNeeded();
    // Qt gives real keyboard focus only within the active window, so the window is activated
    // first.
    if (QWidget* window = widget_->window(); window != nullptr && !window->isActiveWindow())
        window->activateWindow();
    widget_->setFocus(Qt::OtherFocusReason);
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
    // All windowed descendants in tab order, depth first.
    std::vector<TWinControl*> order;
    std::function<void(TWinControl*)> collect = [&](TWinControl* w) {
        for (TWinControl* c : w->tabList_) {
            order.push_back(c);
            collect(c);
        }
    };
    collect(this);
    if (order.empty())
        return nullptr;
    const auto start = std::find(order.begin(), order.end(), CurControl);
    // An unknown or null CurControl starts just outside the list: forwards, -1 steps to 0;
    // backwards, 0 steps to n - 1, the last control.
    int index = start == order.end() ? (GoForward ? -1 : 0) : static_cast<int>(start - order.begin());
    const int n = static_cast<int>(order.size());
    for (int step = 0; step < n; ++step) {
        // Adding n keeps the remainder from going negative: with n = 4, stepping back from 0 gives
        // 3.
        index = (index + (GoForward ? 1 : -1) + n) % n;
        TWinControl* candidate = order[static_cast<size_t>(index)];
        // A full circle back to the start means no other control qualified.
        if (candidate == CurControl)
            return nullptr;
        if ((!CheckTabStop || candidate->TabStop()) && (!CheckParent || candidate->Parent() == this) &&
            candidate->CanFocus())
            return candidate;
    }
    return nullptr;
}

// Prefers a tab stop and falls back to anything focusable. Within a form the choice goes through
// the form's active control rather than straight to the focus.
void TWinControl::SelectFirst() {
    TWinControl* first = FindNextControl(nullptr, true, true, false);
    if (first == nullptr)
        first = FindNextControl(nullptr, true, false, false);
    if (first == nullptr)
        return;
    if (TCustomForm* form = ParentForm())
        form->SetActiveControl(first);
    else
        first->SetFocus();
}

void TWinControl::SetCtl3D(bool Value) {
    // Setting the value explicitly ends following the parent, even when the value itself does not
    // change.
    parentCtl3D_ = false;
    if (ctl3D_ == Value)
        return;
    ctl3D_ = Value;
    Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool Value) {
    parentCtl3D_ = Value;
    // Switching on adopts the parent's value at once through the message handler; switching off
    // keeps the present value.
    if (Value)
        Perform(CM_PARENTCTL3DCHANGED);
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
    if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, false))
        next->SetFocus();
}

void TWinControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    // The old size must be taken before PlaceBounds overwrites it; anchoring below works from the
    // differences.
    const int oldWidth = Width();
    const int oldHeight = Height();
    if (!PlaceBounds(ALeft, ATop, AWidth, AHeight))
        return;
    const int dw = Width() - oldWidth;
    const int dh = Height() - oldHeight;
    if (handle_ != 0)
        UpdateNonClient();
    // Children anchored to the right or bottom keep their distance to that edge.
    for (TControl* c : controls_) {
        // Aligned children are placed by Realign afterwards, so their anchors are ignored.
        if (c->Align() != TAlign::alNone)
            continue;
        TRect r = c->BoundsRect();
        const bool left = c->Anchors.Contains(TAnchorKind::akLeft);
        const bool top = c->Anchors.Contains(TAnchorKind::akTop);
        // When the parent grows by 30, a child anchored left and right becomes 30 wider, while one
        // anchored only to the right moves by 30 and keeps its width.
        if (c->Anchors.Contains(TAnchorKind::akRight)) {
            if (!left)
                r.Left += dw;
            r.Right += dw;
        }
        if (c->Anchors.Contains(TAnchorKind::akBottom)) {
            if (!top)
                r.Top += dh;
            r.Bottom += dh;
        }
        c->SetBoundsRect(r);
    }
    Realign();
    // OnResize finds the children in their new places, as after the window system's resize.
    if (!ComponentState().Contains(TComponentStateFlag::csLoading))
        Resize();
}

void TWinControl::BoundsChanged() {
    if (widget_ != nullptr) {
        widget_->setGeometry(WidgetGeometry());
        if (Parent() == nullptr)
            widget_->resize(Width(), Height());
    }
    ResizeSurface();
}

void TWinControl::ResizeSurface() {
    // At least 1 x 1, because an empty QImage is null and cannot be painted on.
    const int w = std::max(Width(), 1);
    const int h = std::max(Height(), 1);
    if (surface_.width() == w && surface_.height() == h)
        return;
    // The old picture is discarded, not scaled; the background colour fills in until the dirty
    // flag brings a repaint.
    surface_ = QImage(w, h, QImage::Format_RGB32);
    const COLORREF c = ColorToRGB(Color());
    surface_.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    dirty_ = true;
}

// Climbs to the topmost control, whose widget has to be really visible on screen; a hidden control
// on the way ends the climb with false.
bool TWinControl::Showing() const {
    if (!Visible())
        return false;
    if (Parent() == nullptr)
        return widget_ != nullptr && widget_->isVisible();
    return Parent()->Showing();
}

TPoint TWinControl::ClientOrigin() const {
    if (widget_ != nullptr) {
        const QPoint p = widget_->mapToGlobal(QPoint(clientInset_.Left, clientInset_.Top));
        return {p.x(), p.y()};
    }
    return TControl::ClientOrigin();
}

void TWinControl::VisibleChanged() {
    UpdateShowing();
    Perform(CM_SHOWINGCHANGED);
}

void TWinControl::UpdateShowing() {
    // A child waits until its parent has a window, whereas a top-level control gets one as soon as
    // it becomes visible.
    if (Visible() && (Parent() == nullptr || Parent()->HandleAllocated()))
        HandleNeeded();
    if (widget_ != nullptr)
        widget_->setVisible(Visible());
}

void TWinControl::Invalidate() {
    // Set even without a widget, so that the first paint or Grab draws fresh content.
    dirty_ = true;
    if (widget_ != nullptr)
        widget_->update();
}

// The rectangle is ignored because the surface is always redrawn as a whole.
void TWinControl::InvalidateRect(const TRect&) {
    Invalidate();
}

void TWinControl::Update() {
    // repaint draws immediately instead of waiting for the event loop, so it is kept for pending
    // changes on a visible widget.
    if (widget_ != nullptr && dirty_ && widget_->isVisible())
        widget_->repaint();
}

void TWinControl::SetParent(TWinControl* AParent) {
    if (AParent == Parent())
        return;
    TControl::SetParent(AParent);
}

void TWinControl::SetText(const std::string& Value) {
    TControl::SetText(Value);
    if (widget_ != nullptr && Parent() == nullptr)
        widget_->setWindowTitle(QString::fromStdString(Value));
}

void TWinControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    // Works on a copy in case Proc changes the child list. Children that belong to another owner
    // are left out.
    for (TControl* c : std::vector<TControl*>(controls_))
        if (c->Owner() == Root)
            Proc(c);
}

TCanvas* TWinControl::WindowCanvas() {
    if (!windowCanvas_)
        windowCanvas_ = std::make_unique<TControlCanvas>(this);
    return windowCanvas_.get();
}

QImage TWinControl::Grab() {
    // The surface is the complete picture only for a framework-painted widget without children;
    // otherwise Qt has to render the widget tree.
    if (widget_ != nullptr && paintedByFramework_ && widget_->children().isEmpty()) {
        PaintNow();
        return surface_.copy();
    }
    if (widget_ != nullptr)
        return widget_->grab().toImage();
    // Without a window the paint messages still draw into the surface, so a control can be
    // captured before it is ever shown.
    PaintNow();
    return surface_.copy();
}

void TWinControl::PaintNow() {
    ResizeSurface();
    if (!dirty_)
        return;
    // Cleared before painting, so an Invalidate made by a paint handler stays pending instead of
    // being lost.
    dirty_ = false;
    // The messages carry this local canvas by address, so handlers must not keep the pointer.
    // Background, content and frame are painted in that order, later ones over earlier ones.
    TControlCanvas canvas(this);
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas), 0);
    Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas), 0);
    Perform(WM_NCPAINT, 1, 0);
}

// Leaves the brush solid in the control's colour, and PaintNow hands the same canvas on to
// WM_PAINT.
void TWinControl::EraseBackground(TCanvas& Canvas) {
    Canvas.Brush()->SetColor(Color());
    Canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
    Canvas.FillRect(ClientRect());
}

void TWinControl::PaintWindow(TCanvas&) {}

// Windowed children are skipped because they paint their own surfaces. The others are drawn in
// list order, so the last one ends up on top, which matches the reverse search in ControlAtPos.
void TWinControl::PaintControls(TCanvas& Canvas) {
    for (TControl* c : std::vector<TControl*>(controls_)) {
        if (dynamic_cast<TWinControl*>(c) != nullptr || !c->Visible())
            continue;
        TRect overlap;
        if (!IntersectRect(overlap, c->BoundsRect(), ClientRect()))
            continue;
        c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&Canvas), 0);
    }
}

void TWinControl::DoEnter() {
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit)
        OnExit(this);
}

// Key is passed by reference: a handler that sets it to 0 swallows the key, and HandleKey then
// skips the remaining stages.
void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char16_t& Key) {
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

// True when the form should get the key because the control did not claim it. With DLGC_WANTARROWS
// in its dialog code a control keeps VK_LEFT, and the result is false.
bool TWinControl::IsDialogKey(uint16_t Key) {
    LRESULT mask = 0;
    switch (Key) {
    case VK_TAB:
        mask = DLGC_WANTTAB;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        mask = DLGC_WANTARROWS;
        break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL:
        mask = DLGC_WANTALLKEYS;
        break;
    default:
        return false; // other keys are never the form's
    }
    return (Perform(WM_GETDLGCODE) & mask) == 0;
}

void TWinControl::HandleKey(TMessage& Message) {
    TCustomForm* form = ParentForm();
    // The form is no preview for its own keys, otherwise its handlers would run twice.
    TWinControl* preview = form != nullptr && form != this && form->KeyPreview ? form : nullptr;
    const TShiftState shift = KeyboardStateToShiftState();
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        auto key = static_cast<uint16_t>(Message.WParam);
        if (preview != nullptr)
            preview->KeyDown(key, shift);
        if (key != 0)
            KeyDown(key, shift);
        // Uses the key as the handlers left it, so a key they replaced reaches the form as the new
        // one.
        if (key != 0 && form != nullptr && IsDialogKey(key))
            Message.Result = form->Perform(CM_DIALOGKEY, key, Message.LParam);
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        auto key = static_cast<uint16_t>(Message.WParam);
        if (preview != nullptr)
            preview->KeyUp(key, shift);
        if (key != 0)
            KeyUp(key, shift);
        break;
    }
    default: {
        auto ch = static_cast<char16_t>(Message.WParam);
        if (preview != nullptr)
            preview->KeyPress(ch);
        if (ch != 0)
            KeyPress(ch);
        // A character the control does not keep, and every Alt+character, is offered to the
        // form's controls as an accelerator; 1 when one took it.
        if (ch != 0 && form != nullptr &&
            (Message.Msg == WM_SYSCHAR || (Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0))
            Message.Result = form->Perform(CM_DIALOGCHAR, ch, Message.LParam);
        break;
    }
    }
}

void TWinControl::WndProc(TMessage& Message) {
    const UINT msg = Message.Msg;
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
        // The halves are read as signed because a captured mouse can be left of or above the
        // window.
        const TPoint pos{LoWordSigned(Message.LParam), HiWordSigned(Message.LParam)};
        TControl* target = nullptr;
        TControl* capture = GetCaptureControl();
        // A windowless child that holds the capture gets the mouse even outside its bounds.
        // Otherwise the position decides, except for the wheel, which stays with this control.
        if (capture != nullptr && capture != this && capture->Parent() == this &&
            dynamic_cast<TWinControl*>(capture) == nullptr)
            target = capture;
        else if (msg != WM_MOUSEWHEEL)
            target = ControlAtPos(pos, false);
        // Windowless children share this one widget, so its tooltip has to follow whichever of
        // them is under the mouse.
        if (msg == WM_MOUSEMOVE && widget_ != nullptr)
            widget_->setToolTip(QString::fromStdString(ShortHint(target != nullptr ? target : this)));
        // While another control holds the capture, enter and leave messages are withheld.
        if (msg == WM_MOUSEMOVE && target != mouseControl_ && (capture == nullptr || capture == target)) {
            TControl* old = mouseControl_;
            // Updated before the messages go out, so a handler that causes further mouse messages
            // meets the new state.
            mouseControl_ = target;
            if (old != nullptr)
                old->Perform(CM_MOUSELEAVE);
            if (target != nullptr)
                target->Perform(CM_MOUSEENTER);
        }
        if (target != nullptr) {
            // The position is converted to the child's coordinates, and the child's result becomes
            // this message's result.
            Message.Result = target->Perform(msg, Message.WParam,
                                             MakeLParam(pos.X - target->Left(), pos.Y - target->Top()));
            return;
        }
        TControl::WndProc(Message);
        return;
    }
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        HandleKey(Message);
        return;
    case WM_ERASEBKGND:
        // Without a canvas there is nothing to erase on.
        if (Message.WParam != 0)
            EraseBackground(*reinterpret_cast<TCanvas*>(Message.WParam));
        Message.Result = Message.WParam != 0 ? 1 : 0;
        return;
    // WParam must point to a canvas. The control's own content comes first, so windowless children
    // appear over it.
    case WM_PAINT: {
        auto& canvas = *reinterpret_cast<TCanvas*>(Message.WParam);
        PaintWindow(canvas);
        PaintControls(canvas);
        return;
    }
    case WM_SETFOCUS:
        // The form hears of the new focus before OnEnter runs.
        if (TCustomForm* form = ParentForm())
            form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(this));
        Perform(CM_ENTER);
        return;
    case WM_KILLFOCUS:
        Perform(CM_EXIT);
        return;
    case CM_ENTER:
        DoEnter();
        return;
    case CM_EXIT:
        DoExit();
        return;
    case CM_MOUSELEAVE:
        if (mouseControl_ != nullptr) {
            TControl* old = mouseControl_;
            // Leaving the window also leaves the child under the mouse. The field is cleared first
            // so that the child is told only once.
            mouseControl_ = nullptr;
            old->Perform(CM_MOUSELEAVE);
        }
        TControl::WndProc(Message);
        return;
    case WM_SIZE: {
        // A size the window system gave (a user resizing the form) becomes the bounds.
        const int w = LoWordSigned(Message.LParam);
        const int h = HiWordSigned(Message.LParam);
        // The comparison breaks the loop in which SetBounds resizes the widget and the widget
        // reports that size back. For a child control the message only realigns.
        if (Parent() == nullptr && (w != Width() || h != Height()))
            SetBounds(Left(), Top(), w, h);
        Realign();
        return;
    }
    case WM_MOVE:
        // Where the window system put a form (its client area) becomes its position.
        if (Parent() == nullptr && widget_ != nullptr &&
            (widget_->geometry().x() != Left() || widget_->geometry().y() != Top()))
            SetBounds(widget_->geometry().x(), widget_->geometry().y(), Width(), Height());
        return;
    case WM_NCHITTEST:
        Message.Result = HTCLIENT;
        return;
    // LParam must point to the size parameters. The first rectangle shrinks from window to client
    // area: (0, 0, 100, 50) with a frame of 2 on each side becomes (2, 2, 98, 48).
    case WM_NCCALCSIZE: {
        auto& rect = reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)->Rgrc[0];
        const TRect frame = FrameWidths();
        rect = {rect.Left + frame.Left, rect.Top + frame.Top, rect.Right - frame.Right,
                rect.Bottom - frame.Bottom};
        return;
    }
    case WM_NCPAINT:
        PaintFrame();
        return;
    case CM_CTL3DCHANGED: {
        // The change travels down the tree: a child that follows its parent and differs takes the
        // value and notifies its own children in turn.
        TMessage notify{CM_PARENTCTL3DCHANGED, 0, 0, 0};
        Broadcast(notify);
        return;
    }
    case CM_PARENTCTL3DCHANGED:
        if (parentCtl3D_ && Parent() != nullptr && Parent()->Ctl3D() != ctl3D_) {
            ctl3D_ = Parent()->Ctl3D();
            Perform(CM_CTL3DCHANGED);
        }
        return;
    // Handed down level by level until a control sets a nonzero Result, which is how an
    // accelerator finds its taker.
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
        Broadcast(Message);
        return;
    case WM_CANCELMODE:
        // The window system's default: a window told to cancel its modes gives up the mouse.
        if (TControl* capture = GetCaptureControl();
            capture == this || (capture != nullptr && capture->Parent() == this &&
                                dynamic_cast<TWinControl*>(capture) == nullptr))
            SetCaptureControl(nullptr);
        return;
    case WM_GETDLGCODE:
        Message.Result = DialogCode;
        return;
    case CM_RECREATEWND: {
        // Asked before the old widget is destroyed, since the new one starts without the focus.
        const bool focused = Focused();
        DestroyHandle();
        CreateHandle();
        if (widget_ != nullptr && Parent() == nullptr && Visible())
            widget_->show();
        if (focused && CanFocus())
            SetFocus();
        return;
    }
    case CM_CURSORCHANGED:
        if (widget_ != nullptr)
            widget_->setCursor(Screen->Cursors(Cursor()));
        return;
    case CM_ENABLEDCHANGED:
        if (widget_ != nullptr)
            widget_->setEnabled(Enabled());
        TControl::WndProc(Message);
        return;
    case CM_COLORCHANGED:
    case CM_FONTCHANGED: {
        // The control handles its own change first, so children that react to the notification
        // find the new colour or font in place.
        TControl::WndProc(Message);
        TMessage notify{msg == CM_COLORCHANGED ? CM_PARENTCOLORCHANGED : CM_PARENTFONTCHANGED, 0, 0, 0};
        Broadcast(notify);
        return;
    }
    default:
        TControl::WndProc(Message);
        return;
    }
}

// ---- TCustomControl ----

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), canvas_(std::make_unique<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint() {
    if (OnPaint)
        OnPaint(this);
}

// Paints through canvas_, the canvas OnPaint handlers know, not the one passed in; both draw on
// the same surface.
void TCustomControl::PaintWindow(TCanvas&) {
    canvas_->Lock();
    Paint();
    canvas_->Unlock();
}

// ---- TGraphicControl ----

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), canvas_(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Paint() {
    if (OnPaint)
        OnPaint(this);
}

// The canvas in WParam is left unused: canvas_ draws on the parent's surface with its origin at
// this control's corner, so Paint works in local coordinates.
void TGraphicControl::WndProc(TMessage& Message) {
    if (Message.Msg != WM_PAINT) {
        TControl::WndProc(Message);
        return;
    }
    canvas_->Lock();
    // Confined to the control's own rectangle of the parent's surface.
    canvas_->SetClipRegion(QRegion(0, 0, Width(), Height()));
    Paint();
    canvas_->Unlock();
}

} // namespace vcl
