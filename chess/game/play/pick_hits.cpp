// Which hit of a pick counts.
#include "picking.h"

#include "game/board_terrain.h"
#include "game/game_state.h"
#include "game/main_view.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"

#include "rules/game_state.h"
#include "rules/legality.h"

#include <algorithm>

namespace game {

namespace {

constexpr uint8_t KindXObject = engine::KIND_XOBJECT;
constexpr uint8_t KindMD2 = engine::KIND_MD2OBJECT;
constexpr uint8_t KindTerrain = engine::KIND_TERRAIN;

bool IsModelKind(uint8_t Kind) {
    return Kind == KindXObject || Kind == KindMD2;
}

// The board square is a target of the held piece on its square (the teaching highlight list).
bool IsLegalTargetOfPicked(const rules::TPos& Square) {
    if (PickedFigur < 0 || size_t(PickedFigur) >= FigurList.size())
        return false;
    const TFigur& figur = *FigurList[size_t(PickedFigur)];
    rules::CollectLegalTargets(FigurTypeToBoardCode(figur.GetType(), figur.GetColour()),
                               SquareToBoardIndex(figur.Square));
    return std::find(rules::TargetSquares.begin(), rules::TargetSquares.end(), Square) !=
           rules::TargetSquares.end();
}

} // namespace

bool IsBoardHit(const engine::TCollisionInfo& Hit) {
    return Hit.Info.Kind == KindTerrain && Hit.Info.Index == BoardTerrainIndex;
}

rules::TPos HitSquare(const engine::TCollisionInfo& Hit) {
    return {Hit.Cell.X, Hit.Cell.Y};
}

TPickChoice ChoosePickHit(engine::TArrCollisionInfo& Hits) {
    TPickChoice choice;
    if (Hits.empty())
        return choice;
    const bool setup = MainView().IsButtonDown(TMainButton::SetPos);
    const bool holding = PickMode == 1;
    const float nearest = Hits[0].Distance;
    for (size_t i = 0; i < Hits.size(); ++i) {
        engine::TCollisionInfo& hit = Hits[i];
        const bool atNearest = !(hit.Distance > nearest);
        if (IsModelKind(hit.Info.Kind)) {
            const int32_t figur = FindFigurByModel(hit.Info.Index, hit.Info.Kind);
            if (figur >= 0 && atNearest && !setup && figur != PickedFigur &&
                (choice.FigurHit < 0 || hit.Distance < Hits[size_t(choice.FigurHit)].Distance)) {
                choice.FigurHit = int32_t(i);
                choice.FigurIndex = figur;
            }
        }
        if ((holding || atNearest) && IsBoardHit(hit))
            choice.BoardHit = int32_t(i);
        if (hit.Info.Kind == KindTerrain) {
            const rules::TPos square = CellToSquare(hit.Cell);
            hit.Cell = {square.X, square.Y};
        }
    }
    if (choice.BoardHit < 0 || choice.FigurHit < 0) {
        choice.Chosen = std::max({choice.BoardHit, choice.FigurHit, 0});
        return choice;
    }
    const engine::TCollisionInfo& board = Hits[size_t(choice.BoardHit)];
    const bool boardFirst = board.Distance < Hits[size_t(choice.FigurHit)].Distance || setup ||
                            (holding && IsLegalTargetOfPicked(HitSquare(board)));
    choice.Chosen = boardFirst ? choice.BoardHit : choice.FigurHit;
    return choice;
}

} // namespace game
