/*
 * Runs many timers from one window timer by counting its ticks. AddTimer puts an item in items_
 * and SwitchWindowTimer starts the window timer; each WM_TIMER then goes through TimerWindowProc
 * to DispatchTicks, which calls Tick on the enabled items whose Ticks divides poolCounter_. Items
 * hold a pointer to items_ and erase themselves from it when deleted, so the pool frees them
 * without touching the list itself. The flags dispatching_ and removing_ keep ticks out while
 * handlers run or an item is being removed.
 */
#include "vesk_timer_pool.h"

#include "stream_properties.h"

#include "vcl/application.h"
#include "vcl/filer.h"

#include <algorithm>
#include <climits>

namespace widgets {

namespace {

constexpr uintptr_t kWindowTimerId = 1;

// Goes back to 0 after INT32_MAX, because overflowing a signed integer is undefined behaviour.
int32_t Incremented(int32_t Value) {
    return Value == INT32_MAX ? 0 : Value + 1;
}

// Clears a flag when the scope ends, also by an exception.
class FlagGuard {
public:
    // The destructor writes false, not the former value, so guards on the same flag must not be
    // nested; TimerWindowProc tests dispatching_ before it makes one.
    explicit FlagGuard(bool& Flag) : flag_(Flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }

private:
    bool& flag_;
};

} // namespace

// ---- TVeskTimerItem ----

TVeskTimerItem::TVeskTimerItem(TVeskTimerPool* Pool, uint16_t Ident, std::vector<TVeskTimerItem*>* List)
    : pool_(Pool), list_(List), ident_(Ident) {
    if (Pool == nullptr || List == nullptr)
        throw vcl::EInvalidOperation(ClassName() + ": Invalid Owner or List");
    // Ticks must be right for the default interval already: with a MinInterval of 50 it is 1000 /
    // 50 = 20, and AddTimer's later SetInterval(1000) returns early because the value is
    // unchanged.
    ticks_ = interval_ / std::max<uint16_t>(pool_->MinInterval(), 1);
}

TVeskTimerItem::~TVeskTimerItem() {
    enabled_ = false;
    OnTimer = nullptr;
    // RemoveTimer and RemoveAll rely on this erase; the loop in RemoveAll ends because each delete
    // shortens the list.
    std::erase(*list_, this);
}

// Leaves the window timer alone: it keeps running while items are disabled, so enabling one again
// needs no restart.
void TVeskTimerItem::SetEnabled(bool Value) {
    if (enabled_ == Value)
        return;
    enabled_ = Value;
    counter_ = 0;
}

void TVeskTimerItem::SetInterval(uint16_t Value) {
    const uint16_t minInterval = pool_->MinInterval();
    if (Value == interval_ || Value % minInterval != 0)
        return;
    // 0 passes the multiple test above and becomes MinInterval here, so Ticks is at least 1. With
    // a MinInterval of 50, a Value of 200 gives 4 ticks.
    if (Value == 0)
        Value = minInterval;
    ticks_ = Value / minInterval;
    interval_ = Value;
    counter_ = 0;
}

void TVeskTimerItem::Tick() {
    if (!enabled_)
        return;
    counter_ = Incremented(counter_);
    if (OnTimer)
        OnTimer(pool_);
    else if (pool_->OnTimer)
        pool_->OnTimer(pool_, ident_, counter_);
}

// ---- TVeskTimerPool ----

TVeskTimerPool::TVeskTimerPool(vcl::TComponent* AOwner) : TVeskCustomComponent(AOwner) {}

TVeskTimerPool::TVeskTimerPool(vcl::TComponent* AOwner, uint16_t MinInterval)
    : TVeskCustomComponent(AOwner), minInterval_(std::max<uint16_t>(MinInterval, 1)) {}

TVeskTimerPool::~TVeskTimerPool() {
    RemoveAll();
    if (window_ != 0)
        vcl::DeallocateHWnd(window_);
}

// Refuses 0 because MinInterval is used as a divisor.
void TVeskTimerPool::SetMinInterval(uint16_t Value) {
    const vcl::TComponentState state = ComponentState();
    if (Value == 0 || !(state.Contains(vcl::TComponentStateFlag::csLoading) ||
                        state.Contains(vcl::TComponentStateFlag::csDesigning)))
        return;
    minInterval_ = Value;
}

int TVeskTimerPool::AddTimer(uint16_t Ident, uint16_t Interval, vcl::TNotifyEvent Handler) {
    if (FindTimer(Ident) != nullptr)
        throw vcl::Exception("Listenindex überschreitet das Maximum (" + std::to_string(Ident) + ")");
    if (Interval < minInterval_ || Interval % minInterval_ != 0)
        throw vcl::Exception("Interval not compatible with MinInterval property!");
    auto* item = new TVeskTimerItem(this, Ident, &items_);
    // The constructor does not list the item, so it is pushed here, and before SwitchWindowTimer,
    // which starts the timer only if it counts an enabled item.
    items_.push_back(item);
    item->SetInterval(Interval);
    item->OnTimer = std::move(Handler);
    SwitchWindowTimer(true);
    return static_cast<int>(items_.size()) - 1;
}

void TVeskTimerPool::RemoveTimer(uint16_t Ident) {
    FlagGuard removing(removing_);
    if (TVeskTimerItem* item = FindTimer(Ident)) {
        item->SetEnabled(false);
        item->OnTimer = nullptr;
        delete item;
        if (items_.empty())
            SwitchWindowTimer(false);
    }
}

void TVeskTimerPool::RemoveAll() {
    // The window timer stops before the items go. The window itself is kept for reuse until the
    // destructor frees it.
    SwitchWindowTimer(false);
    while (!items_.empty())
        delete items_.back();
}

TVeskTimerItem* TVeskTimerPool::FindTimer(uint16_t Ident) const {
    const int index = IndexOfIdent(Ident);
    return index < 0 ? nullptr : items_[static_cast<size_t>(index)];
}

int TVeskTimerPool::IndexOfIdent(uint16_t Ident) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->Ident() == Ident)
            return static_cast<int>(i);
    return -1;
}

int TVeskTimerPool::ActiveTimerCount() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](auto* i) { return i->Enabled(); }));
}

// Stops the window timer and, when Active and some item is enabled, starts it afresh. AddTimer
// calls this for each new item, so an addition sets the shared count back to 1 for the items
// already there. At design time nothing is started.
void TVeskTimerPool::SwitchWindowTimer(bool Active) {
    if (ComponentState().Contains(vcl::TComponentStateFlag::csDesigning))
        return;
    if (Active && window_ == 0)
        window_ = vcl::AllocateHWnd([this](vcl::TMessage& m) { TimerWindowProc(m); });
    running_ = false;
    if (window_ != 0)
        vcl::KillTimer(window_, kWindowTimerId);
    if (Active && ActiveTimerCount() > 0) {
        if (vcl::SetTimer(window_, kWindowTimerId, minInterval_) == 0)
            throw vcl::EOutOfResources("Nicht genügend Timer verfügbar");
        // Counting from 1 lets an item with 3 ticks fire first on the third tick; from 0 it would
        // fire at once, since 0 % 3 is 0.
        poolCounter_ = 1;
        running_ = true;
    }
}

void TVeskTimerPool::TimerWindowProc(vcl::TMessage& Message) {
    if (Message.Msg != vcl::WM_TIMER) {
        Message.Result = vcl::DefWindowProc(window_, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    // A handler that pumps messages, for instance by showing a modal dialog, can bring the next
    // WM_TIMER in here; that tick is dropped and not counted.
    if (dispatching_)
        return;
    FlagGuard dispatching(dispatching_);
    DispatchTicks();
}

void TVeskTimerPool::DispatchTicks() {
    if (removing_)
        return;
    // A handler may remove items (and so change the list): go by a copy and skip the
    // items that left.
    const std::vector<TVeskTimerItem*> items = items_;
    for (TVeskTimerItem* item : items) {
        // Compares pointers without dereferencing them, since an item in the copy may have been
        // deleted by an earlier handler.
        if (std::find(items_.begin(), items_.end(), item) == items_.end())
            continue;
        // Items with equal Ticks fire on the same tick, whenever each was enabled: with Ticks 4
        // that is at counts 4, 8, 12. The test for 0 also guards the modulo.
        if (!item->Enabled() || item->Ticks() == 0 || poolCounter_ % item->Ticks() != 0)
            continue;
        // A raising handler is reported and keeps neither the other items nor the count
        // from going on.
        try {
            item->Tick();
        } catch (const std::exception& e) {
            vcl::Application->HandleException(this, e);
        }
    }
    poolCounter_ = Incremented(poolCounter_);
}

void TVeskTimerPool::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomComponent::DefineProperties(Filer);
    DefineAboutProperty(Filer, About);
    // The property is streamed only when it differs from 1000, which must stay equal to the
    // default of minInterval_.
    Filer.DefineProperty(
        "MinInterval", [this](vcl::TReader& r) { SetMinInterval(static_cast<uint16_t>(r.ReadInteger())); },
        [this](vcl::TWriter& w) { w.WriteInteger(minInterval_); }, minInterval_ != 1000);
}

} // namespace widgets
