#include "view_pacing.h"

#include "view_visibility.h"

#include "engine/engine.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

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
        return false;
    }

private:
    std::function<void()> onInput_;
};

} // namespace

TViewPacing::TViewPacing(std::function<QWindow*()> MainWindow)
    : mainWindow_(std::move(MainWindow)),
      inputWatch_(std::make_unique<TInputWatch>([this] { pacer_.NoteActivity(Now()); })) {
    pacer_.NoteActivity(Now()); // the view starts at the full rate
}

TViewPacing::~TViewPacing() = default;

double TViewPacing::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool TViewPacing::Shown() {
    QWindow* window = mainWindow_();
    if (window == nullptr)
        return true;
    if (window != watched_) {
        visibility_.reset(); // before a new watch of the same X window asks for its notices
        visibility_ = std::make_unique<TViewVisibility>(window);
        watched_ = window;
    }
    return visibility_->Visible();
}

TFramePace TViewPacing::Pace() {
    return pacer_.Pace(Now(), Shown());
}

void TViewPacing::NoteFrame(const engine::TEngine& E, bool GameMoving) {
    const bool cameraMoved = E.ViewMatrix != lastView_;
    lastView_ = E.ViewMatrix;
    if (GameMoving || cameraMoved || E.FadeSprite != nullptr)
        pacer_.NoteActivity(Now());
}

} // namespace shell
