#include "vcl/held_input.h"

#include "os/log.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string_view>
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

// Installs a Filter of type T on the application once, as soon as the application exists.
template <class T> void FilterApplicationOnce(QPointer<T>& Filter) {
    if (Filter != nullptr || QCoreApplication::instance() == nullptr)
        return;
    Filter = new T;
    Filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(Filter);
}

QPointer<TInputHolder> holder;

void WatchInput() {
    FilterApplicationOnce(holder);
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

// A pass (a TMessagePass or a TTopLevelPass) under way, with the event loop level it began at.
struct TPassFrame {
    bool topLevel;
    int loopLevel;
    std::source_location caller;
    bool loopReported = false; // a nested loop under it, named by its window when first seen
};
std::vector<TPassFrame> passes;

// How many event loops (QEventLoop::exec) run on the main thread; a message pass of its own
// does not count.
int LoopLevel() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr ? app->thread()->loopLevel() : 0;
}

// The folder of the source tree as the compiler named this file's, or empty.
std::string_view SourceRoot() {
    constexpr std::string_view self = "platform/vcl/held_input.cpp";
    const std::string_view file = std::source_location::current().file_name();
    return file.ends_with(self) ? file.substr(0, file.size() - self.size()) : std::string_view();
}

// The file as the source tree names it, its line and the function.
std::string PlaceOf(const std::source_location& Where) {
    std::string_view file = Where.file_name();
    if (const std::string_view root = SourceRoot(); !root.empty() && file.starts_with(root))
        file.remove_prefix(root.size());
    return std::string(file) + ":" + std::to_string(Where.line()) + " (" + Where.function_name() + ")";
}

// Once the program ends, its status says that a report was made (the test programs and the
// smoke runs fail on it).
void FailAtExit() {
    static const bool registered = [] {
        std::atexit([] {
            std::fflush(nullptr);
            std::_Exit(EXIT_FAILURE);
        });
        return true;
    }();
    (void)registered;
}
uint64_t topLevelPasses = 0;

void LogUnheldPass(const std::string& Where) {
    const std::string line = Where + " ran outside the main loop without a held input (vcl::THeldInput)";
    os::Log(line);
    const char* file = std::getenv(UnheldPassReportVariable);
    if (file == nullptr || *file == '\0')
        return;
    std::ofstream(file, std::ios::app) << line << '\n';
    FailAtExit();
}

// Made on first use: a test program sets its report while statics are still being made.
std::function<void(const std::string&)>& UnheldPassReport() {
    static std::function<void(const std::string&)> report = LogUnheldPass;
    return report;
}

std::set<std::string>& ReportedPlaces() {
    static std::set<std::string> places;
    return places;
}

void ReportOnce(const std::string& Where) {
    if (ReportedPlaces().insert(Where).second)
        UnheldPassReport()(Where);
}

std::string LoopWindow() {
    const QWidget* window = QApplication::activePopupWidget();
    if (window == nullptr)
        window = QApplication::activeModalWidget();
    if (window == nullptr)
        return "a QEventLoop";
    std::string name = window->metaObject()->className();
    if (const QString title = window->windowTitle(); !title.isEmpty())
        name += " \"" + title.toStdString() + "\"";
    return name;
}

// Sees every event of the main thread: one handed out by an event loop begun inside the
// innermost pass, while nothing is held, comes from a nested loop that breaks the rule. The
// loop is named at its first event, while its window is up.
class TLoopWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent*) override {
        if (holds > 0 || passes.empty() || passes.back().loopReported ||
            LoopLevel() <= passes.back().loopLevel)
            return false;
        passes.back().loopReported = true;
        ReportOnce("a nested event loop of " + LoopWindow() + " under the pass at " +
                   PlaceOf(passes.back().caller));
        return false;
    }
};

QPointer<TLoopWatch> loopWatch;

void WatchLoops() {
    FilterApplicationOnce(loopWatch);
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

TTopLevelPass::TTopLevelPass(std::source_location Caller) {
    WatchLoops();
    passes.push_back({true, LoopLevel(), Caller});
}

TTopLevelPass::~TTopLevelPass() {
    passes.pop_back();
}

TMessagePass::TMessagePass(std::source_location Caller) {
    WatchLoops();
    const int level = LoopLevel();
    const bool topLevel = !passes.empty() && passes.back().topLevel && passes.back().loopLevel == level;
    if (topLevel)
        ++topLevelPasses;
    else if (holds == 0)
        ReportOnce("a message pass at " + PlaceOf(Caller));
    passes.push_back({false, level, Caller});
}

uint64_t TopLevelPasses() {
    return topLevelPasses;
}

TMessagePass::~TMessagePass() {
    passes.pop_back();
}

std::function<void(const std::string& Where)>
SetUnheldPassReport(std::function<void(const std::string& Where)> Report) {
    ReportedPlaces().clear();
    return std::exchange(UnheldPassReport(), Report ? std::move(Report) : LogUnheldPass);
}

} // namespace vcl
