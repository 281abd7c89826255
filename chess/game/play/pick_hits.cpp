// Which hit of a pick counts, and what a click does to the scenes' clickable objects.
#include "pick_scene.h"
#include "picking.h"

#include "game/game_state.h"
#include "game/main_view.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "game/scenes/board_terrain.h"
#include "game/scenes/scene_tables.h"

#include "engine/global_math.h"
#include "rules/game_state.h"
#include "rules/legality.h"
#include "scene/particles/particle_system.h"

#include <ode/ode.h>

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

void ApplySceneClick(const engine::TCollisionInfo& Hit) {
    engine::TEngine* e = engine::Engine;
    if (!e)
        return;
    if (const TSceneClick click = SceneRow(SceneNumber).Click)
        click(*e, Hit);
}

void ClickInHall(engine::TEngine& E, const engine::TCollisionInfo& Hit) {
    if (Hit.Info.Kind != KindMD2)
        return;
    AmbientEvent& spider = HallAmbientEvents[0];
    // Its wait counts as over, so it acts at the next tick (the engine's clock starts at
    // 0, so a time of 0 would still be inside the wait).
    if (spider.Active && spider.ObjectIndex == Hit.Info.Index)
        spider.LastTime = E.EngineTime - spider.BaseInterval - spider.RandomInterval - 1;
}

void ClickInDungeon(engine::TEngine& E, const engine::TCollisionInfo& Hit) {
    if (Hit.Info.Kind != KindXObject)
        return;
    if (Hit.Info.Index == SceneLightIndex[0]) {
        engine::TRenderobject* cage = E.XObjects[Hit.Info.Index];
        if (cage && cage->Body) {
            dBodyEnable(cage->Body); // it hangs still, asleep, until pushed
            cage->AddForceAtPos(engine::Vec3Normalize(Hit.HitPoint - Hit.RayFrom) * 10.0f, Hit.HitPoint);
        }
    } else if (Hit.Info.Index == SceneLightIndex[1]) {
        BreatheDragonFire(E);
    }
}

void BreatheDragonFire(engine::TEngine& E) {
    engine::TParticleParams params;
    params.Position = engine::D3DXVECTOR3(8.6f, 1.5f, 2.3f);
    params.MinVelocity = engine::D3DXVECTOR3(-5, -0.5f, -0.5f);
    params.MaxVelocity = engine::D3DXVECTOR3(-2, 0.5f, 0.5f);
    params.Rate = 40;
    params.Duration = 3;
    params.Life = 2;
    params.StartWidth = params.StartHeight = 2;
    params.EndWidth = params.EndHeight = 15;
    params.StartColor = {1, 0.6f, 0, 1};
    params.EndColor = {0.1f, 0.2f, 0, 0.2f};
    const int32_t index = E.CreateParticleStd(params, 3, "particle7.tga", 1);
    if (auto* fire = dynamic_cast<scene::TParticlesystem*>(E.ParticleSystems[index])) {
        fire->SetBlendMode(1);
        fire->PlayLoopSound("dragonbreath.wav", 0);
    }
}

} // namespace game
