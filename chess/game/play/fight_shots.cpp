// The shots of the animated sets: which piece fired each, and what a hit does.
#include "fights.h"

#include "game/active_engine.h"
#include "game/board_terrain.h"
#include "game/game_state.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "turn_flow.h"

#include "rules/game_state.h"
#include "scene/particles/particle_system.h"
#include "scene/terrain/d3d_terrain.h"

#include <unordered_map>

namespace game {

namespace {

// Particle system index to FigurList index, one entry per shot in flight. An entry left behind
// would credit a later shot with the same index to the old attacker.
std::unordered_map<int32_t, int32_t> ProjectileAttackers;

// Sparks where a shot hit, following the victim when there is one; the glowing kind only while
// Black moves.
void CreateSparks(const engine::D3DXVECTOR3& At, const engine::TBoundBox& Box, THitSparks Kind,
                  const TFigur* Victim) {
    engine::TEngine* e = engine::Engine;
    if (!e)
        return;
    const float size = 0.8f * PieceScale * ScenePieceScale;
    engine::TParticleParams params;
    params.Position = engine::D3DXVECTOR3(At.x, At.y - 1, At.z);
    // Spread and emitter height follow the box passed in, the victim's or the target's: a box 2
    // wide and 3 high gives a spread of 0.4 and an offset of 0.6.
    params.Spread = 0.2f * (Box.Max.x - Box.Min.x);
    params.MinVelocity = engine::D3DXVECTOR3(0.05f, 0.1f, 0.05f);
    params.MaxVelocity = engine::D3DXVECTOR3(0.05f, 0.5f, 0.05f);
    params.Acceleration = engine::D3DXVECTOR3(0, 0.5f, 0);
    params.Rate = 5;
    params.Duration = 5;
    params.Life = 1.5f;
    params.EmitterOffset = engine::D3DXVECTOR3(0, 0.2f * (Box.Max.y - Box.Min.y), 0);
    params.StartWidth = params.StartHeight = size;
    params.EndWidth = params.EndHeight = 0.3f;
    params.StartColor = {1, 1, 0, 0.5f};
    params.EndColor = {1, 0.2f, 0, 0.1f};
    // Glowing changes only speed, size and colours; while White moves it looks the same as Plain.
    if (Kind == THitSparks::Glowing && rules::SideToMove != rules::White) {
        params.MaxVelocity = engine::D3DXVECTOR3(0.05f, 0.1f, 0.05f);
        params.StartWidth = params.StartHeight = 0.9f * PieceScale * ScenePieceScale;
        params.StartColor = {1, 0.8f, 0, 0.8f};
        params.EndColor = {0, 0, 0, 0.1f};
    }
    if (Victim)
        params.EmitterId = Victim->ModelId;
    e->CreateParticleStd(params, 11, "particle4.tga", 1);
}

// The shot has done its work: no more calls, no target, and it runs out.
void EndProjectile(engine::TEngine& E, int32_t ParticleIndex) {
    // The entry goes before the cast, so it is dropped even when the index no longer holds a
    // particle system.
    ProjectileAttackers.erase(ParticleIndex);
    auto* shot = dynamic_cast<scene::TParticlesystem*>(E.ParticleSystems[ParticleIndex]);
    if (!shot)
        return;
    shot->SetMoveNotify(0);
    // OnProjectileHit takes ids below 1 as no target.
    shot->Params.TargetId = 0;
    shot->Params.Duration = 0.1f;
    shot->EndMode = 1;
}

} // namespace

void SetProjectileAttacker(int32_t ParticleIndex, int32_t FigurIndex) {
    if (FigurIndex < 0)
        ProjectileAttackers.erase(ParticleIndex);
    else
        ProjectileAttackers[ParticleIndex] = FigurIndex;
}

int32_t ProjectileAttacker(int32_t ParticleIndex) {
    const auto found = ProjectileAttackers.find(ParticleIndex);
    // The -1 for an unknown shot makes FigurAt return nullptr, which OnProjectileHit handles as an
    // attacker that has gone.
    return found == ProjectileAttackers.end() ? -1 : found->second;
}

// Kinds 1 and 2 finish the shot: the attacker is released, the victim dies and the shot runs out.
// Kind 3 with an existing target only makes sparks and leaves shot and attacker entry as they are;
// it is the one case that returns false.
bool OnProjectileHit(uint8_t HitKind, int32_t ParticleIndex, const engine::TCollisionInfo* Hit) {
    // This comes before the engine test, so a turn waiting for this shot goes on even while the
    // engine is not active.
    if (ParticleIndex == AwaitedFigur && AwaitedKind == engine::KIND_PARTICLESYSTEM)
        EndAwaitedWait();
    engine::TEngine* e = ActiveEngine();
    if (!e)
        return true;
    auto* shot = dynamic_cast<scene::TParticlesystem*>(e->ParticleSystems[ParticleIndex]);
    engine::TObjectInfo aimed;
    const bool aimedExists =
        shot && shot->Params.TargetId >= 1 && e->GetObjectInfo(shot->Params.TargetId, aimed);
    // SetUpShot's callback passes no hit record, so for those shots the place is the position of
    // the object aimed at.
    const engine::D3DXVECTOR3 at = Hit ? Hit->HitPoint : aimed.Position;
    TFigur* victim = nullptr;
    // The victim is whichever piece stands on the square under the hit, not the one behind
    // TargetId. Without a terrain or a piece there it stays null, and kinds 1 and 2 then make no
    // sparks.
    if (scene::TD3DTerrain* terrain = BoardTerrain()) {
        const engine::TPos cell = terrain->CellAt(at.x, at.z);
        TFigurOnSquare info;
        FindFigurAt(CellToSquare(cell), info);
        victim = FigurAt(info.Index);
    }
    // This lookup has to come before EndProjectile, which erases the entry.
    TFigur* attacker = FigurAt(ProjectileAttacker(ParticleIndex));
    bool result = true;
    bool sparks = false;
    engine::TBoundBox box;
    if (HitKind == 1 || HitKind == 2) {
        if (attacker) {
            attacker->SetPaused(false);
            // Undoes the OnBoard = false that SetUpShot set for the flight.
            attacker->SetOnBoard(true);
        }
        if (victim) {
            PlayDeathEffect(*victim);
            victim->GetWorldBox(box);
            sparks = true;
        }
        EndProjectile(*e, ParticleIndex);
    } else if (HitKind == 3 && aimedExists) {
        box = aimed.WorldBox;
        sparks = true;
        result = false;
    }
    // A shot whose attacker has gone leaves plain sparks.
    const THitSparks kind = attacker ? attacker->Specials().Sparks : THitSparks::Plain;
    // An attacker whose row has no sparks suppresses them even after a hit.
    if (sparks && kind != THitSparks::None)
        CreateSparks(at, box, kind, victim);
    return result;
}

} // namespace game
