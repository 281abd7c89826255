// The two players of the game (Players, 0 White and 1 Black): the shell fills them from the
// settings, its player lists, saved games and the network; the game controller reads them.
// Main thread only. A Player index other than 0 or 1 is refused: nothing changes.
#pragma once

#include <array>
#include <cstdint>

#include "game_state.h"

namespace rules {

// Names "White" and "Black", and no side played by the network peer; the computer
// choices stay.
void MakePlayersLocal();

// Loaded become the players, made local (MakePlayersLocal).
void LoadLocalPlayers(const std::array<TPlayerInfo, 2>& Loaded);

// Whether the computer plays Player's side.
void SetComputerPlays(int32_t Player, bool Computer);

// The engine of Player's computer moves: an index into the engine table, -1 the own search.
void SetPlayerEngine(int32_t Player, int16_t EngineIndex);

// The search depths of White's and Black's computer moves.
void SetPlayerDepths(int16_t WhiteDepth, int16_t BlackDepth);

// Both sides are played here by persons: no computer, no network peer.
void MakeBothPlayersLocalPersons();

// The network peer plays Side (White or Black); the other side is played here.
void SetRemoteSide(int16_t Side);

// As SetRemoteSide, and the computer choice made for Side moves to the side played here:
// a local engine never plays the peer's side.
void MoveRemoteSideTo(int16_t Side);

} // namespace rules
