// The base of the library's non-visual components (lists, containers, the timer pool, the
// INI control, the message box, system information).
#pragma once

#include "vcl/classes.h"

namespace widgets {

// A component that reports its changes through OnChange, with the same two-state update
// lock as TVeskObject.
class TVeskCustomComponent : public vcl::TComponent {
public:
    explicit TVeskCustomComponent(vcl::TComponent* AOwner) : vcl::TComponent(AOwner) {}

    vcl::TNotifyEvent OnChange;

    // Calls OnChange (this) unless the update lock is on.
    virtual void Change();
    // Calls Change; Sender is not used.
    virtual void SubObjectChanged(vcl::TObject* Sender);
    // A slot for descendants; does nothing.
    virtual void NotifyThemeChange() {}

    void BeginUpdate() { updating_ = true; }
    // Clears the update lock; with Notify, calls Change once.
    void EndUpdate(bool Notify);
    bool Updating() const { return updating_; }

private:
    bool updating_ = false;
};

} // namespace widgets
