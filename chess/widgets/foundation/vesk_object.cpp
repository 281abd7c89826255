/*
 * Change signals through OnChange unless an update is open; EndUpdate closes the update first, so
 * its own Change gets through.
 */
#include "vesk_object.h"

namespace widgets {

void TVeskObject::Change() {
    if (!updating_ && OnChange)
        OnChange(this);
}

void TVeskObject::SubObjectChanged(vcl::TObject*) {
    Change();
}

std::string TVeskObject::GetSummaryText() {
    return {};
}

void TVeskObject::EndUpdate(bool Notify) {
    updating_ = false;
    if (Notify)
        Change();
}

} // namespace widgets
