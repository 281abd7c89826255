// The effect-parameter record: what a render object hands to the engine for drawing with an
// effect file. One shared record, filled anew for each object before it draws.
#pragma once

#include "global_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {

// Texture and map indices below 0 mean the engine's blank texture; AppliedIndex means the
// texture is on the effect already.
constexpr int32_t AppliedIndex = -100;

struct TEffectParams {
    int32_t EffectIndex = -1;                      // into the engine's EffectFiles; -1 none
    std::array<float, 5> Floats{};                 // codes 0..4
    bool Flag = false;                             // code 16
    std::array<D3DXVECTOR3, 5> Vectors{};          // codes 5..9
    std::array<std::array<float, 2>, 3> Pairs{};   // codes 27..29; 0: parallax scale, bias
    std::array<std::array<float, 4>, 3> Colours{}; // codes 13..15, r g b a
    std::array<D3DXMATRIX, 3> Matrices{};          // codes 10..12
    D3DXMATRIX World;
    D3DMATERIAL9 Material{};
    int32_t TextureIndex = 0, NormalMapIndex = 0, HeightMapIndex = 0;
    int32_t EnvMapIndex = 0;                                     // into the engine's CubeMaps
    std::array<int32_t, 6> ExtraTextures{};                      // codes 58..63
    std::array<d3d::IDirect3DBaseTexture9*, 4> TextureObjects{}; // codes 65..68, released once set
    const std::array<int32_t, 5>* LightIndices = nullptr;        // the object's Lights, or FittedLights
    std::array<int32_t, 5> FittedLights{-1, -1, -1, -1, -1};     // those of them that reach it
    // Bit k: slot k's light cannot reach what is drawn. Its element gets radius 0, which the
    // lighting effects read as a light that is off and build their programs without.
    uint8_t LightsOutOfReach = 0;
    int32_t ProjectorIndex = 0; // into the engine's Projectors; < 0 none
    std::string EffectName;     // also the technique drawn with
};

// The record every render object fills.
extern TEffectParams EffectParams;

} // namespace engine
