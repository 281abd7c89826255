/*
 * Drives a periodic callback through a window of its own: the setters lead to UpdateTimer, which
 * starts or stops the system timer, and each WM_TIMER reaches Timer through the window's handler.
 */
#include "vcl/timers.h"

namespace vcl {

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    window_ = AllocateHWnd([this](TMessage& m) {
        if (m.Msg == WM_TIMER)
            Timer();
        else
            m.Result = DefWindowProc(window_, m.Msg, m.WParam, m.LParam);
    });
}

TTimer::~TTimer() {
    enabled_ = false;
    DeallocateHWnd(window_);
}

void TTimer::SetEnabled(bool Value) {
    if (enabled_ != Value) {
        enabled_ = Value;
        UpdateTimer();
    }
}

void TTimer::SetInterval(uint32_t Value) {
    if (interval_ != Value) {
        interval_ = Value;
        UpdateTimer();
    }
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
    onTimer_ = std::move(Value);
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    RequireMainThread("a timer's start or stop");
    // The old timer goes first, so a new interval counts from now; with interval 0, no handler or
    // Enabled false it stays stopped.
    KillTimer(window_, 1);
    if (interval_ != 0 && enabled_ && onTimer_ && SetTimer(window_, 1, interval_) == 0)
        throw EOutOfResources("Not enough timers available");
}

void TTimer::Timer() {
    if (onTimer_)
        onTimer_(this);
}

} // namespace vcl
