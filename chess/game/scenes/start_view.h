// Where the camera stands when the view is reset: above the board from White's side, high
// enough that the back rank hides no pawn and far enough that every square, the pieces on
// them and the captured rows beside the board are in the picture. The reset's own pose is
// kept where it already does that.
#pragma once

#include "engine/global_types.h"

#include "d3d/d3dx_math.h"

#include <functional>
#include <optional>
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
constexpr float StartViewMinPitch = 0.9f;
// How low the start view may go to frame the squares and pieces alone where a ceiling keeps
// it from StartViewMinPitch: a narrow picture needs the camera farther back than the room
// lets it go at that elevation.
constexpr float StartViewLowestFramedPitch = 0.45f;
// How far out in the picture (in projected units, 1 = its edge) a point to be seen may lie.
constexpr float StartViewFill = 0.95f;
// How far the start view turns from White's side to show a scene's backdrop: beyond it the
// player would no longer look at the board from behind White's pieces.
constexpr float StartViewMaxBackdropTurn = 0.8f;

// How the start view widens the field of view where a room is too small for the scene's own.
constexpr float StartViewWideningStep = 0.05f;
constexpr float StartViewWidestFieldOfView = 1.0f;

// A landmark that a scene wants behind the board in the start view (the volcano's cone),
// too far off and too high for a view aimed at the board from White's side: the camera turns
// towards the side opposite Point, by at most StartViewMaxBackdropTurn, and looks at a target
// TargetRise above the board's centre (the scene's camera offset) from the elevation Pitch,
// low enough for the landmark to rise behind the board.
struct TStartViewBackdrop {
    D3DXVECTOR3 Point{0, 0, 0};
    float Pitch = 0;
    float TargetRise = 0;
};
// Set by the scene's part and cleared at the start of every build; none: no landmark.
extern std::optional<TStartViewBackdrop> StartViewBackdrop;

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
    // A landmark to show behind the board (Target already lies its TargetRise above the
    // board); none: the view stays on Position's side.
    std::optional<TStartViewBackdrop> Backdrop;
};

// The camera on Position's side of the target, at least StartViewMinPitch high, at Position's
// distance or, where that is too near, the nearest that brings every point (Points and
// Beside) within StartViewFill of the picture, kept inside World. Where the scene blocks that
// place (a ceiling, a wall), it tries the nearest such place; where that is blocked too but
// inside World, the nearest place at that elevation inside World that shows Points alone,
// within StartViewFill or else within the whole picture; then lower elevations step by step,
// with every point and, down to StartViewLowestFramedPitch, with Points alone as before. At Position's own
// elevation it moves back from Position until everything shows or the scene blocks the way.
// With a Backdrop, first the place turned from Position's side towards the side opposite the
// landmark (by at most StartViewMaxBackdropTurn) at the backdrop's elevation, the nearest
// there that shows Points (the empty captured rows may fall outside) within StartViewFill or
// else within the whole picture, unblocked and inside World; where there is none, the view
// as without it.
D3DXVECTOR3 FramedCameraPosition(const TViewFrame& Frame);

// The points a player must see at the start: the corners of the squares at the board's
// height BoardY, and the same raised by the height of a tall piece. Uses BoardGeometry.
std::vector<D3DXVECTOR3> BoardViewPoints(float BoardY);

// The first and last places of the two captured rows at BoardY, and the same raised by the
// height of a tall piece. Uses BoardGeometry and the captured rows' places.
std::vector<D3DXVECTOR3> CapturedRowViewPoints(float BoardY);

// Whether a scene mesh or a landscape (walls and ceilings too, pickable or not) stands
// between From, on or above the board, and Eye. Hits within a board's width of From are the
// board, its stand and the pieces and do not count; nor does a piece anywhere.
bool SceneBetween(engine::TEngine& E, const D3DXVECTOR3& Eye, const D3DXVECTOR3& From);

// Where the reset puts Camera of E, given the reset's own pose Position and the scene's field
// of view: for an orbit camera (which looks at its target) framed as above with
// StartViewBackdrop against E's scene and world box, a place counting as blocked where a
// scene mesh or landscape stands between it and the board's centre or any of
// BoardViewPoints. Where a room keeps every such place from showing the squares and the
// captured rows, E's field of view widens by StartViewWideningStep until one does, up to
// StartViewWidestFieldOfView; E keeps the field of view of the answer. A free camera keeps
// Position. Uses E's collision hits.
D3DXVECTOR3 StartViewPosition(engine::TEngine& E, const engine::TKamera& Camera, const D3DXVECTOR3& Position,
                              float FieldOfView);

} // namespace game
