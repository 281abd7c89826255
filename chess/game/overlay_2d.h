// The 2D board shown over the 3D view: a sprite whose picture is the coordinates frame
// with the 2D board painted into it.
#pragma once

#include <cstdint>

namespace vcl {
class TBitmap;
}

namespace game {

// When Overlay2DDirty is set and the overlay sprite exists: the 2D board painted at square
// size 60 into CoordinatesBitmap at (15, 15), handed to the sprite; the board gets its
// square size back.
void RefreshOverlay2D();
// With an active engine and no overlay sprite yet: the sprite made from Picture, ScreenWidth
// x ScreenHeight shown at 0.4 of 800 x 600 per screen pixel, 70 % opaque. Either way the
// overlay is refreshed at the next tick.
void ShowOverlay2D(vcl::TBitmap* Picture, int32_t ScreenWidth, int32_t ScreenHeight);
// The overlay sprite removed (while the engine object exists) and forgotten; the next
// ShowOverlay2D makes it again.
void HideOverlay2D();

} // namespace game
