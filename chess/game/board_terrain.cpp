#include "board_terrain.h"

#include "active_engine.h"
#include "game_state.h"

#include "scene/terrain/d3d_terrain.h"

namespace game {

scene::TD3DTerrain* BoardTerrain() {
    engine::TEngine* e = ActiveEngine();
    if (!e || BoardTerrainIndex < 0)
        return nullptr;
    return dynamic_cast<scene::TD3DTerrain*>(e->Terrains[BoardTerrainIndex]);
}

engine::TPos SquareToCell(const engine::TPos& Square) {
    return {Square.X + BoardGeometry.OriginX, Square.Y + BoardGeometry.OriginZ};
}

engine::TPos CellToSquare(const engine::TPos& Cell) {
    return {Cell.X - BoardGeometry.OriginX, Cell.Y - BoardGeometry.OriginZ};
}

float BoardSquareWidth() {
    return BoardGeometry.CellRect[0] - BoardGeometry.CellRect[1];
}

} // namespace game
