// A piece's per-set data from its set's rows: walk speed, frames, sounds, scale and the
// riding effect of an animated piece; the player's piece size applied to every piece.
#include "figur.h"

#include "game/active_engine.h"
#include "game/game_state.h"
#include "piece_options.h"

#include <cmath>

namespace game {

namespace {

// A standard emitter of the riding effects; the fields the caller does not set stay zero.
int32_t RidingEmitter(engine::TEngine& E, engine::TParticleParams P, const char* Texture, uint8_t Value) {
    // P is a copy, so the limit does not reach the caller's record; it replaces any value the
    // caller had set.
    P.MaxParticles = 25;
    return E.CreateParticleStd(P, 3, Texture, Value);
}

// The riding effect of an animated piece, made at the origin and attached to the model.
void AddRidingEffect(engine::TEngine& E, TFigur& Figur, TRidingEffect Kind) {
    // s includes the player's piece size, while q follows the scene alone.
    const float s = PieceScale * ScenePieceScale, q = ScenePieceScale;
    // Negative scales are raised to 0, as their root would not be a number. With s = 4, rs is 2,
    // and the flames get a life of 4 and grow from 3 to 6 in width.
    const float rs = std::sqrt(std::max(s, 0.0f)), rq = std::sqrt(std::max(q, 0.0f));
    engine::TParticleParams p;
    engine::TParticlePreset preset;
    // Stays negative when no effect could be made, and then nothing is attached.
    int32_t index = -1;
    switch (Kind) {
    case TRidingEffect::Flames:
        p.Spread = 0.2f * s;
        p.MinVelocity = D3DXVECTOR3(-0.05f, 0, -0.05f);
        p.MaxVelocity = D3DXVECTOR3(0.05f, 0, 0.05f);
        p.Acceleration = D3DXVECTOR3(0, 0.05f * s, 0);
        p.Rate = 5.0f;
        p.Life = 2 * rs;
        p.StartWidth = p.StartHeight = 1.5f * rs;
        p.EndWidth = p.EndHeight = 3 * rs;
        p.StartColor = {1, 1, 1, 0.5f};
        p.EndColor = {0.5f, 0.5f, 0.1f, 0.1f};
        index = RidingEmitter(E, p, "burning4.tga", 12);
        break;
    case TRidingEffect::Smoke:
        p.MinVelocity = D3DXVECTOR3(-0.3f, 0.5f, -0.3f);
        p.MaxVelocity = D3DXVECTOR3(0.3f, 0.5f, 0.3f);
        p.Acceleration = D3DXVECTOR3(0, -0.8f, 0);
        p.Rate = 5.0f;
        // The lifetime uses rq, so a larger piece size widens this smoke without making it last
        // longer.
        p.Life = 2 * rq;
        p.StartWidth = p.StartHeight = 0.5f * s;
        p.EndWidth = p.EndHeight = 2 * s;
        p.StartColor = {0.5f, 0.5f, 1.0f, 0.6f};
        p.EndColor = {1, 1, 1, 0.1f};
        index = RidingEmitter(E, p, "smoke.tga", 12);
        break;
    case TRidingEffect::GreenSmoke:
        p.MinVelocity = D3DXVECTOR3(-0.1f, 0.1f, -0.1f);
        p.MaxVelocity = D3DXVECTOR3(0.1f, 0.2f, 0.1f);
        p.Rate = 3.0f;
        p.Life = 5 * rs;
        p.StartWidth = p.StartHeight = s;
        p.EndWidth = p.EndHeight = 0.6f * s;
        p.StartColor = {0, 1, 0, 0.8f};
        p.EndColor = {0.5f, 1, 0.5f, 0.3f};
        index = RidingEmitter(E, p, "smoke.tga", 1);
        break;
    case TRidingEffect::FlySwarm:
        preset.ValueA = 1.5f * s;
        preset.ValueB = 0.5f * s;
        preset.Extent = engine::D3DXVECTOR2(s, 0);
        index = E.CreateParticleEffect(D3DXVECTOR3(0, 0, 0), 24, 0, &preset, -1);
        break;
    case TRidingEffect::Fire:
        preset.Colour = 0xA0FFFF00;
        preset.ValueA = 0.6f * rs;
        preset.ValueB = 0.1f * s;
        preset.Extent = engine::D3DXVECTOR2(0.6f * rs, 0.6f * rs);
        index = E.CreateParticleEffect(D3DXVECTOR3(0, 0, 0), 13, 0, &preset, -1);
        break;
    case TRidingEffect::None:
        // Leaves before the attaching step, since there is nothing to attach.
        return;
    }
    // The effect hangs on the model and gets no entry in the piece's Effects, so UpdateEffect does
    // not move it and RemoveEffect cannot reach it.
    if (index >= 0)
        E.AttachObject(Figur.ModelId, engine::ObjectId(engine::KIND_PARTICLESYSTEM, index));
}

int32_t LoadPieceSound(engine::TEngine& E, const char* Name) {
    return Name ? E.LoadSound(Name, 0) : -1;
}

} // namespace

// Works on a piece that already has its model, because the riding effect is attached to ModelId.
// The locals hold the values for a set without a row: no sounds, step mode and scale 1. They are
// written to the piece in either case, so nothing of the former set remains in those fields.
void SetupFigurSet(int32_t Index, uint8_t PieceSet, uint8_t FigurType) {
    engine::TEngine* e = ActiveEngine();
    TFigur* figur = FigurAt(Index);
    if (!e || !figur)
        return;
    float modelScale = 1.0f;
    int32_t moveSound = -1, attackSound = -1, deathSound = -1;
    uint8_t moveSoundMode = MoveSoundSteps;
    bool attackLoop = false;
    // Has to come before the row's values are written, or the reset could undo them.
    figur->ResetState();
    if (const TFigurSetRow* row = FigurSetRow(PieceSet, FigurType)) {
        moveSound = LoadPieceSound(*e, row->MoveSound);
        attackSound = LoadPieceSound(*e, row->AttackSound);
        deathSound = LoadPieceSound(*e, row->DeathSound);
        moveSoundMode = row->MoveSoundMode;
        attackLoop = row->Special.AttackSoundLoop;
        // A larger scene slows the walk animation by the root of its scale: K = 2 at scale 4 gives
        // 1. A scale of 0 or below counts as 1, which avoids a division by zero and a root of a
        // negative number.
        figur->WalkAnimSpeed = row->K / std::sqrt(ScenePieceScale > 0 ? ScenePieceScale : 1.0f);
        const TFigurAnimations animations = FigurAnimations(PieceSet, FigurType);
        for (uint8_t anim = 0; anim < AnimCount; ++anim) {
            const TFigurAnimation& a = animations[anim];
            figur->SetAnimation(anim, a.FirstFrame, a.LastFrame, a.PlayMode, a.SpeedFactor);
        }
        figur->FootstepFirst = row->FootstepFirst;
        figur->FootstepLast = row->FootstepLast;
        modelScale = FigurModelScale(PieceSet, FigurType);
        // Reads the global scales directly, so it does not depend on the SetScale call further
        // down.
        AddRidingEffect(*e, *figur, row->Special.Riding);
    }
    figur->MoveSound = moveSound;
    figur->AttackSound = attackSound;
    figur->DeathSound = deathSound;
    figur->MoveSoundMode = moveSoundMode;
    figur->AttackSoundLoop = attackLoop;
    const float slider = float(AnimSpeed());
    // Mesh sets take the speed setting as it is and the others a quarter of it, so a setting of 8
    // gives 8 or 2.
    figur->SetSpeedFactor(IsMeshPieceSet(PieceSet) ? slider : slider / 4);
    // The set's own model scale and the common piece scale are kept apart, so SetPieceScale can
    // change the second without knowing the first.
    figur->SetModelScale(D3DXVECTOR3(modelScale, modelScale, modelScale));
    figur->SetScale(PieceScale * ScenePieceScale);
    figur->SetWireframe(false);
}

void SetPieceScale(float Scale) {
    // Stored as well as applied, because SetupFigurSet reads it for pieces that get their set
    // later.
    PieceScale = Scale;
    for (const std::unique_ptr<TFigur>& figur : FigurList)
        figur->SetScale(PieceScale * ScenePieceScale);
}

} // namespace game
