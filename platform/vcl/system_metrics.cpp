/*
 * Answers queries about the screen, the classic metrics and drawing contexts. GetSystemMetrics
 * takes the screen's size from Qt and looks everything else up in a constant table. GetDeviceCaps
 * first decides whether a context belongs to the screen or a window, or draws on an image, and
 * asks GetSystemMetrics again for the screen's size.
 */
#include "vcl/system_metrics.h"

#include "vcl/forms.h"
#include "vcl/gdi.h"
#include "vcl/win_control.h"

#include <QGuiApplication>
#include <QScreen>

namespace vcl {

namespace {

struct MetricEntry {
    int Index;
    int32_t Value;
};

// The classic scheme at 96 pixels per inch.
constexpr MetricEntry kClassicMetrics[] = {
    {SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16}, {SM_CYCAPTION, 19}, {SM_CXBORDER, 1},  {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3}, {SM_CYDLGFRAME, 3}, {SM_CYVTHUMB, 16},  {SM_CXHTHUMB, 16}, {SM_CXICON, 32},
    {SM_CYICON, 32},    {SM_CXCURSOR, 32},  {SM_CYCURSOR, 32},  {SM_CYMENU, 19},   {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16}, {SM_CXFRAME, 4},    {SM_CYFRAME, 4},    {SM_CXSIZE, 18},   {SM_CYSIZE, 18},
    {SM_CXEDGE, 2},     {SM_CYEDGE, 2},     {SM_CXSMICON, 16},  {SM_CYSMICON, 16}, {SM_CYSMCAPTION, 16},
    {SM_CXSMSIZE, 12},  {SM_CYSMSIZE, 15},
};

const QScreen* PrimaryScreen() {
    return ScreenAvailable() ? QGuiApplication::primaryScreen() : nullptr;
}

// The screen's context is known by its pointer, a window's by its canvas type; other contexts are
// measured by their own surface.
bool IsScreenOrWindowContext(HDC DC) {
    return DC == GetDC(0) || dynamic_cast<TControlCanvas*>(DC) != nullptr;
}

} // namespace

int32_t GetSystemMetrics(int Index) {
    if (Index == SM_CXSCREEN || Index == SM_CYSCREEN) {
        const QScreen* screen = PrimaryScreen();
        if (screen == nullptr)
            return 0;
        return Index == SM_CXSCREEN ? screen->geometry().width() : screen->geometry().height();
    }
    // The first matching row wins, and an index without a row falls through to 0.
    for (const MetricEntry& entry : kClassicMetrics)
        if (entry.Index == Index)
            return entry.Value;
    return 0;
}

int32_t GetDeviceCaps(HDC DC, int Index) {
    if (DC == nullptr)
        return 0;
    // Answered before the kind of context matters, but after the null test, so a null context
    // gives 0 here too.
    if (Index == PLANES)
        return 1;
    if (IsScreenOrWindowContext(DC)) {
        const QScreen* screen = PrimaryScreen();
        switch (Index) {
        case BITSPIXEL:
            return screen != nullptr ? screen->depth() : 0;
        case HORZRES:
            // Going through GetSystemMetrics also gives 0 when there is no screen.
            return GetSystemMetrics(SM_CXSCREEN);
        case VERTRES:
            return GetSystemMetrics(SM_CYSCREEN);
        case LOGPIXELSX:
        case LOGPIXELSY:
            return kPixelsPerInch;
        default:
            return 0;
        }
    }
    // A canvas without a surface reports 0 for depth and size, yet still answers the pixels per
    // inch.
    const QImage* surface = DC->Surface();
    switch (Index) {
    case BITSPIXEL:
        return surface != nullptr ? surface->depth() : 0;
    case HORZRES:
        return surface != nullptr ? surface->width() : 0;
    case VERTRES:
        return surface != nullptr ? surface->height() : 0;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kPixelsPerInch;
    default:
        return 0;
    }
}

} // namespace vcl
