/*
 * Builds the library's global objects on the first start and frees them on the last stop, with one
 * counter deciding which call does the work.
 */
#include "widget_library.h"

#include "vesk_application.h"
#include "vesk_sys_in.h"
#include "vesk_xp_theme_manager.h"

#include "widgets/lists/vesk_cont.h"

#include "vcl/themes.h"

namespace widgets {

namespace {

int startCount = 0;
TVeskXPThemeManager* themeManager = nullptr;

} // namespace

TVeskXPThemeManager* VeskThemeManager() {
    return themeManager;
}

void InitializeWidgetLibrary() {
    if (startCount++ > 0)
        return;
    DetectWindowsVersion();
    themeManager = new TVeskXPThemeManager(nullptr);
    // The platform's theme library: present exactly when the framework offers themes.
    SetVeskApplication(new TVeskApplication(vcl::ThemeServices()->ThemesAvailable()));
    CreateGlobalContainer();
}

void FinalizeWidgetLibrary() {
    // A stop without a start returns with the count still 0. After two starts the first stop takes
    // 2 to 1 and returns, and the second reaches 0 and frees.
    if (startCount == 0 || --startCount > 0)
        return;
    FreeGlobalContainer();
    delete VeskApplication();
    SetVeskApplication(nullptr);
    delete themeManager;
    themeManager = nullptr;
}

} // namespace widgets
