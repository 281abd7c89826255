// TFigur: the engine objects that ride along with a piece, the smoke trail of a walk and the
// dust puffs of footsteps.
#include "figur.h"

#include "d3d/d3dx_math.h"
#include "engine/engine.h"
#include "os/ascii.h"
#include "scene/particles/particle_system.h"

#include <cmath>
#include <numbers>

namespace game {

namespace {

// Stored names are cut to this length, while RemoveEffectByName compares with the full name it is
// given, so a name that must be found again has to fit in 50 characters.
constexpr size_t EffectNameLimit = 50;

// The particle system of an effect entry while it still exists; nullptr otherwise.
scene::TParticlesystem* ParticlesOf(const TFigurEffect& Effect) {
    engine::TEngine* e = engine::Engine;
    if (!e || Effect.Kind != engine::KIND_PARTICLESYSTEM)
        return nullptr;
    // The cast also gives nullptr when the slot is empty or holds another class, so callers need
    // just one test.
    return dynamic_cast<scene::TParticlesystem*>(e->ParticleSystems[Effect.ObjectIndex]);
}

} // namespace

void TFigur::AttachEffect(uint8_t Kind, int32_t ObjectIndex, const D3DXVECTOR3& Offset,
                          const std::string& EffectName, bool FollowPiece) {
    TFigurEffect effect;
    effect.Kind = Kind;
    effect.ObjectIndex = ObjectIndex;
    effect.Follow = FollowPiece;
    effect.Offset = Offset;
    effect.Name = EffectName.substr(0, EffectNameLimit);
    Effects.push_back(std::move(effect));
    // The entry must already be in the list, because UpdateEffect works by index. A following
    // system is thus put in its place before ResetParticles is called on it.
    UpdateEffect(int32_t(Effects.size()) - 1);
    if (scene::TParticlesystem* system = ParticlesOf(Effects.back()))
        system->ResetParticles();
}

void TFigur::UpdateEffect(int32_t Index) {
    if (Index < 0 || Index >= int32_t(Effects.size()))
        return;
    const TFigurEffect& effect = Effects[size_t(Index)];
    if (!effect.Follow || effect.ObjectIndex < 0)
        return;
    scene::TParticlesystem* system = ParticlesOf(effect);
    if (!system)
        return;
    D3DXMATRIX turn;
    // Only the yaw counts, plus a quarter turn. With Rotation.y = 0 the smoke trail's offset (0,
    // 0.8, -0.2) becomes (-0.2, 0.8, 0) before Position is added.
    D3DXMatrixRotationY(&turn, Rotation.y + std::numbers::pi_v<float> / 2);
    D3DXVECTOR3 offset;
    D3DXVec3TransformCoord(&offset, &effect.Offset, &turn);
    system->SetPosition(Position + offset);
}

// An entry of another kind or with a negative object index stays in the list and gives false. An
// entry whose system has already gone is still erased and gives true.
bool TFigur::RemoveEffect(int32_t Index) {
    if (Index < 0 || Index >= int32_t(Effects.size()))
        return false;
    const TFigurEffect& effect = Effects[size_t(Index)];
    if (effect.Kind != engine::KIND_PARTICLESYSTEM || effect.ObjectIndex < 0)
        return false;
    // The system runs out instead of vanishing at once.
    if (scene::TParticlesystem* system = ParticlesOf(effect)) {
        system->Params.Duration = 0.1f;
        system->Params.TargetId = -1;
        if (system->EndMode == 0)
            system->Expired = true;
        else if (!system->Visible)
            system->EndMode = 1;
    }
    // Later entries move down by one and the reference above becomes invalid, so callers that loop
    // must allow for the shift.
    Effects.erase(Effects.begin() + Index);
    return true;
}

void TFigur::RemoveEffectByName(const std::string& EffectName) {
    // The index advances only when the entry stays, since after an erase the next entry sits at
    // the same index. Counting a refused removal as staying keeps the loop from spinning on a
    // matching entry that RemoveEffect will not take.
    for (int32_t i = 0; i < int32_t(Effects.size());)
        if (!os::EqualNoCase(Effects[size_t(i)].Name, EffectName) || !RemoveEffect(i))
            ++i;
}

void TFigur::RemoveAllEffects() {
    // Going backwards, an erase shifts only entries that were already visited.
    for (int32_t i = int32_t(Effects.size()) - 1; i >= 0; --i)
        RemoveEffect(i);
    if (engine::TRenderobject* model = Model())
        model->DetachAll();
}

void TFigur::AttachSmokeTrail() {
    engine::TEngine* e = engine::Engine;
    if (!e)
        return;
    TBoundBox box;
    GetWorldBox(box);
    engine::TParticleParams p;
    p.Spread = 0.05f;
    p.MinVelocity = D3DXVECTOR3(0, -4, 0);
    p.MaxVelocity = D3DXVECTOR3(0, -2, 0);
    p.Rate = 10.0f;
    p.Life = 0.5f;
    p.StartWidth = p.StartHeight = Scale;
    p.EndWidth = p.EndHeight = 2 * Scale;
    p.StartColor = {1, 1, 1, 1};
    p.EndColor = {0.5f, 0.5f, 0.6f, 1.0f};
    p.EmitterId = ModelId;
    const D3DXVECTOR3 extent = box.Max - box.Min;
    // The emitter sits at 20 % of the world box in x, 90 % of its height and the middle in z,
    // relative to Position. A box from (0, 0, 0) to (1, 2, 1) with Position (0.5, 0, 0.5) gives
    // (-0.3, 1.8, 0).
    p.EmitterOffset =
        D3DXVECTOR3(box.Min.x + 0.2f * extent.x, box.Min.y + 0.9f * extent.y, box.Min.z + 0.5f * extent.z) -
        Position;
    const int32_t index = e->CreateParticleStd(p, 3, "smoke.tga", 0);
    // OnFigurArrived removes the trail by this same name "p0", so the two must stay equal.
    if (index >= 0)
        AttachEffect(engine::KIND_PARTICLESYSTEM, index, D3DXVECTOR3(0, 0.8f, -0.2f), "p0", true);
}

// The puff is not entered in Effects, so it stays where the foot came down and is not touched by
// the Remove methods.
void TFigur::RaiseDustPuff(bool FirstFoot) {
    engine::TEngine* e = engine::Engine;
    if (!e)
        return;
    TBoundBox box;
    GetModelBox(box);
    const D3DXVECTOR3 extent = box.Max - box.Min;
    // The feet lie at diagonally opposite places on the base of the model box, 30 % in from its
    // edges. For x and z from 0 to 1 that is (0.7, 0.7) for the first foot and (0.3, 0.3) for the
    // other.
    D3DXVECTOR3 foot = FirstFoot
                           ? D3DXVECTOR3(box.Max.x - 0.3f * extent.x, box.Min.y, box.Max.z - 0.3f * extent.z)
                           : D3DXVECTOR3(box.Min.x + 0.3f * extent.x, box.Min.y, box.Min.z + 0.3f * extent.z);
    ModelToWorld(foot);
    engine::TParticleParams p;
    p.Position = foot;
    p.Spread = 0.1f;
    p.MinVelocity = D3DXVECTOR3(0, 0.2f, 0);
    p.MaxVelocity = D3DXVECTOR3(0, 0.5f, 0);
    p.Rate = 4.0f;
    p.Duration = 2.0f;
    p.Life = 1.5f;
    p.StartWidth = p.StartHeight = Scale;
    p.EndWidth = p.EndHeight = 0.5f * Scale;
    p.StartColor = {1, 1, 1, 0.5f};
    p.EndColor = {0.7f, 0.7f, 0.7f, 1.0f};
    e->CreateParticleStd(p, 3, "smoke2.tga", 0);
}

} // namespace game
