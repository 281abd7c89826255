// The platform's visual styles and desktop composition do not exist here: every query
// answers "not available", so themed drawing paths are compiled but never taken.
#pragma once

#include "vcl/canvas.h"
#include "vcl/types.h"

#include <cstdint>

namespace vcl {

// A window class's theme data; 0 is none.
using HTHEME = uintptr_t;

class TThemeServices {
public:
    bool ThemesAvailable() const { return false; }
    bool ThemesEnabled() const { return false; }
};

inline TThemeServices* ThemeServices() {
    static TThemeServices services;
    return &services;
}

// The theme data of a window class: none here.
inline HTHEME OpenThemeData(uintptr_t /*Window*/, const char* /*ClassList*/) {
    return 0;
}
// Draws part Part in state State of Theme into Rect, clipped to Clip when given. Without
// themes there is nothing to draw from: false, and nothing drawn.
inline bool DrawThemeBackground(HTHEME /*Theme*/, HDC /*DC*/, int /*Part*/, int /*State*/,
                                const TRect& /*Rect*/, const TRect* /*Clip*/) {
    return false;
}

inline bool IsThemeActive() {
    return false;
}
inline bool IsAppThemed() {
    return false;
}
// Desktop composition: never enabled.
inline bool DwmCompositionEnabled() {
    return false;
}

} // namespace vcl
