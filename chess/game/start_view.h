// Where the camera stands when the view is reset: above the board from White's side, high
// enough that the back rank hides no pawn and far enough that every square, the pieces on
// them and the captured rows beside the board are in the picture. The reset's own pose is
// kept where it already does that.
#pragma once

#include "engine/global_types.h"

#include "d3d/d3dx_math.h"

#include <functional>
#include <vector>

namespace engine {
class TEngine;
struct TKamera;
} // namespace engine

namespace game {

using d3d::D3DXMATRIX;
using d3d::D3DXVECTOR3;

// The lowest elevation of the start view above its target, in radians: below it the back
// rank of the tall animated sets hides the pawns behind it.
constexpr float StartViewMinPitch = 0.6f;
// How low the start view may go to frame the squares and pieces alone where a ceiling keeps
// it from StartViewMinPitch: a narrow picture needs the camera farther back than the room
// lets it go at that elevation.
constexpr float StartViewLowestFramedPitch = 0.45f;
// How far out in the picture (in projected units, 1 = its edge) a point to be seen may lie.
constexpr float StartViewFill = 0.9f;

struct TViewFrame {
    D3DXVECTOR3 Target;              // what the camera looks at
    D3DXVECTOR3 Position;            // the pose the reset gives; its side and distance are kept
    std::vector<D3DXVECTOR3> Points; // what must be in the picture
    // What should be in the picture too, unless only a view below StartViewMinPitch could
    // show it (the captured rows, empty at the start, beside a board in a low room).
    std::vector<D3DXVECTOR3> Beside;
    D3DXMATRIX Projection;
    engine::TBoundBox World{}; // the camera stays inside; all zero: no bounds
    // Whether the scene stands between a camera at this place and the board; none: never.
    std::function<bool(const D3DXVECTOR3& Eye)> Blocked;
};

// The camera on Position's side of the target, at least StartViewMinPitch high, at Position's
// distance or, where that is too near, the nearest that brings every point (Points and
// Beside) within StartViewFill of the picture, kept inside World. Where the scene blocks that
// place (a ceiling, a wall), it tries the nearest such place; where that is blocked too but
// inside World, the nearest place at that elevation inside World that shows Points alone,
// within StartViewFill or else within the whole picture; then lower elevations step by step,
// with every point and, down to StartViewLowestFramedPitch, with Points alone as before. At Position's own
// elevation it moves back from Position until everything shows or the scene blocks the way.
D3DXVECTOR3 FramedCameraPosition(const TViewFrame& Frame);

// The points a player must see at the start: the corners of the squares at the board's
// height BoardY, and the same raised by the height of a tall piece. Uses BoardGeometry.
std::vector<D3DXVECTOR3> BoardViewPoints(float BoardY);

// The first and last places of the two captured rows at BoardY, and the same raised by the
// height of a tall piece. Uses BoardGeometry and the captured rows' places.
std::vector<D3DXVECTOR3> CapturedRowViewPoints(float BoardY);

// Where the reset puts Camera of E, given the reset's own pose Position: for an orbit camera
// (which looks at its target) framed as above against E's scene and world box, a place
// counting as blocked where a scene mesh or landscape stands between it and the board's
// centre or any of BoardViewPoints; a free camera keeps Position. Uses E's collision hits.
D3DXVECTOR3 StartViewPosition(engine::TEngine& E, const engine::TKamera& Camera, const D3DXVECTOR3& Position);

} // namespace game
