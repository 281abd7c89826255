// The engine log window's place: the spot it is given when that hides nothing, else one off
// the options panel's lists that hides the least of the panel's other controls.
#include "shell/engine_log_place.h"
#include "shell_testing/shell_3d_fixture.h"
#include "shell_testing/shell_fixture.h"

#include "engine/engine.h"
#include "game/board_terrain.h"

#include "rules_vcl/engine_log_window.h"

#include "vcl/forms.h"

namespace shell::testing {
namespace {

constexpr vcl::TSize LogSize{351, 285};

bool Covers(const vcl::TRect& A, const vcl::TRect& B) {
    vcl::TRect both;
    return vcl::IntersectRect(both, A, B);
}

vcl::TRect LogWindow() {
    return vcl::Bounds(rules::FCEngine->Left(), rules::FCEngine->Top(), rules::FCEngine->Width(),
                       rules::FCEngine->Height());
}

struct PlaceCase {
    const char* name;
    vcl::TRect area;
    vcl::TPoint preferred;
    std::vector<vcl::TRect> keep;
    std::vector<vcl::TRect> spare;
    vcl::TPoint expected;
    // Free after the kept rectangles, before the spare ones.
    std::vector<vcl::TRect> board = {};
};

class PlaceToolWindowTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceToolWindowTest, GivesTheExpectedCorner) {
    const PlaceCase& c = GetParam();
    const vcl::TPoint at = PlaceToolWindow(c.area, c.preferred, LogSize, {c.keep, c.board, c.spare});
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
                  {vcl::Rect(587, 272, 787, 688)},
                  {vcl::Rect(802, 280, 972, 304)},
                  {0, 400}},
        PlaceCase{"OffTheScreenItComesBackInside", vcl::Rect(0, 0, 800, 600), {0, 400}, {}, {}, {0, 315}},
        PlaceCase{"OverTheListsItMovesToTheNearestFreeSpotBesideThem",
                  vcl::Rect(0, 0, 1024, 768),
                  {0, 400},
                  {vcl::Rect(139, 116, 339, 532)},
                  {},
                  {339, 400}},
        PlaceCase{"BesideTheListsItMissesTheSwitchesWhereItCan",
                  vcl::Rect(0, 0, 1024, 768),
                  {0, 400},
                  {vcl::Rect(139, 116, 339, 532)},
                  {vcl::Rect(344, 132, 514, 480)},
                  {339, 480}},
        // Below the lists a start put it over a1 and b1: it goes where it hides no square.
        PlaceCase{"ClearOfTheListsItMovesOffTheBoardsSquares",
                  vcl::Rect(0, 0, 1280, 1024),
                  {0, 650},
                  {vcl::Rect(267, 260, 457, 650)},
                  {},
                  {457, 4},
                  {vcl::Rect(235, 289, 878, 761)}}),
    [](const auto& info) { return info.param.name; });

TEST(PlaceToolWindow, ANeighbourhoodWithNoFreeSpotCoversTheLeastOfTheKeptRectangle) {
    const vcl::TRect area = vcl::Rect(0, 0, 400, 300);
    const vcl::TRect keep = vcl::Rect(0, 0, 300, 300);
    const vcl::TPoint at = PlaceToolWindow(area, {0, 0}, {351, 285}, {{keep}});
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

// The 3D board's squares as the camera shows them: every one lies inside.
using EngineLogPlace3DTest = Shell3DTest;

TEST_F(EngineLogPlace3DTest, TheBoardOnTheScreenHoldsEverySquare) {
    form->SetBounds(0, 0, 1024, 768);
    form->Show();
    const std::optional<vcl::TRect> board = BoardOnScreen(*form);
    ASSERT_TRUE(board.has_value());
    for (int32_t file = 0; file < 8; ++file)
        for (int32_t rank = 0; rank < 8; ++rank) {
            vcl::TPoint centre;
            ASSERT_TRUE(game::BoardSquareOnScreen(*engine::Engine, rules::TPos{file, rank}, centre));
            EXPECT_TRUE(vcl::PtInRect(*board, form->pOut->ClientToScreen(centre))) << file << "," << rank;
        }
}

} // namespace
} // namespace shell::testing
