// What the game controller tells the player: check, mate, a draw, and the thinking text
// while the computer looks for its move. All on the main thread, through the neighbours.
#pragma once

#include <cstdint>
#include <string>

namespace rules {

// Bitmap-list items of the thinking text's glyph.
enum : int32_t {
    WhiteComputerGlyph = 0,
    BlackComputerGlyph = 1,
    BookGlyph = 4,
    OwnSearchGlyph = 5,
};

// After a move of a person or the network peer: announces check to the side that did not
// just move (TurnSide is the side that moved). True when it is in check.
bool AnnounceCheck();

// The heads-up "Check" for the side InCheckSide, with the check sound.
void ShowCheck(int32_t InCheckSide);

// When GameOver: stops a computer match, announces mate of the player to move or a draw,
// records the result in the notation (the mating move marked as mate) and leaves the busy
// state.
void AnnounceGameEnd();

// How the finished game ended, for whoever tries to play on in it: "The game is over: White is
// checkmate" (or "a draw by stalemate", "a draw by repetition"); empty while the game goes on.
std::string GameEndText();
// Shows GameEndText where announcements go; nothing while the game goes on.
void SayGameIsOver();

// "<Name> is checkmate!" for player PlayerNo (0 White, 1 Black); the mated king dies and
// the other one celebrates.
void AnnounceMate(int32_t PlayerNo);

// The engine of the side to move could not be asked for a move: tells the player in the
// message line and ends the busy state, so that the game stays playable (a person can move
// or choose another player); a computer match stops.
void AnnounceEngineFailure();

// The busy state with Text for the side whose turn it is (TurnSide), unless only the own
// search is probed. Glyph is a bitmap-list item or an engine logo code.
void ShowThinkingText(const std::string& Text, int32_t Glyph);

} // namespace rules
