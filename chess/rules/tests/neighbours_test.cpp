/*
 * Plugs test doubles into the replaceable neighbours of the rules code and checks that calls made
 * through Neighbours() reach them in order, then that a null pointer brings the defaults back.
 */
#include <gtest/gtest.h>

#include "rules/neighbours.h"
#include "rules_testing/fake_neighbours.h"

namespace rules {
namespace {

TEST(Neighbours, PluggedInNeighbourReceivesCallsAndNullRestoresTheDefault) {
    testing::RecordingGameView view;
    testing::ScriptedPromotionChooser chooser(-Rook);
    SetGameView(&view);
    SetPromotionChooser(&chooser);
    Neighbours().GameView->CaptureFigur(7);
    Neighbours().GameView->SetPickMode(0);
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"CaptureFigur 7", "SetPickMode 0"}));
    EXPECT_EQ(Neighbours().Promotion->WandleUm(Black), -Rook);
    EXPECT_EQ(chooser.Asked, std::vector<int32_t>{Black});

    // Both doubles are locals registered by address, so they have to be unplugged before the test
    // returns, or Neighbours() would be left with pointers to dead objects.
    SetGameView(nullptr);
    SetPromotionChooser(nullptr);
    EXPECT_NE(Neighbours().GameView, &view);
    Neighbours().GameView->CaptureFigur(3); // the default does nothing
    EXPECT_EQ(view.Calls.size(), 2u);
    EXPECT_EQ(Neighbours().Promotion->WandleUm(White), 0);
}

} // namespace
} // namespace rules
