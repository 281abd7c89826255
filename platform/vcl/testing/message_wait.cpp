#include "message_wait.h"

#include "vcl/application.h"
#include "vcl/held_input.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace vcl::testing {

namespace {

constexpr int PollMs = 5;

} // namespace

void ProcessMessages() {
    const TTopLevelPass topLevel;
    Application->ProcessMessages();
}

void PumpFor(int Milliseconds) {
    ProcessMessages();
    QEventLoop loop;
    QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    ProcessMessages();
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
