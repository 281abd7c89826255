/*
 * Checks moving through a game by keys, mouse, dialog and direct calls. A test puts the control on
 * a move, makes one step or more and compares the text of the current move, the board placement
 * and the moves reported through OnMoveChange. A NextMove step that meets a branch runs the
 * variation dialog before it returns, so a test sets answer beforehand. The reported list grows
 * until it is cleared, which is why GoTo and Load empty it before the counts are taken.
 */
#include "notation_fixture.h"

#include "vcl/virtual_keys.h"

namespace rules::testing {
namespace {

using namespace vcl;

// Only the placement field of a FEN, as Placement cuts it at the first blank; ranks run from 8
// down to 1 and a digit counts empty squares.
constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
constexpr const char* kAfterE5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR";
constexpr const char* kAfterF4 = "rnbqkbnr/pppp1ppp/8/4p3/4PP2/8/PPPP2PP/RNBQKBNR";

class SteppingTest : public NotationTest {
protected:
    void SetUp() override {
        NotationTest::SetUp();
        Load(kBranchingGame);
    }
    // Moves by text position, so a token stands for its first occurrence unless told otherwise. A
    // failed ASSERT leaves only this helper, and the calling test runs on.
    void GoTo(const std::string& token, int occurrence = 1) {
        ASSERT_TRUE(notation->GotoTextPos(PosOf(token, occurrence))) << token;
        reported.clear();
    }
    // The board the control keeps while stepping is the one the record replays to.
    void ExpectBoardInStep() {
        // Taken before BuildNotation, which sets the board anew; read afterwards, it would be
        // compared with itself.
        const std::string stepped = Board();
        Record().BuildNotation();
        EXPECT_EQ(stepped, Board()) << "at " << Current();
    }
};

TEST_F(SteppingTest, StepsThroughTheMainLineAndBack) {
    answer = [](TVariationDialog& dialog) { dialog.List()->Perform(WM_KEYDOWN, VK_RETURN, 0); };
    const std::vector<std::pair<uint16_t, std::string>> steps = {
        {VK_RIGHT, "1.e4"}, {VK_RIGHT, "e5"}, {VK_RIGHT, "2.Nf3"}, {VK_RIGHT, "2...Nc6"},
        {VK_LEFT, "2.Nf3"}, {VK_LEFT, "e5"},  {VK_LEFT, "1.e4"},   {VK_LEFT, ""},
    };
    for (const auto& [key, expected] : steps) {
        Press(key);
        ASSERT_EQ(Current(), expected);
        ASSERT_FALSE(reported.empty());
        // The flag is true for a step forward along a line and false for a step back.
        EXPECT_EQ(reported.back().NextMove, key == VK_RIGHT);
        EXPECT_EQ(reported.back().Placement, Board());
        ExpectBoardInStep();
    }
    EXPECT_EQ(Board(), kStart);
    EXPECT_EQ(reported.size(), steps.size());
    EXPECT_EQ(dialogs.size(), 1u) << "only 2.Nf3 branches";
}

TEST_F(SteppingTest, TheVariationDialogChoosesTheLine) {
    // key leaves the preselected entry, the first, as it is; select moves the selection before the
    // key is pressed.
    const auto key = [](uint16_t k) {
        return [k](TVariationDialog& dialog) { dialog.List()->Perform(WM_KEYDOWN, k, 0); };
    };
    const auto select = [](int index, uint16_t k) {
        return [index, k](TVariationDialog& dialog) {
            dialog.List()->SetItemIndex(index);
            dialog.List()->Perform(WM_KEYDOWN, k, 0);
        };
    };
    const struct {
        const char* name;
        std::function<void(TVariationDialog&)> answer;
        const char* current;
        const char* board;
    } cases[] = {
        {"EnterTakesTheMainMove", key(VK_RETURN), "2.Nf3", nullptr},
        {"SpaceTakesTheSelectedLine", select(1, VK_SPACE), "2.f4", kAfterF4},
        {"RightTakesTheSelectedLine", select(2, VK_RIGHT), "2.d4", nullptr},
        {"EscapeCancels", select(2, VK_ESCAPE), "e5", kAfterE5},
        {"LeftCancels", key(VK_LEFT), "e5", kAfterE5},
        {"MouseOnAnEntryTakesIt",
         [](TVariationDialog& dialog) {
             // The click in the middle of entry 1 comes without selecting it first, so the mouse
             // alone must choose it.
             const TRect r = dialog.List()->ItemRect(1);
             dialog.List()->Perform(WM_LBUTTONDOWN, MK_LBUTTON,
                                    MakeLParam((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
         },
         "2.f4", kAfterF4},
        {"LeftOpenIsCancelled", [](TVariationDialog&) {}, "e5", kAfterE5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GoTo("e5");
        dialogs.clear();
        answer = c.answer;
        notation->NextMove();
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0], (std::vector<std::string>{"A) 2.Nf3", "B) 2.f4", "C) 2.d4"}));
        EXPECT_EQ(Current(), c.current);
        if (c.board) {
            EXPECT_EQ(Board(), c.board);
        }
        const bool moved = std::string(c.current) != "e5";
        EXPECT_EQ(reported.size(), moved ? 1u : 0u);
        if (moved) {
            EXPECT_TRUE(reported.back().NextMove);
        }
        ExpectBoardInStep();
    }
}

TEST_F(NotationTest, TheDialogListsBlackMovesWithThreePointsAndCancelsAtTheStart) {
    Load("[Event \"?\"]\n[Result \"*\"]\n\n1.e4 (1.d4 d5) e5 (1...c5 2.Nf3) 2.Nf3 *\n");
    answer = [](TVariationDialog& dialog) {
        EXPECT_EQ(dialog.Caption(), "Select move");
        dialog.List()->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    };
    notation->NextMove();
    EXPECT_EQ(Current(), "") << "cancelled: still at the start";
    EXPECT_TRUE(reported.empty());

    answer = [](TVariationDialog& dialog) { dialog.List()->Perform(WM_KEYDOWN, VK_RETURN, 0); };
    notation->NextMove();
    EXPECT_EQ(Current(), "1.e4");
    answer = [](TVariationDialog& dialog) {
        dialog.List()->SetItemIndex(1);
        dialog.List()->Perform(WM_KEYDOWN, VK_RETURN, 0);
    };
    notation->NextMove();
    EXPECT_EQ(Current(), "1...c5");
    // The dialogs add up over the three steps: the cancelled one at the start, the same one taken
    // with Enter, and Black's choice after 1.e4.
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0], (std::vector<std::string>{"A) 1.e4", "B) 1.d4"}));
    EXPECT_EQ(dialogs[2], (std::vector<std::string>{"A) 1...e5", "B) 1...c5"}));
}

TEST_F(SteppingTest, TheDialogOpensBelowTheControlAndStaysOnTheScreen) {
    const TRect screen = Screen->WorkAreaRect();
    std::vector<TRect> placed;
    answer = [&](TVariationDialog& dialog) {
        placed.push_back(dialog.BoundsRect());
        dialog.List()->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
    };
    GoTo("e5");
    const TPoint corner = notation->ClientToScreen({0, notation->Height()});
    notation->NextMove();
    // Escape left the game on e5, so the same dialog opens again. Starting no more than 100 pixels
    // from the screen's right edge, a width of 255 would stick out by at least 155, so the dialog
    // must be shifted.
    form.SetBounds(screen.Right - 100, screen.Bottom - 50, 400, 400);
    notation->NextMove();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].TopLeft(), corner);
    EXPECT_EQ(placed[0].Width(), 255);
    EXPECT_EQ(placed[0].Height(), 147);
    EXPECT_EQ(placed[1].BottomRight(), screen.BottomRight()) << "moved left and up onto the screen";
}

TEST_F(SteppingTest, PrevMoveFromTheFirstMoveOfAVariationGoesBeforeTheMoveItReplaces) {
    // 2.f4 and 2.d4 replace 2.Nf3, so going back leads to e5; 3.Bc4 replaces 3.Nf3 inside the
    // first variation and leads to exf4. 2...Nc6 follows two variations in the text, yet goes back
    // along the main line to 2.Nf3.
    const struct {
        const char* from;
        const char* back;
    } cases[] = {{"2.f4", "e5"}, {"2.d4", "e5"}, {"3.Bc4", "exf4"}, {"2...Nc6", "2.Nf3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        GoTo(c.from);
        notation->PrevMove();
        EXPECT_EQ(Current(), c.back);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_FALSE(reported[0].NextMove);
        ExpectBoardInStep();
    }
}

TEST_F(SteppingTest, NextMoveAtTheEndOfAVariationGoesOnToTheNextNumberedMove) {
    const struct {
        const char* from;
        const char* next; // nullptr: nothing happens
    } cases[] = {
        {"Qh4+", "3...g5"},    // out of the inner variation into its parent line
        {"3.Qxd4", "2...Nc6"}, // out of the last variation into the main line
        {"g5", "2.d4"},        // the next numbered move is the following variation's
        {"a6", nullptr},       // the end of the main line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        GoTo(c.from);
        notation->NextMove();
        if (c.next) {
            EXPECT_EQ(Current(), c.next);
            ASSERT_EQ(reported.size(), 1u);
            // Such a jump out of a variation is reported with false, unlike a step to the
            // following move of the same line.
            EXPECT_FALSE(reported[0].NextMove);
            ExpectBoardInStep();
        } else {
            EXPECT_EQ(Current(), c.from);
            EXPECT_TRUE(reported.empty());
        }
    }
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(SteppingTest, GotoStartAndGotoEnd) {
    notation->GotoStart();
    EXPECT_TRUE(reported.empty()) << "already at the start";
    notation->GotoEnd();
    EXPECT_EQ(Current(), "a6");
    EXPECT_EQ(Board(), "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_FALSE(reported[0].NextMove);
    notation->GotoStart();
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(Board(), kStart);
    EXPECT_EQ(reported.size(), 2u);

    Record().NewGame();
    reported.clear();
    notation->GotoEnd();
    notation->NextMove();
    notation->PrevMove();
    notation->NextBranch();
    notation->PrevBranch();
    EXPECT_TRUE(reported.empty()) << "an empty game has nowhere to go";
}

TEST_F(SteppingTest, BranchStepsStopBeforeTheBranchingMoves) {
    // The stop is on e5 because the next move, 2.Nf3, has two alternatives; the step after that
    // finds no further branch and runs to the end.
    notation->NextBranch();
    EXPECT_EQ(Current(), "e5");
    notation->NextBranch();
    EXPECT_EQ(Current(), "a6");
    notation->PrevBranch();
    EXPECT_EQ(Current(), "e5");
    notation->PrevBranch();
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(reported.size(), 4u);

    Load(ShuffleGame(3));
    notation->NextBranch();
    EXPECT_EQ(Current(), "Nf6");
    // Nf6 is played in moves 1 and 3 of this game, so the text alone would not tell the end from
    // the first.
    EXPECT_EQ(Record().CurrentNode->MoveNo, 3);
    notation->PrevBranch();
    EXPECT_EQ(Current(), "");
}

TEST_F(SteppingTest, GotoTextPosFindsTheMoveWrittenThere) {
    // The tested position is the token's 1-based position plus offset: with 2.Nf3 and offset 1 it
    // is that of the point. The blank before a move counts as part of that move, while the one
    // after a6 has no move behind it.
    const struct {
        const char* name;
        std::string token;
        int offset;          // from the token's first character
        const char* current; // nullptr: no move there
    } cases[] = {
        {"TheNumberOfAMove", "2.Nf3", 0, "2.Nf3"},
        {"ThePointOfAMove", "2.Nf3", 1, "2.Nf3"},
        {"BlackMoveWithoutNumber", "e5", 1, "e5"},
        {"BlackMoveWithNumber", "2...Nc6", 2, "2...Nc6"},
        {"TheSpaceBeforeAMove", " 3.Bb5", 0, "3.Bb5"},
        {"FirstVariation", "exf4", 0, "exf4"},
        {"SecondMoveOfTheSecondVariation", "exd4", 0, "exd4"},
        {"VariationInsideAVariation", "Qh4+", 3, "Qh4+"},
        {"AfterAVariation", "g5", 0, "3...g5"},
        {"InsideAComment", "main", 1, nullptr},
        {"OnABrace", "{main", 0, nullptr},
        {"AfterTheLastMove", "a6 ", 2, nullptr},
        {"TheResult", "*", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from 1.e4, so that a failed search can be seen to leave both move and
        // board as they were.
        GoTo("1.e4");
        const std::string before = Board();
        const bool found = notation->GotoTextPos(PosOf(c.token) + c.offset);
        EXPECT_EQ(found, c.current != nullptr);
        EXPECT_EQ(Current(), c.current ? c.current : "1.e4");
        if (!c.current) {
            EXPECT_EQ(Board(), before);
        }
        ExpectBoardInStep();
        EXPECT_TRUE(reported.empty()) << "GotoTextPos itself reports nothing";
    }
    GoTo("exd4");
    EXPECT_EQ(Board(), "rnbqkbnr/pppp1ppp/8/8/3pP3/8/PPP2PPP/RNBQKBNR") << "path 0 then 1: the second line";
}

TEST_F(NotationTest, GotoTextPosCountsFromTheFirstMoveNumberAndSkipsTheHeadline) {
    // Black moves first at number 12, so the notation begins with 12...e5 after the headline, and
    // a position in the headline must find nothing.
    Load("[Event \"?\"]\n[White \"Anna\"]\n[Result \"*\"]\n[SetUp \"1\"]\n"
         "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 12\"]\n\n12...e5 13.Nf3 Nc6 *\n");
    notation->SetUeberschrift(true);
    EXPECT_FALSE(notation->GotoTextPos(PosOf("Anna")));
    EXPECT_TRUE(notation->GotoTextPos(PosOf("Nc6")));
    EXPECT_EQ(Current(), "Nc6");
    EXPECT_TRUE(notation->GotoTextPos(PosOf("e5")));
    EXPECT_EQ(Current(), "12...e5");
    EXPECT_TRUE(notation->GotoTextPos(PosOf("Nf3")));
    EXPECT_EQ(Current(), "13.Nf3");
}

TEST_F(SteppingTest, AClickSelectsTheMoveUnderTheMouse) {
    GoTo("3.Bb5");
    // The rectangle is read while its move is current, since MarkedRect gives that of the marked
    // move; it serves for the clicks later.
    const TRect bb5 = notation->MarkedRect();
    GoTo("exf4");
    const TRect exf4 = notation->MarkedRect();
    notation->GotoStart();
    reported.clear();
    // Mouse messages use the control's coordinates and the rectangles those of the paintbox. The
    // left inset serves for y too, as both are equal.
    const int b = notation->Paintbox()->Left();
    const auto click = [&](int x, int y) {
        notation->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x + b, y + b));
    };

    click((bb5.Left + bb5.Right) / 2, (bb5.Top + bb5.Bottom) / 2);
    EXPECT_EQ(Current(), "3.Bb5");
    click(exf4.Left + 1, exf4.Top + 2);
    EXPECT_EQ(Current(), "exf4");
    EXPECT_EQ(reported.size(), 2u);
    click(5, (notation->LastVisibleLine() - notation->FirstVisibleLine() + 1) * notation->LineHeight() + 1);
    EXPECT_EQ(Current(), "exf4") << "below the last line";
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(SteppingTest, KeysStepThroughTheGame) {
    // Page Down and Page Up take the branch steps, and Home and End go to the ends of the game.
    // Down and Up change the line: 2.f4 opens the line below that of 1.e4.
    const struct {
        const char* from; // "" the start
        uint16_t key;
        const char* current;
    } cases[] = {
        {"a6", VK_HOME, ""},    {"", VK_END, "a6"},      {"", VK_NEXT, "e5"},       {"a6", VK_PRIOR, "e5"},
        {"", VK_RIGHT, "1.e4"}, {"e5", VK_LEFT, "1.e4"}, {"1.e4", VK_DOWN, "2.f4"}, {"2.f4", VK_UP, "1.e4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " key " + std::to_string(c.key));
        if (*c.from)
            GoTo(c.from);
        else {
            // The start has no move text of its own, so GoTo cannot reach it.
            notation->GotoStart();
            reported.clear();
        }
        Press(c.key);
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(reported.size(), 1u);
        ExpectBoardInStep();
    }
    GoTo("1.e4");
    Press(VK_UP);
    EXPECT_EQ(Current(), "1.e4") << "no line above the first";
    EXPECT_TRUE(reported.empty());
}

} // namespace
} // namespace rules::testing
