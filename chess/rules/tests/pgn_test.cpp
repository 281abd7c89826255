/*
 * Tests reading and writing PGN through TNotationRecord. The fixture holds one record and collects
 * its error messages and move notifications; the tests load a text with LoadPGN, then look at the
 * tree of moves, the tags or the text that BuildPGN writes. Accepted texts are mostly checked by
 * writing and reading them again, refused ones by their single message and by the earlier game
 * being still in place. The tables of cases run on one record, so a load must also clear away what
 * the case before left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgn_round_trip.h"
#include "rules/notation_record.h"
#include "rules_testing/board_fixtures.h"

#include "os/date_time.h"

#include <cstdio>

namespace rules {
namespace {

// Takes the place of the system clipboard. The text is kept even when Works is false, so a test
// can make the copy fail by that switch alone.
class RecordingClipboard : public IClipboard {
public:
    std::string Text;
    bool Works = true;
    bool SetText(const std::string& text) override {
        Text = text;
        return Works;
    }
};

// Each test gets a new fixture and so an empty record, but within a test the errors of several
// loads add up; loops clear them before each load.
class PgnTest : public ::testing::Test {
protected:
    TNotationRecord record;
    std::vector<std::string> errors;
    // Counts calls of OnMoveChange, which a load makes once for the whole game and not once per
    // move.
    int32_t moveChanges = 0;

    void SetUp() override {
        record.English = true;
        record.OnError = [this](const std::string& message) { errors.push_back(message); };
        record.OnMoveChange = [this](const TZug&, const TSchachbrett&, bool) { ++moveChanges; };
    }
    // The false asks for the text in the string; true would send it to the clipboard. A failure is
    // recorded but does not end the test.
    std::string Written() {
        std::string text;
        EXPECT_EQ(record.BuildPGN(false, text), 0);
        return text;
    }
};

// A game with a comment before the first move, variations two deep, comments and glyphs,
// as this writer lays it out: lines break at the first space after column 80, and the
// result stands apart as it does in the notation text.
const std::string RichGame =
    "[Event \"Club\"]\r\n"
    "[Site \"?\"]\r\n"
    "[Date \"2007.05.??\"]\r\n"
    "[Round \"2\"]\r\n"
    "[White \"Anna\"]\r\n"
    "[Black \"Bert\"]\r\n"
    "[Result \"1-0\"]\r\n"
    "[ECO \"C42\"]\r\n"
    "[Opening \"Petrov\"]\r\n"
    "\r\n"
    "{Start}  1.e4 e5 2.Nf3 {Main} (2.f4 exf4 (2...d5) 3.Nf3) 2...Nc6 $1 3.Bb5 $5 a6 $3 4.Ba4\r\n"
    "Nf6 5.O-O Be7 6.Qe2 b5 7.Bb3 d6 8.c3 O-O 9.h3 Nb8 10.d4 Nbd7 11.Nbd2 Bb7 12.Bc2 Re8\r\n"
    "13.a4   1-0\r\n";

TEST_F(PgnTest, RoundTripIsByteExact) {
    EXPECT_TRUE(WrittenGameReadsBack(RichGame));
    ASSERT_EQ(record.LoadPGN(RichGame), 0) << (errors.empty() ? "" : errors[0]);
    // Stricter than the round trip above, which would also accept a text laid out differently:
    // RichGame already has the writer's layout, so it must come back unchanged.
    EXPECT_EQ(Written(), RichGame);
    // A new record shows that the written text is enough by itself, with nothing left over from
    // the first load.
    TNotationRecord again;
    again.English = true;
    ASSERT_EQ(again.LoadPGN(Written()), 0);
    std::string text;
    again.BuildPGN(false, text);
    EXPECT_EQ(text, RichGame);
}

TEST_F(PgnTest, ReadsVariationsCommentsAndGlyphsIntoTheTree) {
    ASSERT_EQ(record.LoadPGN(RichGame), 0);
    // After a load no move is current: the game stands before its first move.
    EXPECT_EQ(record.CurrentNode, nullptr);
    EXPECT_EQ(record.Data.GameComment, "{Start} ");
    // From e4 over e5 to 2.Nf3, the move that the variation 2.f4 replaces.
    TBaum* nf3 = record.RootLine->First->Next->Next;
    EXPECT_EQ(nf3->Comment, "{Main}");
    ASSERT_NE(nf3->Variations, nullptr);
    TBaum* f4 = nf3->Variations->First;
    // A variation hangs on the move it replaces, and its first move points back to that move, not
    // to the one before it.
    EXPECT_EQ(f4->Prev, nf3);
    // A square is ten times the rank plus one, plus the file from 1: f4 is 50 + 6 = 56 and d5 is
    // 60 + 4 = 64.
    EXPECT_EQ(f4->Zug.To, 56);
    ASSERT_NE(f4->Next->Variations, nullptr); // 2...d5 replaces 2...exf4
    EXPECT_EQ(f4->Next->Variations->First->Zug.To, 64);
    // Glyph has its own numbering, not that of the $ codes: $1 is stored as 1, $3 as 2 and, in the
    // next test, $2 as 3.
    EXPECT_EQ(nf3->Next->Zug.Glyph, 1);             // $1 after 2...Nc6
    EXPECT_EQ(nf3->Next->Next->Next->Zug.Glyph, 2); // $3 is "!!"
    EXPECT_EQ(record.Data.Header.OtherTags, std::vector<std::string>{"[Opening \"Petrov\"]"});
    EXPECT_EQ(moveChanges, 1);
}

TEST_F(PgnTest, ReadsRepeatedCommentsGlyphsAndVariationsIntoTheTree) {
    ASSERT_EQ(record.LoadPGN("[Event \"x\"]\n\n1.e4 {one} {two} $2 e5 $7 2.Nf3 (2.f4) (2.d4) *\n"), 0);
    TBaum* e4 = record.RootLine->First;
    EXPECT_EQ(e4->Comment, "{one} {two}"); // a second comment is kept with the first
    EXPECT_EQ(e4->Zug.Glyph, 3);           // $2 is "?"
    // A code without a glyph of its own, here $7, leaves 0 and does not make the load fail.
    EXPECT_EQ(e4->Next->Zug.Glyph, 0);
    TVariante* first = e4->Next->Next->Variations;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->NextLine, nullptr);
    // Variations of one move form a list linked both ways, in the order of the text.
    EXPECT_EQ(first->NextLine->PrevLine, first);
    EXPECT_EQ(first->First->Zug.To, 56);
    EXPECT_EQ(first->NextLine->First->Zug.To, 54);
    // The second variation, too, points back to 2.Nf3 and not to the variation before it.
    EXPECT_EQ(first->NextLine->First->Prev, e4->Next->Next);
}

TEST_F(PgnTest, ReadsTheTextVariantsOfOneGameAlike) {
    // The texts differ in the space after a move number, in bare carriage returns as line ends,
    // and in a missing last line end. The "!" in the third is read over and not stored, or a $1
    // would appear in what is written.
    const char* texts[] = {
        "[Event \"x\"]\n\n1. e4 e5 2. Nf3 Nc6 *\n",
        "[Event \"x\"]\r\r1.e4 e5 2.Nf3 Nc6 *\r",
        "[Event \"x\"]\n\n1.e4 e5! 2.Nf3 Nc6 *",
    };
    std::string first;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ASSERT_EQ(record.LoadPGN(text), 0) << (errors.empty() ? "" : errors.back());
        EXPECT_TRUE(WrittenGameReadsBack(text));
        std::string written = Written();
        // The first text sets the form that the others must match.
        if (first.empty())
            first = written;
        EXPECT_EQ(written, first);
    }
}

TEST_F(PgnTest, ReadsCastlingWrittenWithZerosAndPromotionWithCheck) {
    ASSERT_EQ(record.LoadPGN("[FEN \"4k3/P7/8/8/8/8/8/4K2R w K - 0 30\"]\n\n30.0-0 Kd7 31.a8=Q+ Kc7 *\n"), 0)
        << errors[0];
    TBaum* castling = record.RootLine->First;
    // Zeros are read like the letter O; the writer below puts the letters.
    EXPECT_EQ(castling->Zug.CastlingKind, 1);
    TBaum* promotion = castling->Next->Next;
    EXPECT_EQ(promotion->Zug.Promotion, Queen);
    // The mark comes from the "+" in the text: a queen on a8 does not attack d7, yet the sign is
    // kept and written again.
    EXPECT_EQ(promotion->Zug.Marks & ZugMarkCheck, ZugMarkCheck);
    // The move number in the FEN is where numbering starts, for the reader and for the writer.
    EXPECT_EQ(record.Data.FirstMoveNo, 30);
    const std::string written = Written();
    EXPECT_NE(written.find("[SetUp \"1\"]\r\n[FEN \"4k3/P7/8/8/8/8/8/4K2R w K - 0 30\"]"), std::string::npos);
    EXPECT_NE(written.find("30.O-O Kd7 31.a8=Q+ Kc7"), std::string::npos) << written;
}

TEST_F(PgnTest, ThePinnedKnightStaysWhereItIs) {
    // Both knights reach d2; the one on e4 is pinned against the king on e1.
    ASSERT_EQ(record.LoadPGN("[FEN \"4r1k1/8/8/8/4N3/8/8/1N2K3 w - - 0 1\"]\n\n1.Nd2 *\n"), 0) << errors[0];
    // 22 is b1: 20 for the first rank and 2 for the b-file. The move needs no start file in the
    // text, as only one knight can legally go.
    EXPECT_EQ(record.RootLine->First->Zug.From, 22);
}

TEST_F(PgnTest, ReadsLatin1TextAsLatin1) {
    // The bytes fc and f6 do not form valid UTF-8 here, so the text is taken as Latin-1 and each
    // becomes two bytes of UTF-8: fc turns into c3 bc.
    ASSERT_EQ(record.LoadPGN("[White \"M\xfcller\"]\n\n1.e4 {sch\xf6n} *\n"), 0);
    EXPECT_EQ(record.Data.Header.White, "M\xc3\xbcller");
    EXPECT_EQ(record.RootLine->First->Comment, "{sch\xc3\xb6n}");
}

TEST_F(PgnTest, RefusesMalformedTextsAndKeepsTheGame) {
    // In the last text the king has left e1 before it tries to castle.
    const char* malformed[] = {
        "",
        "1.e4 e5 *",                                // no tags: not a game
        "just some words",                          // not a game
        "[Event \"x\"]\n\nhello world",             // no numbered moves
        "[Event \"x\"]\n\n1.e4 e5",                 // no result after the last move
        "[Event \"x\"]\n\n1.e4 {never closed *",    // comment to the end
        "[Event \"x\"]\n\n1.e4 e5 2.Nf6 *",         // no knight reaches f6
        "[Event \"x\"]\n\n1.e9 *",                  // off the board
        "[Event \"x\"]\n\n1.ex *",                  // rank not a number
        "[Event \"x\"]\n\n1.e5 *",                  // no pawn reaches e5
        "[Event \"x\"]\n\n1.e4 ) e5 *",             // closes no variation
        "[Event \"x\"]\n\n1. (1.d4) e4 *",          // variation before any move
        "[Event \"x\"]\n\n1.o-o *",                 // chess960 castling without squares
        "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n*", // no kings
        "[Event \"x\"]\n\n1.e4 e5 2.Ke2 Ke7 3.O-O *",
    };
    // A full game is loaded first so that there is something to lose. A refused load must leave
    // both the written text and the notation text as they were, so nothing may be replaced before
    // the whole new text is accepted.
    ASSERT_EQ(record.LoadPGN(RichGame), 0);
    const std::string before = Written();
    const std::string notation = record.NotationText;
    for (const char* text : malformed) {
        SCOPED_TRACE(text);
        errors.clear();
        EXPECT_EQ(record.LoadPGN(text), -1);
        // Exactly one message per refusal, or the user would be told of the same failure twice.
        ASSERT_EQ(errors.size(), 1u);
        // rfind from position 0 finds the text only at the very start, so this asks for a prefix.
        EXPECT_EQ(errors[0].rfind("Error reading moves. (", 0), 0u) << errors[0];
        EXPECT_EQ(Written(), before);
        EXPECT_EQ(record.NotationText, notation);
    }
}

// The placement and side to move at the end of the main line.
std::string EndPosition(TNotationRecord& record) {
    // Replays the main line from the start position and leaves the record's current board and
    // state at its end. Each move has to become CurrentState before DoMove, which takes no
    // argument and works on the current members.
    record.CurrentBoard = record.Data.StartBoard;
    record.CurrentState = record.Data.StartState;
    for (TBaum* n = record.RootLine ? record.RootLine->First : nullptr; n; n = n->Next) {
        record.CurrentState = n->Zug;
        record.DoMove();
    }
    const std::string fen = PositionToFEN(record.CurrentBoard, record.CurrentState, 1, false);
    // The inner find gives the space after the placement, the outer one the space after the side
    // to move. The cut there leaves out castling rights, en-passant square and counters, so the
    // expected strings end in " w" or " b".
    return fen.substr(0, fen.find(' ', fen.find(' ') + 1));
}

struct ReadCase {
    const char* name;
    // A std::string and not a pointer, since many cases join their text from Tags and the moves;
    // the joined string would be gone after the table is built.
    std::string text;
    std::string position; // placement and side at the end of the main line
    std::string written;  // a piece of the written text
};

// A text without tags is refused as no game, so cases that are only about moves start with this.
const std::string Tags = "[Event \"x\"]\n\n";
const std::string AfterE4E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w";

TEST_F(PgnTest, ReadsWhatRealFilesHoldAndReadsItsOwnOutputBack) {
    // Some texts change on the way: a semicolon comment is written in braces, a line starting with
    // % is dropped, the impossible square d6 becomes "-" and move number 0 becomes 1. The result
    // "Draw" stays in its tag while the moves end in "*".
    const ReadCase cases[] = {
        {"glyph after a promotion", "[FEN \"8/4P2k/8/8/8/8/8/K7 w - - 0 1\"]\n\n1. e8=Q! Kg7 *",
         "4Q3/6k1/8/8/8/8/8/K7 w", "1.e8=Q Kg7"},
        {"glyphs and marks after every kind of move",
         "[FEN \"r3k3/1P6/8/8/8/8/8/R3K2R w KQq - 0 1\"]\n\n1. bxa8=N!? Kd7?! 2. O-O-O+!! Ke6?? 3. Rd6+! *",
         "N7/8/3Rk3/8/8/8/8/2K4R b", "1.bxa8=N Kd7 2.O-O-O+ Ke6 3.Rd6+"},
        {"castling with glyphs", "[FEN \"r3k2r/5p2/8/8/8/8/5P2/R3K2R w KQkq - 0 1\"]\n\n1. O-O! O-O!? *",
         "r4rk1/5p2/8/8/8/8/5P2/R4RK1 w", "1.O-O O-O"},
        {"the pinned knight stays, the other blocks the check",
         "[FEN \"4r1k1/8/8/b7/8/2N5/8/4K1N1 w - - 0 1\"]\n\n1. Ne2 *", "4r1k1/8/8/b7/8/2N5/4N3/4K3 b",
         "1.Ne2"},
        {"tabs between tokens", Tags + "1.\te4\te5\t*", AfterE4E5, "1.e4 e5"},
        {"a comment glued to the moves", Tags + "1. e4{good}e5 *", AfterE4E5, "1.e4 {good} e5"},
        {"movetext on the last tag line", "[Event \"x\"] [Result \"*\"] 1. e4\ne5 *", AfterE4E5, "1.e4 e5"},
        {"a semicolon comment", Tags + "1. e4 ; best by test\ne5 *", AfterE4E5, "1.e4 {best by test} e5"},
        {"an escape line", Tags + "1. e4\n% a note for a program\ne5 *", AfterE4E5, "1.e4 e5"},
        {"no move numbers", Tags + "e4 e5 *", AfterE4E5, "1.e4 e5"},
        {"two comments to one move", Tags + "1. e4 {one} {two} e5 *", AfterE4E5, "1.e4 {one} {two} e5"},
        {"an en-passant square no pawn passed, move number 0",
         "[FEN \"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 0\"]\n\n1. Kd2 *", "4k3/8/8/4P3/8/8/3K4/8 b",
         "[FEN \"4k3/8/8/4P3/8/8/8/4K3 w - - 0 1\"]"},
        {"a result that is no result", "[Event \"x\"]\n[Result \"Draw\"]\n\n1. e4 e5 *", AfterE4E5,
         "[Result \"Draw\"]\r\n\r\n1.e4 e5   *\r\n"},
        {"quotes and backslashes in a tag", "[Event \"The \\\"Open\\\" \\\\ 2\"]\n\n1. e4 e5 *", AfterE4E5,
         "[Event \"The \\\"Open\\\" \\\\ 2\"]"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        ASSERT_EQ(record.LoadPGN(c.text), 0) << (errors.empty() ? "" : errors[0]);
        // The end position shows that the right piece moved, which the written move alone need
        // not: Ne2 reads the same for either knight.
        EXPECT_EQ(EndPosition(record), c.position);
        const std::string written = Written();
        EXPECT_NE(written.find(c.written), std::string::npos) << written;
        TNotationRecord again;
        again.English = true;
        ASSERT_EQ(again.LoadPGN(written), 0) << written;
        EXPECT_EQ(EndPosition(again), c.position);
        std::string rewritten;
        again.BuildPGN(false, rewritten);
        EXPECT_EQ(rewritten, written);
        // Adds what the steps above do not compare: the tree of variations and comments, and
        // writing from German notation.
        EXPECT_TRUE(WrittenGameReadsBack(c.text));
    }
    // The record still holds the last case of the table, so the case with the quoted event has to
    // stay last.
    EXPECT_EQ(record.Data.Header.Event, "The \"Open\" \\ 2");
}

struct RefusedCase {
    const char* name;
    std::string text;
    std::string error; // a piece of the message
};

TEST_F(PgnTest, RefusesIllegalMovesAndWhatItCannotFollow) {
    // In "the king walks along the check" the king itself hides d1 from the rook on h1, so d1 must
    // be tested with the king gone from e1. The sign "&" is character 7 of "1. e4 & e5", counted
    // from 1 and without the tags.
    const RefusedCase cases[] = {
        {"a pinned piece moves", "[FEN \"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1\"]\n\n1. Nc3 *",
         "move 1 for White is illegal (\"Nc3\")"},
        {"the king left in check", "[FEN \"4k3/8/8/8/8/8/P7/4K2r w - - 0 1\"]\n\n1. a3 *",
         "move 1 for White is illegal (\"a3\")"},
        {"the king walks along the check", "[FEN \"4k3/8/8/8/8/8/8/4K2r w - - 0 1\"]\n\n1. Kd1 *",
         "move 1 for White is illegal (\"Kd1\")"},
        {"castling without the right", "[FEN \"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1\"]\n\n1. O-O *",
         "move 1 for White is illegal (\"O-O\")"},
        {"castling through check", "[FEN \"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1\"]\n\n1. O-O *",
         "move 1 for White is illegal (\"O-O\")"},
        {"a pawn pushed onto a piece", Tags + "1. Nc3 d5 2. Nb5 a6 3. Nd4 Nf6 4. e3 d4 *",
         "move 4 for Black is illegal (\"d4\")"},
        {"a pawn on the last rank unpromoted", "[FEN \"8/4P2k/8/8/8/8/8/K7 w - - 0 1\"]\n\n1. e8 Kg7 *",
         "must be promoted"},
        {"a null move", Tags + "1. e4 -- 2. d4 *", "a null move cannot be played (\"--\")"},
        {"a sign it cannot follow", Tags + "1. e4 & e5 *", "the sign \"&\" cannot be read at character 7"},
        {"a variation left open", Tags + "1. e4 (1. d4 *", "not closed"},
        // A variation replaces the move before it; one that opens another has none yet.
        {"a variation opening with a variation", Tags + "1.e4 e5 2.Nf3 ((2.Nc3 Nc6) 2...Nf6) Nc6 3.Bb5 *",
         "a variation stands before the first move of its line"},
        {"a variation in a variation with nothing else", Tags + "1.e4 e5 2.Nf3 ( ( 3.Nf3 ) ) *",
         "a variation stands before the first move of its line"},
    };
    // As above, a loaded game shows whether a refusal changes anything.
    ASSERT_EQ(record.LoadPGN(RichGame), 0);
    const std::string before = Written();
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        EXPECT_EQ(record.LoadPGN(c.text), -1);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_EQ(Written(), before);
    }
}

TEST_F(PgnTest, ErrorsNameTheGameAndThePlace) {
    EXPECT_EQ(record.LoadPGN("[White \"Anna\"]\n[Black \"Bert\"]\n\n1.e4 e5 2.Nf6 *\n"), -1);
    ASSERT_EQ(errors.size(), 1u);
    // The names come from the refused text, as the record has no loaded game to take them from.
    EXPECT_NE(errors[0].find("Anna - Bert"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("\"Nf6\""), std::string::npos) << errors[0];
}

TEST_F(PgnTest, WritesTagsByTheirRules) {
    record.Data.Header.Year = 2007;
    record.Data.Header.Month = 5;
    // 320 characters in three different letters, so that the cuts can be seen: a tag holds 150,
    // which makes 150, 150 and 20. Reading joins repeated MetaKeywords tags again.
    record.Data.Header.MetaKeywords = std::string(150, 'a') + std::string(150, 'b') + std::string(20, 'c');
    const std::string written = Written();
    EXPECT_NE(written.find("[Date \"2007.05.??\"]"), std::string::npos);
    // A game from the normal start position needs neither SetUp nor FEN.
    EXPECT_EQ(written.find("[SetUp"), std::string::npos);
    EXPECT_NE(written.find("[Date \"2007.05.??\"]\r\n[Round \"?\"]\r\n[White"), std::string::npos)
        << "a game without a round still names it, in its place";
    EXPECT_NE(written.find("[MetaKeywords \"" + std::string(150, 'a') + "\"]\r\n[MetaKeywords \"" +
                           std::string(150, 'b') + "\"]\r\n[MetaKeywords \"" + std::string(20, 'c') + "\"]"),
              std::string::npos);
}

// Builds the tag as the writer does, with month and day filled up to two digits. The finished tag
// has 19 characters for a four-digit year, well within the buffer.
std::string DateTag(const os::DateTimeParts& Day) {
    char text[32];
    std::snprintf(text, sizeof text, "[Date \"%04d.%02d.%02d\"]", Day.year, Day.month, Day.day);
    return text;
}

// The seven tags stand in every game, in their order; a game played here is dated by the day
// of its first move, one read keeps its own date, known or not.
TEST_F(PgnTest, WritesTheSevenTagsAndDatesAGamePlayedHere) {
    // The blank line right after Result is part of the prefix, so no further tag may follow the
    // seven.
    EXPECT_EQ(Written().rfind("[Event \"?\"]\r\n[Site \"?\"]\r\n[Date \"????.??.??\"]\r\n[Round \"?\"]\r\n"
                              "[White \"N.N.\"]\r\n[Black \"N.N.\"]\r\n[Result \"*\"]\r\n\r\n",
                              0),
              0u);

    TZug e4;
    e4.Side = Black;
    // 35 is e2 and 55 is e4.
    e4.From = 35;
    e4.To = 55;
    // The day is taken before and after the move, and either is accepted, so the test does not
    // fail when midnight passes between the two.
    const os::DateTimeParts before = os::DecodeDateTime(os::Date());
    record.AddMove(e4);
    const os::DateTimeParts after = os::DecodeDateTime(os::Date());
    const std::string played = Written();
    EXPECT_TRUE(played.find(DateTag(before)) != std::string::npos ||
                played.find(DateTag(after)) != std::string::npos)
        << played;

    // The same moves from a text get no date of today: an unknown date stays unknown.
    ASSERT_EQ(record.LoadPGN("[Event \"x\"]\n\n1.e4 e5 *\n"), 0);
    EXPECT_NE(Written().find("[Date \"????.??.??\"]"), std::string::npos);

    record.NewGame();
    // Set before the first move: a year already in the header keeps AddMove from putting today's
    // date there.
    record.Data.Header.Year = 1999;
    record.AddMove(e4);
    EXPECT_NE(Written().find("[Date \"1999.??.??\"]"), std::string::npos);
}

TEST_F(PgnTest, GermanNotationIsWrittenWithEnglishLetters) {
    // English changes only the notation shown. Reading and writing PGN keep the English letters,
    // so 2.Nf3 is loaded, shown as 2.Sf3 and written as 2.Nf3.
    record.English = false;
    ASSERT_EQ(record.LoadPGN("[Event \"x\"]\n\n1.e4 e5 2.Nf3 Nc6 3.Bb5 *\n"), 0);
    EXPECT_NE(record.NotationText.find("2.Sf3 Sc6 3.Lb5"), std::string::npos);
    EXPECT_NE(Written().find("2.Nf3 Nc6 3.Bb5"), std::string::npos);
}

TEST_F(PgnTest, CopiesToTheClipboardAndReportsAFailure) {
    RecordingClipboard clipboard;
    // The record gets only the address, so the clipboard must stay alive while the record may use
    // it.
    record.Clipboard = &clipboard;
    std::string unused;
    EXPECT_EQ(record.BuildPGN(true, unused), 0);
    // Written() asks for the string and so does not touch the clipboard it is compared with.
    EXPECT_EQ(clipboard.Text, Written());
    clipboard.Works = false;
    EXPECT_EQ(record.BuildPGN(true, unused), -1);
    // Having no clipboard counts as a failed copy, like one that refuses the text.
    record.Clipboard = nullptr;
    EXPECT_EQ(record.BuildPGN(true, unused), -1);
}

} // namespace
} // namespace rules
