/*
 * Runs the theme steps ahead of the owner's own handling; with no application object they are
 * skipped, and the message is still passed on.
 */
#include "vesk_xp_theme_manager.h"

#include "vesk_application.h"

namespace widgets {

void TVeskXPThemeManager::OwnerWndProc(vcl::TMessage& Message) {
    if (TVeskApplication* application = VeskApplication()) {
        if (Message.Msg == vcl::WM_CREATE) {
            application->InitThemes();
        } else if (Message.Msg == WM_THEMECHANGED && application->ThemesInUse()) {
            application->SetThemesEnabled(false);
            application->SetThemesEnabled(true);
        }
    }
    CallPreviousHandler(Message);
}

} // namespace widgets
