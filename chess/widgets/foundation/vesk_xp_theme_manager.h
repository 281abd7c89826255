// Reapplies the application object's theme setting when the platform's theme changes.
// The library keeps one instance without owner, which hooks nothing.
#pragma once

#include "vesk_wnd_proc_component.h"

namespace widgets {

class TVeskXPThemeManager : public TVeskWndProcComponent {
public:
    using TVeskWndProcComponent::TVeskWndProcComponent;

    // WM_CREATE: the application object's InitThemes; WM_THEMECHANGED while themes are in
    // use: themes switched off and on again, which tells every visible form. Every
    // message then goes on to the owner's previous handler (an instance with an owner form
    // leaves the form working).
    void OwnerWndProc(vcl::TMessage& Message) override;
};

// The library's theme manager; nullptr outside InitializeWidgetLibrary ..
// FinalizeWidgetLibrary.
TVeskXPThemeManager* VeskThemeManager();

} // namespace widgets
