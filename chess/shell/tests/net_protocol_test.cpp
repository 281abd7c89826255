/*
 * Checks the text lines of the network game in both directions, from text to fields and from
 * fields to text. A line starting with "$" is a command of two digits followed by its text; other
 * lines are moves, with numbers between commas. ParseNetLine returns nothing for a bad line and
 * puts the reason in why. A game state takes two steps each way: EncodeGameState and FormatCommand
 * build the line, ParseNetLine and then ParseGameState take it apart. Game number 0 stands for a
 * line that carries no number.
 */
#include <gtest/gtest.h>

#include "shell/net_protocol.h"

#include <gmock/gmock.h>

#include <optional>
#include <vector>

namespace shell {
namespace {

TEST(NetProtocol, AMoveLineCarriesTheClockOnlyWithSixFields) {
    std::string why;
    const auto plain = ParseNetLine("31,51,0", why);
    // The assert must come before the fields are read, since a refused line gives an empty
    // optional; why then tells the reason.
    ASSERT_TRUE(plain) << why;
    EXPECT_EQ(plain->Kind, TNetLineKind::Move);
    EXPECT_EQ(plain->From, 31);
    EXPECT_EQ(plain->To, 51);
    EXPECT_FALSE(plain->Clock);

    // The three added fields are hours, minutes and seconds, so 0,1,5 is one minute and five
    // seconds.
    const auto timed = ParseNetLine("31,51,0,0,1,5", why);
    ASSERT_TRUE(timed) << why;
    EXPECT_EQ(timed->Clock, (TNetClock{0, 1, 5}));

    const auto promotion = ParseNetLine("82,92,-5", why);
    ASSERT_TRUE(promotion) << why;
    EXPECT_EQ(promotion->Promotion, -5);
}

// The game number rides as a seventh field; an older program's lines have none.
TEST(NetProtocol, AMoveLineOfSevenFieldsCarriesItsGameNumber) {
    std::string why;
    const auto numbered = ParseNetLine("31,51,0,0,1,5,7", why);
    ASSERT_TRUE(numbered) << why;
    EXPECT_EQ(numbered->Clock, (TNetClock{0, 1, 5}));
    EXPECT_EQ(numbered->Game, 7);
    EXPECT_EQ(ParseNetLine("31,51,0,0,1,5", why)->Game, 0);
    EXPECT_EQ(ParseNetLine("31,51,0", why)->Game, 0);
    EXPECT_EQ(FormatMoveLine(35, 55, 0, {0, 1, 5}, 12), "35,55,0,0,1,5,12");
}

TEST(NetProtocol, ANewGameCarriesItsNumberAsItsText) {
    std::string why;
    // Only the first two digits are the command: "$1112" is command 11 with the text "12", not
    // command 1112.
    const auto numbered = ParseNetLine("$1112", why);
    ASSERT_TRUE(numbered) << why;
    EXPECT_EQ(numbered->Kind, TNetLineKind::NewGame);
    EXPECT_EQ(numbered->Game, 12);
    EXPECT_EQ(ParseNetLine("$11", why)->Game, 0) << "an older program's";
    EXPECT_EQ(FormatNewGame(12), "$1112");
    EXPECT_EQ(FormatNewGame(0), "$11");
}

TEST(NetProtocol, CommandsAreReadByTheirTwoDigits) {
    std::string why;
    // Command 10 with the text "1". The colour is that single digit, which is why "$10" and
    // "$1011" are among the refused lines below.
    const auto colour = ParseNetLine("$101", why);
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->Kind, TNetLineKind::Colour);
    EXPECT_EQ(colour->Colour, 1);
    EXPECT_EQ(ParseNetLine("$11", why)->Kind, TNetLineKind::NewGame);
    EXPECT_EQ(ParseNetLine("$13", why)->Kind, TNetLineKind::End);
    const auto chat = ParseNetLine("$12", why);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->Kind, TNetLineKind::Chat);
    EXPECT_EQ(chat->Text, "") << "an empty chat line";
    // A chat text is everything after the two digits, unchanged: the leading space stays, and the
    // comma, "$13" and "|" in it have no meaning of their own.
    EXPECT_EQ(ParseNetLine("$12 a, b $13 | c", why)->Text, " a, b $13 | c");
}

struct GarbageCase {
    const char* name;
    const char* line;
};

class NetGarbageTest : public ::testing::TestWithParam<GarbageCase> {};

TEST_P(NetGarbageTest, IsRefusedWithAReason) {
    std::string why;
    EXPECT_FALSE(ParseNetLine(GetParam().line, why));
    EXPECT_FALSE(why.empty());
}

// A square is the rank plus one, then the file: 35 to 55 is e2-e4. So 30 has no file and 11 lies
// below the first rank. In a state the first field after the PGN text is the player, 0 or 1, and
// the next the side, 1 or -1, so a side of 0 is refused.
INSTANTIATE_TEST_SUITE_P(
    Lines, NetGarbageTest,
    ::testing::Values(
        GarbageCase{"empty", ""}, GarbageCase{"two_fields", "31,51"}, GarbageCase{"words", "e2,e4,0"},
        GarbageCase{"trailing_text", "31,51x,0"}, GarbageCase{"border_square", "30,51,0"},
        GarbageCase{"below_the_board", "11,31,0"}, GarbageCase{"huge_number", "31,99999999999,0"},
        GarbageCase{"promotion_to_pawn", "82,92,1"}, GarbageCase{"promotion_to_king", "82,92,6"},
        GarbageCase{"minutes_60", "31,51,0,0,60,0"}, GarbageCase{"negative_seconds", "31,51,0,0,0,-1"},
        GarbageCase{"clock_words", "31,51,0,a,b,c"}, GarbageCase{"colour_2", "$102"},
        GarbageCase{"colour_missing", "$10"}, GarbageCase{"colour_long", "$1011"},
        GarbageCase{"unknown", "$15x"}, GarbageCase{"one_digit", "$1"}, GarbageCase{"letters", "$ab"},
        GarbageCase{"short_state", "$14pgn|1|1"}, GarbageCase{"state_side_0", "$14pgn|0|0|0|0|0|0|0|0"},
        GarbageCase{"state_player_2", "$14pgn|2|1|0|0|0|0|0|0"},
        GarbageCase{"state_player_word", "$14pgn|x|1|0|0|0|0|0|0"}),
    [](const auto& info) { return info.param.name; });

// A game number as each of its lines carries it: a move's seventh field, the new game's text
// and a game state's last field. Nothing: refused, with the reason naming the number.
struct GameNumberCase {
    const char* name;
    const char* number;
    // Empty when the number must be refused.
    std::optional<int64_t> read;
};

class NetGameNumberTest : public ::testing::TestWithParam<GameNumberCase> {};

TEST_P(NetGameNumberTest, IsReadOnlyFromOneToTheLargest) {
    const std::string number = GetParam().number;
    // Read with the fields shifted, the state would be a valid older one: player 1, White to
    // move, both clocks at zero, and the PGN text "[Event "x"]|0".
    const std::vector<std::string> lines = {"31,51,0,0,0,5," + number, "$11" + number,
                                            "$14[Event \"x\"]|0|1|1|0|0|0|0|0|" + number};
    for (const std::string& text : lines) {
        // Just the "empty" case builds this text. It is valid for a new game, while an empty last
        // field in the other two lines is an error.
        if (text == "$11")
            continue; // a new game without a number is an older program's
        std::string why;
        const std::optional<TNetLine> line = ParseNetLine(text, why);
        if (GetParam().read) {
            ASSERT_TRUE(line) << text << ": " << why;
            EXPECT_EQ(line->Game, *GetParam().read) << text;
        } else {
            // The message reads line->Game only when the check fails, and then line does hold a
            // value.
            EXPECT_FALSE(line) << text << " read as game " << line->Game;
            EXPECT_THAT(why, ::testing::HasSubstr("number is not a number from 1 to 999999999999")) << text;
        }
    }
}

// 1000000000000 still fits in 64 bits, so it must be refused by the limit itself, while the twenty
// nines overflow the type. A reader that stopped at the first character it didn't know would take
// "1e3" as game 1.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NetGameNumberTest,
    ::testing::Values(
        GameNumberCase{"one", "1", 1}, GameNumberCase{"the_largest", "999999999999", MaxNetGameNumber},
        GameNumberCase{"the_first_above", "1000000000000", std::nullopt},
        GameNumberCase{"zero", "0", std::nullopt}, GameNumberCase{"negative", "-1", std::nullopt},
        GameNumberCase{"plus_sign", "+5", std::nullopt}, GameNumberCase{"exponent", "1e3", std::nullopt},
        GameNumberCase{"empty", "", std::nullopt}, GameNumberCase{"word", "x", std::nullopt},
        GameNumberCase{"too_many_digits", "99999999999999999999", std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(NetProtocol, EveryNumberUpToTheLargestTravelsOnEachLine) {
    TGameState state;
    state.Pgn = "[Event \"x\"]\r\n\r\n*";
    state.Game = MaxNetGameNumber;
    std::string why;
    for (const std::string& line :
         {FormatMoveLine(31, 51, 0, {}, MaxNetGameNumber), FormatNewGame(MaxNetGameNumber),
          FormatCommand(NetGameState, EncodeGameState(state))}) {
        const std::optional<TNetLine> read = ParseNetLine(line, why);
        ASSERT_TRUE(read) << line << ": " << why;
        EXPECT_EQ(read->Game, MaxNetGameNumber) << line;
    }
}

TEST(NetProtocol, AGameStateRoundTripsLineBreaksPipesAndItsEscapes) {
    TGameState state;
    // The text is made of the characters the wire uses for itself: "|" between fields, "&" and "%"
    // for line breaks, and the backslash, here before x and a. Each must come back as it was.
    state.Pgn = "[Event \"A|B & C 100%\"]\r\n[Site \"c:\\x\\a\"]\r\n\r\n1. e4 {x|y} *";
    state.PlayerToMove = 1;
    state.SideToMove = -1;
    state.White = {0, 2, 3};
    state.Black = {1, 0, 59};
    const std::string wire = EncodeGameState(state);
    EXPECT_EQ(wire.find_first_of("\r\n"), std::string::npos) << "one line on the wire";

    std::string why;
    const auto line = ParseNetLine(FormatCommand(NetGameState, wire), why);
    ASSERT_TRUE(line) << why;
    EXPECT_EQ(line->Kind, TNetLineKind::GameState);
    // ParseNetLine has already taken off the "$14", so line->Text is what ParseGameState expects.
    const auto back = ParseGameState(line->Text, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->Pgn, state.Pgn);
    EXPECT_EQ(back->PlayerToMove, 1);
    EXPECT_EQ(back->SideToMove, -1);
    EXPECT_EQ(back->White, state.White);
    EXPECT_EQ(back->Black, state.Black);
}

// A numbered game state has its number last; without one it reads as an older program's,
// even when the PGN text holds "|" and numbers.
TEST(NetProtocol, AGameStateCarriesItsNumberAsItsLastField) {
    TGameState state;
    state.Pgn = "[Event \"1|0\"]\r\n\r\n1. e4 {a|1|b} *";
    state.SideToMove = -1;
    state.Black = {0, 0, 4};
    state.Game = 6;
    const std::string wire = EncodeGameState(state);
    // Read from the left: player 0, side -1, White's clock 0|0|0, Black's 0|0|4, then game 6.
    EXPECT_TRUE(wire.ends_with("|0|-1|0|0|0|0|0|4|6")) << wire;
    std::string why;
    const auto line = ParseNetLine(FormatCommand(NetGameState, wire), why);
    ASSERT_TRUE(line) << why;
    EXPECT_EQ(line->Game, 6);
    const auto back = ParseGameState(line->Text, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->Pgn, state.Pgn);
    EXPECT_EQ(back->SideToMove, -1);
    EXPECT_EQ(back->Black, state.Black);

    // Number 0 leaves the last field out instead of writing "|0", so the state ends with Black's
    // seconds.
    state.Game = 0;
    const std::string older = EncodeGameState(state);
    EXPECT_TRUE(older.ends_with("|0|-1|0|0|0|0|0|4")) << older;
    // The text goes to ParseGameState without passing through ParseNetLine, so the test restores
    // the line breaks itself.
    const auto unnumbered = ParseGameState(DecodeLineBreaks(older), why);
    ASSERT_TRUE(unnumbered) << why;
    EXPECT_EQ(unnumbered->Game, 0);
    EXPECT_EQ(unnumbered->Pgn, state.Pgn);
    EXPECT_EQ(unnumbered->Black, state.Black);
}

TEST(NetProtocol, PlainLineBreakCodesOfOtherSendersAreRestored) {
    // "&" becomes the carriage return and "%" the line feed. A backslash before a letter that is
    // no escape is kept, so "\q" comes through whole.
    EXPECT_EQ(DecodeLineBreaks("a&%b\\q"), "a\r\nb\\q");
}

TEST(NetProtocol, ClocksAreSentInWholeSeconds) {
    // The time is a fraction of a day: 3723.75 seconds give 1:02:03, with the rest cut off and not
    // rounded up to 4. A negative time, a clock that has run out, is sent as zero.
    EXPECT_EQ(ClockFromDays((3600 + 2 * 60 + 3.75) / 86400.0), (TNetClock{1, 2, 3}));
    EXPECT_EQ(ClockFromDays(-1), (TNetClock{0, 0, 0}));
    // Most fractions of a day have no exact binary value, so the 65 seconds are compared with a
    // tolerance.
    EXPECT_NEAR(DaysFromClock({0, 1, 5}) * 86400.0, 65, 1e-9);
    // Without a game number the line stops at six fields.
    EXPECT_EQ(FormatMoveLine(35, 55, 0, {0, 1, 5}), "35,55,0,0,1,5");
    EXPECT_EQ(FormatCommand(NetColour, "0"), "$100");
}

} // namespace
} // namespace shell
