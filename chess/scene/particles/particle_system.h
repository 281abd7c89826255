// The base of every particle effect (KIND_PARTICLESYSTEM): an array of particles drawn with one
// camera-facing image each, the time since creation, three end modes, the flight of the whole
// system onto a target object, the time-up and target callbacks and one looped sound.
#pragma once

#include "scene/images/colour_value.h"

#include "engine/scene_factories.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scene {

using d3d::D3DCOLOR;
using d3d::HRESULT;
using engine::D3DCOLORVALUE;
using engine::D3DXVECTOR2;
using engine::D3DXVECTOR3;
using engine::TBoundBox;
using engine::TParticleParams;

struct TParticle {
    D3DXVECTOR3 Position{0, 0, 0}; // world position; fire and beam: relative to the system
    float Roll = 0;                // the sprite's roll in radians
    D3DXVECTOR3 PreviousPosition{0, 0, 0};
    D3DXVECTOR3 Velocity{0, 0, 0}; // units per second
    float Spin = 0;                // roll per second
    D3DXVECTOR3 Acceleration{0, 0, 0};
    float Age = 0; // seconds since set-up
    float Width = 0, Height = 0;
    float StartDistance = 0;
    D3DCOLOR Color = 0;  // ARGB
    int32_t Texture = 0; // engine texture index, for kinds that switch textures
};

// The options of the parameterised emitter; the base reads only PARTICLES_SYSTEM_FLIES.
enum : uint8_t {
    PARTICLES_COLOR_FADE = 0x01,
    PARTICLES_SIZE_FADE = 0x02,
    PARTICLES_HOME = 0x20,
    PARTICLES_SYSTEM_FLIES = 0x40,
};

// The most particles one system holds; a larger count asked for is cut to it (logged), and
// an emitter drops the particles due beyond it.
constexpr int32_t kMostParticles = 100000;

// The sounds of the firework and the cannons, indices into the engine's sound list; -1 plays
// nothing until the game sets them.
extern int32_t FireworkSound1, FireworkSound2, FireworkSound3;
extern int32_t LaserSound, ImpactSound, PlasmaSound;

// A new uniform random number in [0, 1) from the scene's source.
float ParticleRandom();

// (A, R, G, B) as floats in 0..1 packed as ARGB by the colour rule of ColorValueToARGB.
D3DCOLOR PackColor(float A, float R, float G, float B);

class TParticlesystem : public engine::TParticlesystem {
public:
    // MaxParticles zeroed particles; the sprite is the creation table's image (KIND_PARTICLESYSTEM, 1 x 1,
    // billboard about the vertical axis, additive, white, unlit) at Position. Unpickable,
    // notified of near, arrival and time-up; particles live for ever (LifeLimit -1).
    TParticlesystem(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles, int32_t Texture,
                    uint8_t Alignment);
    // Stops the attached sound and gives back its use.
    ~TParticlesystem() override;

    // One sprite per particle at its position, half its size, with its roll and colour; only
    // visible sprites are drawn. Without a usable texture the system ends (Expired) and
    // draws nothing. The world box becomes the union of the sprites' boxes.
    int32_t Render() override;
    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;
    // The straight move, the sprite, Total, the flight, the time-up call, then the kind's Step.
    void Update() override;
    // A particle system does not turn.
    void SetRotation(const D3DXVECTOR3&) override {}
    void SetTexture(int32_t Index) override;
    void SetVelocityScale(const D3DXVECTOR3& Scale) override;

    // White unlit sprite, EndMode 0.
    virtual void ResetColor();
    virtual void Step() = 0;
    virtual void InitParticle(int32_t I) = 0;
    // Ages and moves particle I; a particle older than LifeLimit (when that is 0 or more) or
    // with zero alpha is ended by KillParticle. False only when it left the array.
    virtual bool UpdateParticle(int32_t I);
    // Every particle set up in index order, then one draw; answers the draw's count.
    virtual int32_t ResetParticles();

    // A zeroed particle appended; its index.
    int32_t AddParticle();
    // EndMode 1: particle I leaves the array (true); otherwise it is set up again (false).
    bool KillParticle(int32_t I);
    int32_t GetParticleCount() const { return int32_t(Particles.size()); }
    // The sprite's blend mode: 0 opaque, 1 alpha, 2 additive. 0.
    int32_t SetBlendMode(uint8_t Mode);
    // Loops the sound Name of "Sound\" at Volume; an earlier one is stopped and given back.
    void PlayLoopSound(const std::string& Name, int32_t Volume);

    std::vector<TParticle> Particles;
    std::unique_ptr<engine::TD3DImage> Sprite; // none when no image class is registered
    uint8_t Flags = 0;
    // The base reads Duration, TargetId and TargetOffset; a particle's lifetime is LifeLimit.
    TParticleParams Params;
    double Total = 0; // seconds since creation
    D3DXVECTOR3 VelocityScale{0, 0, 0};
    D3DXVECTOR3 FlightVelocity{0, 0, 0}, FlightAcceleration{0, 0, 0};
    D3DCOLORVALUE BaseColor{0, 0, 0, 0};
    int32_t SoundIndex = -1;

protected:
    // The engine's frame time in seconds.
    static float FrameTime();
    // Runs Advance on every particle; the index moves on only when the particle stayed in
    // the array, so a particle moved into a freed place is handled in the same walk.
    void WalkParticles(const std::function<bool(int32_t I)>& Advance);
    // The sprite-switching draw: each sprite at the particle's position with its full size
    // (or SizeOf's) and colour, the particle's texture set when it changes; no visibility
    // test, no roll.
    int32_t RenderSwitching(const std::function<D3DXVECTOR2(const TParticle&)>& SizeOf = {});
    // True, with Expired set, when the texture index names no loaded texture.
    bool EndsWithoutTexture();

    // One batch of sprite draws collecting the system's box.
    class TSpriteBatch {
    public:
        explicit TSpriteBatch(TParticlesystem& System);
        // The sprite placed at At with (Width, Height, 1) and refreshed; its box collected.
        void Place(const D3DXVECTOR3& At, float Width, float Height);
        void SetTexture(int32_t Texture);
        // Draws the placed sprite in Color; its primitive count.
        int32_t Draw(D3DCOLOR Color);
        int32_t Draw();
        // Ends the batch: the world box and bounding sphere; the count drawn.
        int32_t Finish();
        engine::TD3DImage& Sprite() { return *system_.Sprite; }

    private:
        TParticlesystem& system_;
        TBoundBox box_{};
        bool empty_ = true;
        int32_t lastTexture_ = -1;
        bool textureSet_ = false;
        int32_t count_ = 0;
    };

private:
    void Fly(float Dt);
    void ReleaseLoopSound();
};

// The constant acceleration that brings a body at Offset from its goal, moving at Velocity,
// onto the goal in Time seconds; Current when no time is left.
D3DXVECTOR3 SteerAcceleration(const D3DXVECTOR3& Offset, const D3DXVECTOR3& Velocity, float Time,
                              const D3DXVECTOR3& Current);

} // namespace scene
