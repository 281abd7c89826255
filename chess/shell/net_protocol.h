// The network game's line protocol: move lines "From,To,Promotion[,H,M,S[,Game]]" and command
// lines "$" + two-digit code + text. Formatting for the sender, parsing and checking for
// the receiver. Every refusal names what was wrong, for the log; a refused line changes
// nothing. Plain functions, any thread.
//
// Game numbers (net_games.h) ride where an older program ignores them: a seventh field of a
// move line, the text of command 11, a tenth "|" field of command 14. Lines without them (a
// move of three or six fields, "$11", a game state of nine fields) are read as before.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace shell {

constexpr uint16_t NetPort = 20000;
// Game numbers run from 1 to this; 0 stands for none. A line with a number above it is
// refused, and our own numbers never pass it (TNetGames::StartOwn), so that every number we
// send is one the peer reads.
constexpr int64_t MaxNetGameNumber = 999'999'999'999;

// Command codes of the "$" lines.
enum : int32_t {
    NetColour = 10,    // text one digit: 0 the sender plays White, 1 Black
    NetNewGame = 11,   // the sender started a new game; text its number, or none
    NetChat = 12,      // text: the chat line
    NetEnd = 13,       // the sender ends the connection
    NetGameState = 14, // text: the whole game (see EncodeGameState)
};

// An elapsed clock as the lines carry it.
struct TNetClock {
    int32_t Hours = 0;
    int32_t Minutes = 0;
    int32_t Seconds = 0;
    bool operator==(const TNetClock&) const = default;
};

// A clock kept as a fraction of a day, split into whole hours, minutes and seconds
// (the milliseconds dropped); and back.
TNetClock ClockFromDays(double Days);
double DaysFromClock(const TNetClock& Clock);

enum class TNetLineKind { Move, Colour, NewGame, Chat, End, GameState };

// What one received line says.
struct TNetLine {
    TNetLineKind Kind = TNetLineKind::Move;
    int16_t From = 0; // 10x12 squares of a move
    int16_t To = 0;
    int16_t Promotion = 0;          // signed piece code, 0 none
    std::optional<TNetClock> Clock; // the sender's clock, on a move line of six or more fields
    int64_t Game = 0;               // the game number of a move, new game or game state; 0 none
    int16_t Colour = -1;            // the colour command's digit
    std::string Text;               // the chat line, or the game state with its line breaks
};

// Parses a received line (without its line end). A move line of four or five fields is read
// as one of three, fields after the seventh are ignored. A line that is refused answers
// nothing and says why in Error: a move with fewer than three fields, a field that is not a
// number, a square off the board, a promotion that is not 0 or a piece code a pawn can
// become, clock fields out of range, a game number out of range, an unknown or malformed
// command, a colour digit other than 0 or 1, or a game state ParseGameState refuses.
std::optional<TNetLine> ParseNetLine(const std::string& Line, std::string& Error);

// "From,To,Promotion,H,M,S", and ",Game" when Game is above 0.
std::string FormatMoveLine(int32_t From, int32_t To, int32_t Promotion, const TNetClock& Clock,
                           int64_t Game = 0);
// Command 11 with the new game's number (none for 0).
std::string FormatNewGame(int64_t Game);
// "$" + Code (two digits) + Text.
std::string FormatCommand(int32_t Code, const std::string& Text);

// The whole game as command 14 carries it.
struct TGameState {
    std::string Pgn; // the notation's PGN text
    int16_t PlayerToMove = 0;
    int16_t SideToMove = 1;
    TNetClock White;
    TNetClock Black;
    int64_t Game = 0; // the game number, 0 none
};

// The text of command 14: the PGN text with every CR written as "&" and every LF as "%",
// then "|" and the eight numbers separated by "|", and "|" + Game when it is above 0. A
// "\", "&" or "%" of the PGN text itself travels as "\\", "\a" or "\p", so that it comes
// back as it was.
std::string EncodeGameState(const TGameState& State);
// The line breaks and escaped characters of a received command-14 text restored.
std::string DecodeLineBreaks(const std::string& Text);
// A decoded game state: the last nine "|"-separated fields are the numbers (player to move 0
// or 1, side to move 1 or -1, two clocks, the game number from 1), or without a game number
// the last eight; everything before them is the PGN text (which may hold "|" itself, but
// never ends in a field of its own that is a number, since it ends in a result). So a state
// whose ninth field from the end is a number is a numbered one: a bad game number there is
// refused, never read as an older program's state with the fields shifted. Nothing, with the
// reason in Error, when fields are missing or out of range.
std::optional<TGameState> ParseGameState(const std::string& Text, std::string& Error);

} // namespace shell
