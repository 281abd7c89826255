// The 2D board shown over the 3D view: a sprite whose picture is the coordinates frame
// with the 2D board painted into it.
#pragma once

namespace game {

// When Overlay2DDirty is set and the overlay sprite exists: the 2D board painted at square
// size 60 into CoordinatesBitmap at (15, 15), handed to the sprite; the board gets its
// square size back.
void RefreshOverlay2D();

} // namespace game
