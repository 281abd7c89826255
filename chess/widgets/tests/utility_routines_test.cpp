// Text, folder, rectangle, font and window routines.
#include "widgets/foundation/vesk_font_utils.h"
#include "widgets/foundation/vesk_rect_utils.h"
#include "widgets/foundation/vesk_text_utils.h"
#include "widgets/foundation/vesk_window_utils.h"

#include "os/paths.h"
#include "vcl/forms.h"
#include "vcl/gdi.h"
#include "vcl/system_metrics.h"
#include "vcl/window_functions.h"

#include <gtest/gtest.h>

using namespace widgets;
using vcl::TRect;

namespace {

TEST(TextRoutines, BlanksSeparatorsAndPositions) {
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    EXPECT_FALSE(IsBlank(" x "));
    EXPECT_EQ(TrimText("\t a b \r\n"), "a b");
    EXPECT_EQ(TrimText("   "), "");
    // The first separator splits the text, so the second "=" stays in the value. Without a
    // separator both routines return the whole text.
    EXPECT_EQ(TextBefore("key=value=x", '='), "key");
    EXPECT_EQ(TextBefore("novalue", '='), "novalue");
    EXPECT_EQ(TextAfter("key=value=x", '='), "value=x");
    EXPECT_EQ(TextAfter("novalue", '='), "novalue");
    // 290 characters follow the separator, and the result is cut to 255.
    const std::string longText = std::string(9, 'a') + "=" + std::string(290, 'b');
    EXPECT_EQ(TextAfter(longText, '='), std::string(255, 'b'));

    EXPECT_EQ(SubText("abcdef", 2, 3), "bcd");
    // Positions count from 1. A start of 0 is taken as 1, a count beyond the end is shortened, and
    // a start past the end gives empty text.
    EXPECT_EQ(SubText("abcdef", 0, 2), "ab");
    EXPECT_EQ(SubText("abcdef", 5, 10), "ef");
    EXPECT_EQ(SubText("abcdef", 7, 1), "");
    EXPECT_EQ(SubText("abcdef", 2, 0), "");
    std::string text = "abc";
    InsertSubText("XY", text, 2);
    EXPECT_EQ(text, "aXYbc");
    // Positions outside the text are moved to the nearest end: -3 inserts at the front and 99 at
    // the back.
    InsertSubText("<", text, -3);
    InsertSubText(">", text, 99);
    EXPECT_EQ(text, "<aXYbc>");
    // Empty text gives a null pointer and not a pointer to an empty string.
    EXPECT_EQ(TextPtrOrNil(""), nullptr);
    EXPECT_STREQ(TextPtrOrNil(text), "<aXYbc>");
    int32_t counter = 41;
    EXPECT_EQ(IncCounter(counter), 42);
    EXPECT_EQ(counter, 42);
}

TEST(TextRoutines, Backslashes) {
    // A backslash is added unless the text already ends in one, so empty and blank texts get one
    // as well. Removing takes off one at most: of two at the end, one stays.
    const struct {
        const char* path;
        const char* added;
        const char* removed;
    } cases[] = {
        {"", "\\", ""},
        {"   ", "   \\", "   "},
        {"C:\\Data", "C:\\Data\\", "C:\\Data"},
        {"C:\\Data\\", "C:\\Data\\", "C:\\Data"},
        {"a\\\\", "a\\\\", "a\\"},
    };
    for (const auto& c : cases) {
        // The quotes in the message make the empty and the blank path visible in a failure.
        EXPECT_EQ(AddBackslash(c.path), c.added) << '"' << c.path << '"';
        EXPECT_EQ(RemoveBackslash(c.path), c.removed) << '"' << c.path << '"';
    }
}

TEST(TextRoutines, PathPrefixFolders) {
    // The fixed prefix has no folder, so it stays empty even when a closing backslash is asked
    // for.
    EXPECT_EQ(PathPrefixFolder(ppFixed, true), "");
    EXPECT_EQ(PathPrefixFolder(ppSystem, false), "/usr/lib");
    // The separator is a backslash even behind a path with forward slashes.
    EXPECT_EQ(PathPrefixFolder(ppSystem, true), "/usr/lib\\");
    EXPECT_EQ(ApplicationPath(), os::ProgramFolder() + "\\");
    EXPECT_EQ(PathPrefixFolder(ppProgram, false), os::ProgramFolder());
    EXPECT_EQ(PathPrefixFolder(ppWindows, false), WindowsDirectory());
}

TEST(RectRoutines, TheNumbersOfTheLibrary) {
    const struct {
        const char* name;
        TRect rect;
        int32_t angle;
        TRect rotated;
    } rotations[] = {
        {"90 degrees swaps the sides", {0, 0, 100, 40}, 90, {0, 0, 40, 100}},
        {"180 degrees keeps the size", {10, 10, 110, 50}, 180, {0, 0, 100, 40}},
        {"45 degrees of a square", {0, 0, 100, 100}, 45, {0, 0, 142, 142}},
        {"0 degrees changes nothing", {5, 6, 7, 8}, 0, {5, 6, 7, 8}},
    };
    for (const auto& c : rotations) {
        // RotateRect changes its argument, so it works on a copy of the constant case. The result
        // is the enclosing size moved to the origin; at 45 degrees a side is 100 * (0.7071 +
        // 0.7071) = 141.4, rounded up to 142. Angle 0 leaves even the position alone.
        TRect r = c.rect;
        RotateRect(r, c.angle);
        EXPECT_EQ(r, c.rotated) << c.name;
    }

    TRect fitted;
    // The smaller scale wins: 50 / 200 = 0.25 gives 50 x 25, placed at the target's top left
    // corner. In the next case 30 * 100 / 90 = 33.3 is cut to 33.
    FitRect({0, 0, 200, 100}, vcl::Bounds(10, 10, 50, 50), fitted);
    EXPECT_EQ(fitted, (TRect{10, 10, 60, 35}));
    FitRect({0, 0, 30, 90}, vcl::Bounds(0, 0, 100, 100), fitted);
    EXPECT_EQ(fitted, (TRect{0, 0, 33, 100}));
    // Either side of the source may be a divisor, so zero width and zero height both throw.
    EXPECT_THROW(FitRect({5, 5, 5, 50}, vcl::Bounds(0, 0, 10, 10), fitted), vcl::EZeroDivide);
    EXPECT_THROW(FitRect({5, 5, 50, 5}, vcl::Bounds(0, 0, 10, 10), fitted), vcl::EZeroDivide);

    // Containment is strict: a rectangle does not lie inside one that shares its edges.
    EXPECT_FALSE(RectInRect({0, 0, 10, 10}, {0, 0, 10, 10}));
    EXPECT_TRUE(RectInRect({1, 1, 9, 9}, {0, 0, 10, 10}));
    EXPECT_FALSE(RectInRect({-1, 1, 9, 9}, {0, 0, 10, 10}));

    TRect edges{10, 10, 20, 20};
    // Each amount is added to its own edge, so the right one moves to 20 - 3 = 17. The size below
    // follows as 17 - 11 = 6 by 24 - 12 = 12.
    OffsetEdges(edges, 1, 2, -3, 4);
    EXPECT_EQ(edges, (TRect{11, 12, 17, 24}));
    int32_t w = 0;
    int32_t h = 0;
    RectSize(edges, w, h);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 12);

    const int32_t values[] = {3, -7, 12, 0};
    EXPECT_EQ(MaxOf(values), 12);
    EXPECT_EQ(MinOf(values), -7);
    const long double floats[] = {2.5L, -0.25L, 1.0L};
    EXPECT_EQ(MinOfFloats(floats), -0.25L);
    // There is no neutral answer for an empty list, so both kinds of routine throw.
    EXPECT_THROW(MaxOf({}), vcl::ERangeError);
    EXPECT_THROW(MinOfFloats({}), vcl::ERangeError);
}

TEST(FontRoutines, TrueTypeAndHeight) {
    vcl::TFont font;
    font.SetName("Arial");
    font.SetSize(20);
    EXPECT_TRUE(IsTrueTypeFont(&font));
    // Kept before the size changes, because the same font object is measured again at 8 points.
    const int32_t tall = FontTextHeight(&font);
    font.SetSize(8);
    EXPECT_GT(tall, FontTextHeight(&font));
    EXPECT_GT(FontTextHeight(&font), 0);
    font.SetName("MS Sans Serif");
    EXPECT_FALSE(IsTrueTypeFont(&font));
    EXPECT_FALSE(IsTrueTypeFont(nullptr));
    EXPECT_EQ(FontTextHeight(nullptr), 0);
    // The screen context keeps its own font.
    EXPECT_EQ(vcl::GetDC(0)->Font()->Name(), vcl::TFont().Name());

    vcl::HDC dc = vcl::GetDC(0);
    dc->Font()->SetName("Arial");
    EXPECT_TRUE(IsTrueTypeCanvas(dc));
    EXPECT_FALSE(IsTrueTypeCanvas(nullptr));
    // The font object carries "MS Sans Serif" by now, so the same context switches from a TrueType
    // face to one that is not.
    dc->Font()->Assign(&font);
    EXPECT_FALSE(IsTrueTypeCanvas(dc));
    vcl::TFont defaults;
    // The screen context is shared, so its font goes back to the defaults for the code that uses
    // it next.
    dc->Font()->Assign(&defaults);
}

TEST(PlaceWindow, StaysInsideTheAreaAndTheScreen) {
    const TRect screen = ScreenRect();
    ASSERT_GT(screen.Width(), 300);
    TRect workArea = screen;
    // Makes the work area 30 pixels shorter than the screen, so a placement that took the height
    // from the screen would miss the expected position.
    workArea.Bottom -= 30;
    vcl::TForm form(nullptr);
    // The form starts at 5, 5, so the cases that expect a zero coordinate show that the window was
    // moved.
    form.SetBounds(5, 5, 200, 100);

    const struct {
        TVeskDlgPosition position;
        vcl::TPoint at;
    } cases[] = {
        {bpBottomRight, {screen.Right - 200, workArea.Bottom - 100}},
        {bpCenter, {(screen.Width() - 200) / 2, (workArea.Height() - 100) / 2}},
        {bpTopCenter, {(screen.Width() - 200) / 2, 0}},
        {bpCustom, {0, 0}},
    };
    for (const auto& c : cases) {
        PlaceWindow(form.Handle(), workArea, c.position);
        EXPECT_EQ(form.BoundsRect(), vcl::Bounds(c.at.X, c.at.Y, 200, 100)) << c.position;
    }

    // Pushed back onto the screen from below and the right; the top-left corner wins for a
    // window larger than the screen.
    PlaceWindow(form.Handle(), vcl::Bounds(screen.Right - 50, screen.Bottom - 20, 300, 300), bpTopLeft);
    // The requested corner would leave 50 by 20 pixels visible, so the window is moved until its
    // right and bottom edges meet the screen's.
    EXPECT_EQ(form.BoundsRect(), vcl::Bounds(screen.Right - 200, screen.Bottom - 100, 200, 100));
    // Aligned at the bottom right, this window would start at -100, -100; the corner must end at
    // 0, 0 so that the caption stays in reach.
    form.SetBounds(0, 0, screen.Width() + 100, screen.Height() + 100);
    PlaceWindow(form.Handle(), screen, bpBottomRight);
    EXPECT_EQ(form.BoundsRect().TopLeft(), (vcl::TPoint{0, 0}));
}

TEST(CaptionGeometry, CaptionAndTextAreasOfSeveralStyles) {
    const struct {
        const char* name;
        vcl::TFormBorderStyle border;
        int32_t width;
        bool shown;
        bool newStyle;
        // The flags go in and out through one variable: the caller's bits stay and the routine
        // adds what it finds. With cfTextEnd the caption area becomes the text area of the plain
        // case, 25 to 339, and the text starts 2 pixels further in at 27.
        uint16_t flagsIn;
        TRect caption;
        TRect text;
        uint16_t flagsOut;
    } cases[] = {
        {"sizeable",
         vcl::TFormBorderStyle::bsSizeable,
         400,
         true,
         true,
         0,
         {4, 4, 396, 22},
         {25, 4, 339, 22},
         cfSystemIcon},
        {"sizeable, text end and no icon",
         vcl::TFormBorderStyle::bsSizeable,
         400,
         true,
         true,
         cfTextEnd | cfNoIcon,
         {25, 4, 339, 22},
         {27, 4, 339, 22},
         cfTextEnd | cfNoIcon | cfSystemIcon},
        {"dialog", vcl::TFormBorderStyle::bsDialog, 300, true, true, 0, {3, 3, 297, 21}, {5, 3, 276, 21}, 0},
        {"tool window",
         vcl::TFormBorderStyle::bsToolWindow,
         200,
         true,
         true,
         0,
         {3, 3, 197, 18},
         {7, 6, 180, 18},
         cfSmallCaption},
        {"hidden: the bar before the frame",
         vcl::TFormBorderStyle::bsSizeable,
         400,
         false,
         true,
         0,
         {4, 4, 396, 22},
         {0, 0, 400, 22},
         0},
        {"old frames",
         vcl::TFormBorderStyle::bsSizeable,
         400,
         true,
         false,
         0,
         {24, 4, 396, 21},
         {26, 4, 358, 21},
         cfSystemIcon},
    };
    for (const auto& c : cases) {
        vcl::TForm form(nullptr);
        form.SetBorderStyle(c.border);
        form.SetBounds(0, 0, c.width, 150);
        // The hidden case skips this and expects a text area that starts at 0, 0 and spans the
        // full width of 400, while its caption area equals that of the shown form.
        if (c.shown)
            form.Show();
        // A switch for the whole program, so it is set just around the measured call and put back
        // before the checks.
        vcl::NewStyleControls = c.newStyle;
        TRect caption;
        TRect text;
        uint16_t flags = c.flagsIn;
        CaptionGeometry(form.Handle(), caption, text, flags);
        vcl::NewStyleControls = true;
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(flags, c.flagsOut) << c.name;
    }
}

TEST(DialogArea, ScreenAndMissingForms) {
    TRect area;
    DialogAreaRect(brScreen, area);
    EXPECT_EQ(area, ScreenRect());
    DialogAreaRect(brActiveWindow, area); // no active form offscreen
    EXPECT_EQ(area, ScreenRect());
    DialogAreaRect(brScreenWorkArea, area);
    // The work area is compared with the screen object's own figure, because its size depends on
    // the desktop the test runs on.
    EXPECT_EQ(area, vcl::Screen->WorkAreaRect());
}

} // namespace
