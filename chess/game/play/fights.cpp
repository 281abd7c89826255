#include "fights.h"

#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/main_view.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "game/pieces/piece_options.h"

#include "d3d/d3dx_math.h"
#include "engine/engine.h"
#include "engine/scene_random.h"
#include "scene/particles/particle_system.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>

namespace game {

namespace {

using engine::D3DCOLOR;
using engine::D3DCOLORVALUE;
using engine::D3DXMATRIX;
using engine::D3DXVECTOR2;
using engine::D3DXVECTOR3;
using engine::TBoundBox;
using engine::TParticleParams;
using engine::TParticlePreset;

// The end modes the fights hand to the particle factories: an effect whose particles are
// taken out as they die, and a shot whose particles are set up again until its hit (or its
// owner's arrival) ends it.
constexpr uint8_t kEffectMode = 1;
constexpr uint8_t kShotMode = 0;

// Everything a fight's effect is placed by: the attacker A and its victim V with their
// world boxes, the victim's square centre T (the attacker's walk target), the attacker's
// size S and its side frame (the facing turned by a quarter).
struct TFight {
    TFigur& Attacker;
    TFigur& Victim;
    TBoundBox A, V;
    D3DXVECTOR3 T;
    float S = 1;
    D3DXMATRIX Side;

    float VictimHeight() const { return V.Max.y - V.Min.y; }
    float VictimWidth() const { return V.Max.x - V.Min.x; }
    float AttackerHeight() const { return A.Max.y - A.Min.y; }
    D3DXVECTOR3 Turned(const D3DXVECTOR3& P) const {
        D3DXVECTOR3 out;
        d3d::D3DXVec3TransformNormal(&out, &P, &Side);
        return out;
    }
    D3DXVECTOR3 AttackerPoint(float X, float Y, float Z) const {
        return Attacker.Position + Turned({X, Y, Z});
    }
    D3DXVECTOR3 VictimPoint(float X, float Y, float Z) const { return T + Turned({X, Y, Z}); }
    // A point of the attacker's box at the fractions F of its extent, turned with the
    // attacker about its foot point.
    D3DXVECTOR3 AttackerBoxPoint(const D3DXVECTOR3& F) const {
        const D3DXVECTOR3 inBox(A.Min.x + (A.Max.x - A.Min.x) * F.x, A.Min.y + (A.Max.y - A.Min.y) * F.y,
                                A.Min.z + (A.Max.z - A.Min.z) * F.z);
        const D3DXVECTOR3 relative = inBox - Attacker.Position;
        D3DXVECTOR3 turned;
        d3d::D3DXVec3TransformNormal(&turned, &relative, &Attacker.RotationMatrix);
        return Attacker.Position + turned;
    }
};

D3DCOLORVALUE Rgba(float R, float G, float B, float A) {
    return {R, G, B, A};
}

TBoundBox WorldBoxOf(TFigur& Figur) {
    TBoundBox box;
    Figur.GetWorldBox(box);
    return box;
}

D3DXVECTOR3 BoxCentre(const TBoundBox& Box) {
    return (Box.Min + Box.Max) * 0.5f;
}

// A preset effect that lives as long as its kind lets it.
int32_t Preset(const D3DXVECTOR3& At, uint8_t Kind, TParticlePreset* Values, uint8_t Mode = kEffectMode) {
    return engine::Engine->CreateParticleEffect(At, Kind, Mode, Values, -1);
}

int32_t Emitter(const TParticleParams& Params, uint8_t Flags, const char* Texture,
                uint8_t Mode = kEffectMode) {
    return engine::Engine->CreateParticleStd(Params, Flags, Texture, Mode);
}

scene::TParticlesystem* ParticleSystem(int32_t Index) {
    engine::TEngine* e = engine::Engine;
    if (!e || !e->ParticleSystems.IsUsed(Index))
        return nullptr;
    return dynamic_cast<scene::TParticlesystem*>(e->ParticleSystems[Index]);
}

// The effect rides on the attacker until it arrives; a system that was not made is left out.
void AttachToAttacker(TFigur& Attacker, int32_t Index) {
    if (Index >= 0)
        Attacker.AttachEffect(engine::KIND_PARTICLESYSTEM, Index, D3DXVECTOR3(0, 0, 0),
                              std::string(FightEffectName), false);
}

// The shot of the bishops of sets 5 and 7: it homes on the victim and reports its hit to the
// capture handling, which takes over the attacker (off the board while the shot flies).
// Without the board terrain, or without the shot, the fight goes on as one without a shot;
// so it does for a shot without its picture, which ends at its first draw before any hit.
void SetUpShot(TFight& F, int32_t Index, bool Flies) {
    scene::TParticlesystem* shot = ParticleSystem(Index);
    engine::TEngine& e = *engine::Engine;
    if (!shot || !e.Textures.IsUsed(shot->TextureIndex) || !e.Terrains.IsUsed(BoardTerrainIndex))
        return;
    if (Flies)
        shot->StartMoveTo(BoxCentre(F.V), false, 5 * std::sqrt(F.S), 0);
    shot->Params.TargetId = F.Victim.ModelId;
    shot->Params.TargetOffset = D3DXVECTOR3(0, F.VictimHeight() / 2, 0);
    // A shot carries no hit record of its own.
    shot->OnMove = [](uint8_t Code, int32_t Particle, void*) {
        return OnProjectileHit(Code, Particle, nullptr);
    };
    assert(FigurAt(F.Attacker.ListIndex) == &F.Attacker);
    SetProjectileAttacker(Index, F.Attacker.ListIndex);
    F.Attacker.OnBoard = false;
}

// ---- the attacks, one per row of the table below

void PawnLightning(TFight& F) {
    TParticlePreset p;
    p.Count = engine::RoundHalfEven(15 * F.S);
    p.ValueA = 0.8f * F.S;
    p.ValueB = 0.5f * F.S;
    AttachToAttacker(F.Attacker, Preset(F.T, 30, &p));
}

// Two shots of a canon preset from two points of the attacker at two points of the victim.
void TwinShots(TFight& F, uint8_t Kind, D3DCOLOR Colour, float Size, const std::array<D3DXVECTOR3, 2>& From,
               const std::array<D3DXVECTOR3, 2>& To) {
    for (size_t i = 0; i < 2; ++i) {
        TParticlePreset p;
        p.Colour = Colour;
        p.Extent = D3DXVECTOR2(Size, Size);
        const D3DXVECTOR3 start = F.AttackerPoint(From[i].x, From[i].y, From[i].z);
        p.Target = F.VictimPoint(To[i].x, To[i].y, To[i].z);
        const D3DXVECTOR3 way = p.Target - start;
        d3d::D3DXVec3Normalize(&p.Direction, &way);
        AttachToAttacker(F.Attacker, Preset(start, Kind, &p, kShotMode));
    }
}

void RookPlasma(TFight& F) {
    const float s = F.S, h = F.VictimHeight();
    const D3DXVECTOR3 aim(-0.08f * s, 0.3f * h, 0);
    TwinShots(F, 29, d3d::D3DCOLOR_ARGB(255, 240, 160, 255), 0.3f * s,
              {D3DXVECTOR3(-0.2f * s, 0.5f * s, 0.2f), D3DXVECTOR3(0.2f * s, 0.5f * s, 0.2f)}, {aim, aim});
}

void BishopLaser(TFight& F) {
    const float s = F.S, h = F.VictimHeight();
    TwinShots(F, 28, d3d::D3DCOLOR_ARGB(255, 255, 240, 255), 0.1f * s,
              {D3DXVECTOR3(-0.18f * s, 0.45f * s, 0.05f), D3DXVECTOR3(0.18f * s, 0.45f * s, 0.05f)},
              {D3DXVECTOR3(-0.08f * s, 0.3f * h, 0), D3DXVECTOR3(0.08f * s, 0.3f * h, 0)});
}

void GlowShot(TFight& F) {
    const float s = F.S;
    TParticleParams p;
    p.Position = BoxCentre(F.A);
    p.Spread = 0.05f;
    p.MinVelocity = D3DXVECTOR3(-1, 0, -1);
    p.MaxVelocity = D3DXVECTOR3(1, 0, 1);
    p.Rate = 20;
    p.Duration = 4;
    p.Life = 1;
    p.StartWidth = p.StartHeight = 0.5f * s;
    p.EndWidth = p.EndHeight = s;
    const bool white = F.Attacker.Colour == 1;
    p.StartColor = white ? Rgba(0.95f, 0.74f, 0.19f, 0.5f) : Rgba(-0.5f, -0.5f, 0.5f, 0.5f);
    p.EndColor = white ? Rgba(1, 0.5f, 0, 1) : Rgba(0.1f, 0.1f, 1, 1);
    const int32_t index = Emitter(p, 35, "shine.tga");
    if (scene::TParticlesystem* glow = ParticleSystem(index)) {
        glow->SetRotation(F.Attacker.Rotation);
        glow->SetMoveNotify(engine::NOTIFY_TIME_UP | engine::NOTIFY_TARGET_REACHED);
    }
    SetUpShot(F, index, false);
}

void Fireball(TFight& F) {
    const float root = std::sqrt(F.S);
    TParticlePreset p;
    p.Colour = d3d::D3DCOLOR_ARGB(255, 255, 160, 0);
    p.ValueA = 0.6f * root;
    p.ValueB = 0.2f * root;
    p.Extent = D3DXVECTOR2(root, root);
    const D3DXVECTOR3& at = F.Attacker.Position;
    const D3DXVECTOR3 start(at.x, at.y + F.AttackerHeight() / 2,
                            F.Attacker.Colour == 1 ? F.A.Max.z : F.A.Min.z);
    const int32_t index = Preset(start, 12, &p, kShotMode);
    if (scene::TParticlesystem* ball = ParticleSystem(index))
        ball->SetMoveNotify(engine::NOTIFY_ARRIVED);
    SetUpShot(F, index, true);
}

void HomingShot(TFight& F) {
    const float s = F.S;
    // The smoke trail of the walk would follow the shot: it is hidden while the knight fights.
    if (!F.Attacker.Effects.empty() && F.Attacker.Effects[0].Kind == engine::KIND_PARTICLESYSTEM)
        if (scene::TParticlesystem* trail = ParticleSystem(F.Attacker.Effects[0].ObjectIndex))
            trail->Visible = false;
    TParticleParams p;
    p.Position = F.AttackerBoxPoint(D3DXVECTOR3(0.8f, 0.5f, 0.8f));
    p.Spread = 0.05f;
    p.Spin = 10;
    p.Rate = 4;
    p.Duration = 2;
    p.Life = 1;
    p.StartWidth = p.StartHeight = p.EndWidth = p.EndHeight = 0.5f * s;
    p.StartColor = Rgba(0.1f, 0.5f, 0.1f, 1);
    p.EndColor = Rgba(1, 1, 1, 1);
    p.TargetId = F.Victim.ModelId;
    p.TargetOffset = D3DXVECTOR3(0, F.VictimHeight() / 2, 0);
    Emitter(p, 67, "particle5.tga");
}

void KnightCloud(TFight& F) {
    TParticlePreset p;
    p.ValueA = 3 * F.S;
    p.ValueB = 0.4f * F.S;
    p.Extent = D3DXVECTOR2(F.S, F.S);
    p.Colour = F.Attacker.Colour == 1 ? d3d::D3DCOLOR_ARGB(255, 255, 255, 255)
                                      : d3d::D3DCOLOR_ARGB(255, 240, 240, 255);
    Preset(F.T, 20, &p);
}

void QueenMagic(TFight& F) {
    TParticlePreset p;
    p.ValueA = F.S;
    p.ValueB = 0.5f * F.S;
    AttachToAttacker(F.Attacker, Preset(F.T, 27, &p));
}

// Cloud, rain and lightning over the victim, and the thunder.
void Thunderstorm(TFight& F) {
    const float s = F.S;
    const D3DXVECTOR3 m = F.Victim.Position + D3DXVECTOR3(0, 1.5f * F.AttackerHeight(), 0);
    TParticleParams cloud;
    cloud.Position = m;
    cloud.Spread = 0.1f * s;
    cloud.Rate = 3;
    cloud.Duration = 8;
    cloud.Life = 5;
    cloud.StartWidth = 2 * s;
    cloud.StartHeight = s;
    cloud.EndWidth = 3 * s;
    cloud.EndHeight = s;
    cloud.StartColor = Rgba(1, 1, 1, 0.5f);
    cloud.EndColor = Rgba(0.7f, 0.7f, 0.7f, 5.0f);
    Emitter(cloud, 3, "smoke2.tga");

    TParticleParams rain;
    rain.Position = m - D3DXVECTOR3(0, 0.2f, 0);
    rain.Spread = 0.5f * s;
    rain.Acceleration = D3DXVECTOR3(0, -11 * s, 0);
    rain.Rate = 50;
    rain.Duration = 6;
    rain.Life = 1;
    rain.StartWidth = rain.EndWidth = 0.05f * s;
    rain.StartHeight = rain.EndHeight = 0.1f * s;
    rain.StartColor = Rgba(1, 1, 1, 0.5f);
    rain.EndColor = Rgba(1, 1, 1, 1);
    Emitter(rain, 3, "raindrop.tga");

    TParticleParams lightning;
    lightning.Position = m;
    lightning.Spread = 0.25f * s;
    lightning.Rate = 5;
    lightning.Duration = 5;
    lightning.Life = 0.05f * s;
    lightning.StartWidth = lightning.StartHeight = lightning.EndWidth = lightning.EndHeight = 2 * s;
    lightning.StartColor = Rgba(0, 0, 0.5f, 0);
    lightning.EndColor = Rgba(1, 1, 1, 1);
    Emitter(lightning, 3, "blitz23.tga", 13);

    // Like every game sound the thunder keeps silent while the game sounds are off.
    if (MainView().SoundSwitchOn())
        PlayGameSound(engine::Engine->LoadSound("thunder.wav", SoundVolumeHundredths()), true, false);
}

void QueenShot(TFight& F) {
    const float s = F.S;
    TParticleParams p;
    p.Position = F.AttackerBoxPoint(D3DXVECTOR3(0.95f, 0.73f, 0.35f));
    p.Spread = 0.05f;
    p.Rate = 1;
    p.Life = 0.5f;
    p.StartWidth = p.StartHeight = 0.25f * s;
    p.EndWidth = p.EndHeight = s;
    p.StartColor = Rgba(0.5f, 0.5f, 1, 1);
    p.EndColor = Rgba(0.5f, 0.7f, 1, 1);
    p.TargetId = F.Victim.ModelId;
    p.TargetOffset = D3DXVECTOR3(0, F.VictimHeight() / 2, 0);
    AttachToAttacker(F.Attacker, Emitter(p, 35, "particle3.tga"));
}

void VictimFire(TFight& F) {
    const float s = F.S;
    TParticleParams p;
    p.Position = F.Victim.Position;
    p.Spread = 0.2f * F.VictimWidth();
    p.MinVelocity = D3DXVECTOR3(0.2f, 0, 0.2f);
    p.MaxVelocity = D3DXVECTOR3(-0.2f, 0, -0.2f);
    p.Acceleration = D3DXVECTOR3(0, 4 * s, 0);
    p.Rate = 5;
    p.Duration = 10;
    p.Life = 1;
    p.StartWidth = 1.5f * s;
    p.StartHeight = 4 * s;
    p.EndWidth = s;
    p.EndHeight = 2 * s;
    p.StartColor = Rgba(1, 1, 0, 0.9f);
    p.EndColor = Rgba(0.2f, 0.2f, 0, 0);
    p.EmitterId = F.Victim.ModelId;
    Emitter(p, 11, "burning4.tga");
}

void PoisonCloud(TFight& F) {
    const float s = F.S;
    TParticleParams p;
    p.Position = F.Victim.Position;
    p.EmitterOffset = D3DXVECTOR3(0, F.VictimHeight() / 2, 0);
    p.Spread = 0.2f * F.VictimWidth();
    p.MinVelocity = D3DXVECTOR3(-0.5f, -0.5f, -0.5f);
    p.MaxVelocity = D3DXVECTOR3(0.5f, 0.5f, 0.5f);
    p.Rate = 5;
    p.Duration = 20;
    p.Life = 6;
    p.StartWidth = p.StartHeight = s;
    p.EndWidth = p.EndHeight = 3 * s;
    p.StartColor = Rgba(0.3f, 0.6f, 0.2f, 0.8f);
    p.EndColor = Rgba(0.5f, 1.0f, 0.2f, 0.1f);
    p.EmitterId = F.Victim.ModelId;
    Emitter(p, 11, "smoke2.tga");
}

void KingLightning(TFight& F) {
    TParticlePreset p;
    p.Picture = "blitz2.jpg";
    p.ValueA = 0.5f * F.S;
    p.ValueB = 0.5f * F.S;
    Preset(F.T, 32, &p);
}

void KingCloud(TFight& F) {
    Preset(F.T, 17, nullptr);
}

// The effect of an attack row; nullptr for a piece that only turns and strikes.
using TAttackMaker = void (*)(TFight&);
TAttackMaker AttackMaker(TAttackEffect Effect) {
    switch (Effect) {
    case TAttackEffect::None:
        return nullptr;
    case TAttackEffect::PawnLightning:
        return PawnLightning;
    case TAttackEffect::RookPlasma:
        return RookPlasma;
    case TAttackEffect::GlowShot:
        return GlowShot;
    case TAttackEffect::Fireball:
        return Fireball;
    case TAttackEffect::BishopLaser:
        return BishopLaser;
    case TAttackEffect::HomingShot:
        return HomingShot;
    case TAttackEffect::KnightCloud:
        return KnightCloud;
    case TAttackEffect::QueenMagic:
        return QueenMagic;
    case TAttackEffect::Thunderstorm:
        return Thunderstorm;
    case TAttackEffect::QueenShot:
        return QueenShot;
    case TAttackEffect::VictimFire:
        return VictimFire;
    case TAttackEffect::PoisonCloud:
        return PoisonCloud;
    case TAttackEffect::KingLightning:
        return KingLightning;
    case TAttackEffect::KingCloud:
        return KingCloud;
    }
    return nullptr;
}

// The facing along the walk: the angle of its horizontal direction against +x, negative
// towards +z. The current yaw when the attacker already stands on its target.
float FacingAngle(const TFigur& Figur) {
    const D3DXVECTOR3 way = Figur.Walk.Target - Figur.Position;
    const float length = std::hypot(way.x, way.z);
    if (length <= 0)
        return Figur.Rotation.y;
    const float angle = std::acos(std::clamp(way.x / length, -1.0f, 1.0f));
    return way.z > 0 ? -angle : angle;
}

bool HasMD2Model(const TFigur& Figur) {
    return Figur.MD2Index >= 0 && engine::Engine && engine::Engine->MD2Objects.IsUsed(Figur.MD2Index);
}

// Preset 23 at P, a beam of Colour, Height and Width.
int32_t Beam(const D3DXVECTOR3& P, D3DCOLOR Colour, float Height, float Width) {
    TParticlePreset p;
    p.Colour = Colour;
    p.ValueA = Height;
    p.ValueB = Width;
    return Preset(P, 23, &p);
}

void SmokePlume(TFigur& Figur) {
    const float s = Figur.Scale;
    TParticleParams p;
    p.Position = Figur.Position;
    p.EmitterId = Figur.ModelId;
    p.Spread = 0.2f * s;
    p.MinVelocity = D3DXVECTOR3(-0.05f, 0.2f, -0.05f) * s;
    p.MaxVelocity = D3DXVECTOR3(0.05f, 0.2f, 0.05f) * s;
    p.Rate = 5;
    p.Duration = 20;
    p.Life = 5;
    p.StartWidth = p.StartHeight = 0.2f * s;
    p.EndWidth = p.EndHeight = s;
    p.StartColor = Rgba(1, 1, 1, 1);
    p.EndColor = Rgba(0.2f, 0.2f, 0.2f, 0.1f);
    Emitter(p, 3, "smoke2.tga");
}

void DustCloud(TFigur& Figur) {
    const float s = Figur.Scale;
    TParticleParams p;
    p.Position = Figur.Position;
    p.Spread = 0.2f;
    p.MinVelocity = D3DXVECTOR3(-0.1f, 0.1f, -0.1f) * s;
    p.MaxVelocity = D3DXVECTOR3(0.1f, 0.3f, 0.1f) * s;
    p.Rate = 4;
    p.Duration = 4;
    p.Life = 3;
    p.StartWidth = p.StartHeight = 2.5f * s;
    p.EndWidth = p.EndHeight = s;
    p.StartColor = Rgba(1, 1, 1, 0.5f);
    p.EndColor = Rgba(0.7f, 0.7f, 0.7f, 1);
    Emitter(p, 3, "smoke2.tga");
}

} // namespace

void TFigur::Attack() {
    if (!Animated() || !HasMD2Model(*this))
        return;
    TFigurOnSquare onSquare;
    FindFigurAt(TPos{Walk.TargetCell.X - BoardGeometry.OriginX, Walk.TargetCell.Y - BoardGeometry.OriginZ},
                onSquare);
    if (onSquare.Index < 0 || onSquare.Index >= int32_t(FigurList.size()))
        return;
    TFight fight{*this, *FigurList[size_t(onSquare.Index)], WorldBoxOf(*this), {}, Walk.Target, Scale, {}};
    fight.V = WorldBoxOf(fight.Victim);
    const float angle = FacingAngle(*this);
    SetRotation(D3DXVECTOR3(Rotation.x, angle, Rotation.z));
    d3d::D3DXMatrixRotationY(&fight.Side, angle + std::numbers::pi_v<float> / 2);
    if (const TAttackMaker effect = AttackMaker(Specials().Attack))
        effect(fight);
    PlayAnimation(5, 5.0f);
}

void PlayDeathEffect(TFigur& Figur) {
    if (!Animated() || !engine::Engine)
        return;
    Figur.PlayAnimation(4, 5.0f);
    const float s = Figur.Scale;
    const D3DXVECTOR3 p = Figur.Position;
    switch (Figur.Specials().Death) {
    case TDeathEffect::BlueBeamAndSmoke:
        Beam(p, d3d::D3DCOLOR_ARGB(255, 128, 128, 255), 15.0f, 0.5f * s);
        SmokePlume(Figur);
        break;
    case TDeathEffect::DustCloud:
        DustCloud(Figur);
        break;
    case TDeathEffect::DarkBeam:
        Beam(p, d3d::D3DCOLOR_ARGB(255, 48, 48, 32), 50 * s, 2 * s);
        break;
    case TDeathEffect::GreyBeam:
        Beam(p, d3d::D3DCOLOR_ARGB(255, 80, 80, 80), 50 * s, 0.7f * s);
        break;
    case TDeathEffect::None:
        break;
    }
    if (Figur.DeathSound >= 0)
        PlayGameSound(Figur.DeathSound, true, false);
}

int32_t PlayCaptureBeam(TFigur& Figur) {
    const TCaptureBeam beam = Figur.Specials().CaptureBeam;
    if (!engine::Engine || beam == TCaptureBeam::None)
        return -1;
    D3DXVECTOR3 slot;
    assert(FigurAt(Figur.ListIndex) == &Figur);
    ReserveCapturedSlot(int16_t(Figur.ListIndex), false, slot);
    const float s = Figur.Scale;
    return beam == TCaptureBeam::Blue ? Beam(slot, d3d::D3DCOLOR_ARGB(32, 128, 128, 255), 10 * s, 0.5f * s)
                                      : Beam(slot, d3d::D3DCOLOR_ARGB(240, 48, 48, 32), 50 * s, 0.5f * s);
}

} // namespace game
