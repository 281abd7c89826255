#include "vcl/held_input.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

namespace vcl {

namespace {

// A pointer moved without a button only hovers and the camera's look follows it; with a
// button down it drags, and a drag may change the game.
bool IsHeldInput(const QEvent& Event) {
    switch (Event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent&>(Event).buttons() != Qt::NoButton;
    case QEvent::Close:
        // Only the user's close from the window's frame; the program's own closes go on.
        return Event.spontaneous();
    default:
        return false;
    }
}

// Sees every event of the application first; keeps a copy of each input event and its
// receiver while input is held.
class TInputHolder : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (!IsHeldInput(*Event) || QApplication::activeModalWidget() != nullptr)
            return false;
        held_.emplace_back(QPointer<QObject>(Watched), std::unique_ptr<QEvent>(Event->clone()));
        // A close taken as accepted would close the window now; other input is not ignored,
        // or Qt would hand it on to the parent, which would hold it a second time.
        if (Event->type() == QEvent::Close)
            Event->ignore();
        return true;
    }

    // Hands the held events back to their receivers (those still alive), in their order.
    void Release() {
        std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held;
        held.swap(held_);
        for (auto& [receiver, event] : held)
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

int holds = 0;
TInputHolder* holder = nullptr;
std::vector<std::pair<const void*, std::function<void()>>> heldCalls;
bool runPosted = false;

// One call at a time, each taken from the list as it runs: a call may drop a later one (a
// quiet point drops the results held for the game it replaces). A new hold's end posts the
// rest again.
void RunHeldCalls() {
    runPosted = false;
    while (holds == 0 && !heldCalls.empty()) {
        const std::function<void()> call = std::move(heldCalls.front().second);
        heldCalls.erase(heldCalls.begin());
        call();
    }
}

void PostHeldCalls() {
    if (heldCalls.empty() || runPosted)
        return;
    if (QCoreApplication::instance() == nullptr) {
        RunHeldCalls(); // no message loop to come back to
        return;
    }
    runPosted = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &RunHeldCalls, Qt::QueuedConnection);
}

} // namespace

THeldInput::THeldInput() {
    // Without an application object no input can arrive.
    if (holds++ > 0 || QCoreApplication::instance() == nullptr)
        return;
    holder = new TInputHolder;
    qApp->installEventFilter(holder);
}

THeldInput::~THeldInput() {
    if (--holds > 0)
        return;
    if (holder != nullptr) {
        qApp->removeEventFilter(holder);
        holder->Release();
        delete holder;
        holder = nullptr;
    }
    PostHeldCalls();
}

bool InputHeld() {
    return holds > 0;
}

void RunOutsideHold(const void* Key, std::function<void()> Call) {
    if (holds == 0) {
        Call();
        return;
    }
    for (auto& [key, call] : heldCalls) {
        if (key == Key) {
            call = std::move(Call);
            return;
        }
    }
    heldCalls.emplace_back(Key, std::move(Call));
}

void DropHeldCall(const void* Key) {
    std::erase_if(heldCalls, [Key](const auto& held) { return held.first == Key; });
}

bool CallHeld(const void* Key) {
    for (const auto& held : heldCalls)
        if (held.first == Key)
            return true;
    return false;
}

} // namespace vcl
