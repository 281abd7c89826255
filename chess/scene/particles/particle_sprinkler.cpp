/*
 * Sets up drops at the system's own position and draws them as untextured lines, without using the
 * base's sprite. Construction fills the array and draws once; later Step works on the drops
 * through the base's walk, and Render reads the two positions stored in each. Under the base's
 * EndMode of 0 an ended drop is set up again in its place, so the array keeps its length.
 */
#include "particle_sprinkler.h"

#include "engine/engine.h"
#include "engine/global_types.h"

#include "d3d/d3dx_math.h"

#include <array>

namespace scene {

namespace {

constexpr D3DCOLOR kDropColor = 0x50FFFFFF;
constexpr float kDropVelocityScale = 0.02f;

engine::TVertexNormColTex DropVertex(const D3DXVECTOR3& At) {
    return {At.x, At.y, At.z, 0, 0, -1, kDropColor, 0, 0};
}

} // namespace

TParticleSprinkler::TParticleSprinkler(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles,
                                       uint8_t SprinklerMode)
    : TParticlesystem(Index, Position, MaxParticles, -1, 1), SprinklerMode(SprinklerMode) {
    // SprinklerMode is already set here, which matters because this call runs InitParticle for
    // each drop and then Render.
    ResetParticles();
}

void TParticleSprinkler::InitParticle(int32_t I) {
    TParticle& p = Particles[size_t(I)];
    p.Position = p.PreviousPosition = Position;
    D3DXVECTOR3 velocity(0, 0, 0);
    if (SprinklerMode <= 2) {
        // Random values of 0.5 throughout give (0, 0.75, 1), which the scale below turns into (0,
        // 0.015, 0.02).
        const float x = 0.1f * ParticleRandom() - 0.05f, y = 0.5f * ParticleRandom() + 0.5f,
                    z = 0.1f * ParticleRandom() + 0.95f;
        velocity = D3DXVECTOR3(x, y, z);
    }
    p.Velocity = velocity * kDropVelocityScale;
    p.Acceleration = D3DXVECTOR3(0, -0.00098f, 0);
    p.Age = 0;
}

void TParticleSprinkler::Step() {
    WalkParticles([this](int32_t I) {
        Particles[size_t(I)].PreviousPosition = Particles[size_t(I)].Position;
        if (!UpdateParticle(I))
            return false;
        return !(Particles[size_t(I)].Position.y < Position.y) || !KillParticle(I);
    });
    if (Particles.empty())
        Expired = true;
}

int32_t TParticleSprinkler::Render() {
    d3d::IDirect3DDevice9* device = engine::Engine ? engine::Engine->Device : nullptr;
    if (!device)
        return 0;
    // The line ends are transformed by this saved matrix in the loop, so the device's view has to
    // be the identity or they would be transformed twice.
    d3d::D3DXMATRIX view;
    device->GetTransform(d3d::D3DTS_VIEW, &view);
    d3d::D3DXMATRIX identity;
    d3d::D3DXMatrixIdentity(&identity);
    device->SetTransform(d3d::D3DTS_VIEW, &identity);
    device->SetTransform(d3d::D3DTS_WORLD, &identity);
    device->SetRenderState(d3d::D3DRS_SRCBLEND, d3d::D3DBLEND_SRCALPHA);
    device->SetRenderState(d3d::D3DRS_DESTBLEND, d3d::D3DBLEND_INVSRCALPHA);
    device->SetRenderState(d3d::D3DRS_ZWRITEENABLE, d3d::FALSE);
    device->SetTexture(0, nullptr);
    // Counts vertices of successful draws: five drops give two lines and 4.
    int32_t count = 0;
    // Only the first half of the drops is drawn.
    for (size_t i = 0; i < Particles.size() / 2; ++i) {
        std::array<D3DXVECTOR3, 2> ends;
        d3d::D3DXVec3TransformCoord(&ends[0], &Particles[i].PreviousPosition, &view);
        d3d::D3DXVec3TransformCoord(&ends[1], &Particles[i].Position, &view);
        const std::array<engine::TVertexNormColTex, 2> line{DropVertex(ends[0]), DropVertex(ends[1])};
        device->SetFVF(engine::FVF_VertexNormColTex);
        if (device->DrawPrimitiveUP(d3d::D3DPT_LINELIST, 1, line.data(), sizeof(engine::TVertexNormColTex)) >=
            0)
            count += 2;
    }
    device->SetTransform(d3d::D3DTS_VIEW, &view);
    device->SetRenderState(d3d::D3DRS_ZWRITEENABLE, d3d::TRUE);
    return count;
}

} // namespace scene
