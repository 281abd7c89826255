// TFigur: walking, the per-frame step, animations with their sounds and footsteps, blinking.
#include "figur.h"

#include "game/board_terrain.h"
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "piece_options.h"

#include "d3d/d3dx_math.h"
#include "engine/engine.h"
#include "os/log.h"
#include "scene/models/md2_object.h"
#include "scene/terrain/d3d_terrain.h"

#include <cassert>
#include <cmath>

namespace game {

namespace {

// In world units and not scaled with the board, so arrival is equally tight on squares of any
// width.
constexpr float ArriveRadius = 0.1f;

double EngineClock() {
    return engine::Engine ? engine::Engine->EngineTime : 0.0;
}

float Distance(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    const D3DXVECTOR3 d = A - B;
    return D3DXVec3Length(&d);
}

D3DXVECTOR3 Direction(const D3DXVECTOR3& From, const D3DXVECTOR3& To) {
    const D3DXVECTOR3 d = To - From;
    D3DXVECTOR3 n(0, 0, 0);
    // Coinciding points give the zero vector, so a piece already on its target gets no direction.
    if (D3DXVec3Length(&d) > 0)
        D3DXVec3Normalize(&n, &d);
    return n;
}

} // namespace

float TFigur::SquareWidth() const {
    return BoardSquareWidth();
}

// ---- walking

void TFigur::StartWalk(const D3DXVECTOR3& Target, float Speed) {
    const float w = SquareWidth();
    // The whole record is reset here, so callers set TargetCell, FollowTerrain and their own
    // NearDistance after StartWalk, never before.
    Walk = engine::TMove{};
    Walk.Active = true;
    // A speed above -1 is taken as given. Otherwise it is derived: Scale 2 and width 0.7 give
    // sqrt(0.49) = 0.7, times SpeedFactor. The max keeps a negative product out of the root.
    Walk.Speed = Speed > -1 ? Speed : std::sqrt(std::max(Scale * w * 0.35f, 0.0f)) * SpeedFactor;
    WalkPaused = false;
    Walk.Start = Position;
    Walk.Target = Target;
    Walk.NearCount = 0;
    Walk.ArriveDistance = ArriveRadius;
    Walk.NearDistance = 0.5f * w;
    WalkDirection = Direction(Walk.Start, Walk.Target);
}

void TFigur::MoveToSquare(const engine::TPos& Cell, bool FollowTerrain, float Speed) {
    scene::TD3DTerrain* terrain = BoardTerrain();
    if (!terrain) {
        os::Log("A piece cannot walk to a square: the scene has no board terrain");
        return;
    }
    StartWalk(terrain->CellPoint(Cell, 1), Speed);
    Walk.TargetCell = Cell;
    Walk.FollowTerrain = FollowTerrain;
    if (!MD2Model())
        return;
    const TFigurSpecials special = Specials();
    // A reach counts squares, so 5 announces the piece five square widths before the target.
    // Models without a reach use a fixed distance, and pieces without an MD2 model keep the half
    // square from StartWalk.
    Walk.NearDistance = special.AttackReachSquares > 0 ? special.AttackReachSquares * SquareWidth()
                                                       : 2.5f * BoardGeometry.SceneUnit;
    if (!Animated())
        return;
    if (special.SmokeTrail)
        AttachSmokeTrail();
    PlayAnimation(AnimWalk, std::sqrt(Walk.Speed) * WalkAnimSpeed);
}

void TFigur::MoveToPoint(const D3DXVECTOR3& Target, float Speed) {
    StartWalk(Target, Speed);
    // A negative cell marks a walk to a free point; ArriveWalk reads it to choose SetPosition over
    // SetSquare.
    Walk.TargetCell = engine::TPos{-1, -1};
    Walk.NearDistance = 2.5f * BoardGeometry.SceneUnit;
    float height = 0;
    scene::TD3DTerrain* terrain = BoardTerrain();
    // Only a target lying exactly at terrain height makes the walk follow the ground; any other
    // height gives a straight line.
    Walk.FollowTerrain = terrain && terrain->GetHeight(height, Target.x, Target.z) && height == Target.y;
}

void TFigur::SetPaused(bool On) {
    WalkPaused = On;
    if (On) {
        PlayAnimation(AnimStand, 5.0f);
        return;
    }
    PlayAnimation(AnimWalk, WalkAnimSpeed);
    engine::TEngine* e = engine::Engine;
    // On resuming, hidden particle systems are shown again and the other effects go to
    // RemoveEffect. After a removal the index stays, to look at the effect now in that slot; after
    // a refusal it moves on, or the loop would not end.
    for (int32_t i = 0; i < int32_t(Effects.size());) {
        const TFigurEffect& effect = Effects[size_t(i)];
        engine::TParticlesystem* system = e && effect.Kind == engine::KIND_PARTICLESYSTEM
                                              ? e->ParticleSystems[effect.ObjectIndex]
                                              : nullptr;
        if (system && !system->Visible) {
            system->Visible = true;
            ++i;
        } else if (!RemoveEffect(i)) {
            ++i;
        }
    }
}

bool TFigur::CheckArrival(const D3DXVECTOR3& Pos, const D3DXVECTOR3& Target) {
    if (Distance(Pos, Target) <= Walk.ArriveDistance)
        return true;
    // Catches a piece that went past: with the target 3 from the start and the piece at 3.2, the
    // walk ends although the arrival radius was missed.
    if (Distance(Target, Walk.Start) < Distance(Pos, Walk.Start))
        return true;
    if (Distance(Pos, Target) <= Walk.NearDistance && OnAttackReach && Walk.NearCount == 0) {
        // Counted before the handler runs, so the attack reach is announced at most once per walk.
        Walk.NearCount = 1;
        assert(FigurAt(ListIndex) == this); // a piece's list index is its place in FigurList
        OnAttackReach(ListIndex, CellToSquare(Walk.TargetCell));
    }
    return false;
}

// Jumps to the end of a walk, paused or not. OnArrived still runs through ArriveWalk, but an
// attack reach not yet announced is passed over.
void TFigur::FinishWalk() {
    if (!Walk.Active)
        return;
    WalkPaused = false;
    Position = Walk.Target;
    ArriveWalk();
}

void TFigur::ArriveWalk() {
    Walk.Active = false;
    if (Walk.TargetCell.X < 0)
        SetPosition(Walk.Target);
    else
        SetSquare(CellToSquare(Walk.TargetCell));
    const bool md2 = MD2Model() != nullptr;
    if (md2)
        SetRotation(StartRotation);
    // The walk is already inactive and the piece placed when the handler runs. The stand animation
    // comes afterwards, so on an MD2 piece it replaces whatever the handler played.
    if (OnArrived)
        OnArrived(ListIndex, CellToSquare(Walk.TargetCell));
    if (md2)
        PlayAnimation(AnimStand, 5.0f);
}

void TFigur::StepWalk() {
    WalkDirection = Direction(Position, Walk.Target);
    // Without an engine the frame time is 0 and the piece stays where it is.
    const float frameTime = engine::Engine ? engine::Engine->FrameTime : 0.0f;
    D3DXVECTOR3 p = Position + WalkDirection * (Walk.Speed * frameTime);
    if (Walk.FollowTerrain)
        if (scene::TD3DTerrain* terrain = BoardTerrain()) {
            float height = 0;
            if (terrain->GetHeight(height, p.x, p.z))
                p.y = height;
        }
    // A step past the target puts the piece on it; the next frame's test ends the walk.
    Position = Distance(Walk.Target, Walk.Start) >= Distance(p, Walk.Start) ? p : Walk.Target;
    if (MD2Model()) {
        const float dx = WalkDirection.x, dz = WalkDirection.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > 0) {
            // Heading in the ground plane: acos gives 0 to pi and the sign of z picks the side, so
            // +x is 0, +z is -pi/2 and -z is pi/2. The clamp keeps rounding errors out of acos's
            // undefined range.
            float angle = std::acos(std::clamp(dx / length, -1.0f, 1.0f));
            if (WalkDirection.z > 0)
                angle = -angle;
            TurnTo(D3DXVECTOR3(Rotation.x, angle, Rotation.z));
        }
    }
    // The effects follow only with animations on, so the model is placed without them.
    if (PhysicsActive) {
        SyncGeomRotation();
        SyncGeomPositions();
    } else {
        PlaceModel();
    }
    if (Animated())
        for (int32_t i = 0; i < int32_t(Effects.size()); ++i)
            UpdateEffect(i);
}

void TFigur::Update() {
    if (!WaitRenderingActive && Walk.Active && !WalkPaused) {
        if (CheckArrival(Position, Walk.Target))
            ArriveWalk();
        else
            StepWalk();
    }
    if (PhysicsActive)
        ReadPhysicsPose();
    UpdateBlinking();
}

void TFigur::UpdateBlinking() {
    if (!Blinking || EngineClock() - LastBlinkToggle <= 1.0)
        return;
    LastBlinkToggle = EngineClock();
    HighlightOn = !HighlightOn;
    SetHighlight(HighlightOn);
}

// ---- animations

void TFigur::PlayAnimation(uint8_t Anim, float Speed) {
    scene::TD3DMD2* md2 = MD2Model();
    if (!md2 || Anim >= AnimCount)
        return;
    auto stop = [md2] { md2->SetAnimation(0, -1, 0, 0, 0); };
    auto play = [md2](const TFigurAnimation& A, float S) {
        md2->SetAnimation(A.PlayMode, -1, float(A.FirstFrame), float(A.LastFrame), S);
    };
    // Done with animations off too, so a model caught in motion still comes to rest.
    if (Anim == AnimStand)
        stop();
    const TFigurAnimation& entry = Animations[Anim];
    CurrentPlayMode = entry.PlayMode;
    const float s = Speed * entry.SpeedFactor;
    if (Animated()) {
        switch (Anim) {
        case AnimStand:
            stop();
            if (engine::TEngine* e = engine::Engine) {
                if (MoveSound >= 0 && MoveSoundMode == MoveSoundLooped)
                    e->StopSound(MoveSound);
                if (AttackSound >= 0)
                    e->StopSound(AttackSound);
            }
            break;
        case AnimWalk:
            // A new walk starts outside the footstep window, so its first frame inside sounds a
            // step.
            InStepWindow = false;
            play(entry, s);
            if (MoveSound >= 0 && MoveSoundMode != MoveSoundSteps)
                PlayGameSound(MoveSound, true, MoveSoundMode == MoveSoundLooped);
            break;
        case AnimAttack:
            play(entry, s);
            if (AttackSound >= 0)
                PlayGameSound(AttackSound, true, AttackSoundLoop);
            break;
        default:
            play(entry, s);
            break;
        }
    }
    AnimStartTime = EngineClock();
    CurrentAnim = Anim;
    LoopCount = 0;
}

void TFigur::OnModelFrame(bool Wrapped, float Frame) {
    if (Wrapped)
        ++LoopCount;
    if (CurrentAnim != AnimWalk || MoveSoundMode != MoveSoundSteps)
        return;
    // The window is half open: with 10 and 13, frame 10 is inside and 13 is outside. A negative
    // end leaves it open to the last frame.
    const bool inside = Frame >= float(FootstepFirst) && (FootstepLast < 0 || Frame < float(FootstepLast));
    // Entering sounds the first foot and leaving the second. An open-ended window has no second
    // step, and Wrapped lets the first sound again on each loop even if the window was never left.
    if (inside && (!InStepWindow || Wrapped)) {
        PlayFootstep(true);
        InStepWindow = true;
    } else if (!inside && FootstepLast >= 0 && InStepWindow) {
        PlayFootstep(false);
        InStepWindow = false;
    }
}

void TFigur::PlayFootstep(bool FirstFoot) {
    if (MoveSound >= 0)
        PlayGameSound(MoveSound, true, false);
    if (Specials().DustPuffs)
        RaiseDustPuff(FirstFoot);
}

} // namespace game
