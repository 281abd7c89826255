#include "d3d_light.h"

#include "scene/scene_device.h"
#include <bit>

namespace scene {
namespace {

constexpr size_t kMaxNameLength = 50;
constexpr uint32_t kUnlimitedRangeBits = 0x5DCCB70B;

} // namespace

TD3DLight::TD3DLight(const std::string& Name, int32_t Index)
    : Name(Name.substr(0, kMaxNameLength)), Index(Index) {
    Light = {};
    Light.Type = d3d::D3DLIGHT_POINT;
    Light.Range = std::bit_cast<float>(kUnlimitedRangeBits);
    Diffuse = Ambient = Specular = {1, 1, 1, 1};
}

void TD3DLight::SetLight() {
    Light.Position = Position;
    Light.Direction = Direction;
    Light.Diffuse = Diffuse;
    Light.Ambient = Ambient;
    Light.Specular = Specular;
    if (auto* device = Device())
        device->SetLight(d3d::DWORD(Index), &Light);
    SetEnabled(true);
}

void TD3DLight::SetEnabled(bool On) {
    PrevEnabled = Enabled;
    Enabled = On;
    if (auto* device = Device())
        device->LightEnable(d3d::DWORD(Index), On);
}

// A reset is no switch: SetLight alone would turn every light on after a window resize, also
// one its owner had switched off.
engine::HRESULT TD3DLight::OnResetDevice() {
    const bool enabled = Enabled, previous = PrevEnabled;
    SetLight();
    Enabled = enabled;
    PrevEnabled = previous;
    if (auto* device = Device())
        device->LightEnable(d3d::DWORD(Index), Enabled);
    return 0;
}

} // namespace scene
