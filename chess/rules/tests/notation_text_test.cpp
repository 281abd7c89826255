/*
 * Checks the text a notation record produces, from single moves up to the laid-out game. The
 * MoveText tests place a board in CurrentBoard and convert one hand-made move; the BuildNotation
 * tests fill a record by AddMove, LoadPGN or direct assignment and then compare NotationText with
 * the Lines map, which holds the start of each line and its font. Positions in the text count from
 * 1. Line breaking depends on the Measure callback and TextWidth, so those tests supply a fixed
 * character width to make the breaks predictable.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <string>
#include <vector>

#include "rules/notation_record.h"
#include "rules_testing/board_fixtures.h"

namespace rules {
namespace {

// Side holds who is to move after the move, so a white move is built with Black. Squares are ten
// times the rank plus one, plus the file: e2 is 10 * 3 + 5 = 35.
TZug Move(int8_t sideAfter, uint8_t from, uint8_t to) {
    TZug zug;
    zug.Side = sideAfter;
    zug.From = from;
    zug.To = to;
    return zug;
}

TEST(MoveText, WritesTheMoveAgainstTheBoardBeforeIt) {
    struct {
        const char* name;
        const char* placement;
        TZug zug;
        bool english;
        const char* text;
    } cases[] = {
        {"KnightGerman", "4k3/8/8/8/8/8/8/4K1N1", Move(Black, 27, 46), false, "Sf3"},
        {"KnightEnglish", "4k3/8/8/8/8/8/8/4K1N1", Move(Black, 27, 46), true, "Nf3"},
        {"PawnCapture", "4k3/8/8/3p4/4P3/8/8/4K3", Move(Black, 55, 64), true, "exd5"},
        {"EnPassant", "4k3/8/8/3pP3/8/8/8/4K3",
         [] {
             // The target square 74 (d6) is empty on this board, so the "x" in "exd6" can't come
             // from a piece standing there; the victim on 64 (d5) has to supply it.
             TZug z = Move(Black, 65, 74);
             z.EnPassantVictim = 64;
             return z;
         }(),
         true, "exd6"},
        {"PromotionGerman", "k7/4P3/8/8/8/8/8/4K3",
         [] {
             TZug z = Move(Black, 85, 95);
             z.Promotion = Queen;
             return z;
         }(),
         false, "e8=D"},
        {"FileAndRankMarks", "4k3/8/8/8/Q2Q4/8/8/Q3K3",
         [] {
             // Queens on a1, a4 and d4 can all reach d1, so neither file nor rank alone singles
             // out the one on a4 (51). The marks are set by hand here, and both together give "a4"
             // after the piece letter.
             TZug z = Move(Black, 51, 24);
             z.Marks = ZugMarkFile | ZugMarkRank;
             return z;
         }(),
         true, "Qa4d1"},
        {"CheckAndGlyph", "4k3/8/8/8/8/8/8/R3K3",
         [] {
             TZug z = Move(Black, 21, 91);
             z.Marks = ZugMarkCheck;
             // Glyph 5 is written as "!?" and comes after the check sign.
             z.Glyph = 5;
             return z;
         }(),
         true, "Ra8+!?"},
        {"MateMark", "4k3/8/8/8/8/8/8/R3K3",
         [] {
             TZug z = Move(Black, 21, 91);
             z.Marks = ZugMarkMate;
             return z;
         }(),
         true, "Ra8#"},
        {"LongCastling", "r3k2r/8/8/8/8/8/8/R3K2R",
         [] {
             TZug z = Move(Black, 25, 23);
             z.CastlingKind = 2;
             z.Marks = ZugMarkCheck;
             return z;
         }(),
         true, "O-O-O+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case keeps an error or a board from one case out of the next.
        TNotationRecord record;
        record.English = c.english;
        record.CurrentBoard = testing::BoardFromPlacement(c.placement);
        EXPECT_EQ(record.MoveText(c.zug), c.text);
    }
}

// With no piece on the from square there is no letter to write, so the move reads like a pawn's,
// "e4". The second identical call must return the same text without adding another message.
TEST(MoveText, AnEmptyFromSquareIsReportedOnceUntilTheLineEnds) {
    TNotationRecord record;
    std::vector<std::string> errors;
    record.OnError = [&](const std::string& message) { errors.push_back(message); };
    record.English = true;
    record.CurrentBoard = EmptyBoard();
    EXPECT_EQ(record.MoveText(Move(Black, 35, 55)), "e4");
    EXPECT_EQ(record.MoveText(Move(Black, 35, 55)), "e4");
    EXPECT_EQ(errors, std::vector<std::string>{"Error reading moves."});
}

// Black begins at move 12, so the first move needs the dots and White's reply already counts as
// 13. "12...Kd8" starts at position 1 and is 8 characters long; the number belongs to the move's
// stretch of text, the space after it does not.
TEST(BuildNotation, NumbersTheMovesAndStartsWithBlacksNumberWhenBlackBegins) {
    TNotationRecord record;
    record.English = true;
    TZug start;
    start.Side = Black;
    record.SetStartPosition(testing::BoardFromPlacement("4k3/8/8/8/8/8/8/4K3"), start, 12);
    TZug zug = Move(White, 95, 94);
    record.AddMove(zug);
    record.AddMove(Move(Black, 25, 35));
    EXPECT_EQ(record.NotationText, "12...Kd8 13.Ke2   *");
    EXPECT_EQ(record.RootLine->First->TextPos, 1);
    EXPECT_EQ(record.RootLine->First->TextLen, 8);
    EXPECT_EQ(record.RootLine->First->Next->MoveNo, 13);
}

TEST(BuildNotation, ShowsTheHeadlineWithoutUnknownEventAndSite) {
    TNotationRecord record;
    record.Ueberschrift = true;
    record.Data.Header.White = "Anna";
    record.Data.Header.Black = "Bert";
    record.Data.Header.Event = "?";
    record.Data.Header.Site = "?";
    record.BuildNotation();
    // HeadlineLength includes the two spaces that end the headline, 13 characters here. The "?"
    // entries must leave nothing behind in it.
    EXPECT_EQ(record.NotationText.substr(0, record.HeadlineLength), "Anna - Bert  ");
    EXPECT_EQ(record.Lines.begin()->second, TNotationFont::HeadLine);
}

// Variations of the main line get square brackets and those nested deeper get round ones. Each
// starts a line of its own, and the main line resumes on a new line with "2...Nc6", because
// Black's move needs its number again after the interruption.
TEST(BuildNotation, WritesVariationsOnLinesOfTheirOwnFont) {
    TNotationRecord record;
    record.English = true;
    ASSERT_EQ(
        record.LoadPGN("[Event \"x\"]\n\n1.e4 e5 2.Nf3 (2.f4) (2.Nc3 (2.d4)) 2...Nc6 {} 3.Bb5 { x } *\n"), 0);
    EXPECT_EQ(record.NotationText, "1.e4 e5 2.Nf3 [2.f4] [2.Nc3 (2.d4)] 2...Nc6 3.Bb5 {x}   *");
    using F = TNotationFont;
    // The keys can be counted off in the text above: "1.e4 e5 2.Nf3 " fills positions 1 to 14, so
    // "[2.f4]" starts at 15, and its six characters and a space put the next variation at 22.
    const std::map<int32_t, F> expected = {{1, F::MainBold},  {15, F::Var1}, {22, F::Var1},    {29, F::Var2},
                                           {37, F::MainBold}, {56, F::Var0}, {57, F::HeadLine}};
    EXPECT_EQ(record.Lines, expected);
    TBaum* nc6 = record.RootLine->First->Next->Next->Next;
    EXPECT_EQ(nc6->Comment, "{}");        // stored, not shown
    EXPECT_EQ(nc6->Next->Comment, "{x}"); // shown, and stored without the inner spaces
    ASSERT_EQ(record.Comments.size(), 1u);
    EXPECT_EQ(record.Comments[0].Start, 51);
}

// Every character 10 pixels wide in every font.
int32_t TenPixels(const std::string& text, TNotationFont) {
    return 10 * static_cast<int32_t>(text.size());
}

// "1.e4 e5 " takes 8 characters, and "2.Nf3" no longer fits behind it, so the second line starts
// at 9. "2.Nf3 Nc6" is exactly 9 characters; the space after it is the tenth and overflows, which
// sends Nc6 to a third line at 15.
TEST(BuildNotation, BreaksLinesAfterASpaceForTheWidth) {
    TNotationRecord record;
    record.English = true;
    record.Measure = TenPixels;
    record.TextWidth = 100; // 9 characters after the indent of 2
    for (const auto& [from, to, side] : std::vector<std::tuple<int, int, int>>{
             {35, 55, Black}, {85, 65, White}, {27, 46, Black}, {92, 73, White}})
        record.AddMove(Move(static_cast<int8_t>(side), static_cast<uint8_t>(from), static_cast<uint8_t>(to)));
    // "1.e4 e5 2.Nf3 Nc6 ": lines begin at "1.e4", "2.Nf3" and "Nc6"
    std::vector<int32_t> starts;
    for (const auto& [start, font] : record.Lines)
        starts.push_back(start);
    // Only the first three starts are compared, as the result at the end of the text adds lines of
    // its own.
    EXPECT_EQ(std::vector<int32_t>(starts.begin(), starts.begin() + 3), (std::vector<int32_t>{1, 9, 15}));
}

TEST(BuildNotation, CutsAWordWiderThanTheLineThreeCharactersBeforeTheOverflow) {
    TNotationRecord record;
    record.Measure = TenPixels;
    // The indent of 2 and six characters of 10 pixels reach 62. Three of the six stay on the line,
    // "abc", so the next one starts with "d", which is at position 5 because the brace takes
    // position 1.
    record.TextWidth = 62; // overflow at the sixth character
    record.Data.GameComment = "{abcdefghijkl} ";
    record.BuildNotation();
    // "{abcdefghijkl} ": braces are not measured, so "f" at position 7 overflows and the
    // line breaks 3 characters before it
    EXPECT_EQ(record.Lines.count(5), 1u);
}

TEST(BuildNotation, LaysOutALongWordInEvenLinesMeasuringEachCharacterAFewTimes) {
    TNotationRecord record;
    int64_t measured = 0;
    record.Measure = [&](const std::string& text, TNotationFont font) {
        ++measured;
        return TenPixels(text, font);
    };
    record.TextWidth = 102; // 10 characters after the indent of 2
    const size_t length = 20000;
    record.Data.GameComment = "{" + std::string(length, 'a') + "} ";
    record.BuildNotation();
    std::vector<int32_t> gaps;
    // Lines is ordered by position, so the difference between neighbouring keys is the length of
    // the line between them.
    for (auto line = std::next(record.Lines.begin()); line != record.Lines.end(); ++line)
        gaps.push_back(line->first - std::prev(line)->first);
    ASSERT_GT(gaps.size(), 2000u);
    // A full line holds 7 characters: 10 fit, and a word wider than a line breaks 3 before
    // the overflow. The first line also holds the unmeasured brace; the last ones the end
    // of the comment and the result.
    EXPECT_EQ(std::count(gaps.begin() + 1, gaps.end() - 3, 7), static_cast<std::ptrdiff_t>(gaps.size()) - 4);
    // Three characters are laid out again after each break, so about 10 measurements serve 7
    // characters, well under the limit of 3 per character. Measuring the rest of the word anew for
    // every line would grow with the square of its length and fail here.
    EXPECT_LT(measured, static_cast<int64_t>(3 * length));
}

} // namespace
} // namespace rules
