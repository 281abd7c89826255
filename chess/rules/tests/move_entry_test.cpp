/*
 * Plays moves through EnterMove and checks the global game state, the recorded notation and the
 * calls that reach the view and the shell. A call with a true third argument tries the move and
 * leaves state and notation alone; a real call plays it and appends one TZug to notation.Moves.
 * Castling rights travel along that list: a record takes over the rights of the one before it, the
 * first those of notation.Start, and removes what its own move forfeits. NewGame is tested at the
 * end, from a game already under way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/game_announce.h"
#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/new_game.h"
#include "rules/players.h"
#include "rules/turn_state.h"
#include "rules_testing/rules_fixture.h"

namespace rules {
namespace {

using testing::SetUpGame;
using testing::Snapshot;

class MoveEntryTest : public testing::RulesTest {};

TEST_F(MoveEntryTest, TestCallChangesNothingAndTheRealCallPlaysAndRecords) {
    const testing::TGameSnapshot before = Snapshot();
    EXPECT_TRUE(EnterMove(35, 55, true));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(notation.Moves.empty());

    EXPECT_TRUE(EnterMove(35, 55, false));
    EXPECT_EQ(GameBoard[55], Pawn);
    EXPECT_EQ(SideToMove, Black);
    EXPECT_EQ(HalfMoveCount, 1);
    ASSERT_EQ(notation.Moves.size(), 1u);
    const TZug& zug = notation.Moves[0];
    EXPECT_EQ(zug.Castling, CastleAll);
    EXPECT_EQ(zug.EnPassant, 45);
    // Side is the side to move after the move, so White's e2-e4 is recorded with Black. EnPassant
    // likewise describes the position reached, with e3, 45, open to capture.
    EXPECT_EQ(zug.Side, Black);
    EXPECT_EQ(zug.From, 35);
    EXPECT_EQ(zug.To, 55);
}

// The snapshot is compared once after all four calls, so a single refused call that left a trace
// would fail the test. 120 is tried as a test call, since the range check has to hold there as
// well.
TEST_F(MoveEntryTest, RefusesImpossibleMovesAndSquaresOffTheArray) {
    const testing::TGameSnapshot before = Snapshot();
    EXPECT_FALSE(EnterMove(35, 65, false)); // three squares
    EXPECT_FALSE(EnterMove(-1, 45, false));
    EXPECT_FALSE(EnterMove(35, 120, true));
    EXPECT_FALSE(EnterMove(85, 65, false)); // Black's pawn on White's turn
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(notation.Moves.empty());
}

TEST_F(MoveEntryTest, AMoveIntoCheckIsRefusedWithTheMessageAndTakenBack) {
    SetUpGame("4k3/4r3/8/8/8/8/4B3/4K3", White);
    view.Calls.clear();
    const testing::TGameSnapshot before = Snapshot();
    // The bishop on e2 shields its king from the rook on e7, so e2-d3 exposes e1. The move has to
    // be made before the check shows, hence the comparison with the snapshot. The message appears
    // even for a test call.
    EXPECT_FALSE(EnterMove(35, 44, true));
    EXPECT_EQ(Snapshot(), before);
    ASSERT_FALSE(view.Calls.empty());
    EXPECT_EQ(view.Calls[0], "ShowHudMessage White king at e1 is checked! 24 30 -1 0 0 8454143");
}

// A finished game takes no move, not even one its position allows, and says how it ended.
struct FinishedGameCase {
    const char* name;
    const char* placement; // White to move
    bool drawAgreed;
    const char* said;
};

// MoveEntryTest already brings in the gtest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add that base a second time.
class FinishedGameEntryTest : public MoveEntryTest, public ::testing::WithParamInterface<FinishedGameCase> {};

TEST_P(FinishedGameEntryTest, RefusesEveryMoveSayingHowTheGameEnded) {
    const FinishedGameCase& c = GetParam();
    SetUpGame(c.placement, White);
    testing::ResetPlayers("White", "Black");
    // An agreed draw cannot be read off the board and is set directly, while mate and stalemate
    // are found from the position.
    if (c.drawAgreed)
        AgreeDraw();
    else
        FindGameEnd();
    ASSERT_TRUE(GameOver);
    view.Calls.clear();
    const testing::TGameSnapshot before = Snapshot();
    // e2-e3, which the drawn position allows, and a move no position of the table allows.
    for (const bool testOnly : {true, false})
        EXPECT_FALSE(EnterMove(35, 45, testOnly));
    // h1-h2 fails in all three positions: the rook is blocked by its own pawn, h1 is empty in the
    // mate, and the queen on f2 covers h2 in the stalemate. The refusal must still name the end of
    // the game.
    EXPECT_FALSE(EnterMove(28, 38, false));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(notation.Moves.empty());
    ASSERT_FALSE(view.Calls.empty());
    EXPECT_TRUE(view.Calls[0].starts_with("ShowHudMessage " + std::string(c.said) + " 18 ")) << view.Calls[0];
    EXPECT_EQ(GameEndText(), c.said);
}

// The text has to match GameEndText exactly. An agreed draw is announced in the words of a
// repetition.
INSTANTIATE_TEST_SUITE_P(Ends, FinishedGameEntryTest,
                         ::testing::Values(FinishedGameCase{"AgreedDraw",
                                                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
                                                            true, "The game is over: a draw by repetition"},
                                           FinishedGameCase{"Mate", "4k3/8/8/8/8/8/5PPP/r5K1", false,
                                                            "The game is over: White is checkmate"},
                                           FinishedGameCase{"Stalemate", "5k2/8/8/8/8/8/5q2/7K", false,
                                                            "The game is over: a draw by stalemate"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveEntryTest, AMoveIntoCheckOnThe2DBoardLeavesItShowingTheGame) {
    SetUpGame("4k3/4r3/8/8/8/8/4B3/4K3", White);
    // A real call this time, because the refused move does reach the 2D board before it is taken
    // back.
    shell.View3D = false;
    shell.Calls.clear();
    EXPECT_FALSE(EnterMove(35, 44, false));
    const auto syncs = std::count_if(shell.Calls.begin(), shell.Calls.end(), [](const std::string& call) {
        return call.starts_with("SyncBoardViews");
    });
    EXPECT_EQ(syncs, 2) << "the move shown made, then the game again";
    ASSERT_FALSE(shell.Calls.empty());
    EXPECT_TRUE(shell.Calls.back().starts_with("SyncBoardViews"))
        << "nothing after it shows the refused move";
}

struct PromotionCase {
    const char* name;
    int32_t argument; // Promotion argument, -1 asks the dialog
    int32_t dialog;   // the dialog's answer
    int32_t expected; // piece on a8 afterwards
    bool asked;
    bool wrongPiece; // "Falsche Umwandlungsfigur"
};

class PromotionEntryTest : public testing::RulesTest, public ::testing::WithParamInterface<PromotionCase> {};

TEST_P(PromotionEntryTest, BecomesTheChosenPiece) {
    const PromotionCase& c = GetParam();
    testing::ScriptedPromotionChooser dialog(c.dialog);
    SetPromotionChooser(&dialog);
    SetUpGame("8/P3k3/8/8/8/8/8/4K3", White);
    shell.Calls.clear();
    EXPECT_TRUE(EnterMove(81, 91, true));
    EXPECT_TRUE(dialog.Asked.empty()); // a test call tries a queen without asking
    EXPECT_EQ(GameBoard[81], Pawn);

    // The first call must have left the pawn on a7, or this one would find nothing to promote.
    EXPECT_TRUE(EnterMove(81, 91, false, c.argument));
    EXPECT_EQ(GameBoard[91], c.expected);
    EXPECT_EQ(!dialog.Asked.empty(), c.asked);
    const auto message =
        std::find(shell.Calls.begin(), shell.Calls.end(), "ShowMessage Falsche Umwandlungsfigur");
    EXPECT_EQ(message != shell.Calls.end(), c.wrongPiece);
    ASSERT_EQ(notation.Moves.size(), 1u);
    EXPECT_EQ(notation.Moves[0].Promotion, c.expected);
    // LastBoardMove keeps the choice as it was given, while board and notation hold the piece
    // actually placed. For WrongPiece that is 7 against Queen, for DialogClosed 0 against Queen.
    EXPECT_EQ(LastBoardMove.Promotion, c.argument == -1 ? c.dialog : c.argument);
}

INSTANTIATE_TEST_SUITE_P(Choices, PromotionEntryTest,
                         ::testing::Values(PromotionCase{"DialogKnight", -1, Knight, Knight, true, false},
                                           PromotionCase{"DialogClosed", -1, 0, Queen, true, false},
                                           PromotionCase{"ArgumentRook", Rook, 0, Rook, false, false},
                                           PromotionCase{"ArgumentBishop", Bishop, 0, Bishop, false, false},
                                           PromotionCase{"WrongPiece", 7, 0, Queen, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveEntryTest, CastlingMovesTheRookInBothViewsAndClearsTheRights) {
    SetUpGame("r3k2r/8/8/8/8/8/8/R3K2R", White);
    view.Calls.clear();
    EXPECT_TRUE(EnterMove(25, 27, false));
    EXPECT_EQ(GameBoard[26], Rook);
    EXPECT_EQ(GameBoard[28], Empty);
    // The rook's animation, h1 to f1, has to be the last call to the view.
    EXPECT_EQ(view.Calls.back(), "AnimateMove3D 28-26 p0 x0 ep0 a0 true");
    ASSERT_EQ(notation.Moves.size(), 1u);
    EXPECT_EQ(notation.Moves[0].CastlingKind, 1);
    EXPECT_EQ(notation.Moves[0].Castling, CastleBlackShort | CastleBlackLong);
}

// Rights come from the notation and not from the pieces, so EnPassantCapture expects CastleAll
// although no rook is on the board. A move touching a corner costs the right tied to it, whether
// the rook leaves or is taken: h1xh8 removes both short rights.
TEST_F(MoveEntryTest, RecordsCastlingRightsEnPassantAndCheck) {
    struct {
        const char* name;
        const char* placement;
        int32_t side, enPassant, from, to;
        uint8_t castling;
        int8_t enPassantAfter;
        uint8_t victim;
        int8_t captured;
        uint8_t marks;
    } cases[] = {
        {"RookTakenOnH8", "r3k2r/8/8/8/8/8/8/R3K2R", White, 0, 28, 98,
         CastleAll & ~(CastleWhiteShort | CastleBlackShort), 0, 0, -Rook, ZugMarkCheck},
        {"BlackRookLeavesA8", "r3k2r/8/8/8/8/8/8/R3K2R", Black, 0, 91, 81, CastleAll & ~CastleBlackLong, 0, 0,
         0, 0},
        {"EnPassantCapture", "4k3/8/8/3pP3/8/8/8/4K3", White, 74, 65, 74, CastleAll, 0, 64, -Pawn, 0},
        {"Check", "4k3/8/8/8/8/8/8/R3K3", White, 0, 21, 91, CastleWhiteShort | CastleBlackShort, 0, 0, 0,
         ZugMarkCheck}, // a8 is a corner: its right goes too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpGame(c.placement, c.side, c.enPassant);
        // Without this the rights lost in one case would pass into the next, and the count of one
        // record would fail.
        notation.Moves.clear();
        ASSERT_TRUE(EnterMove(c.from, c.to, false));
        ASSERT_EQ(notation.Moves.size(), 1u);
        const TZug& zug = notation.Moves[0];
        EXPECT_EQ(zug.Castling, c.castling);
        EXPECT_EQ(zug.EnPassant, c.enPassantAfter);
        EXPECT_EQ(zug.EnPassantVictim, c.victim);
        EXPECT_EQ(zug.Captured, c.captured);
        EXPECT_EQ(zug.Marks, c.marks);
        // A victim of 0 means no en passant capture. Otherwise it is the taken pawn's square, 64
        // here, which differs from the target 74.
        if (c.victim != 0) {
            EXPECT_EQ(GameBoard[c.victim], Empty);
        }
    }
}

TEST_F(MoveEntryTest, RightsFollowTheNotationsCurrentMove) {
    // A set-up start without White's O-O-O: the first move keeps that right cleared.
    notation.Start.Castling = CastleWhiteShort | CastleBlackShort | CastleBlackLong;
    ASSERT_TRUE(EnterMove(35, 55, false));
    ASSERT_TRUE(EnterMove(98 - 11, 98 - 31, false)); // g7-g5
    EXPECT_EQ(notation.Moves[1].Castling, CastleWhiteShort | CastleBlackShort | CastleBlackLong);
}

TEST_F(MoveEntryTest, NewGameResetsTheGameAndTellsTheNeighbours) {
    LoadLocalPlayers({{{"A", true, false, 2, 5}, {"B", true, false, -1, 3}}});
    view.Figures = 2;
    clock.Seconds = 1234.0;
    // Moves the game away from its start, so that the board, side, counters and en passant square
    // checked below must really have been reset.
    ASSERT_TRUE(EnterMove(35, 55, false));
    view.Calls.clear();

    engines.Calls.clear();
    NewGame();
    EXPECT_EQ(GameBoard, StartPosition());
    EXPECT_EQ(SideToMove, White);
    EXPECT_EQ(HalfMoveCount, 0);
    EXPECT_EQ(SquareMoveCount[35], 0);
    EXPECT_EQ(SearchPly, 0);
    // Counted as a set-up of the start position counts it: the pieces but pawns and kings.
    EXPECT_EQ(PieceMaterial[0], 6500);
    EXPECT_EQ(MaterialBalance[0], 0);
    EXPECT_EQ(WhiteKingSquare, 25);
    EXPECT_EQ(BlackKingSquare, 95);
    EXPECT_EQ(EnPassantSquare[0], 0);
    EXPECT_EQ(engines.Calls, (std::vector<std::string>{"ClearLog"})) << "the game-start step tells them";
    TellEnginesNewGame();
    EXPECT_EQ(engines.Calls, (std::vector<std::string>{"ClearLog", "NewGame 2"}));
    EXPECT_EQ(notation.NewGames, 1);
    EXPECT_EQ(book.Opened, 1);
    EXPECT_NE(std::find(view.Calls.begin(), view.Calls.end(), "ResetClocks"), view.Calls.end());
    EXPECT_FALSE(GameStarted);
    EXPECT_EQ(view.Calls.front(), "SetPickMode 0");
    EXPECT_EQ(view.Calls.back(), "SetThinkingState false  0 -1");
    // With two figures in the view the numbers are 0 and 1, so finding 1 shows that the loop
    // reaches the last figure.
    EXPECT_NE(std::find(view.Calls.begin(), view.Calls.end(), "CaptureFigur 1"), view.Calls.end());
    EXPECT_NE(std::find(view.Calls.begin(), view.Calls.end(), "ResetFigurToStart 1"), view.Calls.end());
    EXPECT_EQ(shell.Calls.back(), "SetGameSaved false");
    // Puts back the global players that LoadLocalPlayers replaced at the top.
    testing::ResetPlayers();
}

} // namespace
} // namespace rules
