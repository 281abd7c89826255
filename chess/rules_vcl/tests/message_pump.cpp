/*
 * Waits for a condition or a time span while the application's messages go on being processed.
 * PumpUntil polls its condition between short event loops, and WaitRendering caps its wait or only
 * processes messages when Silent holds.
 */
#include "message_pump.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "vcl/application.h"

namespace rules::testing {

namespace {

constexpr int PollMs = 5;

void PumpFor(int Milliseconds) {
    vcl::Application->ProcessMessages();
    QEventLoop loop;
    QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    vcl::Application->ProcessMessages();
}

} // namespace

bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The condition comes before the clock, so one that already holds succeeds whatever the
    // timeout.
    while (!Done()) {
        if (clock.elapsed() > TimeoutMs)
            return false;
        PumpFor(PollMs);
    }
    return true;
}

void PumpingGameView::WaitRendering(int32_t Milliseconds) {
    if (Silent && Silent())
        vcl::Application->ProcessMessages();
    else
        PumpFor(std::min(Milliseconds, FrameMs));
}

} // namespace rules::testing
