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

} // namespace widgets
