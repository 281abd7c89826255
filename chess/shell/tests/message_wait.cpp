/*
 * Polls a condition on the calling thread, running queued messages and a short Qt event loop
 * between checks.
 */
#include "message_wait.h"

#include "vcl/application.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace shell::testing {

bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        // Done is asked first, so a condition already true succeeds even with a TimeoutMs of 0.
        if (clock.elapsed() > TimeoutMs)
            return false;
        vcl::Application->ProcessMessages();
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace shell::testing
