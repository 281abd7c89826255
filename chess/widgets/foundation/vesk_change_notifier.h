// The change notification that property objects and non-visual components share: OnChange
// is called synchronously on every change unless the update lock is on.
#pragma once

#include "vcl/classes.h"

namespace widgets {

// Adds OnChange and the update lock to Base. The lock has two states only: one EndUpdate
// ends any number of BeginUpdate calls.
template <typename Base> class TVeskChangeNotifier : public Base {
public:
    using Base::Base;

    vcl::TNotifyEvent OnChange;

    // Calls OnChange (this) unless the update lock is on. Descendants that cache derived
    // values rebuild them first and then call this.
    virtual void Change() {
        if (!updating_ && OnChange)
            OnChange(this);
    }
    // The handler installed on owned sub-objects: a change deep inside travels up as this
    // object's Change. Sender is not used.
    virtual void SubObjectChanged(vcl::TObject*) { Change(); }

    void BeginUpdate() { updating_ = true; }
    // Clears the update lock; with Notify, calls Change once.
    void EndUpdate(bool Notify) {
        updating_ = false;
        if (Notify)
            Change();
    }
    bool Updating() const { return updating_; }

private:
    bool updating_ = false;
};

} // namespace widgets
