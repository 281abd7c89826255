/*
 * Ties the 8 x 8 board of the rules to the cells of the terrain that carries it. A square is
 * shifted by the origin in BoardGeometry to a cell, the terrain gives that cell's box or point,
 * and an engine's viewport and matrices carry the point on to a pixel. The terrain is looked up
 * again whenever it is needed, so a changed BoardTerrainIndex counts at once.
 */
#include "board_terrain.h"

#include "engine/engine.h"
#include "game/active_engine.h"
#include "game/game_state.h"

#include "scene/terrain/d3d_terrain.h"

#include <algorithm>

namespace game {

scene::TD3DTerrain* BoardTerrain() {
    engine::TEngine* e = ActiveEngine();
    if (!e || BoardTerrainIndex < 0)
        return nullptr;
    // A terrain of another class gives nullptr too, so callers need only the one test.
    return dynamic_cast<scene::TD3DTerrain*>(e->Terrains[BoardTerrainIndex]);
}

engine::TPos SquareToCell(const rules::TPos& Square) {
    // With the origin at (4, 6), square (2, 5) is cell (6, 11). The Y of both types counts rows,
    // which run along the terrain's Z.
    return {Square.X + BoardGeometry.OriginX, Square.Y + BoardGeometry.OriginZ};
}

rules::TPos CellToSquare(const engine::TPos& Cell) {
    return {Cell.X - BoardGeometry.OriginX, Cell.Y - BoardGeometry.OriginZ};
}

bool BoardSquaresBox(engine::TBoundBox& Box) {
    const scene::TD3DTerrain* terrain = BoardTerrain();
    if (!terrain)
        return false;
    engine::TBoundBox squares{};
    for (int32_t file = 0; file < 8; ++file)
        for (int32_t row = 0; row < 8; ++row) {
            const engine::TPos cell = SquareToCell({file, row});
            if (!terrain->InGrid(cell))
                return false;
            const engine::TBoundBox box = terrain->GetCellBox(cell);
            // The first cell seeds the box; growing from the zeroed one would pull the world
            // origin into it.
            if (file == 0 && row == 0)
                squares = box;
            squares.Min = {std::min(squares.Min.x, box.Min.x), std::min(squares.Min.y, box.Min.y),
                           std::min(squares.Min.z, box.Min.z)};
            squares.Max = {std::max(squares.Max.x, box.Max.x), std::max(squares.Max.y, box.Max.y),
                           std::max(squares.Max.z, box.Max.z)};
        }
    // Written only after all 64 cells passed, which keeps Box untouched on failure.
    Box = squares;
    return true;
}

bool BoardSquareCentre(const rules::TPos& Square, engine::D3DXVECTOR3& Centre) {
    scene::TD3DTerrain* terrain = BoardTerrain();
    const engine::TPos cell = SquareToCell(Square);
    if (!terrain || !terrain->InGrid(cell))
        return false;
    Centre = terrain->CellPoint(cell, 1);
    terrain->GetHeight(Centre.y, Centre.x, Centre.z);
    return true;
}

bool BoardSquareOnScreen(const engine::TEngine& E, const rules::TPos& Square, vcl::TPoint& Point) {
    engine::D3DXVECTOR3 centre;
    if (!BoardSquareCentre(Square, centre))
        return false;
    d3d::D3DVIEWPORT9 viewport{};
    E.GetViewport(viewport);
    engine::D3DXMATRIX view, projection, world;
    E.GetViewMatrix(view);
    E.GetProjectionMatrix(projection);
    // The centre is already in world coordinates, so the world matrix must change nothing.
    d3d::D3DXMatrixIdentity(&world);
    engine::D3DXVECTOR3 screen;
    d3d::D3DXVec3Project(&screen, &centre, &viewport, &projection, &view, &world);
    Point = {static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
    // True means that the square has a centre, not that the pixel lies inside the viewport.
    return true;
}

float BoardSquareWidth() {
    return BoardGeometry.CellRect[0] - BoardGeometry.CellRect[1];
}

} // namespace game
