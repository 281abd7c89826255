// Clicks in every scene's start view on headless GL with the game's own meshes, through the
// game's own click path: a click on the centre of a pawn's square takes that pawn up (what
// covers the point from nearer cannot move), and a click on a piece's body takes that piece
// up. Both kinds of piece sets, whatever the scene's own.
#include "scene_view_fixture.h"

#include "game/board_terrain.h"
#include "game/game_state.h"
#include "game/pieces/figur_lookup.h"
#include "game/play/picking.h"
#include "game/scenes/scene_tables.h"

#include "rules/turn_state.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game::stage {
namespace {

// The pieces the last click's ray passed over, nearest first: the models it hit and the
// piece standing on the board square it met (after ChoosePickHit).
std::vector<int32_t> PiecesAlongTheRay() {
    std::vector<int32_t> pieces;
    for (const engine::TCollisionInfo& hit : LastClickHits()) {
        int32_t piece = FindFigurByModel(hit.Info.Index, hit.Info.Kind);
        if (IsBoardHit(hit)) {
            TFigurOnSquare on;
            FindFigurAt(HitSquare(hit), on);
            piece = on.Index;
        }
        if (piece >= 0 && (pieces.empty() || pieces.back() != piece))
            pieces.push_back(piece);
    }
    return pieces;
}

// The piece that a click at Screen takes into the hand through the game's own click path with
// Side to move, -1 none. The piece is put back onto its square, and White is to move again.
int32_t TakenUpAt(engine::TEngine& E, const D3DXVECTOR3& Screen, int16_t Side) {
    rules::HandTurnTo(Side);
    PointAt(Screen);
    E.PickAt(false);
    const int32_t taken = PickedFigur;
    if (const TFigur* held = FigurAt(taken)) {
        // A click on its own square puts it down without a move.
        engine::TCollisionInfo own;
        own.Info.Kind = engine::KIND_TERRAIN;
        own.Info.Index = BoardTerrainIndex;
        own.Cell = SquareToCell(held->Square);
        engine::TArrCollisionInfo putBack{own};
        E.OnCollisionList(putBack);
    }
    EXPECT_EQ(PickedFigur, -1) << "the piece taken up is put down again";
    rules::HandTurnTo(rules::White);
    return taken;
}

class SceneClickTest : public SceneViewTest {};

// A click on the centre of a second- or seventh-rank square, where the frame report puts it,
// takes up the pawn there with its side to move, even where a piece behind it covers the point.
TEST_P(SceneClickTest, AClickOnAPawnsSquareCentreTakesUpThatPawn) {
    for (const auto& [row, side] : {std::pair{6, rules::White}, std::pair{1, rules::Black}})
        for (int32_t file = 0; file < 8; ++file) {
            const rules::TPos square{file, row};
            TFigurOnSquare pawn;
            FindFigurAt(square, pawn);
            ASSERT_EQ(pawn.FigurType, Pawn);
            D3DXVECTOR3 centre;
            ASSERT_TRUE(BoardSquareCentre(square, centre));
            const D3DXVECTOR3 screen = OnScreen(E(), centre);
            const std::string name{char('a' + file), char('8' - row)};
            SCOPED_TRACE(name + " at " + std::to_string(int(screen.x)) + "," + std::to_string(int(screen.y)));
            EXPECT_EQ(TakenUpAt(E(), screen, int16_t(side)), pawn.Index);
        }
}

// With its side to move, a click on a piece's body where the ray under the pointer meets no
// other piece takes that piece up, whether it can move or not; a pawn or a knight, which can,
// wherever it is seen (the middle of its upper half), whatever lies behind it.
TEST_P(SceneClickTest, AClickOnAPiecesVisibleBodyTakesUpThatPiece) {
    for (size_t i = 0; i < FigurList.size(); ++i) {
        const TFigur& figur = *FigurList[i];
        const int16_t side = int16_t(figur.GetColour());
        SCOPED_TRACE("piece " + std::to_string(i));
        std::optional<D3DXVECTOR3> alone;
        for (float height = 0.75f; height > 0 && !alone; height -= 0.05f) {
            const D3DXVECTOR3 screen = OnScreen(E(), ClickPoint(figur, height));
            if (PickedAt(E(), screen) == int32_t(i) &&
                PiecesAlongTheRay() == std::vector<int32_t>{int32_t(i)})
                alone = screen;
        }
        ASSERT_TRUE(alone) << "no point of its body where it is the only piece under the pointer";
        EXPECT_EQ(TakenUpAt(E(), *alone, side), int32_t(i));
        if (figur.GetType() == Pawn || figur.GetType() == Knight) {
            EXPECT_EQ(TakenUpAt(E(), OnScreen(E(), ClickPoint(figur)), side), int32_t(i));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllScenes, SceneClickTest, EverySceneWithEachSetKind(), SceneViewCaseName);

} // namespace
} // namespace game::stage
