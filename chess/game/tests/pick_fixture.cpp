/*
 * Prepares a whole game for click tests and makes the hits that stand for clicks. SetUp plugs in
 * the rules' neighbours, creates the game objects, places the board terrain, starts a new game and
 * then binds a model to each piece. ModelHit and BoardHit read those bindings and the board
 * geometry to build collision infos without casting a ray. ClickSquare passes such a hit to the
 * engine, and FigurOn looks up who stands on a square afterwards.
 */
#include "pick_fixture.h"

#include "game/game_objects.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/figur_lookup.h"
#include "game/play/figur_events.h"

#include "rules/game_state.h"
#include "rules/neighbours.h"
#include "rules/new_game.h"
#include "scene/terrain/d3d_terrain.h"
#include "scene_testing/x_mesh_text.h"

#include <gtest/gtest.h>

namespace game::testing {

rules::TPos Sq(const char* Name) {
    // Y counts down from the eighth rank, so "a8" gives (0, 0) and "d1" gives (3, 7). The name is
    // not checked.
    return rules::TPos{Name[0] - 'a', '8' - Name[1]};
}

void PickTest::SetUp() {
    GameTest::SetUp();
    folder.Add("Data/piece.x", scene::testing::XText(scene::testing::QuadMesh("P", {{}})));
    rules::SetGameView(&gameView);
    rules::SetShell(&shell);
    rules::SetBookLink(&book);
    rules::SetNotationLink(&notation);
    shell.View3D = true;

    engine::TEngine& e = *engineObject;
    // The start scene is built without its board files here; the test's board replaces it.
    ASSERT_TRUE(CreateGameObjects());
    const int32_t board = e.Terrains.PlaceNew([](int32_t Index) {
        auto terrain = std::make_unique<scene::TD3DTerrain>(engine::D3DXVECTOR3(0, 0, 0), 5, Index);
        terrain->Generate(uint8_t(8), uint8_t(8), 1.0f, 1.0f, -1, 1.0f, 1.0f, false, 0.0f);
        return terrain;
    });
    ASSERT_GE(board, 0);
    auto* terrain = static_cast<scene::TD3DTerrain*>(e.Terrains[board]);
    const engine::TFloatRect cell = terrain->GetCellRect(engine::TPos{0, 0});
    TBoardGeometry geometry;
    geometry.CellRect = {cell.MaxX, cell.MinX, cell.MaxY, cell.MinY};
    ASSERT_EQ(FigurList.size(), 32u);
    ArrangeGameState(
        {.WhitePieceSet = 0, .BlackPieceSet = 0, .BoardTerrainIndex = board, .BoardGeometry = geometry});
    // A new game sets the pieces' sets up again, so the test's models come after it.
    rules::InitNewGameData();
    for (size_t i = 0; i < FigurList.size(); ++i) {
        const int32_t model = e.CreateXObject("piece.x", {0, 0, 0}, {0, 0, 0}, {1, 1, 1},
                                              uint8_t(i < 16 ? 1 : 0), 0, 0, 1.0f, "");
        ASSERT_GE(model, 0);
        // Each piece has a model of its own, so a model's index in a hit points to exactly one
        // piece.
        FigurList[i]->BindModel(engine::KIND_XOBJECT, 0, model);
    }
}

void PickTest::TearDown() {
    // The rules hold pointers to members of this fixture, so they are cleared before those members
    // go.
    rules::SetGameView(nullptr);
    rules::SetShell(nullptr);
    rules::SetBookLink(nullptr);
    rules::SetNotationLink(nullptr);
    GameTest::TearDown();
}

engine::TCollisionInfo PickTest::ModelHit(int32_t Index, float Distance) const {
    engine::TCollisionInfo hit;
    uint8_t kind = 0;
    // GetModelRef returns the index and fills in kind, so kind is read only after the call.
    hit.Info.Index = FigurList[size_t(Index)]->GetModelRef(kind);
    hit.Info.Kind = kind;
    hit.Distance = Distance;
    return hit;
}

engine::TCollisionInfo PickTest::BoardHit(const rules::TPos& Square, float Distance) const {
    engine::TCollisionInfo hit;
    hit.Info.Kind = engine::KIND_TERRAIN;
    hit.Info.Index = BoardTerrainIndex;
    // Hits carry terrain cells, not squares. With an origin of (2, 3), c6, which is (2, 2),
    // becomes cell (4, 5).
    hit.Cell = engine::TPos{Square.X + BoardGeometry.OriginX, Square.Y + BoardGeometry.OriginZ};
    hit.Distance = Distance;
    return hit;
}

void PickTest::ClickSquare(const rules::TPos& Square) {
    engine::TArrCollisionInfo hits{BoardHit(Square, 10)};
    engineObject->OnCollisionList(hits);
}

int32_t PickTest::FigurOn(const rules::TPos& Square) const {
    TFigurOnSquare info;
    FindFigurAt(Square, info);
    return info.Index;
}

} // namespace game::testing
