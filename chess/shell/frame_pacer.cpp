#include "frame_pacer.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace shell {

namespace {

constexpr double AssumedRefreshRate = 60.0;

} // namespace

double DisplayRefreshRate() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double rate = screen != nullptr ? screen->refreshRate() : 0.0;
    return rate > 0 ? rate : AssumedRefreshRate;
}

int32_t MillisecondsToNextFrame(double Elapsed, double RefreshRate) {
    if (RefreshRate <= 0)
        return 0;
    // Truncated: a frame is never held past its refresh.
    return int32_t(std::max(0.0, (1.0 / RefreshRate - Elapsed) * 1000.0));
}

} // namespace shell
