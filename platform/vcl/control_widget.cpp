/*
 * Connects Qt widgets to controls: it translates Qt events into framework messages and paints the
 * framework's own widgets from the control's paint surface. MessageTranslator::eventFilter is the
 * entry point. Mouse and key messages go through Deliver, which offers them to the application's
 * hook before the control, while focus, size, move and activation are performed directly. Button
 * and move events are first tried by NonClient, which keeps the state of a window drag from one
 * event to the next. The filter's result decides whether Qt still processes the event, which
 * matters for controls that wrap a Qt widget.
 */
#include "vcl/control_widget.h"

#include "vcl/application.h"
#include "vcl/caret.h"
#include "vcl/forms.h"
#include "vcl/mouse_state.h"
#include "vcl/virtual_keys.h"
#include "vcl/win_control.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariant>
#include <QWheelEvent>

namespace vcl {

namespace {

// Dynamic property that links a widget back to its control; ControlOfWidget and SetControlOfWidget
// must use the same name.
constexpr const char* kControlProperty = "vcl.control";

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

// Relies on the message numbers lying three apart per button: WM_LBUTTONDOWN + 3 is WM_RBUTTONDOWN
// and + 6 is WM_MBUTTONDOWN, likewise for release and double click.
UINT ButtonMessage(QEvent::Type type, Qt::MouseButton button) {
    const int offset = button == Qt::RightButton ? 3 : button == Qt::MiddleButton ? 6 : 0;
    switch (type) {
    case QEvent::MouseButtonPress:
        return WM_LBUTTONDOWN + offset;
    case QEvent::MouseButtonRelease:
        return WM_LBUTTONUP + offset;
    case QEvent::MouseButtonDblClick:
        return WM_LBUTTONDBLCLK + offset;
    default:
        return WM_MOUSEMOVE;
    }
}

// Runs a message through the application's hook, then the control; answers the
// control's result (0 when the hook swallowed it).
LRESULT Deliver(TWinControl* control, UINT msg, WPARAM wParam, LPARAM lParam, TPoint screen) {
    // Noted before the hook and the control run, so both find the position that belongs to this
    // message.
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST)
        NoteCursorPos(screen);
    TMsg queued{control->Handle(), msg, wParam, lParam, GetTickCount(), screen};
    if (Application->IsHookedMessage(queued))
        return 0;
    // Exceptions from handlers are reported to the application here and do not travel on into Qt's
    // event loop; the message then counts as answered with 0.
    try {
        return control->Perform(queued.message, queued.wParam, queued.lParam);
    } catch (const std::exception& e) {
        Application->HandleException(control, e);
    }
    return 0;
}

} // namespace

TWinControl* ControlOfWidget(const QWidget* Widget) {
    if (Widget == nullptr)
        return nullptr;
    // A widget without the property yields nullptr. The cast from void* is valid because
    // SetControlOfWidget stores exactly a TWinControl pointer; storing a pointer of another class
    // under this property would break it.
    return static_cast<TWinControl*>(Widget->property(kControlProperty).value<void*>());
}

void SetControlOfWidget(QWidget* Widget, TWinControl* Control) {
    Widget->setProperty(kControlProperty, QVariant::fromValue<void*>(Control));
}

namespace {
// The control whose widget is Widget or holds it nearest.
TWinControl* OwningControl(const QWidget* Widget) {
    for (; Widget != nullptr; Widget = Widget->parentWidget())
        if (TWinControl* control = ControlOfWidget(Widget))
            return control;
    return nullptr;
}
} // namespace

// Wraps Child in a frame that it fills without margins. The layout makes the frame the parent of
// Child, so deleting the frame deletes Child too unless ReleaseHosted is called first.
QWidget* HostWidget(QWidget* Parent, QWidget* Child) {
    auto* frame = new QWidget(Parent);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Child);
    Child->show();
    return frame;
}

void ReleaseHosted(QWidget* Child) {
    Child->hide();
    // Takes the child out of its frame's ownership, so it outlives the frame and the caller has to
    // look after it.
    Child->setParent(nullptr);
}

ControlWidget::ControlWidget(TWinControl* Control, QWidget* Parent) : QWidget(Parent), control_(Control) {
    // Qt does not clear the background with this attribute; paintEvent has to cover the widget,
    // which it does with the control's surface.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves just while a button is held, and hovering would send no
    // WM_MOUSEMOVE.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus); // focus moves by SetFocus and the dialog keys, as in the framework
}

void ControlWidget::paintEvent(QPaintEvent*) {
    // Brings the surface up to date before it is copied to the widget. The caret is drawn
    // afterwards, on the widget and not on the surface, so it leaves no trace in the stored image.
    control_->PaintNow();
    QPainter painter(this);
    painter.drawImage(0, 0, *control_->PaintSurface());
    PaintCaret(control_->Handle(), painter, control_->ClientOffset());
}

bool MessageTranslator::Mouse(QObject* Watched, QEvent* Event) {
    QWidget* widget = control_->Widget();
    if (Event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(Event);
        const QPoint global = wheel->globalPosition().toPoint();
        const int delta = wheel->angleDelta().y();
        // The delta goes into the high word: -120 is stored as 65416 and read back as a signed
        // 16-bit value by TControl::HandleMouse. The cast to uint16_t keeps the sign bits out of
        // the rest of WPARAM. Unlike the other mouse messages, the wheel carries screen
        // coordinates.
        const WPARAM keys = MouseKeys(wheel->buttons(), wheel->modifiers()) |
                            (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16);
        Deliver(control_, WM_MOUSEWHEEL, keys, MakeLParam(global.x(), global.y()), {global.x(), global.y()});
        return true;
    }
    auto* mouse = static_cast<QMouseEvent*>(Event);
    // Captions and borders are dealt with there, and the control gets no mouse message for them.
    if (NonClient(mouse))
        return true;
    QPoint local = mouse->position().toPoint();
    // The framework's widget covers the whole window; messages carry client coordinates.
    if (Watched == widget && dynamic_cast<ControlWidget*>(widget) != nullptr)
        local -= QPoint(control_->ClientOffset().X, control_->ClientOffset().Y);
    const QPoint global = mouse->globalPosition().toPoint();
    const UINT msg = ButtonMessage(Event->type(), mouse->button());
    Qt::MouseButtons buttons = mouse->buttons();
    // The flags of a release describe the buttons still held, without the one that just came up.
    if (Event->type() == QEvent::MouseButtonRelease)
        buttons &= ~mouse->button();
    Deliver(control_, msg, MouseKeys(buttons, mouse->modifiers()), MakeLParam(local.x(), local.y()),
            {global.x(), global.y()});
    // Wrapped Qt widgets still get their input; the framework's own widget is done.
    return widget != nullptr && dynamic_cast<ControlWidget*>(widget) != nullptr;
}

namespace {

constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTBOTTOMRIGHT = 17;

bool IsBorder(LRESULT code) {
    return code >= HTLEFT && code <= HTBOTTOMRIGHT;
}

Qt::CursorShape BorderCursor(LRESULT code) {
    switch (code) {
    case 10: // left
    case 11: // right
        return Qt::SizeHorCursor;
    case 12: // top
    case 15: // bottom
        return Qt::SizeVerCursor;
    case 13: // top left
    case 17: // bottom right
        return Qt::SizeFDiagCursor;
    default: // top right, bottom left
        return Qt::SizeBDiagCursor;
    }
}

} // namespace

// Moves or sizes the control when its answer to WM_NCHITTEST is a caption or a border. A left
// press there starts a drag by filling drag_; a code other than 0 means that a drag is running,
// and the release sets it back to 0. Returning true keeps the event from the control.
bool MessageTranslator::NonClient(QMouseEvent* Event) {
    const QPoint global = Event->globalPosition().toPoint();
    if (drag_.code != 0) {
        // Measured from the press and applied to the bounds saved then, so the steps of a drag do
        // not add up.
        const QPoint d = global - drag_.start;
        if (Event->type() == QEvent::MouseButtonRelease) {
            drag_.code = 0;
            return true;
        }
        if (Event->type() != QEvent::MouseMove)
            return true;
        int l = drag_.left, t = drag_.top, w = drag_.width, h = drag_.height;
        if (drag_.code == HTCAPTION) {
            l += d.x();
            t += d.y();
        } else {
            const int c = static_cast<int>(drag_.code);
            // The opposite edge stays put: with left 50 and width 200, pulling the left edge 10
            // pixels to the left gives left 40 and width 210, and the right edge remains at 250.
            if (c == 10 || c == 13 || c == 16) { // the left edge moves
                l += d.x();
                w -= d.x();
            }
            if (c == 11 || c == 14 || c == 17)
                w += d.x();
            if (c == 12 || c == 13 || c == 14) { // the top edge moves
                t += d.y();
                h -= d.y();
            }
            if (c == 15 || c == 16 || c == 17)
                h += d.y();
        }
        control_->SetBounds(l, t, std::max(w, 0), std::max(h, 0));
        return true;
    }
    const LRESULT hit = control_->Perform(WM_NCHITTEST, 0, MakeLParam(global.x(), global.y()));
    const bool special = hit == HTCAPTION || IsBorder(hit);
    QWidget* widget = control_->Widget();
    if (!special) {
        // Takes back a border cursor once the mouse is over the client area. A control with a
        // cursor of its own keeps it.
        if (widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() != Qt::ArrowCursor &&
            control_->Cursor() == crDefault)
            widget->unsetCursor();
        return false;
    }
    if (IsBorder(hit))
        widget->setCursor(BorderCursor(hit));
    if (Event->type() == QEvent::MouseButtonPress && Event->button() == Qt::LeftButton) {
        drag_ = {hit, global, control_->Left(), control_->Top(), control_->Width(), control_->Height()};
        widget->raise();
    }
    return true;
}

// Sends a key message first and then, for a press, one character message per UTF-16 unit of the
// text, so a character outside the basic plane arrives as two. With Alt held the WM_SYS variants
// are used. A key without a virtual key code still delivers its characters.
bool MessageTranslator::Key(QEvent* Event) {
    auto* key = static_cast<QKeyEvent*>(Event);
    const bool keypad = key->modifiers() & Qt::KeypadModifier;
    const uint16_t vk = VirtualKeyFromQt(key->key(), keypad);
    const bool alt = key->modifiers() & Qt::AltModifier;
    const bool down = Event->type() == QEvent::KeyPress;
    // Bits 31 and 30 mark a release, bit 29 the Alt key, and the low 1 is the repeat count. A
    // plain press gives 1, a press with Alt 0x20000001.
    const LPARAM flags = (down ? 0 : (LPARAM{1} << 31) | (LPARAM{1} << 30)) | (alt ? LPARAM{1} << 29 : 0) | 1;
    bool handled = false;
    if (vk != 0)
        handled =
            Deliver(control_, alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP), vk,
                    flags, {}) != 0;
    if (down)
        for (QChar c : key->text())
            if (!c.isNull())
                Deliver(control_, alt ? WM_SYSCHAR : WM_CHAR, c.unicode(), flags, {});
    // The framework's own widget consumes the key in any case. A wrapped Qt widget still gets it
    // unless the control answered the key message with a non-zero result.
    return handled || dynamic_cast<ControlWidget*>(control_->Widget()) != nullptr;
}

// Shows the hint of the child under the mouse, or of the control itself when there is none. The
// target may change text and colour through CM_HINTSHOW before the tooltip appears.
bool MessageTranslator::ToolTip(QEvent* Event) {
    const auto* help = static_cast<QHelpEvent*>(Event);
    const TPoint offset = control_->ClientOffset();
    const TPoint client{help->pos().x() - offset.X, help->pos().y() - offset.Y};
    TControl* target = control_->ControlAtPos(client, false);
    if (target == nullptr)
        target = control_;
    THintInfo info;
    info.HintControl = target;
    // A child's Left and Top are in the control's client coordinates, so subtracting them gives
    // the child's own: client (30, 40) over a child at (20, 25) becomes (10, 15).
    info.CursorPos =
        target == control_ ? client : TPoint{client.X - target->Left(), client.Y - target->Top()};
    info.HintPos = {help->globalPos().x(), help->globalPos().y() + 20};
    info.HintColor = Application->HintColor;
    info.HintStr = ShortHint(target);
    // The text is tested again after the message because the handler may have emptied it. The info
    // lives on this stack frame, so a handler must not keep its address.
    if (info.HintStr.empty() || target->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0 ||
        info.HintStr.empty()) {
        Application->HideHint();
        return true;
    }
    QPalette palette = QToolTip::palette();
    const TColor rgb = ColorToRGB(info.HintColor);
    palette.setColor(QPalette::ToolTipBase, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    // Applies to the tooltips of the whole application, so the colour is set anew for each one
    // shown.
    QToolTip::setPalette(palette);
    QToolTip::showText(QPoint(info.HintPos.X, info.HintPos.Y), QString::fromStdString(info.HintStr),
                       control_->Widget());
    return true;
}

bool MessageTranslator::eventFilter(QObject* Watched, QEvent* Event) {
    // Besides the control's widget, a second object may feed events: source_, which can be
    // nullptr.
    if (Watched != control_->Widget() && (source_ == nullptr || Watched != source_))
        return false;
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return Mouse(Watched, Event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A key the focused child ignored travels on to its parents; the framework gives
        // keys to the focused control only. A control of its own below this one has had the
        // key already; a Qt widget this control hosts (a browser's page) is this control.
        QWidget* focus = QApplication::focusWidget();
        // The key is left alone when the focus lies in a widget below this one that belongs to
        // another control, since that control has already had it. Without this test one key press
        // would be delivered again at each parent it travels through.
        if (focus != nullptr && focus != Watched && control_->Widget()->isAncestorOf(focus) &&
            OwningControl(focus) != control_)
            return false;
        return Key(Event);
    }
    case QEvent::ToolTip:
        return ToolTip(Event);
    case QEvent::Enter:
        // This message and the focus, size, move and activation messages below go straight to
        // Perform, so the application's hook does not see them. Returning false lets Qt carry on
        // with its own handling.
        control_->Perform(CM_MOUSEENTER, 0, 0);
        return false;
    case QEvent::Leave:
        control_->Perform(CM_MOUSELEAVE, 0, 0);
        return false;
    case QEvent::FocusIn:
        control_->Perform(WM_SETFOCUS, 0, 0);
        return false;
    case QEvent::FocusOut:
        control_->Perform(WM_KILLFOCUS, 0, 0);
        return false;
    case QEvent::Resize: {
        const QSize size = static_cast<QResizeEvent*>(Event)->size();
        // Packed as two 16-bit halves: 640 by 480 becomes a low word of 640 and a high word of
        // 480.
        control_->Perform(WM_SIZE, 0, MakeLParam(size.width(), size.height()));
        return false;
    }
    case QEvent::Move: {
        const QPoint pos = static_cast<QMoveEvent*>(Event)->pos();
        control_->Perform(WM_MOVE, 0, MakeLParam(pos.x(), pos.y()));
        return false;
    }
    case QEvent::Close: {
        // A close request to a window inside a form (a panel's own window, the 3D view's,
        // where the pointer rests) is the form's: the control has no close of its own.
        TControl* target = control_;
        if (dynamic_cast<TCustomForm*>(control_) == nullptr && GetParentForm(control_) != nullptr)
            target = GetParentForm(control_);
        target->Perform(WM_CLOSE, 0, 0);
        // Together with the result true this keeps Qt from closing the widget by itself; closing
        // is left to the handling of WM_CLOSE.
        Event->ignore(); // the form decides whether it closes
        return true;
    }
    case QEvent::WindowActivate:
        control_->Perform(WM_ACTIVATE, 1, 0);
        return false;
    case QEvent::WindowDeactivate:
        control_->Perform(WM_ACTIVATE, 0, 0);
        return false;
    default:
        return false;
    }
}

} // namespace vcl
