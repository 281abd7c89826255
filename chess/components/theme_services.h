// The theme services the library's controls ask before drawing themed.
#pragma once

#include "vcl/themes.h"

namespace components {

// The framework's theme-services object. This system has no visual themes: it answers
// that themes are neither available nor enabled, so the controls always take their
// classic and flat drawing and never ask for themed elements.
vcl::TThemeServices* CurrentThemeServices();

} // namespace components
