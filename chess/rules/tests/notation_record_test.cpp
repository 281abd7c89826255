#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rules/game_announce.h"
#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/notation_record.h"
#include "rules/position_edit.h"
#include "rules/turn_state.h"
#include "rules_testing/rules_fixture.h"

namespace rules {
namespace {

// The record plugged into the game, so moves reach it exactly as the game hands them on.
class NotationRecordTest : public testing::RulesTest {
protected:
    TNotationRecord record;
    int32_t repetitions = 0;
    int32_t fiftyMoves = 0;

    void SetUp() override {
        RulesTest::SetUp();
        SetNotationLink(&record);
        record.On3Repetition = [this] { ++repetitions; };
        record.On50MovesRule = [this] { ++fiftyMoves; };
    }
    void Play(std::initializer_list<std::pair<int32_t, int32_t>> moves) {
        for (const auto& [from, to] : moves)
            ASSERT_TRUE(EnterMove(from, to, false)) << from << "-" << to;
    }
    std::vector<int32_t> MainLineTargets() const {
        std::vector<int32_t> targets;
        for (TBaum* n = record.RootLine ? record.RootLine->First : nullptr; n; n = n->Next)
            targets.push_back(n->Zug.To);
        return targets;
    }
};

TEST_F(NotationRecordTest, AddMoveGrowsTheMainLineAndCutsWhatFollowsTheCurrentMove) {
    TZug zug;
    EXPECT_FALSE(record.GetCurrentMove(zug));
    Play({{35, 55}});
    ASSERT_NE(record.RootLine, nullptr);
    EXPECT_EQ(record.RootLine->First->Prev, nullptr);
    EXPECT_EQ(record.CurrentNode, record.RootLine->First);
    Play({{85, 65}, {27, 46}});
    EXPECT_EQ(MainLineTargets(), (std::vector<int32_t>{55, 65, 46}));

    // Back to the move 1...e5 and a different move from there.
    record.CurrentNode = record.RootLine->First->Next;
    record.AddMove(record.RootLine->First->Next->Next->Zug);
    EXPECT_EQ(MainLineTargets(), (std::vector<int32_t>{55, 65, 46}));
    EXPECT_EQ(record.CurrentNode->Next, nullptr);

    // At the start position a new move replaces the whole game.
    record.CurrentNode = nullptr;
    record.CurrentBoard = StartPosition();
    TZug d4;
    d4.Castling = CastleAll;
    d4.Side = Black;
    d4.From = 34;
    d4.To = 54;
    record.AddMove(d4);
    EXPECT_EQ(MainLineTargets(), std::vector<int32_t>{54});
    ASSERT_TRUE(record.GetCurrentMove(zug));
    EXPECT_EQ(zug.To, 54);
}

TEST_F(NotationRecordTest, MarksDisambiguationAndCheck) {
    struct {
        const char* name;
        const char* placement;
        int32_t from, to;
        uint8_t marks;
    } cases[] = {
        {"KnightsOnB1AndF3", "4k3/8/8/8/8/5N2/8/1N2K3", 22, 34, ZugMarkFile},
        {"RooksOnA1AndA5", "4k3/8/8/R7/8/8/8/R3K3", 21, 41, ZugMarkRank},
        {"ThreeQueens", "4k3/8/8/8/Q2Q4/8/8/Q3K3", 51, 24, ZugMarkFile | ZugMarkRank},
        {"CheckWithoutMate", "4k3/8/8/8/8/8/8/R3K3", 21, 91, ZugMarkCheck},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::SetUpGame(c.placement, White);
        TZug start;
        start.Side = White;
        record.SetStartPosition(GameBoard, start, 1);
        ASSERT_TRUE(EnterMove(c.from, c.to, false));
        ASSERT_NE(record.CurrentNode, nullptr);
        EXPECT_EQ(record.CurrentNode->Zug.Marks, c.marks);
    }
}

TEST_F(NotationRecordTest, ThreefoldRepetitionCountsTheStartPosition) {
    Play({{27, 46}, {97, 76}, {46, 27}, {76, 97}, {27, 46}, {97, 76}, {46, 27}});
    EXPECT_EQ(repetitions, 0);
    Play({{76, 97}});
    EXPECT_EQ(repetitions, 1);
}

TEST_F(NotationRecordTest, APawnMoveEndsTheRepetitionLookBack) {
    Play({{27, 46},
          {97, 76},
          {46, 27},
          {76, 97},
          {35, 45},
          {97, 76},
          {27, 46},
          {76, 97},
          {46, 27},
          {97, 76},
          {27, 46},
          {76, 97}});
    EXPECT_EQ(repetitions, 0);
}

TEST_F(NotationRecordTest, FiftyMoveRuleFiresOnTheHundredthQuietPly) {
    // A rook walks a snake over the first ranks, never twice on one square, while the
    // black king steps between h8 and g8: 100 quiet plies without a repeated position.
    TZug start;
    start.Side = White;
    record.SetStartPosition(testing::BoardFromPlacement("7k/8/8/8/8/8/8/R7"), start, 1);
    std::vector<int32_t> path;
    for (int32_t rank = 1; rank <= 7; ++rank)
        for (int32_t k = 1; k <= 8; ++k)
            path.push_back(10 * (rank + 1) + (rank % 2 == 1 ? k : 9 - k));
    for (int32_t ply = 0; ply < 100; ++ply) {
        EXPECT_EQ(fiftyMoves, 0) << ply;
        TZug zug;
        zug.Side = ply % 2 == 0 ? Black : White;
        const bool rookMoves = ply % 2 == 0;
        zug.From = static_cast<uint8_t>(rookMoves ? path[ply / 2] : (ply / 2) % 2 == 0 ? 98 : 97);
        zug.To = static_cast<uint8_t>(rookMoves ? path[ply / 2 + 1] : (ply / 2) % 2 == 0 ? 97 : 98);
        record.AddMove(zug);
    }
    EXPECT_EQ(fiftyMoves, 1);
    EXPECT_EQ(repetitions, 0);
}

TEST_F(NotationRecordTest, RepetitionLooksBackFromAVariationIntoItsParentLine) {
    ASSERT_EQ(record.LoadPGN("[Event \"x\"]\n\n1.Nf3 Nf6 2.e4 (2.Ng1 Ng8 3.Nf3 Nf6 4.Ng1) *\n"), 0);
    TBaum* node = record.RootLine->First->Next->Next->Variations->First;
    while (node->Next)
        node = node->Next;
    record.CurrentNode = node;
    record.BuildNotation();
    TZug back;
    back.Castling = CastleAll;
    back.Side = White;
    back.From = 76;
    back.To = 97;
    record.AddMove(back);
    EXPECT_EQ(repetitions, 1);
}

// The end the game found stays in the record: the result ends the text and the PGN, and a
// mating move, promotion or not, is written with "#" instead of "+".
TEST_F(NotationRecordTest, TheGameEndStaysInTheRecord) {
    struct {
        const char* name;
        const char* placement;
        int32_t side, from, to, promotion; // from 0: no move, the set-up position ended
        const char* result;
        bool mate;
        const char* move; // as the text writes it
    } cases[] = {
        {"MateByAPromotion", "7k/P7/6K1/8/8/8/8/8", White, 81, 91, Queen, "1-0", true, "1.a8=Q# "},
        {"MateByABlackPromotion", "8/8/8/8/8/6k1/p7/7K", Black, 31, 21, Queen, "0-1", true, "1...a1=Q# "},
        {"StalemateByAPromotion", "8/1P6/8/8/8/2K5/p7/k7", White, 82, 92, Queen, "1/2-1/2", false, "1.b8=Q "},
        {"MateInTheSetUpPosition", "k7/1Q6/1K6/8/8/8/8/8", Black, 0, 0, 0, "1-0", true, ""},
    };
    record.English = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::SetUpGame(c.placement, c.side);
        TZug start;
        start.Side = static_cast<int8_t>(c.side);
        record.SetStartPosition(GameBoard, start, 1);
        if (c.from != 0) {
            ASSERT_TRUE(EnterMove(c.from, c.to, false, c.promotion * c.side));
        }
        record.RecordGameEnd(c.result, c.mate);
        EXPECT_NE(record.NotationText.find(c.move), std::string::npos) << record.NotationText;
        EXPECT_EQ(record.NotationText.find('+'), std::string::npos) << record.NotationText;
        EXPECT_TRUE(record.NotationText.ends_with(c.result)) << record.NotationText;
        std::string pgn;
        record.GetPGNText(pgn);
        EXPECT_NE(pgn.find("[Result \"" + std::string(c.result) + "\"]"), std::string::npos) << pgn;
    }
}

// A move played after a recorded end leaves the result open: the game goes on.
TEST_F(NotationRecordTest, AMovePlayedAfterTheEndLeavesTheResultOpen) {
    Play({{35, 55}, {85, 65}});
    record.RecordGameEnd("1/2-1/2", false);
    Play({{27, 46}});
    EXPECT_EQ(record.Data.Header.Result, "*");
    EXPECT_TRUE(record.NotationText.ends_with("*")) << record.NotationText;
}

// The agreed draw stands at the move it was agreed after, and only while the moves stand: a
// move added (cutting off that move) or the moves going (a new game, a read game) forget it.
TEST_F(NotationRecordTest, AnAgreedDrawStandsAtItsMoveUntilTheMovesChange) {
    const auto agreeAfterTheSecondMove = [this] {
        testing::ResetGameState();
        record.NewGame();
        Play({{35, 55}, {85, 65}});
        record.RecordAgreedDraw();
    };
    agreeAfterTheSecondMove();
    EXPECT_EQ(record.Data.Header.Result, "1/2-1/2");
    EXPECT_TRUE(record.DrawAgreedHere());
    TBaum* const agreedAt = record.CurrentNode;
    record.CurrentNode = agreedAt->Prev;
    EXPECT_FALSE(record.DrawAgreedHere()) << "a move before it";
    record.CurrentNode = agreedAt;
    EXPECT_TRUE(record.DrawAgreedHere());

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a move added",
         [&] {
             Play({{27, 46}});
         }},
        {"a new game", [&] { record.NewGame(); }},
        {"a read game", [&] { ASSERT_EQ(record.LoadPGN("[Result \"1/2-1/2\"]\n\n1. e4 e5 1/2-1/2\n"), 0); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        agreeAfterTheSecondMove();
        change();
        EXPECT_FALSE(record.DrawAgreedHere());
        record.CurrentNode = nullptr;
        EXPECT_FALSE(record.DrawAgreedHere()) << "nor at the start position";
    }
}

// A whole game read with its result (a save, an import, the peer's state) is over where the
// record holds it drawn: "1/2-1/2" at the main line's last move, whose position stands there
// for the third time. Any other result, an earlier move or a variation's end goes on, and a
// perpetual check drawn so is no mate.
enum class At { LastMove, MoveBefore, VariationEnd };

struct DrawnRecordCase {
    const char* name;
    const char* pgn;
    At at;
    bool over;
};

class DrawnRecordTest : public NotationRecordTest, public ::testing::WithParamInterface<DrawnRecordCase> {
protected:
    // The record's node for At, taken as a jump in the move list takes it: the game board
    // and the side to move follow the record.
    void Jump(At Where) {
        TBaum* node = record.RootLine->First;
        while (node->Next)
            node = node->Next;
        if (Where == At::MoveBefore)
            node = node->Prev;
        if (Where == At::VariationEnd) {
            node = node->Variations->First; // played instead of the last move
            while (node->Next)
                node = node->Next;
        }
        record.CurrentNode = node;
        record.BuildNotation();
        EnterPosition(record.CurrentBoard, record.CurrentState.EnPassant);
        HandTurnTo(record.CurrentState.Side == Black ? Black : White);
    }
};

TEST_P(DrawnRecordTest, IsOverExactlyWhereTheDrawStandsForTheThirdTime) {
    const DrawnRecordCase& c = GetParam();
    ASSERT_EQ(record.LoadPGN(c.pgn), 0);
    const std::string result = record.Data.Header.Result;
    Jump(c.at);
    view.Calls.clear();
    FindGameEnd();
    AnnounceGameEnd();
    EXPECT_EQ(GameOver, c.over);
    EXPECT_EQ(record.DrawStandsHere(), c.over);
    EXPECT_EQ(record.Data.Header.Result, result) << "the record keeps its result";
    if (!c.over)
        return;
    EXPECT_EQ(GameEndText(), "The game is over: a draw by repetition");
    EXPECT_EQ(view.Calls.at(0).rfind("ShowHudMessage The game is a draw! ", 0), 0u) << view.Calls.at(0);
    EXPECT_EQ(record.CurrentNode->Zug.Marks & ZugMarkMate, 0) << "no mate is marked";
    EXPECT_FALSE(EnterMove(27, 46, false)) << "no move is taken";
}

INSTANTIATE_TEST_SUITE_P(
    Records, DrawnRecordTest,
    ::testing::Values(
        DrawnRecordCase{"DrawnAtTheThirdTime",
                        "[Result \"1/2-1/2\"]\n\n1.Nf3 Nf6 2.Ng1 Ng8 3.Nf3 Nf6 4.Ng1 Ng8 1/2-1/2\n",
                        At::LastMove, true},
        DrawnRecordCase{"DrawnAtTheSecondTime", "[Result \"1/2-1/2\"]\n\n1.Nf3 Nf6 2.Ng1 Ng8 1/2-1/2\n",
                        At::LastMove, false},
        DrawnRecordCase{"OpenAtTheThirdTime", "[Result \"*\"]\n\n1.Nf3 Nf6 2.Ng1 Ng8 3.Nf3 Nf6 4.Ng1 Ng8 *\n",
                        At::LastMove, false},
        DrawnRecordCase{"WonAtTheThirdTime",
                        "[Result \"1-0\"]\n\n1.Nf3 Nf6 2.Ng1 Ng8 3.Nf3 Nf6 4.Ng1 Ng8 1-0\n", At::LastMove,
                        false},
        DrawnRecordCase{"AMoveBeforeTheDraw",
                        "[Result \"1/2-1/2\"]\n\n1.Nf3 Nf6 2.Ng1 Ng8 3.Nf3 Nf6 4.Ng1 Ng8 1/2-1/2\n",
                        At::MoveBefore, false},
        DrawnRecordCase{"AVariationAtTheThirdTime",
                        "[Result \"1/2-1/2\"]\n\n1.Nf3 Nf6 2.Ng1 Ng8 3.Nf3 Nf6 4.e3 (4.Ng1 Ng8) 1/2-1/2\n",
                        At::VariationEnd, false},
        DrawnRecordCase{
            "PerpetualCheck",
            "[Result \"1/2-1/2\"]\n[SetUp \"1\"]\n[FEN \"6k1/5pp1/7p/8/8/8/5PPP/3Q2K1 w - - 0 1\"]\n\n"
            "1.Qd8+ Kh7 2.Qd3+ Kg8 3.Qd8+ Kh7 4.Qd3+ Kg8 5.Qd8+ 1/2-1/2\n",
            At::LastMove, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A promotion cannot be taken back: the look-back ends there, and the position it reached
// is the first of the three.
TEST_F(NotationRecordTest, RepetitionCountsFromAPromotion) {
    testing::SetUpGame("8/7P/8/k7/8/8/8/2K5", White);
    TZug start;
    start.Side = White;
    record.SetStartPosition(GameBoard, start, 1);
    Play({{88, 98}, {61, 51}, {23, 24}, {51, 61}, {24, 23}, {61, 51}, {23, 24}, {51, 61}});
    EXPECT_EQ(repetitions, 0);
    Play({{24, 23}});
    EXPECT_EQ(repetitions, 1);
}

TEST_F(NotationRecordTest, DoMoveAndUndoMoveRestoreTheBoard) {
    struct {
        const char* name;
        const char* placement;
        TZug zug;
    } cases[] = {
        {"ShortCastling", "r3k2r/8/8/8/8/8/8/R3K2R",
         [] {
             TZug z;
             z.Side = Black, z.From = 25, z.To = 27, z.CastlingKind = 1;
             return z;
         }()},
        {"LongCastlingBlack", "r3k2r/8/8/8/8/8/8/R3K2R",
         [] {
             TZug z;
             z.Side = White, z.From = 95, z.To = 93, z.CastlingKind = 2;
             return z;
         }()},
        {"EnPassant", "4k3/8/8/3pP3/8/8/8/4K3",
         [] {
             TZug z;
             z.Side = Black, z.From = 65, z.To = 74, z.EnPassantVictim = 64, z.Captured = -Pawn;
             return z;
         }()},
        {"CapturingPromotion", "1r2k3/P7/8/8/8/8/8/4K3",
         [] {
             TZug z;
             z.Side = Black, z.From = 81, z.To = 92, z.Promotion = Queen, z.Captured = -Rook;
             return z;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TSchachbrett before = testing::BoardFromPlacement(c.placement);
        record.CurrentBoard = before;
        record.CurrentState = c.zug;
        record.DoMove();
        EXPECT_NE(record.CurrentBoard, before);
        record.UndoMove(c.zug);
        EXPECT_EQ(record.CurrentBoard, before);
    }
}

TEST_F(NotationRecordTest, SetStartPositionKeepsTheMoveNumberForMinusOne) {
    TZug state;
    state.Side = Black;
    record.SetStartPosition(StartPosition(), state, 12);
    record.SetStartPosition(StartPosition(), state, -1);
    EXPECT_EQ(record.Data.FirstMoveNo, 12);
    EXPECT_TRUE(record.GameChanged);
}

// A set-up position after an imported game is a game of its own: no old event, no result.
TEST_F(NotationRecordTest, SetStartPositionStartsWithFreshHeaders) {
    ASSERT_EQ(record.LoadPGN("[Event \"London casual game\"]\n[White \"Ann\"]\n[Result \"1-0\"]\n\n"
                             "{ won } 1. e4 e5 1-0\n"),
              0);
    TZug state;
    state.Side = White;
    record.SetStartPosition(testing::BoardFromPlacement("7k/P7/6K1/8/8/8/8/8"), state, 1);
    EXPECT_EQ(record.Data.Header.Event, "");
    EXPECT_EQ(record.Data.Header.White, "N.N.");
    EXPECT_EQ(record.Data.Header.Result, "*");
    EXPECT_EQ(record.Data.GameComment, "");
    std::string pgn;
    record.GetPGNText(pgn);
    EXPECT_EQ(pgn.find("London"), std::string::npos) << pgn;
    EXPECT_EQ(pgn.find("1-0"), std::string::npos) << pgn;
}

} // namespace
} // namespace rules
