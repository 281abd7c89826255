// Building blocks the scene parts share beside PlaceSceneObject: standard particle emitters
// and the sky dome's look, each given as a row of data.
#pragma once

#include "engine/engine.h"
#include "engine/scene_factories.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game {

// One standard emitter: its picture, the value handed to the factory and the emitter's
// record, whose fields not named stay zero.
struct TSceneEmitter {
    std::string Texture{};
    uint8_t Mode = 1;
    engine::TParticleParams Params{};
};

// Creates the emitter (flags 3); its index, -1 when the engine could not make one.
int32_t CreateSceneEmitter(engine::TEngine& E, const TSceneEmitter& Emitter);

struct TSkyLook {
    std::string Texture{};
    float ScaleU = 1, ScaleV = 1;
    std::optional<engine::D3DCOLOR> Colour{}; // ARGB tint; empty: the dome's own
    float Spin = 0;                           // radians a second about the vertical; 0 stands still
};

// Replaces the sky dome by one with the look. A picture that does not load leaves the dome
// untextured.
void DressSkyDome(engine::TEngine& E, const TSkyLook& Look);

} // namespace game
