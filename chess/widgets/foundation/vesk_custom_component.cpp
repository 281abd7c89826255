/*
 * Calls OnChange for a component's own changes and those of its sub-objects, unless the update
 * lock is on.
 */
#include "vesk_custom_component.h"

namespace widgets {

void TVeskCustomComponent::Change() {
    if (!updating_ && OnChange)
        OnChange(this);
}

void TVeskCustomComponent::SubObjectChanged(vcl::TObject*) {
    Change();
}

void TVeskCustomComponent::EndUpdate(bool Notify) {
    updating_ = false;
    if (Notify)
        Change();
}

} // namespace widgets
