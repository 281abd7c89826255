// Everything about a draw that changes the generated fixed-function program, packed into a
// compact key; the values that do not (matrices, colours, light positions) go in uniforms.
#pragma once

#include "device_state.h"
#include "gl_vertex_layout.h"

#include <array>
#include <cstdint>

namespace d3d {

enum class TTextureKind : BYTE { None, Flat, Cube };

struct TStageKey {
    BYTE ColorOp = D3DTOP_DISABLE;
    BYTE ColorArg[3] = {}; // arg1, arg2, arg0
    BYTE AlphaOp = D3DTOP_DISABLE;
    BYTE AlphaArg[3] = {};
    TTextureKind Texture = TTextureKind::None;
    BYTE CoordSet = 0;        // vertex texture-coordinate set
    BYTE CoordGeneration = 0; // D3DTSS_TCI_* >> 16
    BYTE CoordSize = 2;       // floats the stage's coordinates have before the transform
    BYTE TransformCount = 0;  // D3DTTFF_COUNTn, 0 = no texture transform
    bool Projected = false;
};

struct TLightKey {
    BYTE Type = 0; // D3DLIGHTTYPE, 0 = none
};

struct TFFPKey {
    // Colour writes off and no alpha test: no fragment's colour is ever seen, so the program
    // only places the vertices (depth, stencil and clip planes still apply).
    bool PositionOnly = false;
    bool Pretransformed = false;
    bool HasNormal = false, HasDiffuse = false, HasSpecular = false;
    BYTE TexCoordSizes[8] = {};
    bool Lighting = false;
    bool SpecularEnable = false;
    bool LocalViewer = false;
    BYTE DiffuseSource = D3DMCS_MATERIAL, AmbientSource = D3DMCS_MATERIAL, SpecularSource = D3DMCS_MATERIAL,
         EmissiveSource = D3DMCS_MATERIAL;
    BYTE LightCount = 0;
    TLightKey Lights[kMaxActiveLights];
    BYTE FogMode = D3DFOG_NONE;
    bool FogFromTable = false; // per pixel from depth, else per vertex from eye distance
    bool RangeFog = false;
    BYTE ClipPlanes = 0; // enabled-plane mask
    BYTE StageCount = 0;
    TStageKey Stages[kMaxTextureStages];
    BYTE AlphaFunc = D3DCMP_ALWAYS; // ALWAYS when the alpha test is off
};

// A key packed into integers (its bytes, padding zeroed), so that the program cache
// compares and hashes words and a draw allocates nothing.
struct TFFPKeyWords {
    std::array<uint64_t, (sizeof(TFFPKey) + 7) / 8> Words{};
    bool operator==(const TFFPKeyWords&) const = default;
};
TFFPKeyWords PackFFPKey(const TFFPKey& key);
struct TFFPKeyHash {
    size_t operator()(const TFFPKeyWords& key) const;
};

// The key of a draw under the given state and vertex layout; textureKinds tells which stage
// has a flat or a cube texture bound.
TFFPKey MakeFFPKey(const TStateValues& state, const TVertexLayout& layout, const TTextureKind textureKinds[]);

// Indices of the enabled lights in key order (at most kMaxActiveLights).
struct TEnabledLights {
    DWORD Index[kMaxActiveLights] = {};
    DWORD Count = 0;
    const DWORD* begin() const { return Index; }
    const DWORD* end() const { return Index + Count; }
};
TEnabledLights EnabledLights(const TStateValues& state);

} // namespace d3d
