// "Windowed" gives the main window another border on the window it has: the computer's reply
// still arrives on the 2D board, and the side panel's controls follow every
// change of the window's size.
#include "shell_testing/shell_fixture.h"

#include "game/game_state.h"
#include "rules/game_state.h"
#include "rules/turn_state.h"
#include "rules_vcl_testing/message_pump.h"
#include "shell/init_graphics.h"

namespace shell::testing {
namespace {

// When "Windowed" changes: before the graphics start (the saved setting), or by the
// switch in the options once White has moved, while the computer thinks.
enum class Switched { AtStartUp, WhileThinking };

struct WindowedCase {
    const char* name;
    bool startWindowed; // the saved setting
    Switched when;
};

class WindowedReplyTest : public ShellTest, public ::testing::WithParamInterface<WindowedCase> {};

TEST_P(WindowedReplyTest, TheComputerAnswersWhiteOnThe2DBoard) {
    const WindowedCase& c = GetParam();
    CreateMainWindow();
    const vcl::HWND created = form->Handle();
    form->btWindowed->SetPressed(c.startWindowed);
    ASSERT_TRUE(InitGraphics());
    ASSERT_FALSE(game::Mode3D);

    rules::TZug e4;
    e4.From = 35;
    e4.To = 55;
    form->Brett2D->SetMove(e4);
    bool legal = false;
    form->Board2DMoveTry(form->Brett2D, legal);
    ASSERT_TRUE(legal);
    const rules::TSchachbrett afterE4 = rules::GameBoard;
    if (c.when == Switched::WhileThinking) {
        form->RunFrame(); // the turn goes to Black, whose search starts
        ASSERT_TRUE(game::IsComputerThinking());
        form->btWindowed->SetPressed(!form->btWindowed->Pressed());
        form->btWindowedClick(form->btWindowed);
    }

    EXPECT_TRUE(rules::testing::PumpUntil([&] {
        form->RunFrame();
        return rules::GameBoard != afterE4 && !game::MoveMade && rules::TurnSide == rules::White;
    })) << "Black never answered";
    EXPECT_FALSE(game::IsComputerThinking());
    EXPECT_EQ(form->Handle(), created) << "the new border changed the window the program has";
}

INSTANTIATE_TEST_SUITE_P(Switches, WindowedReplyTest,
                         ::testing::Values(WindowedCase{"SavedOn", true, Switched::AtStartUp},
                                           WindowedCase{"OnWhileThinking", false, Switched::WhileThinking},
                                           WindowedCase{"OffWhileThinking", true, Switched::WhileThinking}),
                         [](const auto& info) { return info.param.name; });

// Smaller and larger than the screen, and back: Exit stays at the side panel's foot with
// the version above it, and the set-up panel fills the side panel.
TEST_F(ShellTest, TheSidePanelsControlsFollowEveryResize) {
    CreateMainWindow();
    ASSERT_TRUE(InitGraphics());
    form->btWindowed->SetPressed(true);
    form->ApplyWindowMode();
    for (const auto& [width, height] : {std::pair{800, 600}, {1200, 950}, {1024, 768}}) {
        form->SetBounds(0, 0, width, height);
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        ASSERT_EQ(form->pControl->Height(), form->ClientHeight()) << size;
        EXPECT_EQ(form->bExit->Top() + form->bExit->Height(), form->pControl->Height() - 8) << size;
        EXPECT_EQ(form->lbVersion->Top(), form->bExit->Top() - 18) << size;
        EXPECT_EQ(form->pSetFigures->Height(), form->pControl->Height() - 18) << size;
    }
}

} // namespace
} // namespace shell::testing
