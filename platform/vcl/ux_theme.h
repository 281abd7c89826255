// The platform's visual-style library. This system has no visual styles, so every call
// fails the way the library fails without an active theme: opening theme data answers no
// handle, and every call on a handle answers E_HANDLE (or false). Callers then take their
// classic drawing path, which is the only one ever taken here.
#pragma once

#include "vcl/canvas.h"
#include "vcl/colors.h"
#include "vcl/interfaces.h"
#include "vcl/messages.h"

#include <cstdint>
#include <string>

namespace vcl {

using HTHEME = intptr_t;
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);

// No theme data exists for any class list: 0.
inline HTHEME OpenThemeData(HWND, const std::string&) {
    return 0;
}
inline HRESULT CloseThemeData(HTHEME Theme) {
    return Theme == 0 ? S_OK : E_HANDLE;
}
inline HRESULT DrawThemeBackground(HTHEME, HDC, int, int, const TRect&, const TRect*) {
    return E_HANDLE;
}
inline HRESULT DrawThemeParentBackground(HWND, HDC, const TRect*) {
    return E_HANDLE;
}
inline HRESULT DrawThemeText(HTHEME, HDC, int, int, const std::string&, int, uint32_t, uint32_t,
                             const TRect&) {
    return E_HANDLE;
}
inline HRESULT DrawThemeEdge(HTHEME, HDC, int, int, const TRect&, uint32_t, uint32_t, TRect*) {
    return E_HANDLE;
}
inline HRESULT GetThemeColor(HTHEME, int, int, int, COLORREF& Color) {
    Color = 0;
    return E_HANDLE;
}
inline HRESULT GetThemePartSize(HTHEME, HDC, int, int, const TRect*, int, TSize& Size) {
    Size = {};
    return E_HANDLE;
}
inline HRESULT GetThemeBackgroundContentRect(HTHEME, HDC, int, int, const TRect&, TRect& Content) {
    Content = {};
    return E_HANDLE;
}
inline bool IsThemeBackgroundPartiallyTransparent(HTHEME, int, int) {
    return false;
}

} // namespace vcl
