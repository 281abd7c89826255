#include "message_wait.h"

#include "vcl/application.h"
#include "vcl/held_input.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

namespace vcl::testing {

namespace {

constexpr int PollMs = 5;

// Handles messages as they come until Milliseconds have passed: a timer wakes the wait at
// the end. Message passes, no event loop of its own, so that what the messages do runs as
// nested passes the guard can judge.
void HandleMessagesFor(int Milliseconds) {
    bool over = false;
    QTimer wake;
    wake.setSingleShot(true);
    QObject::connect(&wake, &QTimer::timeout, [&over] { over = true; });
    wake.start(Milliseconds);
    Application->ProcessMessages();
    while (!over)
        Application->HandleMessage();
    Application->ProcessMessages();
}

} // namespace

void ProcessMessages() {
    const TTopLevelPass topLevel;
    Application->ProcessMessages();
}

void PumpFor(int Milliseconds) {
    const TTopLevelPass topLevel;
    HandleMessagesFor(Milliseconds);
    // What the test itself let go of later (deleteLater) goes now, as an event loop's end
    // would free it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void PumpHeldFor(int Milliseconds) {
    const THeldInput asTheProgramsWaits;
    HandleMessagesFor(Milliseconds);
}

bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > TimeoutMs)
            return false;
        PumpFor(PollMs);
    }
    return true;
}

} // namespace vcl::testing
