// The settable state of a device as plain values, and a selection of which of those values
// a state block holds. The device and its state blocks share these records.
#pragma once

#include "d3d_interfaces.h"

#include <array>
#include <bitset>
#include <cassert>
#include <vector>

namespace d3d {

// Transforms are kept in slots: view, projection, texture 0..7, world 0..3.
constexpr DWORD kTransformSlotCount = 2 + kMaxTextureStages + kMaxWorldMatrices;
// The slot of a transform, or -1 when the device does not keep it.
int TransformSlot(D3DTRANSFORMSTATETYPE state);
D3DTRANSFORMSTATETYPE TransformOfSlot(DWORD slot);

struct TStreamSource {
    IDirect3DVertexBuffer9* Buffer = nullptr;
    UINT Offset = 0;
    UINT Stride = 0;
};

struct TLightSlot {
    D3DLIGHT9 Light;
    bool Defined = false;
    bool Enabled = false;
};

// Resource pointers here do not own: whoever keeps a TStateValues as live state holds the
// references itself (see TDeviceBase and TStateBlock). Copies made for records are views.
struct TStateValues {
    std::array<DWORD, kRenderStateCount> RenderStates{};
    std::array<std::array<DWORD, kTextureStageStateCount>, kMaxTextureStages> StageStates{};
    std::array<std::array<DWORD, kSamplerStateCount>, kMaxSamplers> SamplerStates{};
    std::array<D3DMATRIX, kTransformSlotCount> Transforms{};
    std::array<IDirect3DBaseTexture9*, kMaxSamplers> Textures{};
    std::array<TStreamSource, kMaxStreams> Streams{};
    IDirect3DIndexBuffer9* Indices = nullptr;
    // Vertex input: an FVF code, or (FVF 0) a declaration.
    DWORD FVF = 0;
    IDirect3DVertexDeclaration9* Declaration = nullptr;
    D3DMATERIAL9 Material;
    std::vector<TLightSlot> Lights; // indexed by light number, grown on demand
    std::array<std::array<float, 4>, kMaxClipPlanes> ClipPlanes{};
    D3DVIEWPORT9 Viewport;
    RECT ScissorRect;

    // The device's own readers pass only states, stages and samplers inside the tables; the
    // device's Set and Get calls refuse the others before they get here.
    DWORD RenderState(D3DRENDERSTATETYPE state) const {
        assert(state < kRenderStateCount);
        return RenderStates[state];
    }
    float RenderStateFloat(D3DRENDERSTATETYPE state) const;
    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const {
        assert(stage < kMaxTextureStages && type < kTextureStageStateCount);
        return StageStates[stage][type];
    }
    DWORD SamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type) const {
        assert(sampler < kMaxSamplers && type < kSamplerStateCount);
        return SamplerStates[sampler][type];
    }
    const D3DMATRIX& Transform(D3DTRANSFORMSTATETYPE state) const;
    bool LightEnabled(DWORD index) const { return index < Lights.size() && Lights[index].Enabled; }
};

// The rectangle a viewport covers, in render-target pixels.
RECT WholeRect(const D3DVIEWPORT9& viewport);

// The device's initial state: every state at its documented default, identity transforms,
// the viewport over the whole render target, depth test on when there is a depth buffer.
TStateValues DefaultStateValues(const D3DVIEWPORT9& viewport, bool depthBuffer);

// The light a LightEnable of an undefined light creates: white, directional, along +z.
D3DLIGHT9 DefaultLight();

// Which states a block holds.
struct TStateSelection {
    std::bitset<kRenderStateCount> RenderStates;
    std::array<std::bitset<kTextureStageStateCount>, kMaxTextureStages> StageStates;
    std::array<std::bitset<kSamplerStateCount>, kMaxSamplers> SamplerStates;
    std::bitset<kTransformSlotCount> Transforms;
    std::bitset<kMaxSamplers> Textures;
    std::bitset<kMaxStreams> Streams;
    bool Indices = false;
    bool VertexInput = false;
    bool Material = false;
    bool Viewport = false;
    bool ScissorRect = false;
    std::bitset<kMaxClipPlanes> ClipPlanes;
    std::vector<bool> LightDefinitions; // by light index
    std::vector<bool> LightEnables;

    // Every state, with the lights the device has defined so far.
    static TStateSelection All(size_t lightCount);
    void SelectLight(std::vector<bool>& lights, DWORD index);
    static bool Has(const std::vector<bool>& lights, DWORD index) {
        return index < lights.size() && lights[index];
    }
};

} // namespace d3d
