// The held piece following the cursor over the board.
#include "picking.h"

#include "game/active_engine.h"
#include "game/game_state.h"
#include "game/main_view.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "game/pieces/piece_options.h"
#include "game/pieces/piece_sets.h"

#include "engine/global_math.h"

namespace game {

namespace {

constexpr uint32_t DragMaskSetup = 518; // X meshes, MD2 models, terrains
constexpr uint32_t DragMask = 514;      // X meshes, terrains
constexpr float DragDistance = 200;

void ResetDisplaced(TFigur& Figur) {
    if (!Figur.Displaced)
        return;
    Figur.ResetToSquare(false);
    Figur.Displaced = false;
}

// Whether the ground-plane bounds of the held piece and of Other overlap: the held piece's
// box reaches far down and Other's far up, so only x and z decide.
bool OverlapsInGroundPlane(const TFigur& Held, const TFigur& Other) {
    engine::TBoundBox held, other;
    Held.GetCollisionBox(held);
    Other.GetCollisionBox(other);
    held.Min.y -= 100;
    other.Max.y += 100;
    return engine::BoxesOverlap(held, other);
}

// Over the board at P: the held piece rides on its own pieces (any piece in the set-up) and
// lifts opposing ones above itself while physics is off.
void DragOverBoard(TFigur& Held, const engine::D3DXVECTOR3& P, bool Setup) {
    Held.SetPosition(P);
    for (const auto& figur : FigurList) {
        TFigur& other = *figur;
        ResetDisplaced(other);
        if (&other == &Held || !OverlapsInGroundPlane(Held, other))
            continue;
        if (other.GetColour() == Held.GetColour() || Setup) {
            engine::TBoundBox box;
            other.GetWorldBox(box);
            Held.SetPosition(engine::D3DXVECTOR3(P.x, box.Max.y + 0.1f, P.z));
        } else if (!PhysicsActive) {
            engine::D3DXVECTOR3 size;
            Held.GetSize(size);
            other.SetPosition(engine::D3DXVECTOR3(other.Position.x, P.y + 1.1f * size.y, other.Position.z));
            other.Displaced = true;
        }
    }
}

bool IsBoardObjectHit(const engine::TCollisionInfo& Hit) {
    return (BoardObjectInfo.Index >= 0 && Hit.Info.Id == BoardObjectInfo.Id) ||
           (Hit.Info.Kind == engine::KIND_XOBJECT && Hit.Info.Index == BoardObjectIndex);
}

// Over anything but the board terrain: the hit's point, on top of the board mesh or riding
// on the piece whose model it is.
void DragOverOther(TFigur& Held, const engine::TCollisionInfo& Hit) {
    engine::D3DXVECTOR3 p = Hit.HitPoint;
    if (Hit.Info.Kind == engine::KIND_XOBJECT && Hit.Info.Index == BoardObjectIndex)
        p.y = Hit.Info.WorldBox.Max.y;
    Held.SetPosition(p);
    for (const auto& figur : FigurList)
        ResetDisplaced(*figur);
    const int32_t owner = (Hit.Info.Kind == engine::KIND_XOBJECT || Hit.Info.Kind == engine::KIND_MD2OBJECT)
                              ? FindFigurByModel(Hit.Info.Index, Hit.Info.Kind)
                              : -1;
    if (owner < 0 || owner == PickedFigur)
        return;
    const TFigur& rider = *FigurList[size_t(owner)];
    engine::D3DXVECTOR3 size;
    rider.GetSize(size);
    Held.SetPosition(engine::D3DXVECTOR3(p.x, rider.Position.y + 1.1f * size.y, p.z));
}

} // namespace

void DragPickedFigur(const engine::D3DXVECTOR3& RayFrom, const engine::D3DXVECTOR3& RayTo) {
    engine::TEngine* e = ActiveEngine();
    const bool setup = MainView().IsButtonDown(TMainButton::SetPos);
    if (!GameObjectsReady || !e || PickMode != 1 || PickedFigur < 0 ||
        size_t(PickedFigur) >= FigurList.size())
        return;
    // Animated models do not follow the mouse.
    if (!(IsMeshPieceSet(WhitePieceSet) || !Animated() || setup))
        return;
    TFigur& held = *FigurList[size_t(PickedFigur)];
    uint8_t kind = 0;
    const int32_t model = held.GetModelRef(kind);
    engine::D3DXVECTOR3 hitPoint, frontPoint;
    if (!e->RayCollision(setup ? DragMaskSetup : DragMask, RayFrom, RayTo, hitPoint, frontPoint, DragDistance,
                         0, false, int16_t(model), kind) ||
        e->CollisionHits.empty())
        return;
    const engine::TArrCollisionInfo& hits = e->CollisionHits;
    for (size_t i = hits.size(); i-- > 0;)
        if (hits[i].Info.Kind == engine::KIND_TERRAIN && hits[i].Info.Index == BoardTerrainIndex) {
            DragOverBoard(held, hits[i].HitPoint, setup);
            return;
        }
    // With physics on, a piece from the board stays put over anything but the board, except
    // in the set-up, where it follows the cursor.
    if (!PhysicsActive || !held.IsOnBoard() || IsBoardObjectHit(hits[0]) || setup)
        DragOverOther(held, hits[0]);
}

} // namespace game
