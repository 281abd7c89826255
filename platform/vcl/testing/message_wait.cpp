#include "message_wait.h"

#include "vcl/application.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace vcl::testing {

namespace {

constexpr int PollMs = 5;

} // namespace

void PumpFor(int Milliseconds) {
    Application->ProcessMessages();
    QEventLoop loop;
    QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    Application->ProcessMessages();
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
