// Lights, fog, the sky dome, the background objects and the mirror.
#include "engine.h"
#include "os/log.h"
#include "scene_factories.h"

#include <bit>

namespace engine {
namespace {

// Manages the engine's lights, fog, sky dome, backgrounds and mirror. Lights are stored in lists
// and addressed by the index handed back, while the sky dome, backgrounds and mirror are single
// owned objects, where a new one replaces the old and a free call simply resets the pointer. Fog
// settings are kept in the engine's fields and passed to the device if there is one.
constexpr d3d::DWORD kWFogCap = 0x100000;

} // namespace

int32_t TEngine::CreateLight(const std::string& Name) {
    // PlaceNew supplies the slot index that the new light is constructed with; the same number is
    // returned and kept in LastObjectIndex.
    return LastObjectIndex = LightObjects.PlaceNew(
               [&](int32_t index) { return Construct(SceneFactories().D3DLight, "TD3DLight", Name, index); });
}

int32_t TEngine::AddEffectLight(const D3DXVECTOR3& Position, const D3DCOLORVALUE& Ambient,
                                const D3DCOLORVALUE& Diffuse, const D3DCOLORVALUE& Specular, float MaxRadius,
                                float MinRadius, float Radius, int32_t LightType) {
    TEffectLight& light = EffectLights.emplace_back();
    light.Position = Position;
    light.MaxRadius = MaxRadius;
    light.MinRadius = MinRadius;
    light.Radius = Radius;
    light.Ambient = Ambient;
    light.Diffuse = Diffuse;
    light.Specular = Specular;
    light.LightType = LightType;
    // The new light is the last element, so the first call returns 0 and the second 1.
    return static_cast<int32_t>(EffectLights.size()) - 1;
}

void TEngine::SetFog(bool Enabled, vcl::TColor Colour, float Start, float End, bool RangeFog) {
    const auto bgr = static_cast<D3DCOLOR>(Colour);
    FogStart = Start;
    FogEnd = End;
    FogColour = bgr;
    FogEnabled = Enabled;
    if (!Device)
        return;
    // TColor holds red in the low byte and Direct3D wants it in the third, so red and blue trade
    // places: 0xFF8040 becomes 0x4080FF. FogColour keeps the unswapped value.
    const D3DCOLOR rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    Device->SetRenderState(d3d::D3DRS_FOGCOLOR, rgb);
    Device->SetRenderState(d3d::D3DRS_FOGTABLEMODE, d3d::D3DFOG_NONE);
    Device->SetRenderState(d3d::D3DRS_FOGVERTEXMODE, d3d::D3DFOG_LINEAR);
    Device->SetRenderState(d3d::D3DRS_RANGEFOGENABLE, RangeFog && (Caps.RasterCaps & kWFogCap) != 0);
    // Render states are DWORDs, so the float goes over as its bit pattern: 1.0f must arrive as
    // 0x3F800000, and a numeric cast would send 1.
    Device->SetRenderState(d3d::D3DRS_FOGSTART, std::bit_cast<d3d::DWORD>(Start));
    Device->SetRenderState(d3d::D3DRS_FOGEND, std::bit_cast<d3d::DWORD>(End));
}

bool TEngine::CreateSkyDome(const std::string& TextureName) {
    // The old dome is destroyed before the new one is built, so the two never exist together.
    SkyDome.reset();
    SkyDome = Construct(SceneFactories().D3DSkyDome, "TD3DSkyDome", TextureName);
    LogObject(KIND_SKYDOME, 0);
    return true;
}

void TEngine::FreeBackground() {
    BackgroundA.reset();
    BackgroundB.reset();
    SkyDome.reset();
}

void TEngine::FreeScreenBackground() {
    ScreenBackground.reset();
}

bool TEngine::CreateMirror(const D3DXVECTOR3& P1, const D3DXVECTOR3& P2, const D3DXVECTOR3& P3,
                           const D3DXVECTOR3& P4, const std::string& FrameFile) {
    FreeMirror();
    Mirror = Construct(SceneFactories().D3DEnvMirror, "TD3DEnvMirror", P1, P2, P3, P4, FrameFile);
    // A mirror without its device objects is dropped at once, so a non-null Mirror has passed this
    // test. The previous mirror is already gone by then, and a failure leaves none.
    if (Mirror && !Mirror->DeviceObjectsMade) {
        os::Log("3D engine: the mirror's device objects could not be made");
        Mirror.reset();
    }
    return Mirror != nullptr;
}

void TEngine::FreeMirror() {
    Mirror.reset();
}

} // namespace engine
