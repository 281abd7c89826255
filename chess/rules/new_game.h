// Starting a new game: the game variables, the per-ply state of the own search and the
// neighbours' new-game state.
#pragma once

namespace rules {

// The new-game command: InitNewGameData, then the 3D pieces, the notation and the opening
// book start over. The engines hear of it from the caller's game-start step
// (TellEnginesNewGame), once for every door that replaces the game.
void NewGame();

// The engines of the computer players start a new game (another game replaced the one they
// knew).
void TellEnginesNewGame();

// Resets the game variables, the per-ply state and the neighbours' board state to the start
// of a game; also called when the 3D scene is created.
void InitNewGameData();

} // namespace rules
