#include "vcl/held_input.h"

#include "os/log.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

#include <memory>
#include <set>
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

struct THeldEvent {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};

int holds = 0;
std::vector<THeldEvent> heldEvents;
std::vector<std::pair<const void*, std::function<void()>>> heldCalls;
bool drainPosted = false;
// A held event is being handed to its receiver, with the events Qt derives from it.
bool replaying = false;

// Sees every event of the application first. Input waits while a hold lives, and also while
// earlier input still waits for its turn, so that none overtakes another.
class TInputHolder : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (!IsHeldInput(*Event) || QApplication::activeModalWidget() != nullptr ||
            QApplication::activePopupWidget() != nullptr)
            return false;
        if (holds == 0 && (replaying || heldEvents.empty()))
            return false;
        heldEvents.push_back({QPointer<QObject>(Watched), std::unique_ptr<QEvent>(Event->clone())});
        // A close taken as accepted would close the window now; other input is not ignored,
        // or Qt would hand it on to the parent, which would hold it a second time.
        if (Event->type() == QEvent::Close)
            Event->ignore();
        return true;
    }
};

QPointer<TInputHolder> holder;

void WatchInput() {
    if (holder != nullptr || QCoreApplication::instance() == nullptr)
        return;
    holder = new TInputHolder;
    holder->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(holder);
}

// The held input one event at a time, each taken from the list as it is handled: one that
// begins a hold of its own keeps the rest waiting for that hold's end, whose end comes back
// here. Then the held calls, in the same way: a call may drop a later one (a quiet point
// drops the results held for the game it replaces).
void HandleWaitingInput() {
    drainPosted = false;
    while (holds == 0 && !heldEvents.empty()) {
        THeldEvent next = std::move(heldEvents.front());
        heldEvents.erase(heldEvents.begin());
        if (next.receiver == nullptr)
            continue; // its control is gone
        const bool outer = std::exchange(replaying, true);
        QCoreApplication::sendEvent(next.receiver, next.event.get());
        replaying = outer;
    }
    while (holds == 0 && !heldCalls.empty()) {
        const std::function<void()> call = std::move(heldCalls.front().second);
        heldCalls.erase(heldCalls.begin());
        call();
    }
}

void PostWaitingInput() {
    if (drainPosted || (heldEvents.empty() && heldCalls.empty()))
        return;
    if (QCoreApplication::instance() == nullptr) {
        HandleWaitingInput(); // no message loop to come back to
        return;
    }
    drainPosted = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &HandleWaitingInput, Qt::QueuedConnection);
}

bool topLevel = false;
uint64_t topLevelPasses = 0;

void LogUnheldPass(const std::string& Where) {
    static std::set<std::string> logged;
    if (logged.insert(Where).second)
        os::Log("a message pass outside the main loop held no input: " + Where);
}

// Made on first use: a test program sets its report while statics are still being made.
std::function<void(const std::string&)>& UnheldPassReport() {
    static std::function<void(const std::string&)> report = LogUnheldPass;
    return report;
}

} // namespace

THeldInput::THeldInput() {
    // Without an application object no input can arrive.
    if (holds++ == 0)
        WatchInput();
}

THeldInput::~THeldInput() {
    if (--holds == 0)
        PostWaitingInput();
}

bool InputHeld() {
    return holds > 0;
}

bool InputWaiting() {
    return holds > 0 || !heldEvents.empty();
}

void RunOutsideHold(const void* Key, std::function<void()> Call) {
    if (holds == 0 && heldEvents.empty()) {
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
    if (holds == 0)
        PostWaitingInput();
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

TTopLevelPass::TTopLevelPass() : outer_(std::exchange(topLevel, true)) {}

TTopLevelPass::~TTopLevelPass() {
    topLevel = outer_;
}

TMessagePass::TMessagePass(const char* Where) : outer_(std::exchange(topLevel, false)) {
    if (outer_)
        ++topLevelPasses;
    else if (holds == 0)
        UnheldPassReport()(Where);
}

uint64_t TopLevelPasses() {
    return topLevelPasses;
}

TMessagePass::~TMessagePass() {
    topLevel = outer_;
}

std::function<void(const std::string& Where)>
SetUnheldPassReport(std::function<void(const std::string& Where)> Report) {
    return std::exchange(UnheldPassReport(), Report ? std::move(Report) : LogUnheldPass);
}

} // namespace vcl
