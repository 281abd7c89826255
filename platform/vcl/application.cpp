#include "vcl/application.h"

#include "vcl/class_registry.h"
#include "vcl/dialogs.h"
#include "vcl/held_input.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <atomic>
#include <iostream>
#include <unistd.h>

namespace vcl {

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Receives the wake-up events that other threads post when they queue a message.
class WakeTarget : public QObject {
public:
    explicit WakeTarget(TApplication& app) : app_(app) {}
    ~WakeTarget() override { delete next_.load(); }

    // Any thread, after it queued a message: posts the waiting wake event, unless one is on
    // its way already.
    void Wake() {
        if (QEvent* event = next_.exchange(nullptr))
            QCoreApplication::postEvent(this, event);
    }

    bool event(QEvent* e) override {
        if (e->type() != kWakeEvent)
            return QObject::event(e);
        // Made before the queue is read, so that a message queued meanwhile wakes again.
        delete next_.exchange(new QEvent(kWakeEvent));
        app_.DispatchQueued();
        return true;
    }

private:
    TApplication& app_;
    // The event the next wake posts; none while one is on its way. The main thread makes
    // each one, so no code of ours on the main thread (the application's event filters read
    // every event before its target does) reads memory another thread wrote: the order
    // between the posting thread and the reader comes from the lock under which Qt's
    // postEvent hands the event over, which ThreadSanitizer cannot see.
    std::atomic<QEvent*> next_{new QEvent(kWakeEvent)};
};

} // namespace

struct TApplication::QtBridge {
    QApplication* ownApp = nullptr;
    WakeTarget* wake = nullptr;
    QTimer* timerWake = nullptr;
};

TApplication::TApplication() : TComponent(nullptr), qt_(new QtBridge) {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "brastel";
        static char* argv[] = {name, nullptr};
        qt_->ownApp = new QApplication(argc, argv);
    }
    qt_->wake = new WakeTarget(*this);
    qt_->timerWake = new QTimer;
    qt_->timerWake->setSingleShot(true);
    QObject::connect(qt_->timerWake, &QTimer::timeout, [this] { DispatchQueued(); });
    WakeTarget* wake = qt_->wake;
    SetQueueWakeHandler([wake] { wake->Wake(); });
    SetExceptionHandler([this](const std::exception& e) { HandleException(nullptr, e); });
    RegisterFrameworkClasses();
}

TApplication::~TApplication() {
    SetQueueWakeHandler(nullptr);
    SetExceptionHandler(nullptr);
    delete qt_->timerWake;
    delete qt_->wake;
    delete qt_->ownApp;
    delete qt_;
}

void TApplication::ProcessMessage(TMsg& Msg) {
    if (!IsHookedMessage(Msg))
        DispatchMessage(Msg);
}

bool TApplication::IsHookedMessage(TMsg& Msg) {
    if (!OnMessage)
        return false;
    bool handled = false;
    try {
        OnMessage(Msg, handled);
    } catch (const std::exception& e) {
        HandleException(this, e);
    }
    return handled;
}

void TApplication::DispatchQueued() {
    TMsg msg;
    while (PeekMessage(msg))
        ProcessMessage(msg);
    ArmTimerWake();
}

void TApplication::ArmTimerWake() {
    const int64_t wait = MillisecondsToNextTimer();
    if (wait < 0)
        qt_->timerWake->stop();
    else
        qt_->timerWake->start(static_cast<int>(std::min<int64_t>(wait, INT32_MAX)));
}

void TApplication::ProcessMessages(std::source_location Caller) {
    const TMessagePass pass(Caller);
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        bool any = false;
        TMsg msg;
        while (PeekMessage(msg)) {
            any = true;
            ProcessMessage(msg);
        }
        if (!any)
            break;
    }
    ArmTimerWake();
}

void TApplication::HandleMessage(std::source_location Caller) {
    const TMessagePass pass(Caller);
    TMsg msg;
    if (PeekMessage(msg)) {
        ProcessMessage(msg);
        return;
    }
    ArmTimerWake();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TApplication::Run() {
    const TTopLevelPass topLevel;
    while (!terminated_)
        HandleMessage();
}

void TApplication::Terminate() {
    terminated_ = true;
    QCoreApplication::postEvent(qt_->wake, new QEvent(kWakeEvent));
}

void TApplication::HandleException(TObject* Sender, const std::exception& E) {
    if (OnException)
        OnException(Sender, E);
    else
        ShowException(E);
}

void TApplication::ShowException(const std::exception& E) {
    std::cerr << Title << ": " << E.what() << '\n';
    // Without a display nobody could answer a box: the error output is the report there.
    const QString platform = QGuiApplication::platformName();
    if (MessageBoxHookSet() || (platform != "offscreen" && platform != "minimal"))
        MessageBox(E.what(), Title, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, uint32_t Flags) {
    return vcl::MessageBox(Text, Caption.empty() ? Title : Caption, Flags);
}

bool TApplication::Active() const {
    // A hidden window can stay the active one until the window system names another.
    const QWidget* window = QApplication::activeWindow();
    return window != nullptr && window->isVisible();
}

bool TApplication::HelpContext(int32_t Context) {
    if (!OnHelpContext)
        return false;
    OnHelpContext(Context);
    return true;
}

void TApplication::HideHint() {
    QToolTip::hideText();
    // Qt lets the tip linger a moment; the framework's hint goes at once.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel"))
            window->hide();
}

std::string TApplication::ExeName() const {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

TApplication* TApplicationRef::operator->() const {
    // Never freed: windows and timers of static objects may outlive any destruction order.
    static TApplication* app = new TApplication;
    return app;
}

} // namespace vcl
