// TTimer: fires OnTimer from the main thread's message loop every Interval milliseconds.
#pragma once

#include "vcl/classes.h"
#include "vcl/messages.h"

namespace vcl {

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);
    uint32_t Interval() const { return interval_; }
    void SetInterval(uint32_t Value);
    const TNotifyEvent& OnTimer() const { return onTimer_; }
    // The timer runs only while Enabled, Interval > 0 and a handler is set.
    void SetOnTimer(TNotifyEvent Value);

protected:
    virtual void Timer();

private:
    void UpdateTimer();

    HWND window_ = 0;
    bool enabled_ = true;
    uint32_t interval_ = 1000;
    TNotifyEvent onTimer_;
};

} // namespace vcl
