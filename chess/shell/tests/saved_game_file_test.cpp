// The ".sav" bytes: the offsets of every field, the round trip, and damaged or hostile files
// refused with a reason.
#include "shell/saved_game_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace shell {
namespace {

// Pins the saved-game format by encoding a sample game, reading or patching raw bytes at fixed
// offsets and decoding the result again. SampleGame supplies a consistent game, At reads a field
// out of the encoded string and Poke overwrites one, so a damage case starts from bytes the
// decoder accepts. Offsets are written for an empty move text; a move text of n bytes pushes the
// fields behind it n bytes further. Separate cases cover the upper-casing of castling moves and
// reading the comment without decoding the rest.
template <typename T> T At(const std::string& Bytes, size_t Offset) {
    T value;
    // Copying avoids a misaligned read: several fields start at odd offsets, such as the ply at
    // 361 and the first clock at 767.
    std::memcpy(&value, Bytes.data() + Offset, sizeof(T));
    return value;
}

// Name T at the call so that it matches the field's width. Left to deduction, a plain 5 poked at
// the engine index would be an int, and its four bytes would also overwrite the level that
// follows.
template <typename T> void Poke(std::string& Bytes, size_t Offset, T Value) {
    std::memcpy(Bytes.data() + Offset, &Value, sizeof(T));
}

// The state agrees with itself: player 1 is to move, and both the side and the search colour are
// -1. A damage case can therefore break one field and expect the reason for that field.
TSavedGame SampleGame(const std::string& PGN) {
    TSavedGame game;
    game.Comment = "Hi";
    game.PGN = PGN;
    game.Players[0] = {"White", false, false, -1, 4};
    game.Players[1] = {"Black", true, false, 0, 6};
    game.PlayerToMove = 1;
    game.SideToMove = -1;
    game.InCheck = true;
    game.SearchPly = 3;
    game.SearchColour = -1;
    game.MoveIndex = 7;
    game.Counters[25] = 2;
    game.Counters[98] = 5;
    game.WhiteClock = 0.25;
    game.BlackClock = 0.5;
    return game;
}

// With one engine, index 0 is accepted and 5 refused, while -1 is accepted without an installed
// engine. The 20 is an exclusive bound for both level and ply: the sample's 6 and 3 pass, 20 does
// not.
const TSavedGameLimits OneEngine{1, 20};

TEST(SavedGameFile, AnEmptyGameIs783BytesWithEveryFieldAtItsOffset) {
    const std::string bytes = EncodeSavedGame(SampleGame(""));
    ASSERT_EQ(bytes.size(), 783u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes.substr(1, 2), "Hi");
    // One length byte and 255 text bytes make up the 256-byte comment field, so two letters leave
    // 253 bytes of padding.
    EXPECT_EQ(bytes.substr(3, 253), std::string(253, '\0')) << "the bytes after the text are zero";
    EXPECT_EQ(At<int32_t>(bytes, 256), 0);
    // White at 260, Black at 308: name, computer, remote, fill, engine, level.
    EXPECT_EQ(bytes[260], 5);
    EXPECT_EQ(bytes.substr(261, 5), "White");
    EXPECT_EQ(bytes.substr(266, 35), std::string(35, '\0'));
    EXPECT_EQ(bytes[301], 0);
    EXPECT_EQ(bytes[302], 0);
    // The fill byte at 303 is skipped, which puts the engine index at 304 and makes a player 48
    // bytes long, from 260 to 308.
    EXPECT_EQ(At<int16_t>(bytes, 304), -1);
    EXPECT_EQ(At<int16_t>(bytes, 306), 4);
    EXPECT_EQ(bytes.substr(309, 5), "Black");
    EXPECT_EQ(bytes[349], 1);
    EXPECT_EQ(bytes[350], 0);
    EXPECT_EQ(At<int16_t>(bytes, 352), 0);
    EXPECT_EQ(At<int16_t>(bytes, 354), 6);
    EXPECT_EQ(At<int16_t>(bytes, 356), 1);
    EXPECT_EQ(At<int16_t>(bytes, 358), -1);
    EXPECT_EQ(bytes[360], 1);
    EXPECT_EQ(At<int32_t>(bytes, 361), 3);
    EXPECT_EQ(At<int16_t>(bytes, 365), -1);
    EXPECT_EQ(At<int32_t>(bytes, 367), 7);
    EXPECT_EQ(At<int32_t>(bytes, 371 + 25 * 4), 2);
    // Index 98 is the last counter: its four bytes start at 371 + 392 = 763 and end at 767, where
    // White's clock begins.
    EXPECT_EQ(At<int32_t>(bytes, 371 + 98 * 4), 5);
    EXPECT_EQ(At<double>(bytes, 767), 0.25);
    EXPECT_EQ(At<double>(bytes, 775), 0.5);
}

TEST(SavedGameFile, TheMoveTextShiftsTheRestAndComesBackWithEveryField) {
    const std::string pgn = "[Event \"x\"]\n\n1. e4 e5 *";
    const TSavedGame game = SampleGame(pgn);
    const std::string bytes = EncodeSavedGame(game);
    // The move text has 23 bytes, so the file has 806. The length at 256 stays in place because it
    // stands before the text.
    ASSERT_EQ(bytes.size(), 783u + pgn.size());
    EXPECT_EQ(At<int32_t>(bytes, 256), static_cast<int32_t>(pgn.size()));
    EXPECT_EQ(bytes.substr(260, pgn.size()), pgn);
    EXPECT_EQ(At<double>(bytes, 775 + pgn.size()), 0.5);

    std::string reason;
    const std::optional<TSavedGame> back = DecodeSavedGame(bytes, OneEngine, reason);
    ASSERT_TRUE(back.has_value()) << reason;
    EXPECT_EQ(back->Comment, "Hi");
    EXPECT_EQ(back->PGN, pgn);
    EXPECT_EQ(back->Players[1].Name, "Black");
    EXPECT_TRUE(back->Players[1].Computer);
    EXPECT_EQ(back->Players[1].EngineIndex, 0);
    EXPECT_EQ(back->Players[1].Level, 6);
    EXPECT_EQ(back->PlayerToMove, 1);
    EXPECT_EQ(back->SideToMove, -1);
    EXPECT_TRUE(back->InCheck);
    EXPECT_EQ(back->SearchPly, 3);
    EXPECT_EQ(back->MoveIndex, 7);
    EXPECT_EQ(back->Counters, game.Counters);
    EXPECT_EQ(back->WhiteClock, 0.25);
    EXPECT_EQ(back->BlackClock, 0.5);
}

// Overlong texts are shortened without an error and the file keeps its 783 bytes. The limits are
// 255 for the comment and 40 for a name, one less than the room each field takes with its length
// byte.
TEST(SavedGameFile, LongTextsAreCutToTheirFields) {
    TSavedGame game = SampleGame("");
    game.Comment = std::string(300, 'c');
    game.Players[0].Name = std::string(60, 'n');
    const std::string bytes = EncodeSavedGame(game);
    ASSERT_EQ(bytes.size(), 783u);
    std::string reason;
    const std::optional<TSavedGame> back = DecodeSavedGame(bytes, OneEngine, reason);
    ASSERT_TRUE(back.has_value()) << reason;
    EXPECT_EQ(back->Comment, std::string(255, 'c'));
    EXPECT_EQ(back->Players[0].Name, std::string(40, 'n'));
}

struct DamageCase {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* reason; // part of the reason given
};

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

// The sample with a move text of 8 bytes: the fields after it sit 8 bytes later.
constexpr size_t Shift = 8;

// The undamaged bytes number 783 + 8 = 791 and would decode, so a refusal comes from the one
// change made by the case. Only a part of the reason is compared, which leaves the rest of its
// wording free.
TEST_P(DamagedFile, IsRefusedWithItsReason) {
    std::string bytes = EncodeSavedGame(SampleGame("1. e4 e5"));
    GetParam().damage(bytes);
    std::string reason;
    EXPECT_FALSE(DecodeSavedGame(bytes, OneEngine, reason).has_value());
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
}

// Cut to 500 bytes, the file is below the 783 an empty game needs; with one byte gone it still has
// 790, so the mismatch with the stored text length is what gets reported. Offsets before the move
// text take no Shift, those after it do. The counter case adds 40 to reach counter 10, at four
// bytes each. GoogleTest builds test names from the name member, so a new case needs a unique one
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(
        DamageCase{"Truncated", [](std::string& b) { b.resize(500); }, "too short"},
        DamageCase{"CutInTheClocks", [](std::string& b) { b.pop_back(); }, "does not fit"},
        DamageCase{"TrailingBytes", [](std::string& b) { b += "xx"; }, "does not fit"},
        DamageCase{"LengthTooLarge", [](std::string& b) { Poke<int32_t>(b, 256, 1 << 30); }, "does not fit"},
        DamageCase{"LengthNegative", [](std::string& b) { Poke<int32_t>(b, 256, -8); }, "does not fit"},
        DamageCase{"NameTooLong", [](std::string& b) { b[260 + Shift] = char(200); }, "name is too long"},
        DamageCase{"ComputerFlag", [](std::string& b) { b[301 + Shift] = 7; }, "flag is damaged"},
        DamageCase{"EngineNotInstalled", [](std::string& b) { Poke<int16_t>(b, 352 + Shift, 5); },
                   "engine 5 is not installed"},
        DamageCase{"EngineBelowOwnSearch", [](std::string& b) { Poke<int16_t>(b, 304 + Shift, -2); },
                   "not installed"},
        DamageCase{"LevelPastTheSearch", [](std::string& b) { Poke<int16_t>(b, 354 + Shift, 20); },
                   "level 20"},
        DamageCase{"LevelZero", [](std::string& b) { Poke<int16_t>(b, 306 + Shift, 0); }, "level 0"},
        DamageCase{"SideAgainstPlayer", [](std::string& b) { Poke<int16_t>(b, 358 + Shift, 1); },
                   "side to move"},
        DamageCase{"CheckFlag", [](std::string& b) { b[360 + Shift] = 2; }, "check flag"},
        DamageCase{"PlyPastTheSearch", [](std::string& b) { Poke<int32_t>(b, 361 + Shift, 20); }, "ply"},
        DamageCase{"SearchColour", [](std::string& b) { Poke<int16_t>(b, 365 + Shift, 0); },
                   "colour to move"},
        DamageCase{"MoveIndexNegative", [](std::string& b) { Poke<int32_t>(b, 367 + Shift, -1); },
                   "move index"},
        DamageCase{"CounterNegative", [](std::string& b) { Poke<int32_t>(b, 371 + Shift + 40, -3); },
                   "move counter"},
        DamageCase{
            "ClockNotANumber",
            [](std::string& b) { Poke<double>(b, 767 + Shift, std::numeric_limits<double>::quiet_NaN()); },
            "clock"},
        DamageCase{"ClockNegative", [](std::string& b) { Poke<double>(b, 775 + Shift, -1.0); }, "clock"}),
    [](const auto& info) { return std::string(info.param.name); });

// Player 2 is neither of the two players, so a side of 9 and a counter of -5, which would
// otherwise be refused, must not stop the file from loading.
TEST(SavedGameFile, AnotherPlayerToMoveLeavesTheStateUnchecked) {
    std::string bytes = EncodeSavedGame(SampleGame(""));
    Poke<int16_t>(bytes, 356, 2);
    Poke<int16_t>(bytes, 358, 9);
    Poke<int32_t>(bytes, 371, -5);
    std::string reason;
    const std::optional<TSavedGame> back = DecodeSavedGame(bytes, OneEngine, reason);
    ASSERT_TRUE(back.has_value()) << reason;
    EXPECT_EQ(back->PlayerToMove, 2);
}

struct CastlingCase {
    const char* text;
    const char* expected;
};

class Castling : public ::testing::TestWithParam<CastlingCase> {};

TEST_P(Castling, OnlyCastlingMovesTurnUpperCase) {
    EXPECT_EQ(NormaliseCastling(GetParam().text), GetParam().expected);
}

// Castling is matched as a whole move, optionally followed by a check or mate sign. Tag values,
// brace comments, text from a semicolon to the line's end and longer words such as foo-o keep
// their letters.
INSTANTIATE_TEST_SUITE_P(
    Texts, Castling,
    ::testing::Values(CastlingCase{"1. e4 e5 2. o-o o-o-o", "1. e4 e5 2. O-O O-O-O"},
                      CastlingCase{"[White \"Bob o-o\"]\n1. o-o", "[White \"Bob o-o\"]\n1. O-O"},
                      CastlingCase{"1. o-o+ {good o-o} o-o#", "1. O-O+ {good o-o} O-O#"},
                      CastlingCase{"1. e4 ; o-o here\n2. o-o", "1. e4 ; o-o here\n2. O-O"},
                      CastlingCase{"1. Nf3 foo-o boo-o-o o-ox", "1. Nf3 foo-o boo-o-o o-ox"},
                      CastlingCase{"Bob opens on d4", "Bob opens on d4"}));

TEST(SavedGameFile, TheCommentIsReadFromTheFirst256Bytes) {
    const std::string bytes = EncodeSavedGame(SampleGame("1. d4"));
    EXPECT_EQ(SavedComment(bytes), "Hi");
    // The two letters lie within the first 100 bytes, yet the result is empty: the whole 256-byte
    // field must be present.
    EXPECT_EQ(SavedComment(bytes.substr(0, 100)), "");
}

} // namespace
} // namespace shell
