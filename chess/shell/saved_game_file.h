// The saved-game file ".sav": its bytes in both directions, and the check of a file read
// back before anything of it reaches the game. Little-endian, packed; 783 bytes plus the
// PGN text. No state, no windows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// One side's player as the file stores it (48 bytes).
struct TStoredPlayer {
    std::string Name;         // up to 40 characters
    bool Computer = false;    // the computer plays this side
    bool Remote = false;      // the network peer plays this side
    int16_t EngineIndex = -1; // index in the engine table, -1 the own search
    int16_t Level = 4;        // search depth of the computer for this side
};

constexpr size_t SavedCommentSize = 256;
constexpr size_t StoredPlayerSize = 48;
constexpr size_t SavedCounterCount = 99; // squares 0 to 98 of the 10x12 board
constexpr size_t SavedGameFixedSize = 783;
constexpr size_t StoredNameLength = 40;

struct TSavedGame {
    std::string Comment; // up to 255 characters
    std::string PGN;
    std::array<TStoredPlayer, 2> Players; // 0 White, 1 Black
    int16_t PlayerToMove = 0;             // 0 White, 1 Black; any other value: only the PGN counts
    int16_t SideToMove = 1;               // 1 White, -1 Black
    bool InCheck = false;                 // the side to move is in check
    int32_t SearchPly = 0;
    int16_t SearchColour = 1; // colour to move of the rules' search
    int32_t MoveIndex = 0;    // half moves made
    std::array<int32_t, SavedCounterCount> Counters{};
    double WhiteClock = 0; // elapsed thinking time, fraction of a day
    double BlackClock = 0;
};

// The file's bytes. Texts longer than their fields are cut; the bytes after a text are zero.
std::string EncodeSavedGame(const TSavedGame& Game);

// The limits a file read back is checked against.
struct TSavedGameLimits {
    int32_t EngineCount = 0; // engine indexes must lie below it (or be -1)
    int32_t PlyCount = 20;   // the search's plies: ply and level lie below it
};

// The game stored in Bytes, or nothing with Reason saying what is wrong with the file: a
// size that does not fit N, flags that are not 0 or 1, a player or side to move, ply,
// move index, counter, engine index, level or clock out of range. The PGN text itself is
// not read here. Castling written with "o" in the move text becomes "O-O" / "O-O-O".
std::optional<TSavedGame> DecodeSavedGame(std::string_view Bytes, const TSavedGameLimits& Limits,
                                          std::string& Reason);

// The comment at the start of a saved game's bytes ("" when there are too few).
std::string SavedComment(std::string_view Bytes);

// PGN text with castling moves written "o-o" or "o-o-o" turned into "O-O" and "O-O-O";
// tag lines, comments and every other letter stay as they are.
std::string NormaliseCastling(std::string_view Text);

} // namespace shell
