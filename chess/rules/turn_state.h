// Whose turn it is, and whether the game is over. SideToMove is the colour to move on GameBoard; the game
// flow keeps its own PlayerIndex (0 White, 1 Black) and TurnSide (that player's colour). At the end of a turn
// the flow passes PlayerIndex on (PassTurn); TurnSide follows when the next turn starts (StartTurn). Main
// thread only.
#pragma once

#include <cstdint>

namespace rules {

// Side (White or Black) is to move on the board and in the game flow; the ply-0 material
// balance, counted from the side to move's view, turns with it.
void HandTurnTo(int16_t Side);

// The game flow's turn goes to Side (White or Black); SideToMove stays, for a game whose
// replay to its end sets it.
void SetTurnSide(int16_t Side);

// The end of a turn: PlayerIndex goes to the other player.
void PassTurn();

// The start of the turn of the player at PlayerIndex: the game is under way, the position
// the last move reached becomes ply 0 (ResetPly) and TurnSide is that player's colour.
void StartTurn();

// Whether the game is under way (its clocks run), as a replaced game's start or the turn
// flow decides.
void SetGameStarted(bool Started);

// Whether the game is over: mate or stalemate was found (not a draw agreed). The next request
// for a computer move clears it (move_request.h).
void SetGameOver(bool Over);
// The game is over when the side to move on the game board has no legal move, or as a draw
// when the game record holds it drawn at its current move (INotationLink::DrawStandsHere: a
// draw agreed there, or a whole game that came in with "1/2-1/2" at a third repetition); else
// not. It announces nothing (a replaced game or a jump in the move list takes its end so).
void FindGameEnd();
// The game ends as a draw at a third repetition though the side to move has moves: the players
// said so to the question, or the record holds it drawn (FindGameEnd). Until SetGameOver or
// FindGameEnd decide anew.
void AgreeDraw();

} // namespace rules
