// A pool of timers that share one hidden window and one window timer of MinInterval
// milliseconds: each item fires on every Ticks-th tick of that timer. The library's
// application object keeps one pool of 50 ms for every timer that asks for it. A tick
// that arrives while handlers of the previous one still run is skipped; a handler that
// raises is reported to the application's exception handler, and the other items and the
// count go on.
#pragma once

#include "vesk_custom_component.h"

#include "vcl/messages.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace widgets {

class TVeskTimerPool;

using TVeskTimerPoolEvent = std::function<void(vcl::TObject* Sender, uint16_t Ident, int32_t Counter)>;

// One timer of a pool, owned by the pool's list.
class TVeskTimerItem : public vcl::TObject {
public:
    // Raises vcl::EInvalidOperation "TVeskTimerItem: Invalid Owner or List" without a pool
    // or list. Does not add itself to the list.
    TVeskTimerItem(TVeskTimerPool* Pool, uint16_t Ident, std::vector<TVeskTimerItem*>* List);
    // Disables the item, clears its handler and takes it out of its list.
    ~TVeskTimerItem() override;

    int32_t Counter() const { return counter_; }
    bool Enabled() const { return enabled_; }
    // Stores a changed value and restarts the counter.
    void SetEnabled(bool Value);
    uint16_t Ident() const { return ident_; }
    uint16_t Interval() const { return interval_; }
    // Ignores a value equal to Interval or not a multiple of the pool's MinInterval; 0
    // means MinInterval. Sets Ticks and restarts the counter.
    void SetInterval(uint16_t Value);
    int32_t Ticks() const { return ticks_; }
    vcl::TNotifyEvent OnTimer;

    // One firing: the counter goes up (0 after the largest Integer), then the item's
    // handler (Sender: the pool), else the pool's OnTimer. Nothing while disabled.
    void Tick();

private:
    TVeskTimerPool* pool_;
    std::vector<TVeskTimerItem*>* list_;
    int32_t counter_ = 0;
    bool enabled_ = true;
    uint16_t ident_;
    uint16_t interval_ = 1000;
    int32_t ticks_;
};

class TVeskTimerPool : public TVeskCustomComponent {
public:
    explicit TVeskTimerPool(vcl::TComponent* AOwner);
    TVeskTimerPool(vcl::TComponent* AOwner, uint16_t MinInterval);
    ~TVeskTimerPool() override;

    uint16_t MinInterval() const { return minInterval_; }
    // Takes effect only while the pool is loaded or designed.
    void SetMinInterval(uint16_t Value);
    TVeskTimerPoolEvent OnTimer;
    std::string About;

    // Adds an item and starts the window timer; answers the item's list index. Raises
    // vcl::Exception "Listenindex überschreitet das Maximum (<ident>)" for an ident that
    // exists, and "Interval not compatible with MinInterval property!" for an interval
    // that is not a positive multiple of MinInterval. Raises vcl::EOutOfResources "Nicht
    // genügend Timer verfügbar" when the window timer cannot be set.
    int AddTimer(uint16_t Ident, uint16_t Interval, vcl::TNotifyEvent Handler);
    // Frees the item of Ident (nothing when there is none); the window timer stops with
    // the last item.
    void RemoveTimer(uint16_t Ident);
    void RemoveAll();
    TVeskTimerItem* FindTimer(uint16_t Ident) const;
    int IndexOfIdent(uint16_t Ident) const;
    int ActiveTimerCount() const;
    int Count() const { return static_cast<int>(items_.size()); }
    // The window timer's ticks since it was (re)started, from 1.
    int32_t PoolCounter() const { return poolCounter_; }
    bool Running() const { return running_; }

    void DefineProperties(vcl::TFiler& Filer) override;

private:
    void SwitchWindowTimer(bool Active);
    void TimerWindowProc(vcl::TMessage& Message);
    void DispatchTicks();

    uint16_t minInterval_ = 1000;
    std::vector<TVeskTimerItem*> items_;
    vcl::HWND window_ = 0;
    bool running_ = false;
    bool dispatching_ = false;
    bool removing_ = false;
    int32_t poolCounter_ = 0;
};

} // namespace widgets
