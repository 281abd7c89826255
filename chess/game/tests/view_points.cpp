/*
 * Projects scene points to pixels and replays a click there through the engine's picking. PickedAt
 * moves the global mouse state, catches the hits in LastHits through a temporary handler and lets
 * ChoosePickHit decide.
 */
#include "view_points.h"

#include "game/play/picking.h"

#include <cmath>

namespace game::view_points {

namespace {

engine::TArrCollisionInfo LastHits;

bool KeepHits(engine::TArrCollisionInfo& Hits) {
    LastHits = Hits;
    return true;
}

} // namespace

D3DXVECTOR3 OnScreen(engine::TEngine& E, const D3DXVECTOR3& Point) {
    d3d::D3DVIEWPORT9 viewport{};
    E.GetViewport(viewport);
    // Projection scales depth into MinZ..MaxZ, so 0..1 gives the range that InView tests.
    viewport.MinZ = 0;
    viewport.MaxZ = 1;
    engine::D3DXMATRIX world;
    d3d::D3DXMatrixIdentity(&world);
    D3DXVECTOR3 screen;
    d3d::D3DXVec3Project(&screen, &Point, &viewport, &E.ProjectionMatrix, &E.ViewMatrix, &world);
    return screen;
}

bool InView(const engine::TEngine& E, const D3DXVECTOR3& Screen) {
    d3d::D3DVIEWPORT9 viewport{};
    E.GetViewport(viewport);
    return Screen.x >= float(viewport.X) && Screen.x <= float(viewport.X + viewport.Width) &&
           Screen.y >= float(viewport.Y) && Screen.y <= float(viewport.Y + viewport.Height) && Screen.z > 0 &&
           Screen.z < 1;
}

void PointAt(const D3DXVECTOR3& Screen) {
    engine::MouseState.X = int32_t(std::lround(Screen.x));
    engine::MouseState.Y = int32_t(std::lround(Screen.y));
}

// With a box from y = 2 to 4, Height 0.75 gives y = 3.5.
D3DXVECTOR3 ClickPoint(const TFigur& Figur, float Height) {
    engine::TBoundBox box;
    Figur.GetWorldBox(box);
    return D3DXVECTOR3((box.Min.x + box.Max.x) / 2, box.Min.y + Height * (box.Max.y - box.Min.y),
                       (box.Min.z + box.Max.z) / 2);
}

int32_t PickedAt(engine::TEngine& E, const D3DXVECTOR3& Screen) {
    PointAt(Screen);
    // Without this, a pick that never calls the handler would be judged on the previous click's
    // hits.
    LastHits.clear();
    const engine::TCollisionListEvent own = E.OnCollisionList;
    E.OnCollisionList = KeepHits;
    E.PickAt(false);
    E.OnCollisionList = own;
    const TPickChoice choice = ChoosePickHit(LastHits);
    // A piece counts only when its hit is the chosen one; the test against 0 keeps two equal
    // negative values from passing as a match.
    return choice.Chosen >= 0 && choice.Chosen == choice.FigurHit ? choice.FigurIndex : -1;
}

const engine::TArrCollisionInfo& LastClickHits() {
    return LastHits;
}

} // namespace game::view_points
