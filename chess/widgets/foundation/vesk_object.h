// The base of the library's property objects (bevels, fills, gradients, text styles ...):
// a settings object that tells its owner synchronously, through OnChange, that it changed.
#pragma once

#include "vcl/classes.h"

#include <string>

namespace widgets {

// A property object. Its owner (usually a control) installs a handler as OnChange; every
// published setter stores a changed value and calls Change. BeginUpdate silences Change
// until EndUpdate; the lock has no count, so one EndUpdate ends any number of
// BeginUpdate calls.
class TVeskObject : public vcl::TPersistent {
public:
    TVeskObject() = default;

    vcl::TNotifyEvent OnChange;

    // Calls OnChange (this) unless the update lock is on. Descendants that cache derived
    // values rebuild them first and then call this.
    virtual void Change();
    // The handler a property object installs on the objects it owns: a change deep inside
    // travels up as this object's Change. Sender is not used.
    virtual void SubObjectChanged(vcl::TObject* Sender);
    // A short description of the settings for design tools; empty here.
    virtual std::string GetSummaryText();

    void BeginUpdate() { updating_ = true; }
    // Clears the update lock; with Notify, calls Change once.
    void EndUpdate(bool Notify);
    bool Updating() const { return updating_; }

private:
    bool updating_ = false;
};

} // namespace widgets
