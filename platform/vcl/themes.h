// The platform's visual styles and desktop composition do not exist here: every query
// answers "not available", so themed drawing paths are compiled but never taken.
#pragma once

namespace vcl {

class TThemeServices {
public:
    bool ThemesAvailable() const { return false; }
    bool ThemesEnabled() const { return false; }
};

inline TThemeServices* ThemeServices() {
    static TThemeServices services;
    return &services;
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
