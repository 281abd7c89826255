// Which hit of a pick counts.
#include "picking.h"

#include "game/board_terrain.h"
#include "game/game_state.h"
#include "game/main_view.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "turn_flow.h"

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

// Figur is what Hit found: its model, or the board square it is on (captured, its last one).
bool IsUnder(const TFigur& Figur, const engine::TCollisionInfo& Hit) {
    uint8_t kind = 0;
    return IsBoardHit(Hit) ? Figur.Square == HitSquare(Hit)
                           : Figur.GetModelRef(kind) == Hit.Info.Index && kind == Hit.Info.Kind;
}

// Hit is a piece's model or a board square with a piece on it.
bool IsPieceHit(const engine::TCollisionInfo& Hit) {
    if (!IsModelKind(Hit.Info.Kind) && !IsBoardHit(Hit))
        return false;
    return std::any_of(FigurList.begin(), FigurList.end(), [&](const auto& Figur) {
        return IsUnder(*Figur, Hit) && (Figur->IsOnBoard() || !IsBoardHit(Hit));
    });
}

// The piece on the board may be moved now: it is the mover's and has a legal move.
bool CanMoveNow(int32_t Figur) {
    return rules::HasLegalMove(SquareToBoardIndex(FigurList[size_t(Figur)]->Square));
}

// Outside the set-up with nothing held: hit 0, unless it is a piece that cannot move now and
// a piece that can lies further along the ray.
int32_t LiftHit(const engine::TArrCollisionInfo& Hits) {
    const int32_t nearest = PickCandidate(Hits[0], false);
    if (nearest >= 0 ? CanMoveNow(nearest) : !IsPieceHit(Hits[0]))
        return 0;
    for (size_t i = 1; i < Hits.size(); ++i)
        if (const int32_t figur = PickCandidate(Hits[i], false); figur >= 0 && CanMoveNow(figur))
            return int32_t(i);
    return 0;
}

} // namespace

int32_t PickCandidate(const engine::TCollisionInfo& Hit, bool Setup) {
    for (size_t i = 0; i < FigurList.size(); ++i) {
        const TFigur& figur = *FigurList[i];
        if (IsUnder(figur, Hit) && (Setup || (figur.IsOnBoard() && IsHumanSide(figur.GetColour()))))
            return int32_t(i);
    }
    return -1;
}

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
    choice.Lift = setup || holding ? 0 : LiftHit(Hits);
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
