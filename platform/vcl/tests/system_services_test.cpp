// Rounding, system metrics, device capabilities, key states, text metrics, window
// queries and placement, and the theme calls that fail.
#include "vcl_testing/control_fixtures.h"

#include "vcl/bitmap.h"
#include "vcl/gdi.h"
#include "vcl/keyboard_state.h"
#include "vcl/rounding.h"
#include "vcl/system_metrics.h"
#include "vcl/ux_theme.h"
#include "vcl/virtual_keys.h"
#include "vcl/window_functions.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

// Exact halves go to the even neighbour, so 0.5 and 2.5 go down while 1.5 and 3.5 go up, and
// negative values mirror this. All other values go to the nearest integer.
TEST(Round, HalvesGoToTheEvenNeighbour) {
    // The last entry is still an exact half as a double, and its result is too large for 32 bits,
    // so the int64_t return value is covered too.
    const struct {
        double value;
        int64_t rounded;
    } cases[] = {{0.5, 0},    {1.5, 2},       {2.5, 2},         {3.5, 4},
                 {-0.5, 0},   {-2.5, -2},     {-3.5, -4},       {2.4999, 2},
                 {2.5001, 3}, {70.71067, 71}, {-70.71067, -71}, {1e10 + 0.5, 10000000000}};
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.value), c.rounded) << c.value;
}

// Sizes of window parts are fixed numbers whatever the platform, while the screen size must agree
// with Screen. An index the table doesn't know gives 0.
TEST(SystemMetrics, ClassicTableAndScreen) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSIZE), 18);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    EXPECT_EQ(GetSystemMetrics(SM_CYSMCAPTION), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
    EXPECT_EQ(GetSystemMetrics(9999), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), Screen->Width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), Screen->Height());
}

TEST(DeviceCaps, ScreenAndBitmapContexts) {
    HDC screen = GetDC(0);
    // The depth of the screen depends on the platform, so only a lower bound is checked; the 96
    // dots per inch are fixed.
    EXPECT_GE(GetDeviceCaps(screen, BITSPIXEL), 16);
    EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), Screen->Width());
    ReleaseDC(0, screen);

    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    bitmap.SetSize(7, 5);
    // A bitmap's canvas serves as a device context too and answers for the bitmap: its own 24 bits
    // and its width of 7, not the screen's values. A null context gives 0.
    EXPECT_EQ(GetDeviceCaps(bitmap.Canvas(), BITSPIXEL), 24);
    EXPECT_EQ(GetDeviceCaps(bitmap.Canvas(), HORZRES), 7);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
}

TEST(KeyState, LockKeysAnswerTheirToggleInBitOne) {
    // Replaces the lookup of lock keys with one in which only Caps Lock is on. The toggle is the
    // lowest bit, so the answer is exactly 1, and 'A' isn't a lock key and stays 0.
    SetLockKeySource([](int key) { return key == VK_CAPITAL; });
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
    EXPECT_EQ(GetKeyState(VK_NUMLOCK), 0);
    EXPECT_EQ(GetKeyState(VK_SCROLL), 0);
    EXPECT_EQ(GetKeyState('A'), 0);
    // Takes the replacement out again, since it is global and would reach later tests. After that
    // Num Lock may be 0 or 1 but not negative, which would mean held down.
    SetLockKeySource(nullptr);
    // The offscreen platform has no keyboard lights and no held modifiers.
    EXPECT_GE(GetKeyState(VK_NUMLOCK), 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

TEST(TextMetrics, TrueTypeBitFollowsTheFace) {
    HDC dc = GetDC(0);
    TTextMetric metric;
    dc->Font()->SetName("Arial");
    ASSERT_TRUE(GetTextMetrics(dc, metric));
    EXPECT_TRUE(metric.tmPitchAndFamily & TMPF_TRUETYPE);
    // This bit works against its name: it is set for a face of variable pitch.
    EXPECT_TRUE(metric.tmPitchAndFamily & TMPF_FIXED_PITCH); // variable pitch
    dc->Font()->SetName("MS Sans Serif");
    ASSERT_TRUE(GetTextMetrics(dc, metric));
    EXPECT_FALSE(metric.tmPitchAndFamily & TMPF_TRUETYPE);
    dc->Font()->SetName("Arial");
    ReleaseDC(0, dc);
}

TEST(WindowStyles, FormsAnswerTheStylesOfTheirBorder) {
    TForm form(nullptr);
    form.SetBorderStyle(TFormBorderStyle::bsSizeable);
    // GetWindowLong returns a signed value; the cast lets it be compared with the unsigned style
    // flags. Asking for the handle creates the window but doesn't show it, so WS_VISIBLE is still
    // missing.
    const uint32_t sizeable = static_cast<uint32_t>(GetWindowLong(form.Handle(), GWL_STYLE));
    EXPECT_TRUE(sizeable & WS_THICKFRAME);
    EXPECT_TRUE(sizeable & WS_SYSMENU);
    // Compares the whole mask, as a plain non-zero test would pass with just one of the two boxes.
    EXPECT_EQ(sizeable & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX), WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    EXPECT_FALSE(sizeable & WS_VISIBLE);

    form.SetBorderStyle(TFormBorderStyle::bsDialog);
    // The handle is asked for again after each change of border rather than kept, so the check
    // also holds if the form makes a new window.
    EXPECT_FALSE(GetWindowLong(form.Handle(), GWL_STYLE) & WS_THICKFRAME);
    EXPECT_TRUE(GetWindowLong(form.Handle(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
    form.SetBorderStyle(TFormBorderStyle::bsToolWindow);
    EXPECT_TRUE(GetWindowLong(form.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

    form.Show();
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_TRUE(GetWindowLong(form.Handle(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_FALSE(IsIconic(form.Handle()));
    form.SetWindowState(TWindowState::wsMinimized);
    EXPECT_TRUE(IsIconic(form.Handle()));
    EXPECT_TRUE(static_cast<uint32_t>(GetWindowLong(form.Handle(), GWL_STYLE)) & WS_MINIMIZE);
}

TEST(WindowPlacement, RectsAndMovesWithoutResizing) {
    TForm form(nullptr);
    form.SetBounds(100, 50, 300, 200);
    Pane child(&form, &form, Rect(10, 20, 60, 50), clRed);
    TRect r;
    ASSERT_TRUE(GetWindowRect(form.Handle(), r));
    EXPECT_EQ(r, Bounds(100, 50, 300, 200));
    ASSERT_TRUE(GetWindowRect(child.Handle(), r));
    // A window's rectangle is in screen coordinates, so the child's corner is converted through
    // its parent. The edges 10 to 60 and 20 to 50 give the size 50 by 30.
    const TPoint origin = form.ClientToScreen(Point(10, 20));
    EXPECT_EQ(r, Bounds(origin.X, origin.Y, 50, 30));

    // SWP_NOSIZE makes the call ignore the 1 by 1 it is given, so the form moves and stays 300 by
    // 200.
    EXPECT_TRUE(
        SetWindowPos(form.Handle(), HWND_TOP, 7, 9, 1, 1, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(form.BoundsRect(), Bounds(7, 9, 300, 200));
    // The other way round: the zeros are ignored, and the child keeps its place at (10, 20) in the
    // form while its size changes.
    EXPECT_TRUE(SetWindowPos(child.Handle(), HWND_TOP, 0, 0, 20, 10, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(child.BoundsRect(), Bounds(10, 20, 20, 10));
}

TEST(WindowFunctions, UnknownHandlesAnswerNothing) {
    const HWND unknown = 0xDEAD;
    TRect r{1, 2, 3, 4};
    EXPECT_EQ(GetWindowLong(unknown, GWL_STYLE), 0);
    EXPECT_FALSE(GetWindowRect(unknown, r));
    // A failed query clears the rectangle, which is why it starts out with values other than zero.
    EXPECT_EQ(r, TRect{});
    EXPECT_FALSE(IsWindowVisible(unknown));
    EXPECT_FALSE(IsIconic(unknown));
    EXPECT_FALSE(SetWindowPos(unknown, HWND_TOP, 1, 1, 1, 1, 0));
}

TEST(ThemeCalls, FailWithoutThemes) {
    // Without themes there is no handle to get, and the calls below pass 0 in its place and report
    // E_HANDLE.
    EXPECT_EQ(OpenThemeData(0, "BUTTON"), 0);
    TRect r{0, 0, 10, 10};
    EXPECT_EQ(DrawThemeBackground(0, GetDC(0), 1, 1, r, nullptr), E_HANDLE);
    // Starts non-zero to show that the failing call sets the colour to 0.
    COLORREF colour = 0x123456;
    EXPECT_EQ(GetThemeColor(0, 1, 1, 3803, colour), E_HANDLE);
    EXPECT_EQ(colour, 0u);
}

} // namespace
