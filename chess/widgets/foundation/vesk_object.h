// The base of the library's property objects (bevels, fills, gradients, text styles ...):
// a settings object that tells its owner synchronously, through OnChange, that it changed.
#pragma once

#include "vesk_change_notifier.h"

#include <string>

namespace widgets {

// A property object. Its owner (usually a control) installs a handler as OnChange; every
// published setter stores a changed value and calls Change.
class TVeskObject : public TVeskChangeNotifier<vcl::TPersistent> {
public:
    TVeskObject() = default;

    // A short description of the settings for design tools; empty here.
    virtual std::string GetSummaryText() { return {}; }
};

// A setter's common step: stores Value and answers True when it differs from Field.
template <typename T> bool StoreChanged(T& Field, T Value) {
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}

} // namespace widgets
