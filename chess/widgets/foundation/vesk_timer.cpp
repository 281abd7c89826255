/*
 * Gives a control one timer interface over two backends: a vcl::TTimer of its own in timer_, or an
 * item of the application's shared pool, known by the number in ident_. RebuildTimer drops the
 * current backend through ReleaseTimer and then makes the one global_ asks for, so the two are not
 * held together. The setters store the new value first and then pass it to whichever backend
 * exists. Ticks from either backend arrive in DoTimer, which calls OnTimer.
 */
#include "vesk_timer.h"

#include "vesk_application.h"

namespace widgets {

namespace {

// Rounds up by integer division: 51 gives 100 / 50 * 50 = 100, 50 gives 99 / 50 * 50 = 50, and 0
// stays 0.
uint16_t NextMultipleOf50(uint16_t Interval) {
    return static_cast<uint16_t>((Interval + 49) / 50 * 50);
}

} // namespace

TVeskTimer::TVeskTimer(uint16_t Interval, vcl::TNotifyEvent Handler, bool Enabled, bool Global)
    : OnTimer(std::move(Handler)), global_(Global), enabled_(Enabled), interval_(Interval) {
    RebuildTimer();
}

TVeskTimer::~TVeskTimer() {
    ReleaseTimer();
}

void TVeskTimer::SetEnabled(bool Value) {
    if (enabled_ == Value)
        return;
    enabled_ = Value;
    if (timer_)
        timer_->SetEnabled(Value);
    else if (TVeskTimerItem* item =
                 ident_ != 0 && VeskApplication() ? VeskApplication()->FindTimer(ident_) : nullptr)
        item->SetEnabled(Value);
}

void TVeskTimer::SetInterval(uint16_t Value) {
    if (interval_ == Value)
        return;
    interval_ = Value;
    if (timer_)
        timer_->SetInterval(Value);
    else if (TVeskTimerItem* item =
                 ident_ != 0 && VeskApplication() ? VeskApplication()->FindTimer(ident_) : nullptr)
        item->SetInterval(Value);
}

void TVeskTimer::SetGlobal(bool Value) {
    if (global_ == Value)
        return;
    global_ = Value;
    RebuildTimer();
}

void TVeskTimer::ReleaseTimer() {
    if (ident_ != 0) {
        if (TVeskApplication* application = VeskApplication()) {
            if (TVeskTimerItem* item = application->FindTimer(ident_)) {
                // The item's handler captures this, so it is switched off and cleared before the
                // removal. Without an application object, just the ident is forgotten.
                item->SetEnabled(false);
                item->OnTimer = nullptr;
            }
            application->RemoveGlobalTimer(ident_);
        }
        ident_ = 0;
    } else if (timer_) {
        timer_->SetEnabled(false);
        timer_.reset();
    }
}

void TVeskTimer::RebuildTimer() {
    ReleaseTimer();
    if (global_) {
        TVeskApplication* application = VeskApplication();
        ident_ = application != nullptr ? application->AddGlobalTimer(NextMultipleOf50(interval_),
                                                                      [this](vcl::TObject* s) { DoTimer(s); })
                                        : 0;
        if (ident_ == 0)
            throw vcl::EOutOfResources("Nicht genügend Timer verfügbar");
        // Pool items start out enabled, so a timer that is disabled has to be switched off here.
        application->FindTimer(ident_)->SetEnabled(enabled_);
    } else {
        timer_ = std::make_unique<vcl::TTimer>(nullptr);
        timer_->SetEnabled(enabled_);
        timer_->SetInterval(interval_);
        timer_->SetOnTimer([this](vcl::TObject* s) { DoTimer(s); });
    }
}

// Replaces the sender: the handler sees this timer, not the pool or framework timer that fired.
void TVeskTimer::DoTimer(vcl::TObject*) {
    if (OnTimer)
        OnTimer(this);
}

} // namespace widgets
