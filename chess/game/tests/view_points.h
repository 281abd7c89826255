// Where a point of the scene shows in the engine's view, and what a click there picks: for the
// tests that hold the pieces to the start view, on the null device as on GL.
#pragma once

#include "game/pieces/figur.h"

#include "engine/engine.h"

#include <cstdint>

namespace game::view_points {

using engine::D3DXVECTOR3;

// Point in the view's pixels; z outside 0..1 lies behind the eye or beyond the far plane.
D3DXVECTOR3 OnScreen(engine::TEngine& E, const D3DXVECTOR3& Point);
// Screen lies inside E's viewport and between the eye and the far plane.
bool InView(const engine::TEngine& E, const D3DXVECTOR3& Screen);
// The mouse over the pixel nearest Screen.
void PointAt(const D3DXVECTOR3& Screen);

// A point on the upright through the middle of a piece's box, Height of the way up: by
// default the middle of its upper half, where a player clicks it.
D3DXVECTOR3 ClickPoint(const TFigur& Figur, float Height = 0.75f);

// The piece a click at Screen hits first, as ChoosePickHit finds it; -1 none. The click's
// hits stay in LastClickHits.
int32_t PickedAt(engine::TEngine& E, const D3DXVECTOR3& Screen);
// The hits of the last PickedAt, after ChoosePickHit.
const engine::TArrCollisionInfo& LastClickHits();

} // namespace game::view_points
