#include "start_view.h"

#include "game/board_terrain.h"
#include "game/game_state.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/figur_lookup.h"
#include "game/pieces/figur_types.h"

#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace game {

namespace {

constexpr float MinViewDistance = 0.5f, MaxViewDistance = 1000.0f;
constexpr float DistanceStep = 1.05f;
constexpr float PitchStep = 0.05f;
// The tallest pieces of every set stand about one and a half squares high.
constexpr float PieceHeightInSquares = 1.5f;

bool HasBounds(const engine::TBoundBox& Box) {
    return Box.Min != D3DXVECTOR3(0, 0, 0) || Box.Max != D3DXVECTOR3(0, 0, 0);
}

D3DXVECTOR3 Clamped(D3DXVECTOR3 P, const engine::TBoundBox& Box) {
    if (!HasBounds(Box))
        return P;
    P.x = std::clamp(P.x, Box.Min.x, Box.Max.x);
    P.y = std::clamp(P.y, Box.Min.y, Box.Max.y);
    P.z = std::clamp(P.z, Box.Min.z, Box.Max.z);
    return P;
}

bool SeesAll(const TViewFrame& Frame, const std::vector<D3DXVECTOR3>& Points, const D3DXVECTOR3& Eye,
             float Fill = StartViewFill) {
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX view;
    d3d::D3DXMatrixLookAtLH(&view, &Eye, &Frame.Target, &up);
    for (const D3DXVECTOR3& point : Points) {
        D3DXVECTOR3 inView, projected;
        d3d::D3DXVec3TransformCoord(&inView, &point, &view);
        if (inView.z <= 0)
            return false;
        d3d::D3DXVec3TransformCoord(&projected, &inView, &Frame.Projection);
        if (std::fabs(projected.x) > Fill || std::fabs(projected.y) > Fill)
            return false;
    }
    return true;
}

// Points on the board's plane and the same raised by the height of a tall piece.
std::vector<D3DXVECTOR3> WithPieceHeight(std::vector<D3DXVECTOR3> Ground) {
    const float width = BoardGeometry.CellRect[0] - BoardGeometry.CellRect[1];
    const float pieceHeight = PieceHeightInSquares * std::fabs(width);
    const size_t count = Ground.size();
    for (size_t i = 0; i < count; ++i)
        Ground.emplace_back(Ground[i].x, Ground[i].y + pieceHeight, Ground[i].z);
    return Ground;
}

// The place for a frame with a backdrop, as FramedCameraPosition describes it.
std::optional<D3DXVECTOR3> BackdropPlace(const TViewFrame& Frame) {
    const TStartViewBackdrop& backdrop = *Frame.Backdrop;
    const D3DXVECTOR3 offset = Frame.Position - Frame.Target;
    const float ownAngle =
        std::hypot(offset.x, offset.z) > 1e-4f ? std::atan2(offset.x, offset.z) : std::numbers::pi_v<float>;
    const D3DXVECTOR3 away = Frame.Target - backdrop.Point;
    const float turn = std::remainder(std::atan2(away.x, away.z) - ownAngle, 2 * std::numbers::pi_v<float>);
    const float angle = ownAngle + std::clamp(turn, -StartViewMaxBackdropTurn, StartViewMaxBackdropTurn);
    const D3DXVECTOR3 direction(std::sin(angle) * std::cos(backdrop.Pitch), std::sin(backdrop.Pitch),
                                std::cos(angle) * std::cos(backdrop.Pitch));
    for (float fill : {StartViewFill, 1.0f})
        for (float d = MinViewDistance; d < MaxViewDistance; d *= DistanceStep) {
            const D3DXVECTOR3 eye = Frame.Target + direction * d;
            if (Clamped(eye, Frame.World) != eye)
                break;
            if (SeesAll(Frame, Frame.Points, eye, fill) && !(Frame.Blocked && Frame.Blocked(eye)))
                return eye;
        }
    return std::nullopt;
}

} // namespace

bool SceneBetween(engine::TEngine& E, const D3DXVECTOR3& Eye, const D3DXVECTOR3& From) {
    const D3DXVECTOR3 line = Eye - From;
    const float length = d3d::D3DXVec3Length(&line);
    const float board = 8 * std::fabs(BoardGeometry.CellRect[0] - BoardGeometry.CellRect[1]);
    D3DXVECTOR3 hit, front;
    const uint32_t mask = (1u << engine::KIND_XOBJECT) | (1u << engine::KIND_TERRAIN);
    if (length <= board || !E.RayCollision(mask, From, Eye, hit, front, 1e30f, 0, true, -1, 0))
        return false;
    return std::any_of(E.CollisionHits.begin(), E.CollisionHits.end(),
                       [&](const engine::TCollisionInfo& Hit) {
                           // A piece is no wall, wherever it stands: during a scene change the
                           // pieces still stand on the last scene's squares.
                           if (FindFigurByModel(Hit.Info.Index, Hit.Info.Kind) >= 0)
                               return false;
                           const D3DXVECTOR3 fromBoard = Hit.HitPoint - From;
                           const float along = d3d::D3DXVec3Length(&fromBoard);
                           return along > board && along < length;
                       });
}

std::optional<TStartViewBackdrop> StartViewBackdrop;

D3DXVECTOR3 FramedCameraPosition(const TViewFrame& Frame) {
    const D3DXVECTOR3 offset = Frame.Position - Frame.Target;
    const float across = std::hypot(offset.x, offset.z);
    const float sideX = across > 1e-4f ? offset.x / across : 0.0f;
    const float sideZ = across > 1e-4f ? offset.z / across : -1.0f;
    const float ownPitch = std::atan2(offset.y, across);
    const float ownDistance = std::max(std::hypot(across, offset.y), 1e-3f);
    const auto unclamped = [&](float Pitch, float D) {
        const float reach = D * std::cos(Pitch);
        return Frame.Target + D3DXVECTOR3(sideX * reach, D * std::sin(Pitch), sideZ * reach);
    };
    const auto at = [&](float Pitch, float D) { return Clamped(unclamped(Pitch, D), Frame.World); };
    const auto blocked = [&](const D3DXVECTOR3& Eye) { return Frame.Blocked && Frame.Blocked(Eye); };
    if (Frame.Backdrop)
        if (const auto eye = BackdropPlace(Frame))
            return *eye;
    std::vector<D3DXVECTOR3> everything = Frame.Points;
    everything.insert(everything.end(), Frame.Beside.begin(), Frame.Beside.end());
    // The nearest place at Pitch that shows Points within Fill.
    const auto nearestShowing = [&](float Pitch, const std::vector<D3DXVECTOR3>& Points, float Fill) {
        float nearest = MinViewDistance;
        while (nearest < MaxViewDistance && !SeesAll(Frame, Points, at(Pitch, nearest), Fill))
            nearest *= DistanceStep;
        return nearest;
    };
    // At Pitch: the nearest place that shows Points within Fill (farther, the board shrinks
    // in the picture); Exact: only where the world box leaves that place as it is.
    const auto freePlace = [&](float Pitch, const std::vector<D3DXVECTOR3>& Points, bool Exact,
                               float Fill) -> std::optional<D3DXVECTOR3> {
        const float nearest = nearestShowing(Pitch, Points, Fill);
        const D3DXVECTOR3 eye = at(Pitch, nearest);
        if ((!Exact || eye == unclamped(Pitch, nearest)) && !blocked(eye) &&
            SeesAll(Frame, Points, eye, Fill))
            return eye;
        return std::nullopt;
    };
    // From the reset's own elevation where that is steep enough, else from the least one.
    const float steepest = std::max(ownPitch, StartViewMinPitch);
    for (float pitch = steepest; pitch > ownPitch || pitch == steepest; pitch -= PitchStep) {
        if (const auto eye = freePlace(pitch, everything, false, StartViewFill))
            return *eye;
        // Where the room, not the camera's region, keeps the camera from the place that shows
        // everything, seeing the pawns behind the back rank matters more than the empty
        // captured rows and the margin around the board.
        if (pitch < StartViewLowestFramedPitch - PitchStep / 2)
            continue;
        const float reach = nearestShowing(pitch, everything, StartViewFill);
        if (at(pitch, reach) != unclamped(pitch, reach))
            continue;
        for (float fill : {StartViewFill, 1.0f})
            if (const auto eye = freePlace(pitch, Frame.Points, true, fill))
                return *eye;
    }
    // At the reset's own elevation: back from its place until everything shows, or as far
    // as the scene lets the camera go.
    D3DXVECTOR3 eye = at(ownPitch, ownDistance);
    for (float d = ownDistance * DistanceStep; !SeesAll(Frame, everything, eye) && d < MaxViewDistance;
         d *= DistanceStep) {
        const D3DXVECTOR3 next = at(ownPitch, d);
        if (blocked(next))
            break;
        eye = next;
    }
    return eye;
}

std::vector<D3DXVECTOR3> BoardViewPoints(float BoardY) {
    const auto& [maxX, minX, maxZ, minZ] = BoardGeometry.CellRect;
    const float width = maxX - minX, depth = maxZ - minZ;
    return WithPieceHeight({
        {minX, BoardY, maxZ},
        {minX + 8 * width, BoardY, maxZ},
        {minX, BoardY, maxZ - 8 * depth},
        {minX + 8 * width, BoardY, maxZ - 8 * depth},
    });
}

std::vector<D3DXVECTOR3> CapturedRowViewPoints(float BoardY) {
    std::vector<D3DXVECTOR3> ground;
    // The first and last place of each captured row, pawns and pieces, both colours.
    for (int16_t colour : {int16_t(1), int16_t(-1)})
        for (uint8_t type : {uint8_t(Pawn), uint8_t(Rook)})
            for (int16_t slot : {int16_t(type == Pawn ? 0 : 8), int16_t(type == Pawn ? 7 : 15)}) {
                D3DXVECTOR3 place;
                CapturedSlotPosition(slot, colour, type, place);
                ground.emplace_back(place.x, BoardY, place.z);
            }
    return WithPieceHeight(std::move(ground));
}

namespace {

// The start view's frame for Camera of E against E's scene and world box, at E's projection.
TViewFrame StartViewFrame(engine::TEngine& E, const engine::TKamera& Camera, const D3DXVECTOR3& Position) {
    TViewFrame frame;
    frame.Target = Camera.Target;
    frame.Position = Position;
    frame.Backdrop = StartViewBackdrop;
    const float boardY = Camera.Target.y - (frame.Backdrop ? frame.Backdrop->TargetRise : 0.0f);
    frame.Points = BoardViewPoints(boardY);
    frame.Beside = CapturedRowViewPoints(boardY);
    E.GetProjectionMatrix(frame.Projection);
    frame.World = engine::WorldBounds;
    return frame;
}

} // namespace

D3DXVECTOR3 StartViewPosition(engine::TEngine& E, const engine::TKamera& Camera, const D3DXVECTOR3& Position,
                              float FieldOfView) {
    // Only an orbit camera looks at its target; a free one keeps the plain pose.
    if (Camera.Mode == 0)
        return Position;
    for (float fov = FieldOfView;; fov += StartViewWideningStep) {
        E.SetFieldOfView(fov);
        TViewFrame frame = StartViewFrame(E, Camera, Position);
        // The line to the board's centre alone can pass under a lintel or a beam that hides
        // the far rank's pieces, so the lines to the corners and the tops above them count too.
        frame.Blocked = [&E, &frame](const D3DXVECTOR3& Eye) {
            return SceneBetween(E, Eye, frame.Target) ||
                   std::any_of(frame.Points.begin(), frame.Points.end(),
                               [&](const D3DXVECTOR3& Point) { return SceneBetween(E, Eye, Point); });
        };
        const D3DXVECTOR3 eye = FramedCameraPosition(frame);
        std::vector<D3DXVECTOR3> everything = frame.Points;
        everything.insert(everything.end(), frame.Beside.begin(), frame.Beside.end());
        const D3DXVECTOR3 offset = eye - frame.Target;
        const bool steep = std::atan2(offset.y, std::hypot(offset.x, offset.z)) >= StartViewMinPitch - 1e-3f;
        if (fov + StartViewWideningStep > StartViewWidestFieldOfView ||
            (steep && SeesAll(frame, everything, eye)))
            return eye;
    }
}

} // namespace game
