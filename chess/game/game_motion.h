// Whether the game moves by itself: what the view of a game at rest need not draw at the full
// rate. Main thread only.
#pragma once

namespace game {

class TFigur;

// The piece walks, attacks, is dying, or the physics still moves its body (a body that has
// come to rest sleeps).
bool FigurInMotion(const TFigur& Figur);
// A piece in motion, or a wait for a move's pictures running; false before the game objects
// are ready.
bool GameInMotion();

} // namespace game
