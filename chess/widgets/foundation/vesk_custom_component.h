// The base of the library's non-visual components (lists, containers, the timer pool, the
// INI control, the message box, system information).
#pragma once

#include "vesk_change_notifier.h"

namespace widgets {

// A component that reports its changes through OnChange, with the same update lock as
// the property objects.
class TVeskCustomComponent : public TVeskChangeNotifier<vcl::TComponent> {
public:
    explicit TVeskCustomComponent(vcl::TComponent* AOwner) : TVeskChangeNotifier(AOwner) {}

    // A slot for descendants; does nothing.
    virtual void NotifyThemeChange() {}
};

} // namespace widgets
