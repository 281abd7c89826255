/*
 * Turns the time since the last activity into a pace, the pace into a frame interval and the
 * interval into a wait. The only state kept is the pacer's last activity time; callers supply the
 * clock readings.
 */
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

// With an interval of 1/60 s and 0.010 s elapsed, 6.67 ms remain and 6 is returned.
int32_t MillisecondsToNextFrame(double Elapsed, double Interval) {
    // Truncated: a frame is never held past its time.
    return int32_t(std::max(0.0, (Interval - Elapsed) * 1000.0));
}

std::optional<double> FrameInterval(TFramePace Pace, double RefreshRate) {
    // An unknown rate gives 0, which makes Full unlimited and leaves the slower paces at their own
    // rates.
    const double refresh = RefreshRate > 0 ? 1.0 / RefreshRate : 0.0;
    switch (Pace) {
    case TFramePace::Full:
        return refresh;
    case TFramePace::Resting:
        return std::max(refresh, 1.0 / RestingFrameRate);
    case TFramePace::HiddenTicking:
        return std::max(refresh, 1.0 / HiddenTickRate);
    case TFramePace::HiddenResting:
        break;
    }
    return std::nullopt;
}

void TFramePacer::NoteActivity(double Now) {
    // Keeps the later time, so a note arriving out of order cannot bring rest forward.
    lastActivity_ = lastActivity_ ? std::max(*lastActivity_, Now) : Now;
}

TFramePace TFramePacer::Pace(double Now, bool Shown) const {
    const bool active = lastActivity_ && Now - *lastActivity_ < RestAfterSeconds;
    if (Shown)
        return active ? TFramePace::Full : TFramePace::Resting;
    return active ? TFramePace::HiddenTicking : TFramePace::HiddenResting;
}

} // namespace shell
