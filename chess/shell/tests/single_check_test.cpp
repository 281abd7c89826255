// A set-up whose one check no last move can have given (a pawn that never moved, a boxed-in
// rook) is a common casual one: every door that brings a position in takes it and shows it
// with the side in check to move, and says nothing.
#include "shell_testing/shell_fixture.h"

#include "rules/game_state.h"
#include "rules/players.h"
#include "rules_testing/board_fixtures.h"
#include "rules_vcl/brett.h"
#include "shell/net_handover.h"

namespace shell::testing {
namespace {

using ::testing::IsEmpty;

enum class Door { SetUp, PgnImport, PeerGameState };

struct SingleCheckCase {
    const char* name;
    Door door;
    const char* placement; // Black to move, in check
};

class SingleCheckTest : public ShellTest, public ::testing::WithParamInterface<SingleCheckCase> {
protected:
    void Enter(const SingleCheckCase& c) {
        const std::string fen = std::string(c.placement) + " b - - 0 1";
        const std::string pgn = "[SetUp \"1\"]\r\n[FEN \"" + fen + "\"]\r\n\r\n*";
        switch (c.door) {
        case Door::SetUp: {
            form->bSetPos->SetPressed(true);
            form->bSetPosClick(form->bSetPos);
            form->Brett2D->SetPosition(rules::testing::BoardFromPlacement(c.placement));
            form->btSchwarz->SetPressed(true);
            form->bSetPosOkClick(form->bSetPosOk);
            EXPECT_FALSE(SetupMode);
            break;
        }
        case Door::PgnImport:
            form->PGNPGNDblClick(form->PGN, pgn, 0);
            break;
        case Door::PeerGameState:
            NetHandover = {HandoverGameState, 0, 0, 0, pgn + "|1|-1|0|0|5|0|0|9", -1};
            form->ApplyNetHandover();
            break;
        }
    }
};

TEST_P(SingleCheckTest, IsTakenAndShown) {
    const SingleCheckCase& c = GetParam();
    CreateMainWindow();
    rules::SetComputerPlays(1, false);
    Enter(c);
    EXPECT_THAT(TakeQuestions(), IsEmpty());
    EXPECT_EQ(rules::GameBoard, rules::testing::BoardFromPlacement(c.placement));
    EXPECT_EQ(rules::TurnSide, rules::Black);
    std::string pgn;
    form->Notation->Record().GetPGNText(pgn);
    EXPECT_NE(pgn.find(c.placement), std::string::npos) << pgn;
}

INSTANTIATE_TEST_SUITE_P(
    Doors, SingleCheckTest,
    ::testing::Values(SingleCheckCase{"SetUpUnmovedPawn", Door::SetUp, "8/8/8/8/8/1k6/P7/4K3"},
                      SingleCheckCase{"SetUpBoxedInRook", Door::SetUp, "4k3/8/8/8/8/8/K7/3nRn2"},
                      SingleCheckCase{"PgnImportUnmovedPawn", Door::PgnImport, "8/8/8/8/8/1k6/P7/4K3"},
                      SingleCheckCase{"PeerGameStateUnmovedPawn", Door::PeerGameState,
                                      "8/8/8/8/8/1k6/P7/4K3"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace shell::testing
