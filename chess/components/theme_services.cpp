/*
 * Passes on the framework's own object and keeps no state.
 */
#include "theme_services.h"

namespace components {

vcl::TThemeServices* CurrentThemeServices() {
    return vcl::ThemeServices();
}

} // namespace components
