// The engine log window's place: the spot it is given when that hides nothing, else one off
// the options panel's lists that hides the least of the panel's other controls.
#include "shell/engine_log_place.h"
#include "shell_testing/shell_fixture.h"

#include "rules_vcl/engine_log_window.h"

#include "vcl/forms.h"

namespace shell::testing {
namespace {

constexpr vcl::TSize LogSize{351, 285};

bool Covers(const vcl::TRect& A, const vcl::TRect& B) {
    vcl::TRect both;
    return vcl::IntersectRect(both, A, B);
}

struct PlaceCase {
    const char* name;
    vcl::TRect area;
    vcl::TPoint preferred;
    vcl::TRect keep;
    std::vector<vcl::TRect> spare;
    vcl::TPoint expected;
};

class PlaceToolWindowTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceToolWindowTest, GivesTheExpectedCorner) {
    const PlaceCase& c = GetParam();
    const vcl::TPoint at = PlaceToolWindow(c.area, c.preferred, LogSize, c.keep, c.spare);
    EXPECT_EQ(at.X, c.expected.X);
    EXPECT_EQ(at.Y, c.expected.Y);
}

// A panel of 600 x 520 centred left of a side panel of 166: on a large screen it lies clear of
// the window's first place; on 1024 x 768 that place covers its lists.
INSTANTIATE_TEST_SUITE_P(
    Places, PlaceToolWindowTest,
    ::testing::Values(
        PlaceCase{"ClearOfThePanelItKeepsItsPlace",
                  vcl::Rect(0, 0, 1920, 1080),
                  {0, 400},
                  vcl::Rect(587, 272, 787, 688),
                  {vcl::Rect(802, 280, 972, 304)},
                  {0, 400}},
        PlaceCase{"OffTheScreenItComesBackInside", vcl::Rect(0, 0, 800, 600), {0, 400}, {}, {}, {0, 315}},
        PlaceCase{"OverTheListsItMovesToTheNearestFreeSpotBesideThem",
                  vcl::Rect(0, 0, 1024, 768),
                  {0, 400},
                  vcl::Rect(139, 116, 339, 532),
                  {},
                  {339, 400}},
        PlaceCase{"BesideTheListsItMissesTheSwitchesWhereItCan",
                  vcl::Rect(0, 0, 1024, 768),
                  {0, 400},
                  vcl::Rect(139, 116, 339, 532),
                  {vcl::Rect(344, 132, 514, 480)},
                  {339, 480}}),
    [](const auto& info) { return info.param.name; });

TEST(PlaceToolWindow, ANeighbourhoodWithNoFreeSpotCoversTheLeastOfTheKeptRectangle) {
    const vcl::TRect area = vcl::Rect(0, 0, 400, 300);
    const vcl::TRect keep = vcl::Rect(0, 0, 300, 300);
    const vcl::TPoint at = PlaceToolWindow(area, {0, 0}, {351, 285}, keep, {});
    EXPECT_EQ(at.X, 49) << "as far right as the area lets it";
    EXPECT_EQ(at.Y, 0);
}

// The real panel: the log window, shown from the panel's switch or before the panel opens,
// leaves the lists free.
class EngineLogPlaceTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        CreateMainWindow();
    }
    void TearDown() override {
        rules::FreeEngineLogWindow();
        ShellTest::TearDown();
    }
    vcl::TRect LogWindow() const {
        return vcl::Bounds(rules::FCEngine->Left(), rules::FCEngine->Top(), rules::FCEngine->Width(),
                           rules::FCEngine->Height());
    }
};

TEST_F(EngineLogPlaceTest, ShownFromThePanelItLeavesTheListsFree) {
    form->SyncOptionsPanel();
    ClickWithMouse(*form->btStatistik);
    ASSERT_NE(rules::FCEngine, nullptr);
    ASSERT_TRUE(rules::FCEngine->Visible());
    EXPECT_FALSE(Covers(LogWindow(), OptionsListsOnScreen(*form)));
    const vcl::TRect screen = vcl::Screen->WorkAreaRect();
    const vcl::TRect log = LogWindow();
    EXPECT_TRUE(log.Left >= screen.Left && log.Top >= screen.Top && log.Right <= screen.Right &&
                log.Bottom <= screen.Bottom)
        << "on the screen";
}

TEST_F(EngineLogPlaceTest, OverTheListsWhenThePanelOpensItMovesOff) {
    form->btStatistik->SetPressed(true);
    rules::UpdateEngineLogWindow();
    ASSERT_TRUE(rules::FCEngine->Visible());
    const vcl::TRect lists = OptionsListsOnScreen(*form);
    rules::FCEngine->SetBounds(lists.Left, lists.Top, rules::FCEngine->Width(), rules::FCEngine->Height());
    form->SyncOptionsPanel();
    EXPECT_FALSE(Covers(LogWindow(), lists));
}

} // namespace
} // namespace shell::testing
