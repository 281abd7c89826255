/*
 * Creates standard particle emitters and replaces the sky dome from rows of data.
 */
#include "scene_kit.h"

#include "scene/terrain/sky_dome.h"

namespace game {

int32_t CreateSceneEmitter(engine::TEngine& E, const TSceneEmitter& Emitter) {
    return E.CreateParticleStd(Emitter.Params, 3, Emitter.Texture, Emitter.Mode);
}

void DressSkyDome(engine::TEngine& E, const TSkyLook& Look) {
    E.CreateSkyDome(Look.Texture);
    auto* dome = dynamic_cast<scene::TD3DSkyDome*>(E.SkyDome.get());
    // The cast yields null when there is no dome or one of another class; scale, tint and spin are
    // then skipped.
    if (!dome)
        return;
    dome->SetTextureScale(Look.ScaleU, Look.ScaleV);
    if (Look.Colour)
        dome->SetColor(*Look.Colour);
    if (Look.Spin != 0)
        dome->SetSpinSpeed(Look.Spin);
}

} // namespace game
