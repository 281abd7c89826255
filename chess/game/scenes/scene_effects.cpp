/*
 * Turns rows of data into engine calls; a flame writes its look into the build's shared particle
 * record and hands over that record's address, so whatever a caller set there before, such as the
 * pictures, carries on from flame to flame.
 */
#include "scene_effects.h"

#include "scene/terrain/sky_dome.h"

namespace game::scene_kit {

int32_t AddSceneFlame(engine::TEngine& E, TSceneBuild& Build, const TFlameLook& Look) {
    constexpr uint8_t Fire = 13, LiveForEver = 0;
    Build.Preset.Colour = Look.Colour;
    Build.Preset.ValueA = Look.Size1;
    Build.Preset.ValueB = Look.Size2;
    Build.Preset.Extent = Look.SizePair;
    return E.CreateParticleEffect(Look.Position, Fire, LiveForEver, &Build.Preset, -1.0f);
}

int32_t CreateSceneEmitter(engine::TEngine& E, const TSceneEmitter& Emitter) {
    constexpr uint8_t Options = 3;
    return E.CreateParticleStd(Emitter.Params, Options, Emitter.Texture, Emitter.Mode);
}

void DressSkyDome(engine::TEngine& E, const TSkyLook& Look) {
    E.CreateSkyDome(Look.Texture);
    auto* dome = dynamic_cast<scene::TD3DSkyDome*>(E.SkyDome.get());
    // Without a dome of this kind there is nothing to dress.
    if (!dome)
        return;
    dome->SetTextureScale(Look.ScaleU, Look.ScaleV);
    if (Look.Colour)
        dome->SetColor(*Look.Colour);
    if (Look.Spin != 0)
        dome->SetSpinSpeed(Look.Spin);
}

} // namespace game::scene_kit
