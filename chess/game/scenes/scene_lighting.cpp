/*
 * Turns the brightness slider into the device's ambient grey and the reach of light 0.
 * ApplyLighting stores the factor in BrightnessFactor, sets the grey, then fills light 0 from
 * effect light 0 where there is one, and last calls UploadLight0, without which the device would
 * keep the old values.
 */
#include "scene_lighting.h"

#include "game/active_engine.h"
#include "game/game_state.h"
#include "game/main_view.h"

#include "engine/engine.h"
#include "engine/scene_random.h"
#include "scene/terrain/d3d_light.h"

#include <algorithm>

namespace game {

void ApplyLighting() {
    engine::TEngine* e = ActiveEngine();
    if (!e)
        return;
    IMainView& view = MainView();
    const int32_t maxValue = view.BrightnessMax();
    // A slider without a range counts as full brightness.
    BrightnessFactor = maxValue > 0 ? std::min(1.0f, float(view.BrightnessValue()) / float(maxValue)) : 1.0f;
    const int32_t grey = std::clamp(
        std::max(engine::RoundHalfEven(MaxAmbient * double(BrightnessFactor)), MinAmbient), 0, 255);
    e->Device->SetRenderState(d3d::D3DRS_AMBIENT,
                              uint32_t(grey) << 16 | uint32_t(grey) << 8 | uint32_t(grey));

    engine::TD3DLight* light = e->LightObjects[0];
    if (!light)
        return;
    light->SetEnabled(true);
    light->Light.Attenuation0 = 0.8f;
    light->Light.Attenuation1 = 0.2f;
    light->Light.Range = 500;
    if (!e->EffectLights.empty()) {
        engine::TEffectLight& effect = e->EffectLights[0];
        // With MaxRadius 50, MinRadius 10 and a factor of 0.1 the product 5 is raised to 10, and
        // Attenuation1 becomes 0.8 times LightFalloffFactor; at full brightness it is 0.
        effect.Radius = std::max(effect.MaxRadius * BrightnessFactor, effect.MinRadius);
        light->Position = effect.Position;
        light->Ambient = effect.Ambient;
        light->Diffuse = effect.Diffuse;
        light->Specular = effect.Specular;
        light->Light.Range = effect.Radius;
        light->Light.Attenuation1 =
            effect.MaxRadius > 0 ? (1 - effect.Radius / effect.MaxRadius) * LightFalloffFactor : 0.0f;
    } else {
        light->Position = engine::D3DXVECTOR3(0, 7, 7);
    }
    light->Light.Type = d3d::D3DLIGHT_POINT;
    UploadLight0(*e);
}

void UploadLight0(engine::TEngine& Engine) {
    // SetLight copies the colours and the position into the device record and uploads it.
    if (auto* light = dynamic_cast<scene::TD3DLight*>(Engine.LightObjects[0]))
        light->SetLight();
}

} // namespace game
