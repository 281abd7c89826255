// The particle systems' test bench: a null-device engine with three loaded textures, scripted
// random numbers, a fixed frame time and a sprite that records what each draw shows.
#pragma once

#include "../null_engine.h"
#include "scene/particles/particle_system.h"
#include "scene/scene_registration.h"

#include "engine/scene_random.h"

#include <deque>
#include <vector>

namespace scene::testing {

using engine::D3DXVECTOR2;
using engine::D3DXVECTOR3;

// Hands out the scripted numbers in order, then Fallback.
class ScriptedRandom : public engine::ISceneRandom {
public:
    float Uniform() override {
        if (values.empty())
            return fallback;
        const float v = values.front();
        values.pop_front();
        return v;
    }
    int32_t Whole(int32_t Range) override { return Range < 2 ? 0 : int32_t(Uniform() * float(Range)); }

    std::deque<float> values;
    float fallback = 0.5f;
};

// One sprite draw as the screen would show it.
struct SpriteDraw {
    D3DXVECTOR3 position, scale, rotation;
    D3DCOLOR color;
    int32_t texture;
};

// An image that records its draws; placed like an image quad of one unit (centred).
class RecordingSprite : public engine::TD3DImage {
public:
    explicit RecordingSprite(int32_t Index) : TD3DImage(Index, engine::KIND_PARTICLESYSTEM) {
        LocalBox = {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
    }
    int32_t Render() override {
        draws.push_back({Position, Scale, Rotation, color, TextureIndex});
        return 4;
    }
    void SetTexture(int32_t Index) override { TextureIndex = Index; }
    void SetColor(const engine::D3DCOLORVALUE& Color, bool) override { color = ColorValueToARGB(Color); }
    void SetColorARGB(D3DCOLOR Color, bool) override { color = Color; }
    void SetBlendMode(uint8_t Mode) override { blendMode = Mode; }
    void BeginRender() override { ++batches; }
    void EndRender() override {}
    void SetOwnerDrawsStates(bool On) override { ownerDraws = On; }
    void SetTextureRepeat(float, float) override {}
    int32_t AddAnimation(int32_t, uint8_t, int32_t, int32_t, int32_t, int32_t) override { return -1; }
    void SetAlpha(float) override {}
    bool NeedsBlending() override { return blendMode != 0; }
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&,
                      D3DXVECTOR3&, uint8_t&) override {
        return false;
    }

    std::vector<SpriteDraw> draws;
    D3DCOLOR color = 0;
    uint8_t blendMode = 0;
    int batches = 0;
    bool ownerDraws = false;
};

class ParticleTest : public NullEngineTest {
protected:
    static constexpr int32_t kFlame = 0, kGlow = 1, kSpark = 2;

    ParticleTest() {
        saved_ = engine::SceneFactories();
        RegisterParticleClasses();
        engine::SceneFactories().D3DImage = [](int32_t Index, float, float, const D3DXVECTOR3&,
                                               const D3DXVECTOR3&, uint8_t, uint8_t, uint8_t, uint8_t,
                                               int32_t, uint8_t, uint8_t,
                                               uint8_t) { return std::make_unique<RecordingSprite>(Index); };
        for (const char* name : {"flame", "glow", "spark"}) {
            const int32_t slot = engine.Textures.TakeSlot();
            engine.Textures.Put(slot, std::make_unique<engine::TTexture>(name));
        }
        engine.RenderFlags = 2; // no culling: every sprite counts as visible
        engine::SetSceneRandom(&random);
        engine.FrameTime = 0.05f;
    }
    ~ParticleTest() override {
        engine::SetSceneRandom(nullptr);
        engine::SceneFactories() = saved_;
    }

    static RecordingSprite& SpriteOf(TParticlesystem& System) {
        return static_cast<RecordingSprite&>(*System.Sprite);
    }
    // The draws of one fresh render.
    static std::vector<SpriteDraw> Drawn(TParticlesystem& System) {
        RecordingSprite& sprite = SpriteOf(System);
        sprite.draws.clear();
        System.Render();
        return sprite.draws;
    }
    void Script(std::initializer_list<float> Values) { random.values.insert(random.values.end(), Values); }
    // A new system of Kind in the engine's next slot, constructed with Arguments after the slot.
    template <class Kind, class... A> Kind& Place(A&&... Arguments) {
        const int32_t slot = engine.ParticleSystems.TakeSlot();
        engine.ParticleSystems.Put(slot, std::make_unique<Kind>(slot, std::forward<A>(Arguments)...));
        return static_cast<Kind&>(*engine.ParticleSystems[slot]);
    }
    // The system in the engine's slot, seen as its kind.
    template <class Kind> Kind& System(int32_t Slot) {
        EXPECT_GE(Slot, 0);
        auto* system = dynamic_cast<Kind*>(engine.ParticleSystems[Slot]);
        EXPECT_NE(system, nullptr);
        return *system;
    }

    ScriptedRandom random;

private:
    engine::TSceneFactories saved_;
};

} // namespace scene::testing
