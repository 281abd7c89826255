// The timer the library's controls use: a framework timer of its own, or (Global) an item
// of the application object's shared pool of 50 ms.
#pragma once

#include "vcl/classes.h"
#include "vcl/timers.h"

#include <cstdint>
#include <memory>

namespace widgets {

class TVeskTimer : public vcl::TObject {
public:
    // A global timer's interval is raised to the next multiple of 50. Raises
    // vcl::EOutOfResources "Nicht genügend Timer verfügbar" when no global timer can be
    // had (250 exist, or the library is not started), and vcl::Exception "Interval not
    // compatible with MinInterval property!" for a global timer of interval 0.
    TVeskTimer(uint16_t Interval, vcl::TNotifyEvent Handler, bool Enabled, bool Global);
    ~TVeskTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);
    uint16_t Interval() const { return interval_; }
    // Stored here; a pool item takes it only when it is a multiple of 50.
    void SetInterval(uint16_t Value);
    bool Global() const { return global_; }
    // Moves the timer to the pool or to a framework timer of its own.
    void SetGlobal(bool Value);
    // The pool ident of a global timer, 0 otherwise.
    uint16_t Ident() const { return ident_; }
    vcl::TNotifyEvent OnTimer;

private:
    void RebuildTimer();
    void ReleaseTimer();
    void DoTimer(vcl::TObject* Sender);

    std::unique_ptr<vcl::TTimer> timer_;
    uint16_t ident_ = 0;
    bool global_;
    bool enabled_;
    uint16_t interval_;
};

} // namespace widgets
