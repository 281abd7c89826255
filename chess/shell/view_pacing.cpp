/*
 * Turns input, changes between frames and the window's visibility into the frame pacer's rate. The
 * application-wide event filter and NoteFrame both report to NoteMotion, which stamps the motion
 * with the clock; Pace then gives the pacer the time and whether the window shows. The application
 * object must exist before a TViewPacing is built, because the filter is installed on it.
 */
#include "view_pacing.h"

#include "view_visibility.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <chrono>

namespace shell {

namespace {

// Every input event of the program's windows, seen before its window handles it.
class TInputWatch : public QObject {
public:
    explicit TInputWatch(std::function<void()> OnInput) : onInput_(std::move(OnInput)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* Event) override {
        switch (Event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
            onInput_();
            break;
        default:
            break;
        }
        // False passes the event on, so watching takes no input from the windows.
        return false;
    }

private:
    std::function<void()> onInput_;
};

} // namespace

double TViewPacing::SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// clock_ and pacer_ are declared before inputWatch_, so the callback finds them built, and they
// outlive the filter.
TViewPacing::TViewPacing(std::function<QWindow*()> MainWindow, TClock Clock)
    : clock_(std::move(Clock)), mainWindow_(std::move(MainWindow)),
      inputWatch_(std::make_unique<TInputWatch>([this] { NoteMotion(); })) {
    NoteMotion(); // the view starts at the full rate
}

TViewPacing::~TViewPacing() = default;

bool TViewPacing::Shown() {
    QWindow* window = mainWindow_();
    if (window == nullptr)
        return true;
    // watched_ becomes null when Qt frees the window, so a new window at the same address still
    // gets a new watch.
    if (window != watched_) {
        visibility_.reset(); // before a new watch of the same X window asks for its notices
        visibility_ = std::make_unique<TViewVisibility>(window);
        watched_ = window;
    }
    return visibility_->Visible();
}

TFramePace TViewPacing::Pace() {
    return pacer_.Pace(clock_(), Shown());
}

void TViewPacing::NoteMotion() {
    pacer_.NoteActivity(clock_());
}

void TViewPacing::NoteFrame(const engine::D3DXMATRIX& View, bool Fading, bool GameMoving) {
    // lastView_ starts as all zeros, so the first real view counts as motion.
    const bool cameraMoved = View != lastView_;
    lastView_ = View;
    if (GameMoving || cameraMoved || Fading)
        NoteMotion();
}

} // namespace shell
