// The effects the scene parts share: flames of the fire preset, standard particle emitters
// and the sky dome's look, each given as a row of data. Used inside a build, with object
// logging on. Main thread only.
#pragma once

#include "scene_objects.h"

#include <optional>
#include <string>

namespace game::scene_kit {

// A flame of the fire preset (kind 13) that burns until the build that follows removes it.
// Its record is the build's particle record: Colour, Size1 (ValueA), Size2 (ValueB) and
// the size pair (Extent) are set here, the pictures by the caller, everything else stays.
struct TFlameLook {
    D3DXVECTOR3 Position{0, 0, 0};
    engine::D3DCOLOR Colour = 0;
    float Size1 = 0, Size2 = 0;
    engine::D3DXVECTOR2 SizePair{0, 0};
};
// The flame's particle system index, or -1.
int32_t AddSceneFlame(engine::TEngine& E, TSceneBuild& Build, const TFlameLook& Look);

// One standard emitter: its picture (keyed on black), the mode handed to the factory and
// the emitter's record, whose fields not named stay zero.
struct TSceneEmitter {
    std::string Texture{};
    uint8_t Mode = 1;
    engine::TParticleParams Params{};
};

// Creates the emitter (option bits 3); its index, -1 when the engine could not make one.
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

} // namespace game::scene_kit
