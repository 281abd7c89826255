/*
 * Builds the pieces and exchanges their models, then turns what happens to them in play into
 * fights, captures, sparks and sounds. AddFigur hooks the arrival and attack callbacks into each
 * new piece. An MD2 victim is fought in FightVictim; if the attacker leaves the board to shoot,
 * the rest of the work falls to OnProjectileHit. The link between the two is ProjectileAttackers,
 * which must be filled through SetProjectileAttacker before the shot hits, or the hit finds no
 * piece to bring back. Several functions call WaitRendering and so return only after the scene has
 * run on for a while.
 */
#include "figur_events.h"

#include "figur.h"
#include "figur_lookup.h"
#include "game/active_engine.h"
#include "game/board_terrain.h"
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/main_view.h"
#include "game/play/captured_rows.h"
#include "game/play/fights.h"
#include "game/play/game_physics.h"
#include "game/play/move_3d.h"
#include "game/play/turn_flow.h"
#include "game/wait_clock.h"
#include "piece_options.h"
#include "piece_sets.h"

#include "rules/game_state.h"
#include "scene/particles/particle_system.h"
#include "scene/terrain/d3d_terrain.h"

#include <unordered_map>

namespace game {

namespace {

// Maps the particle system index of a shot to the FigurList index of the piece that fired it.
// Entries must go when the shot ends, or a later shot under the same index would be credited to
// the wrong piece.
std::unordered_map<int32_t, int32_t> ProjectileAttackers;

// The three globals are reset together. 255 lies beyond the list indexes of the 32 pieces, so no
// arrival matches it afterwards.
void EndAwaitedWait() {
    MoveAnimationWait = false;
    AwaitedFigur = 255;
    AwaitedKind = 0;
}

// The attacker fights the MD2 victim: it stops, watches the victim die (20 s of
// engine time at most, so a victim that never finishes dying cannot hang the game), and walks
// on when the victim has gone. The captured piece's index, -1 none.
int16_t FightVictim(TFigur& Attacker, TFigur& Victim, const rules::TPos& Square) {
    // The attacker is still paused when the early return below is taken; OnProjectileHit then
    // lifts the pause and puts it back on the board.
    Attacker.SetPaused(true);
    Attacker.Attack();
    if (!Attacker.IsOnBoard())
        return -1; // its shot flies; the hit callback takes over
    const bool animated = Animated();
    if (animated)
        WaitRendering(1000);
    PlayDeathEffect(Victim);
    PlayCaptureBeam(Victim);
    if (animated) {
        TWaitClock clock;
        // Ends when the death animation has run through once or the time limit has passed. The
        // short waits keep the scene rendering, without which LoopCount could not advance.
        while (Victim.LoopCount < 1 && !(clock.Elapsed() > MoveWaitSeconds))
            WaitRendering(10);
        Attacker.PlayAnimation(AnimStand, 5.0f);
        WaitRendering(1000);
    }
    Attacker.SetPaused(false);
    // The capture comes last, so that the victim stays visible while it dies.
    return CaptureAt(Square);
}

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
    // Spread and emitter height come from the box that was hit, so the caller must have filled it.
    // A box 2 wide and 3 high gives a spread of 0.4 and an offset of 0.6.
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
    // Overrides part of the plain values set above, so it has to come after them; the rest, such
    // as Rate and Life, is shared by both kinds.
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
    // Erased before the system is looked up, so the link goes even when the system no longer
    // exists.
    ProjectileAttackers.erase(ParticleIndex);
    auto* shot = dynamic_cast<scene::TParticlesystem*>(E.ParticleSystems[ParticleIndex]);
    if (!shot)
        return;
    shot->SetMoveNotify(0);
    shot->Params.TargetId = 0;
    shot->Params.Duration = 0.1f;
    shot->EndMode = 1;
}

} // namespace

int32_t AddFigur(uint8_t FigurType, int8_t Colour, const rules::TPos& Square) {
    if (!ActiveEngine())
        return -1;
    // The piece takes its list index from the slot grown for it.
    FigurList.emplace_back();
    const int32_t index = int32_t(FigurList.size()) - 1;
    FigurList.back() = std::make_unique<TFigur>(Square, FigurType);
    TFigur& figur = *FigurList.back();
    figur.ResetState();
    figur.OnArrived = OnFigurArrived;
    figur.OnAttackReach = OnFigurAttackReach;
    figur.ListIndex = index;
    figur.SetColour(Colour);
    // The physics objects carry the address of this field as their data, so a contact can be
    // traced to its piece: the piece at list index 5 has tag -5.
    figur.PhysicsTag = -index;
    return index;
}

// Without an engine the new set is still recorded and true is returned. Any Side other than 1
// writes the black set, but models change only for pieces whose colour equals Side exactly.
bool SetFigurenSatz(uint8_t PieceSet, int32_t Side, bool Force) {
    uint8_t& sideSet = Side == 1 ? WhitePieceSet : BlackPieceSet;
    if (sideSet == PieceSet && !Force)
        return false;
    // The models of the new set are looked up by the side's set.
    sideSet = PieceSet;
    engine::TEngine* e = ActiveEngine();
    if (!e)
        return true;
    // Physics goes for all pieces before any model is removed, because bodies and geoms are sized
    // from the models. It is built again at the end, once the new models are there.
    DestroyGamePhysics();
    for (const auto& figur : FigurList) {
        if (figur->GetColour() != Side)
            continue;
        uint8_t kind = 0;
        const int32_t model = figur->GetModelRef(kind);
        // The engine object is removed while the piece still knows its kind and index;
        // ClearModelRefs must come after that.
        if (model >= 0)
            e->RemoveObject(kind, model);
        figur->ClearModelRefs();
    }
    for (size_t i = 0; i < FigurList.size(); ++i)
        if (FigurList[i]->GetColour() == Side)
            CreateFigurModel(int32_t(i), PieceSet, FigurList[i]->GetType(), Side);
    // Decided before the test below, so that no physics is built for a set that is to play without
    // it.
    if (!IsMeshPieceSet(PieceSet) && !MainView().IsButtonDown(TMainButton::AnimMD2) && !UseODEAnim)
        PhysicsActive = false;
    if (PhysicsActive)
        CreateGamePhysics();
    return true;
}

void OnFigurArrived(int32_t Index, const rules::TPos& /*Square*/) {
    // The wait ends before the captures, and even when the index no longer leads to a piece.
    if (Index == AwaitedFigur)
        EndAwaitedWait();
    TFigur* arrived = FigurAt(Index);
    if (!arrived)
        return;
    // A walk to a point (the top of an arc) ends off the board: nothing is captured there.
    const rules::TPos square = arrived->Square;
    // The piece's own square decides, not the argument. Every other piece on it is captured, each
    // after a pause with the scene still rendering.
    if (square != rules::TPos{-1, -1})
        for (size_t i = 0; i < FigurList.size(); ++i)
            if (int32_t(i) != Index && FigurList[i]->Square == square) {
                WaitRendering(500);
                CaptureFigur(int16_t(i));
            }
    // Ends the trail that AttachSmokeTrail added under this name; without one nothing happens.
    arrived->RemoveEffectByName("p0");
}

void OnFigurAttackReach(int32_t Index, const rules::TPos& Square) {
    TFigur* attacker = FigurAt(Index);
    // (-1, -1) is refused because captured pieces carry that square, and the search would return
    // one of them as the victim.
    if (!ActiveEngine() || !attacker || Square == rules::TPos{-1, -1})
        return;
    TFigurOnSquare info;
    FindFigurAt(Square, info);
    TFigur* victim = FigurAt(info.Index);
    if (!victim)
        return;
    int16_t captured = -1;
    // Three cases: an MD2 victim is fought, another victim is captured at once when physics is
    // off, and with physics on nothing is captured here.
    if (victim->GetModelKind() == engine::KIND_MD2OBJECT)
        captured = FightVictim(*attacker, *victim, Square);
    else if (!PhysicsActive)
        captured = CaptureAt(Square);
    // A shot still in flight gives -1 and so makes no sound yet.
    if (captured >= 0)
        PlayRandomMoveSound();
}

void SetProjectileAttacker(int32_t ParticleIndex, int32_t FigurIndex) {
    if (FigurIndex < 0)
        ProjectileAttackers.erase(ParticleIndex);
    else
        ProjectileAttackers[ParticleIndex] = FigurIndex;
}

int32_t ProjectileAttacker(int32_t ParticleIndex) {
    const auto found = ProjectileAttackers.find(ParticleIndex);
    return found == ProjectileAttackers.end() ? -1 : found->second;
}

bool OnProjectileHit(uint8_t HitKind, int32_t ParticleIndex, const engine::TCollisionInfo* Hit) {
    if (ParticleIndex == AwaitedFigur && AwaitedKind == engine::KIND_PARTICLESYSTEM)
        EndAwaitedWait();
    engine::TEngine* e = ActiveEngine();
    if (!e)
        return true;
    auto* shot = dynamic_cast<scene::TParticlesystem*>(e->ParticleSystems[ParticleIndex]);
    engine::TObjectInfo aimed;
    // The lookup fills aimed only when the shot still exists and has a target of at least 1;
    // otherwise aimed keeps its initial values.
    const bool aimedExists =
        shot && shot->Params.TargetId >= 1 && e->GetObjectInfo(shot->Params.TargetId, aimed);
    // Without a hit record the position of the aimed object stands in for the hit point.
    const engine::D3DXVECTOR3 at = Hit ? Hit->HitPoint : aimed.Position;
    TFigur* victim = nullptr;
    // The victim is whoever stands on the board cell under the hit point, which need not be the
    // object the shot was aimed at.
    if (scene::TD3DTerrain* terrain = BoardTerrain()) {
        const engine::TPos cell = terrain->CellAt(at.x, at.z);
        TFigurOnSquare info;
        FindFigurAt(CellToSquare(cell), info);
        victim = FigurAt(info.Index);
    }
    // Must be read before EndProjectile below, which erases the entry.
    TFigur* attacker = FigurAt(ProjectileAttacker(ParticleIndex));
    bool result = true;
    bool sparks = false;
    engine::TBoundBox box;
    if (HitKind == 1 || HitKind == 2) {
        // The attacker is brought back even when no victim is found, or it would stay paused and
        // off the board after a miss.
        if (attacker) {
            attacker->SetPaused(false);
            attacker->SetOnBoard(true);
        }
        if (victim) {
            PlayDeathEffect(*victim);
            victim->GetWorldBox(box);
            sparks = true;
        }
        EndProjectile(*e, ParticleIndex);
    } else if (HitKind == 3 && aimedExists) {
        // The shot is not ended here and keeps its attacker entry, so a later hit on a piece can
        // still bring the attacker back.
        box = aimed.WorldBox;
        sparks = true;
        result = false;
    }
    // A shot whose attacker has gone leaves plain sparks.
    const THitSparks kind = attacker ? attacker->Specials().Sparks : THitSparks::Plain;
    if (sparks && kind != THitSparks::None)
        CreateSparks(at, box, kind, victim);
    return result;
}

} // namespace game
