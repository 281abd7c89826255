// The window mode's rule for the main window's place: its frame inside the screen's work
// area, the window moved and shrunk only as far as that needs.
#include "shell/windowed_bounds.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

using vcl::Bounds;
using vcl::TRect;

struct FitCase {
    const char* name;
    TRect wanted; // the client area asked for
    TRect frame;  // the frame's widths: left, top, right, bottom
    TRect area;
    TRect client; // where the client area goes
};

constexpr TRect WholeScreen = Bounds(0, 0, 1280, 1024);
constexpr TRect TitleBarFrame{4, 24, 4, 4};
constexpr TRect Frameless{};

TEST(FitFramedWindow, PutsTheFrameInsideTheWorkArea) {
    const FitCase cases[] = {
        {"no frame, the whole screen", WholeScreen, Frameless, WholeScreen, WholeScreen},
        {"the screen's size framed", WholeScreen, TitleBarFrame, WholeScreen, Bounds(4, 24, 1272, 996)},
        {"a panel at the foot", WholeScreen, TitleBarFrame, Bounds(0, 0, 1280, 984),
         Bounds(4, 24, 1272, 956)},
        {"a panel at the top and one at the left", WholeScreen, TitleBarFrame, Bounds(60, 30, 1220, 994),
         Bounds(64, 54, 1212, 966)},
        {"a window that fits stays", Bounds(100, 100, 800, 600), TitleBarFrame, WholeScreen,
         Bounds(100, 100, 800, 600)},
        {"past the right and the foot it moves in", Bounds(1000, 900, 800, 600), TitleBarFrame, WholeScreen,
         Bounds(476, 420, 800, 600)},
        {"its title bar above the screen", Bounds(-50, 10, 800, 600), TitleBarFrame, WholeScreen,
         Bounds(4, 24, 800, 600)},
        {"too wide only", Bounds(0, 100, 2000, 300), TitleBarFrame, WholeScreen, Bounds(4, 100, 1272, 300)},
        {"frame touching the area's edges", Bounds(4, 24, 1272, 996), TitleBarFrame, WholeScreen,
         Bounds(4, 24, 1272, 996)},
        {"no size at all", Bounds(10, 40, 0, 0), TitleBarFrame, WholeScreen, Bounds(10, 40, 1, 1)},
        {"an area smaller than the frame", WholeScreen, TitleBarFrame, Bounds(0, 0, 6, 20),
         Bounds(4, 24, 1, 1)},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TRect client = FitFramedWindow(c.wanted, c.frame, c.area);
        EXPECT_EQ(client, c.client) << client.Left << "," << client.Top << " " << client.Width() << "x"
                                    << client.Height();
    }
}

} // namespace
} // namespace shell
