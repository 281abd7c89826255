// One named fixed-function light of the device. The owner sets position and colours (and any
// field of the device record Light directly), then hands everything over with SetLight.
#pragma once

#include "engine/scene_classes.h"

#include <string>

namespace scene {

class TD3DLight : public engine::TD3DLight {
public:
    // A white point light at the origin with a practically unlimited range, off. Names are
    // cut to 50 characters. Index is the device light index.
    TD3DLight(const std::string& Name, int32_t Index);

    void SetPosition(const engine::D3DXVECTOR3& P) { Position = P; }
    void SetDiffuse(const engine::D3DCOLORVALUE& C) { Diffuse = C; }
    void SetAmbient(const engine::D3DCOLORVALUE& C) { Ambient = C; }
    void SetSpecular(const engine::D3DCOLORVALUE& C) { Specular = C; }

    // Copies position, direction and colours into Light (range, type, attenuation and cone
    // stay as set), hands it to the device and switches the light on.
    void SetLight();
    void SetEnabled(bool On) override;
    void OnLostDevice() override {}
    // The record again, with the light as it was: switched on or off, PrevEnabled kept.
    engine::HRESULT OnResetDevice() override;

    std::string Name;
    int32_t Index = 0;
};

} // namespace scene
