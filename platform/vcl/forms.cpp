/*
 * Runs top-level windows on Qt widgets and answers questions about the screen. Border, style and
 * opacity settings become Qt window flags, and a change of visibility goes through VisibleChanged,
 * which creates the widget, places it once and fires the show or hide events. ShowModal wraps
 * showing in a message loop that ends when ModalResult is set and not vetoed. Messages such as
 * close, move, activation and dialog keys arrive in WndProc. Living forms are listed in the shared
 * Screen, and Application->MainForm marks the one whose closing ends the program.
 */
#include "vcl/forms.h"

#include "vcl/application.h"
#include "vcl/control_widget.h"
#include "vcl/held_input.h"
#include "vcl/virtual_keys.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include <QWidget>
#include <QWindow>
#include <cstdlib>

namespace vcl {

// ---- TCustomForm ----

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner), canvas_(std::make_unique<TControlCanvas>(this)) {
    InitVisible(false);
    SetParentFont(false);
    ControlStyle.Include(TControlStyleFlag::csAcceptsControls);
    SetBounds(0, 0, 320, 240);
    // The list holds plain pointers, so the destructor must take the form out again.
    Screen->forms_.push_back(this);
}

// Null when there is no main form yet, or when the stored component is not a form.
TCustomForm* MainForm() {
    return dynamic_cast<TCustomForm*>(Application->MainForm);
}

// The first form passed in becomes the main form; later forms and components that are not forms,
// such as data modules, change nothing.
void NoteMainForm(TComponent* Instance) {
    if (Application->MainForm == nullptr && dynamic_cast<TCustomForm*>(Instance) != nullptr)
        Application->MainForm = Instance;
}

// OnDestroy runs while the form is still in the Screen list but no longer the main form, so a
// handler that asks for MainForm does not get the dying one.
TCustomForm::~TCustomForm() {
    if (Application->MainForm == this)
        Application->MainForm = nullptr;
    DoDestroy();
    std::erase(Screen->forms_, this);
}

void TCustomForm::DoDestroy() {
    if (destroyEventDone_)
        return;
    // Raised before the handler runs, so neither a call from inside the handler nor the later one
    // from the destructor fires OnDestroy again.
    destroyEventDone_ = true;
    if (OnDestroy)
        OnDestroy(this);
}

void TCustomForm::DoCreate() {
    if (OnCreate)
        OnCreate(this);
}

// Adds up Win32 style bits from the form's settings. For example, bsSizeable gets caption, system
// menu, thick frame and both size boxes, while bsDialog gets only caption and system menu plus the
// dialog frame in ExStyle.
void TCustomForm::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_CLIPCHILDREN;
    if (borderStyle_ != TFormBorderStyle::bsNone)
        Params.Style |= WS_CAPTION | WS_SYSMENU;
    if (borderStyle_ == TFormBorderStyle::bsSizeable || borderStyle_ == TFormBorderStyle::bsSizeToolWin)
        Params.Style |= WS_THICKFRAME;
    if (borderStyle_ == TFormBorderStyle::bsSingle || borderStyle_ == TFormBorderStyle::bsSizeable)
        Params.Style |= WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    if (borderStyle_ == TFormBorderStyle::bsDialog)
        Params.ExStyle |= WS_EX_DLGMODALFRAME;
    if (borderStyle_ == TFormBorderStyle::bsToolWindow || borderStyle_ == TFormBorderStyle::bsSizeToolWin)
        Params.ExStyle |= WS_EX_TOOLWINDOW;
    if (formStyle_ == TFormStyle::fsStayOnTop)
        Params.ExStyle |= WS_EX_TOPMOST;
    if (alphaBlend_)
        Params.ExStyle |= WS_EX_LAYERED;
    // A form is a top-level window here, whatever parent the base call filled in.
    Params.WndParent = nullptr;
}

// Takes only the caption from Params. The frame comes from QtWindowFlags, so a new border style
// needs a case both there and in CreateParams.
void TCustomForm::CreateWindowHandle(const TCreateParams& Params) {
    Widget()->setWindowTitle(QString::fromStdString(Params.Caption));
    ApplyWindowFlags();
}

Qt::WindowFlags TCustomForm::QtWindowFlags() const {
    Qt::WindowFlags flags = Qt::Window;
    switch (borderStyle_) {
    case TFormBorderStyle::bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case TFormBorderStyle::bsDialog:
        // Assigned, not or-ed: the window type itself changes from Qt::Window to Qt::Dialog, as it
        // does to Qt::Tool below.
        flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case TFormBorderStyle::bsToolWindow:
    case TFormBorderStyle::bsSizeToolWin:
        flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    default:
        break;
    }
    // Must follow the switch, because its assignments would wipe out a hint set earlier.
    if (formStyle_ == TFormStyle::fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// Borders without a sizing frame are held by setting minimum and maximum to the current size. The
// sizeable ones must lift those limits explicitly, since an earlier fixed border would otherwise
// still pin the window.
void TCustomForm::ApplySizeLimits() {
    QWidget* w = Widget();
    if (borderStyle_ != TFormBorderStyle::bsSizeable && borderStyle_ != TFormBorderStyle::bsSizeToolWin)
        w->setFixedSize(Width(), Height());
    else {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TCustomForm::ApplyWindowFlags() {
    QWidget* w = Widget();
    if (w == nullptr)
        return;
    // setWindowFlags hides a visible widget, so the state is read first and the window shown again
    // at the end.
    const bool wasVisible = w->isVisible();
    w->setWindowFlags(QtWindowFlags());
    ApplySizeLimits();
    // Maps 0..255 to 0.0..1.0, so 51 gives 0.2. With blending off the window is opaque and the
    // stored value merely waits.
    w->setWindowOpacity(alphaBlend_ ? alphaBlendValue_ / 255.0 : 1.0);
    if (wasVisible)
        w->show();
}

// Changes the frame without RecreateWnd, which SetBorderStyle uses.
void TCustomForm::ChangeBorderStyleInPlace(TFormBorderStyle Value) {
    if (borderStyle_ == Value)
        return;
    borderStyle_ = Value;
    QWidget* w = Widget();
    QWindow* native = w != nullptr ? w->windowHandle() : nullptr;
    if (native == nullptr || !w->isVisible()) {
        // Nothing on the screen yet: Qt's own change, which hides the window, loses nothing.
        ApplyWindowFlags();
        return;
    }
    // QWidget::setWindowFlags would unmap the window and map it again: the window system
    // is told the new frame while the window stays on the screen.
    w->overrideWindowFlags(QtWindowFlags());
    // overrideWindowFlags changes only the widget's own record; the native window has to be given
    // the same flags separately, or the frame on the screen would stay as it was.
    native->setFlags(QtWindowFlags());
    ApplySizeLimits();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    // Setting the same style again must not cost a rebuild of the window.
    if (borderStyle_ == Value)
        return;
    borderStyle_ = Value;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
    if (formStyle_ == Value)
        return;
    formStyle_ = Value;
    RecreateWnd();
}

// Without a widget only the field changes; CreateWindowHandle applies it later through
// ApplyWindowFlags.
void TCustomForm::SetAlphaBlend(bool Value) {
    alphaBlend_ = Value;
    ApplyWindowFlags();
}

void TCustomForm::SetAlphaBlendValue(uint8_t Value) {
    alphaBlendValue_ = Value;
    ApplyWindowFlags();
}

void TCustomForm::SetWindowState(TWindowState Value) {
    // Kept even when the window is hidden, because VisibleChanged applies it again after showing.
    windowState_ = Value;
    QWidget* w = Widget();
    if (w == nullptr || !w->isVisible())
        return;
    if (Value == TWindowState::wsMinimized)
        w->showMinimized();
    else if (Value == TWindowState::wsMaximized)
        w->showMaximized();
    else
        w->showNormal();
}

// The control with the focus wins if it lies inside this form; otherwise the last one set through
// SetActiveControl is returned, which may be null.
TWinControl* TCustomForm::ActiveControl() const {
    TWinControl* focused = FocusedControl();
    if (focused != nullptr && ContainsControl(focused))
        return focused;
    return activeControl_;
}

// The choice is remembered even when the control cannot take the focus now; VisibleChanged tries
// again when the form is shown.
void TCustomForm::SetActiveControl(TWinControl* Control) {
    activeControl_ = Control;
    if (Control != nullptr && Showing() && Control->CanFocus())
        Control->SetFocus();
}

bool TCustomForm::Active() const {
    return Widget() != nullptr && Widget()->isActiveWindow();
}

void TCustomForm::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    // A pure move does not ask OnCanResize. A refusal drops the whole call, including any move
    // that came with the new size.
    if ((AWidth != Width() || AHeight != Height()) && OnCanResize) {
        bool resize = true;
        OnCanResize(this, AWidth, AHeight, resize);
        if (!resize)
            return;
    }
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // A fixed border has pinned the widget to its old size, so the pin is renewed with the new
    // Width and Height, after the base call has taken them in.
    if (Widget() != nullptr && borderStyle_ != TFormBorderStyle::bsSizeable &&
        borderStyle_ != TFormBorderStyle::bsSizeToolWin)
        Widget()->setFixedSize(Width(), Height());
}

// Returns the new top-left corner, treating each axis alone; the size never changes. With Buffer
// 10 and an area of 0..1920, a window at 6..406 goes to 0, and one at 1515..1915 goes to 1920 -
// 400 = 1520. A distance equal to Buffer still snaps, and the low edge wins when both are near.
TPoint SnapToEdges(const TRect& Bounds, const TRect& Area, int32_t Buffer) {
    auto snap = [Buffer](int32_t Low, int32_t High, int32_t AreaLow, int32_t AreaHigh) {
        if (std::abs(Low - AreaLow) <= Buffer)
            return AreaLow;
        if (std::abs(High - AreaHigh) <= Buffer)
            return AreaHigh - (High - Low);
        return Low;
    };
    return {snap(Bounds.Left, Bounds.Right, Area.Left, Area.Right),
            snap(Bounds.Top, Bounds.Bottom, Area.Top, Area.Bottom)};
}

void TCustomForm::SnapToScreenEdges() {
    QWidget* window = Widget();
    if (Parent() != nullptr || window == nullptr || !window->isWindow())
        return;
    // The outer frame snaps, as the user sees the window.
    const QRect frame = window->frameGeometry();
    // QRect's right and bottom are the last pixel inside, while the rectangle built here ends one
    // past it, hence the + 1.
    const TPoint to = SnapToEdges({frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1},
                                  Screen->WorkAreaRect(), SnapBuffer);
    if (to.X != frame.left() || to.Y != frame.top())
        window->move(to.X, to.Y); // its move comes back as WM_MOVE, already on the edge
}

// Centres the form for the remaining Position values: a 320 wide form on a 1920 wide screen gets
// Left (1920 - 320) / 2 = 800. The screen is also the fallback when the owner is not a form, or
// when the main form is asked to centre on itself.
void TCustomForm::PlaceOnScreen() {
    if (Position == TPosition::poDesigned || Position == TPosition::poDefault ||
        Position == TPosition::poDefaultPosOnly || Position == TPosition::poDefaultSizeOnly)
        return;
    TRect area{0, 0, Screen->Width(), Screen->Height()};
    TCustomForm* reference =
        Position == TPosition::poMainFormCenter ? MainForm() : dynamic_cast<TCustomForm*>(Owner());
    if ((Position == TPosition::poOwnerFormCenter || Position == TPosition::poMainFormCenter) &&
        reference != nullptr && reference != this)
        area = reference->BoundsRect();
    SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(),
              Height());
}

// The order matters: the handle must exist before Widget() is used, and placement comes before
// showing so the window does not jump.
void TCustomForm::VisibleChanged() {
    if (Visible()) {
        HandleNeeded();
        // Placed on the first showing only, so a form hidden and shown again stays where it was
        // moved to.
        if (!shown_) {
            shown_ = true;
            PlaceOnScreen();
        }
        Widget()->show();
        // Has to follow show(), as SetWindowState leaves an invisible window alone.
        SetWindowState(windowState_);
        DoShow();
        // Focus goes last, so an OnShow handler can still choose another active control.
        if (activeControl_ != nullptr && activeControl_->CanFocus())
            activeControl_->SetFocus();
    } else {
        // A form that never got a widget has nothing to hide, yet OnHide still fires.
        if (Widget() != nullptr)
            Widget()->hide();
        DoHide();
    }
}

void TCustomForm::DoShow() {
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide)
        OnHide(this);
}

namespace {

// The window a modal form belongs to: the one with the keys, else the main form's when shown.
QWidget* ModalOwner(const QWidget& Form) {
    // Form itself is ruled out at both steps, since a window cannot be its own owner. Null means
    // the dialog belongs to no window.
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != &Form)
        return active;
    const TCustomForm* main = MainForm();
    QWidget* mainWindow = main != nullptr ? main->Widget() : nullptr;
    return mainWindow != nullptr && mainWindow != &Form && mainWindow->isVisible() ? mainWindow : nullptr;
}

// Marks Form's window as Owner's dialog (or no one's) for the window manager; before it maps.
void SetTransientOwner(QWidget& Form, QWidget* Owner) {
    // A widget has no QWindow until its native window is made, and the transient parent is set on
    // the QWindow.
    if (Form.windowHandle() == nullptr)
        Form.winId(); // makes the window
    Form.windowHandle()->setTransientParent(Owner != nullptr ? Owner->windowHandle() : nullptr);
}

} // namespace

// Shows the form and handles messages until an answer is accepted or the program ends, then
// returns that answer. The form is hidden, not destroyed, so it can be shown again and its fields
// read afterwards.
TModalResult TCustomForm::ShowModal() {
    RequireMainThread("a modal window");
    if (Visible() || modal_)
        throw EInvalidOperation("Cannot make a visible window modal");
    modal_ = true;
    // An answer left from an earlier run would end the loop at once.
    ModalResult = mrNone;
    HandleNeeded();
    // Set before Show, because Qt does not apply a change of modality to a window that is already
    // visible.
    Widget()->setWindowModality(Qt::ApplicationModal);
    // The owner may be destroyed while the loop runs; the QPointer then turns null and EndModal
    // leaves it alone.
    const QPointer<QWidget> owner = ModalOwner(*Widget());
    SetTransientOwner(*Widget(), owner);
    try {
        Show();
        // What waits for the end of a wait also waits for the dialog's answer.
        const THeldInput answerFirst;
        while (!Application->Terminated()) {
            // Checked before each message, so the answer set by the last handler is judged at
            // once. CloseQuery saying no, or OnClose choosing caNone, resets it to mrNone and the
            // dialog goes on. Any other action just ends the loop.
            if (ModalResult != mrNone) {
                TCloseAction action = TCloseAction::caHide;
                if (!CloseQuery())
                    ModalResult = mrNone;
                else if (OnClose && (OnClose(this, action), action == TCloseAction::caNone))
                    ModalResult = mrNone;
                if (ModalResult != mrNone)
                    break;
            }
            Application->HandleMessage();
        }
        // When the program ends under an unanswered dialog, the caller gets mrCancel rather than
        // mrNone.
        if (Application->Terminated() && ModalResult == mrNone)
            ModalResult = mrCancel;
    } catch (...) {
        // An exception from a handler must not leave the form modal, so the same clean-up runs
        // before it goes on to the caller.
        EndModal(owner);
        throw;
    }
    EndModal(owner);
    return ModalResult;
}

void TCustomForm::EndModal(QWidget* Owner) {
    // Read before Hide, since a hidden window is no longer the active one.
    const bool hadKeys = Widget() != nullptr && Widget()->isActiveWindow();
    Hide();
    if (Widget() != nullptr) {
        // Undoes what ShowModal set up, so a later plain Show gives an ordinary window with no
        // owner.
        Widget()->setWindowModality(Qt::NonModal);
        SetTransientOwner(*Widget(), nullptr);
    }
    modal_ = false;
    // As a box closed on the desktop gives the keys back to the window it belongs to; the
    // window system gives them to no one, or to whichever window it likes.
    if (hadKeys && Owner != nullptr && Owner->isVisible())
        Owner->activateWindow();
}

// Without a handler the form may close.
bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    // Only sets the answer; the loop in ShowModal then asks CloseQuery and OnClose, so they are
    // not asked twice.
    if (modal_) {
        ModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = TCloseAction::caHide;
    if (OnClose)
        OnClose(this, action);
    // Any action but caNone on the main form ends the program, even caMinimize; the action itself
    // is still carried out below.
    if (action != TCloseAction::caNone && Application->MainForm == this)
        Application->Terminate(); // closing the main form ends the program
    switch (action) {
    case TCloseAction::caHide:
        Hide();
        break;
    case TCloseAction::caMinimize:
        SetWindowState(TWindowState::wsMinimized);
        break;
    case TCloseAction::caFree:
        Release();
        break;
    case TCloseAction::caNone:
        break;
    }
}

// Posts the deletion instead of doing it here, so a form can release itself from its own event
// handler; WndProc deletes it when the message arrives.
void TCustomForm::Release() {
    PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::PaintWindow(TCanvas&) {
    if (OnPaint)
        OnPaint(this);
}

void TCustomForm::DialogKey(TMessage& Message) {
    const auto key = static_cast<uint16_t>(Message.WParam);
    // Tab moves forward and Shift+Tab back. Ctrl+Tab is left out and falls through to Broadcast.
    if (key == VK_TAB && !KeyboardStateToShiftState().Contains(TShiftFlag::ssCtrl)) {
        SelectNext(ActiveControl(), !KeyboardStateToShiftState().Contains(TShiftFlag::ssShift), true);
        Message.Result = 1;
        return;
    }
    if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
        // The arrows step through the focused control's siblings, tab stops or not.
        TWinControl* active = ActiveControl();
        // Result 1 marks the arrow key as used even when no sibling was found. With no active
        // control, or one without a parent, the key goes to Broadcast instead.
        if (active != nullptr && active->Parent() != nullptr) {
            if (TWinControl* next =
                    active->Parent()->FindNextControl(active, key == VK_RIGHT || key == VK_DOWN, false, true))
                next->SetFocus();
            Message.Result = 1;
            return;
        }
    }
    Broadcast(Message);
}

void TCustomForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CLOSE:
        // The request does not destroy the window by itself: Close lets the handlers refuse or
        // pick another action.
        Close();
        return;
    case WM_MOVE:
        // The base handles the move first, so snapping follows on from the position already taken
        // in.
        TWinControl::WndProc(Message);
        if (ScreenSnap)
            SnapToScreenEdges();
        return;
    case CM_RELEASE:
        // The object is gone after this line, so nothing may touch a member before returning.
        delete this;
        return;
    case CM_DIALOGKEY:
        DialogKey(Message);
        return;
    case WM_NEXTDLGCTL:
        // LParam set: WParam is the window to focus; else WParam 0 is next, other previous.
        if (Message.LParam != 0) {
            if (TWinControl* target = FindControl(Message.WParam); target != nullptr && target->CanFocus())
                target->SetFocus();
        } else {
            SelectNext(ActiveControl(), Message.WParam == 0, true);
        }
        return;
    case WM_ACTIVATE:
        if (Message.WParam != 0) {
            if (OnActivate)
                OnActivate(this);
        } else if (OnDeactivate) {
            OnDeactivate(this);
        }
        return;
    case CM_RECREATEWND:
        TWinControl::WndProc(Message);
        // The flags are applied again after the base has handled the recreation, which is how the
        // new border or form style reaches the widget.
        ApplyWindowFlags();
        return;
    default:
        TWinControl::WndProc(Message);
        return;
    }
}

// Reports components that are not controls, such as timers, before the controls. Controls are
// skipped here because the base call covers them, and they would otherwise be reported twice.
void TCustomForm::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    for (int i = 0; i < ComponentCount(); ++i)
        if (dynamic_cast<TControl*>(Components(i)) == nullptr && Components(i)->Owner() == Root)
            Proc(Components(i));
    TWinControl::GetChildren(Proc, Root);
}

TCustomForm* GetParentForm(TControl* Control) {
    return Control != nullptr ? Control->ParentForm() : nullptr;
}

// Compares Key, ignoring case, with the character after the first single ampersand. For "A&&B
// &Close" the pair is skipped and C decides; a later mark is not looked at. An ampersand at the
// very end marks nothing, as the loop stops one character short.
bool IsAccel(uint16_t Key, const std::string& Caption) {
    const QString text = QString::fromStdString(Caption);
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i; // a literal ampersand
            continue;
        }
        return text[i + 1].toUpper() == QChar(Key).toUpper();
    }
    return false;
}

// ---- TDataModule ----

TDataModule::~TDataModule() {
    DoDestroy();
}

void TDataModule::DoDestroy() {
    if (destroyEventDone_)
        return;
    // Raised first, as in the form, so OnDestroy fires at most once.
    destroyEventDone_ = true;
    if (OnDestroy)
        OnDestroy(this);
}

void TDataModule::DoCreate() {
    if (OnCreate)
        OnCreate(this);
}

// ---- TScreen ----

TScreen::TScreen() : TComponent(nullptr) {}

TScreen::~TScreen() = default;

// Measures the primary screen only; 0 when there is none.
int32_t TScreen::Width() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->geometry().width() : 0;
}

int32_t TScreen::Height() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->geometry().height() : 0;
}

// The part of the primary screen left free by panels and task bars, with Right and Bottom one past
// the last pixel: columns 0..1919 give Right 1920. Empty when there is no screen.
TRect TScreen::WorkAreaRect() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    if (s == nullptr)
        return {};
    const QRect r = s->availableGeometry();
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Null when the control found for the active window is not a form.
TCustomForm* TScreen::ActiveForm() const {
    return dynamic_cast<TCustomForm*>(ControlOfWidget(QApplication::activeWindow()));
}

void TScreen::SetCursor(TCursor Value) {
    if (cursor_ == Value)
        return;
    // Qt keeps override cursors on a stack. Removing the previous one before pushing the next
    // keeps a single entry, so going back to crDefault brings the widgets' own cursors back.
    if (cursor_ != crDefault)
        QApplication::restoreOverrideCursor();
    cursor_ = Value;
    if (Value != crDefault)
        QApplication::setOverrideCursor(Cursors(Value));
}

QCursor TScreen::Cursors(TCursor Id) const {
    // Registered cursors come first, so a program can replace a standard one by using its Id. An
    // unknown Id, like crDefault, ends as the arrow.
    if (const auto it = custom_.find(Id); it != custom_.end())
        return it->second;
    switch (Id) {
    case crNone:
        return QCursor(Qt::BlankCursor);
    case crCross:
        return QCursor(Qt::CrossCursor);
    case crIBeam:
        return QCursor(Qt::IBeamCursor);
    case crSizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS:
    case crVSplit:
        return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE:
    case crHSplit:
        return QCursor(Qt::SizeHorCursor);
    case crUpArrow:
        return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
        return QCursor(Qt::WaitCursor);
    case crDrag:
    case crMultiDrag:
        return QCursor(Qt::DragMoveCursor);
    case crNoDrop:
    case crNo:
        return QCursor(Qt::ForbiddenCursor);
    case crAppStart:
        return QCursor(Qt::BusyCursor);
    case crHelp:
        return QCursor(Qt::WhatsThisCursor);
    case crHandPoint:
        return QCursor(Qt::PointingHandCursor);
    case crSizeAll:
        return QCursor(Qt::SizeAllCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

void TScreen::SetCursors(TCursor Id, const QImage& Picture, int HotX, int HotY) {
    SetCursors(Id, QCursor(QPixmap::fromImage(Picture), HotX, HotY));
}

// Replaces any cursor registered under Id. One already on show keeps its old picture, since
// SetCursor looks it up only when the value changes.
void TScreen::SetCursors(TCursor Id, const QCursor& Cursor) {
    custom_[Id] = Cursor;
}

// Returns false, leaving the table untouched, when Qt cannot read the picture. Other image formats
// are accepted too and get the hot spot 0, 0.
bool TScreen::LoadCursorFromFile(TCursor Id, const std::string& FileName) {
    QImage picture;
    if (!picture.load(QString::fromStdString(FileName)))
        return false;
    // A .cur file keeps its hot spot in the entry's header (bytes 10..13 of the file).
    int hotX = 0;
    int hotY = 0;
    QFile file(QString::fromStdString(FileName));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(14);
        // The type field of the icon header is 2 for cursors; in a plain icon the same bytes have
        // another meaning.
        if (head.size() == 14 && head[2] == 2) {
            // Low byte first: 0x2C 0x01 is 44 + 256 = 300. The casts stop bytes above 127 from
            // turning negative where char is signed.
            hotX = static_cast<uint8_t>(head[10]) | (static_cast<uint8_t>(head[11]) << 8);
            hotY = static_cast<uint8_t>(head[12]) | (static_cast<uint8_t>(head[13]) << 8);
        }
    }
    SetCursors(Id, picture, hotX, hotY);
    return true;
}

std::vector<std::string> TScreen::Fonts() const {
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families())
        names.push_back(family.toStdString());
    return names;
}

// False without an application object, and also for a console one, which is a QCoreApplication but
// not a QGuiApplication.
bool ScreenAvailable() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

TScreen* TScreenRef::operator->() const {
    // Made on first use, after the application object; kept to the end like it.
    static TScreen* screen = [] {
        // Called only to make the application object exist before the screen does.
        Application.operator->();
        return new TScreen;
    }();
    return screen;
}

} // namespace vcl
