/*
 * Drives the three ways a computer move reaches the game: ApplyComputerMove for the chosen entry,
 * ApplyEngineMove for move text and PlayBookMove for a book's offer. A test sets up a position,
 * supplies the move and then compares the shared GameBoard, the notation or a snapshot with what
 * it expects. Output is checked through view.Calls and shell.Calls, where calls are logged in
 * order as text with their arguments. Squares are indexes into a board ten wide: 21 is a1, 35 is
 * e2 and 98 is h8.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/computer_move.h"
#include "rules/game_announce.h"
#include "rules/game_state.h"
#include "rules/make_move.h"
#include "rules/move_entry.h"
#include "rules/move_request.h"
#include "rules/move_stack.h"
#include "rules/turn_state.h"
#include "rules_testing/rules_fixture.h"

namespace rules {
namespace {

using testing::GeneratedEntry;
using testing::ResetPlayers;
using testing::SetChosenMove;
using testing::SetUpGame;
using testing::Snapshot;

bool Has(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Returns calls.size() when no call starts with the prefix, so a missing call counts as later than
// every logged one. Comparing the result with size() tests for absence.
size_t IndexOf(const std::vector<std::string>& calls, const std::string& prefix) {
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].rfind(prefix, 0) == 0)
            return i;
    return calls.size();
}

class ComputerMoveTest : public testing::RulesTest {
protected:
    // The generated move From -> To as entry 0, as a search would leave it.
    void ChooseMove(int32_t from, int32_t to) {
        // A row number is valid only for the list it was looked up in, so the list is generated
        // afresh from the reset ply.
        ResetPly();
        GenerateMoves(1);
        const int32_t row = GeneratedEntry(from, to);
        // Keeps a negative row, a move that was not generated, from indexing Zugstapel. A failed
        // ASSERT returns from this helper only; the calling test runs on.
        ASSERT_GE(row, 0);
        SetChosenMove(Zugstapel[row]);
    }
};

TEST_F(ComputerMoveTest, PlaysEntryZeroOnTheGameTheNotationAndTheBoards) {
    ChooseMove(35, 55); // e2-e4
    ApplyComputerMove();
    EXPECT_EQ(GameBoard[55], Pawn);
    EXPECT_EQ(GameBoard[35], Empty);
    ASSERT_EQ(notation.Moves.size(), 1u);
    EXPECT_EQ(LastBoardMove.To, 55);
    EXPECT_TRUE(GameStarted);
    // ep45 is e3, the square that the double step from 35 to 55 passes over.
    EXPECT_TRUE(Has(view.Calls, "AnimateMove3D 35-55 p0 x0 ep45 a4 true"));
    EXPECT_TRUE(Has(view.Calls, "PlayMoveSound"));
    // The turn ends last, after the animation and the sound.
    EXPECT_EQ(view.Calls.back(), "EndTurn");
}

TEST_F(ComputerMoveTest, CastlingAnimatesTheRookBeforeTheKingAndRecordsItsKind) {
    // King to 27 (g1) is kind 1 and brings the rook from 28 to 26; king to 23 (c1) is kind 2 and
    // brings it from 21 to 24.
    struct {
        int32_t kingTo;
        uint8_t kind;
        const char* rookMove;
    } cases[] = {
        {27, 1, "AnimateMove3D 28-26 p0 x0 ep0 a4 false"},
        {23, 2, "AnimateMove3D 21-24 p0 x0 ep0 a4 false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kingTo);
        SetUpGame("4k3/8/8/8/8/8/8/R3K2R", White);
        // With both lists emptied, the single notation entry and the call positions checked below
        // belong to this case, not to the wing castled before.
        notation.Moves.clear();
        view.Calls.clear();
        ChooseMove(25, c.kingTo);
        ApplyComputerMove();
        ASSERT_EQ(notation.Moves.size(), 1u);
        EXPECT_EQ(notation.Moves[0].CastlingKind, c.kind);
        const size_t rook = IndexOf(view.Calls, c.rookMove);
        ASSERT_LT(rook, view.Calls.size());
        EXPECT_LT(rook, IndexOf(view.Calls, "AnimateMove3D 25-"));
    }
}

TEST_F(ComputerMoveTest, AMoveThatGivesCheckIsAnnounced) {
    SetUpGame("4k3/8/8/8/8/8/8/R3K3", White);
    // From a8 the rook looks along the empty b8, c8 and d8 to the king on e8.
    ChooseMove(21, 91); // Ra8+
    ApplyComputerMove();
    EXPECT_TRUE(Has(view.Calls, "ShowHudMessage Check 28 30 11 0 16777215 0")); // black text, White's glyph
    EXPECT_TRUE(Has(view.Calls, "PlayCheckSound"));
    // The check sound replaces the move sound; the two are not played together.
    EXPECT_FALSE(Has(view.Calls, "PlayMoveSound"));
}

TEST_F(ComputerMoveTest, ASuggestionIsShownAndTakenBack) {
    const testing::TGameSnapshot before = Snapshot();
    BeginMoveRequest(true, false); // a suggestion, not in check
    ChooseMove(22, 43);            // b1-c3
    ApplyComputerMove();
    // The first snapshot was taken before any move was generated, so the ply is put back before
    // the two are compared.
    ResetPly();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(notation.Moves.empty());
    EXPECT_FALSE(GameStarted);
    EXPECT_TRUE(Has(view.Calls, "ShowMove2D 22-43 p0 x0 ep0 a4 true"));
    EXPECT_TRUE(Has(view.Calls, "WaitRendering 2000"));
    EXPECT_TRUE(Has(view.Calls, "UndoMove3D 0 true"));
    EXPECT_FALSE(Has(view.Calls, "EndTurn"));
}

TEST_F(ComputerMoveTest, NothingIsPlayedWhileClosingOrWithoutAChoice) {
    const testing::TGameSnapshot before = Snapshot();
    ChooseMove(35, 55);
    shell.Closing = true;
    ApplyComputerMove();
    // Reopened so that the second call can be stopped by the empty choice alone.
    shell.Closing = false;
    SetChosenMove({});
    ApplyComputerMove();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(notation.Moves.empty());
    EXPECT_FALSE(Has(view.Calls, "EndTurn"));
}

TEST_F(ComputerMoveTest, GameOverAnnouncesMateOrDraw) {
    for (const auto& c : testing::BlackGameEnds) {
        SCOPED_TRACE(c.Placement);
        SetUpGame(c.Placement, Black);
        ResetPlayers("", "Schwarz");
        SetTurnSide(Black);
        shell.StopVisible = true;
        // Cleared after the setup, so that the expected calls can only come from ending the game
        // and applying the move.
        view.Calls.clear();
        shell.Calls.clear();
        SetGameOver(true);
        ApplyComputerMove();
        EXPECT_TRUE(Has(view.Calls, c.Announcement));
        EXPECT_TRUE(Has(shell.Calls, "StopComputerMatch"));
        EXPECT_TRUE(Has(shell.Calls, "StopClick"));
        EXPECT_TRUE(Has(shell.Calls, "SetNotationEnabled true"));
        EXPECT_FALSE(Has(view.Calls, "EndTurn"));
        EXPECT_TRUE(notation.Moves.empty());
    }
}

TEST_F(ComputerMoveTest, TheMatedKingDiesAndTheOtherCelebrates) {
    view.Figures = 3;
    view.FigurTypes = {5, 0, 5};
    view.FigurColours = {Black, Black, White};
    ResetPlayers("", std::string(60, 'n'));
    AnnounceMate(1);
    // The 60-letter name is cut to its first 54 letters.
    EXPECT_TRUE(Has(view.Calls, "ShowHudMessage " + std::string(54, 'n') + " 24 280 -1 0 0 8454143"));
    // Figures 0 and 2 share type 5 but differ in colour, and so get different animations, 4 and 7.
    // Figure 1 has type 0 and gets none.
    EXPECT_TRUE(Has(view.Calls, "PlayFigurAnimation 0 4 5"));
    EXPECT_TRUE(Has(view.Calls, "PlayFigurAnimation 2 7 5"));
    EXPECT_EQ(IndexOf(view.Calls, "PlayFigurAnimation 1"), view.Calls.size());
}

TEST_F(ComputerMoveTest, AnnounceCheckLooksAtTheSideThatDidNotMove) {
    // The rook on e1 attacks e8 along the open file, while nothing attacks the white king on f1.
    // Only the turn side differs between the two calls, so it alone decides which king is
    // examined.
    SetUpGame("4k3/8/8/8/8/8/8/4RK2", Black);
    SetTurnSide(White);
    EXPECT_TRUE(AnnounceCheck());
    EXPECT_TRUE(Has(view.Calls, "PlayCheckSound"));
    SetTurnSide(Black);
    EXPECT_FALSE(AnnounceCheck());
}

TEST_F(ComputerMoveTest, EngineMovesArePlayedOnlyWhenLegal) {
    // Letter case does not matter. Refused are a triple step, a king move onto its own pawn, text
    // that is too short, a fifth character that names no piece, and a square off the board.
    struct {
        const char* text;
        bool played;
    } cases[] = {
        {"e2e4", true}, {"E2E4", true},   {"e2e5", false}, {"e1e2", false},
        {"e2", false},  {"e2e4x", false}, {"z9e4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testing::ResetGameState();
        notation.Moves.clear();
        const testing::TGameSnapshot before = Snapshot();
        EXPECT_EQ(ApplyEngineMove(c.text), c.played);
        if (!c.played) {
            EXPECT_EQ(Snapshot(), before);
        }
        EXPECT_EQ(notation.Moves.size(), c.played ? 1u : 0u);
    }
}

TEST_F(ComputerMoveTest, EngineMovesThatPinOrPromote) {
    SetUpGame("4k3/P7/8/8/8/8/5r2/4K2R", White);
    // The rook on f2 attacks f1, which the king would cross; e1 itself is not attacked.
    EXPECT_FALSE(ApplyEngineMove("e1g1")); // castling across an attacked square
    EXPECT_FALSE(ApplyEngineMove("a7a8")); // a promotion needs its piece
    SetUpGame("4k3/P7/8/8/8/8/8/4K3", White);
    EXPECT_TRUE(ApplyEngineMove("a7a8n"));
    // The letter is lower case, yet the knight is White's and so positive: the side comes from the
    // pawn, not from the letter.
    EXPECT_EQ(GameBoard[91], Knight);
}

TEST_F(ComputerMoveTest, BookMovesCarryTheirEnPassantData) {
    // After the book's e7-e5 the white pawn on d5 takes en passant at once.
    SetUpGame("4k3/4p3/8/3P4/8/8/8/4K3", Black);
    shell.Book = true;
    book.Name = "A rather long opening name for the line";
    TSearchMove offer;
    offer.From = 85;
    offer.To = 65;
    // The offer is written in board squares and has to be converted before the book hands it out.
    MoveToBookSquares(offer);
    book.Offer = offer;
    SetTurnSide(Black);
    view.Calls.clear();
    EXPECT_TRUE(PlayBookMove(false));
    EXPECT_EQ(GameBoard[65], -Pawn);
    EXPECT_EQ(book.Follows, std::vector<bool>{true});
    // The name is cut to 20 characters. The log was cleared after the setup, so this must be the
    // first call of the book move itself.
    EXPECT_EQ(view.Calls.front(), "SetThinkingState true Opening Book: A rather long openin 0 4");
    // d5 takes on the empty e6 (75), midway between 85 and 65. The capture is possible only if the
    // book move left its en-passant square behind.
    EXPECT_TRUE(EnterMove(64, 75, true));
}

TEST_F(ComputerMoveTest, ARefusedBookMoveClosesTheBook) {
    shell.Book = true;
    shell.Debug = true;
    TSearchMove offer;
    offer.From = 35;
    // A triple step, which the rules refuse although it comes from the book.
    offer.To = 65; // e2-e5
    MoveToBookSquares(offer);
    book.Offer = offer;
    const testing::TGameSnapshot before = Snapshot();
    EXPECT_FALSE(PlayBookMove(true));
    EXPECT_EQ(book.Follows, std::vector<bool>{false});
    EXPECT_EQ(book.Closed, 1);
    EXPECT_TRUE(Has(shell.Calls, "ShowWarning Illegal move in Oplib"));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(PlayBookMove(true)); // the book stays closed
}

} // namespace
} // namespace rules
