// The water surface (KIND_WATER): a flat grid at a fixed height drawn blended over the scene.
// Reflective, it first renders the scene twice into textures of its own: from the camera
// mirrored at the water height, clipped to what lies above the water (the reflection), and
// from the camera itself, clipped to what lies below (the refraction). Both passes leave the
// waters out, so a water never draws into its own textures.
#pragma once

#include "engine/scene_classes.h"
#include "scene/models/simple_shapes.h"

#include <memory>
#include <string>

namespace engine {
class TEngine;
}

namespace scene {

class TD3DWater : public engine::TD3DWater {
public:
    // The grid (Width along x, Depth along z, one cell, colour 0xFF050505) at Position, the
    // clip planes just above and below the surface, then the device objects.
    TD3DWater(const D3DXVECTOR3& Position, float Width, float Depth, const std::string& TextureName);
    ~TD3DWater() override;

    // A new water in the engine's water list; its slot.
    static int32_t AddToEngine(engine::TEngine& Engine, const D3DXVECTOR3& Position, float Width, float Depth,
                               const std::string& TextureName);

    void Update() override {}
    // The primitives drawn; 0 when hidden or when the grid is out of view.
    int32_t Render() override;
    bool IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V, float& Distance,
                      D3DXVECTOR3& HitPoint, uint8_t SkipBoxTest, bool IncludeFlag) override;
    // Releases both textures and the depth surface.
    void OnLostDevice() override;
    // Render targets of 512 texels across with the display mode's aspect (the reflection a
    // picture instead without ReflectionTarget: TextureName, or pure blue when that does not
    // load) and a depth surface as large as the display. Always 0.
    HRESULT OnResetDevice() override;

    // The scene below the water into RefractionTexture (only cleared without ClipRefraction).
    void RenderRefraction();
    // The scene above the water, with the view set by Render, into ReflectionTexture.
    void RenderReflection();
    // Between the texture passes and the surface: binds the reflection with texture
    // coordinates projected from the mirrored view.
    virtual void BeforeDrawSurface();

    void SetReflective(bool On) { Reflective = On; }
    // Makes the device objects again for the new kind of reflection texture.
    void SetReflectionTarget(bool On);
    void SetClipRefraction(bool On) { ClipRefraction = On; }
    void SetVisible(bool On) { Visible = On; }

    float Height = 0, Width = 0, Depth = 0;
    std::unique_ptr<TSObjGrid> Surface;
    std::string TextureName;
    d3d::IDirect3DTexture9* ReflectionTexture = nullptr; // owned reference
    d3d::IDirect3DTexture9* RefractionTexture = nullptr; // owned reference
    d3d::D3DXPLANE ReflectionClipPlane{}, RefractionClipPlane{};
    engine::D3DXMATRIX ReflectionView{};
    d3d::IDirect3DSurface9* DepthStencil = nullptr; // owned reference
    bool Reflective = false;
    bool ReflectionTarget = true;
    bool ClipRefraction = true;
    bool Visible = true;

private:
    // Sets level 0 of Target and DepthStencil and clears them; false, with nothing switched,
    // when either cannot be had or set.
    bool BeginTargetPass(d3d::IDirect3DTexture9* Target);
    void EndTargetPass();
    // The scene of pass 1 without the waters, clipped at Plane, effects and updates off.
    void RenderClippedScene(const d3d::D3DXPLANE& Plane);
    void LoadReflectionPicture();
    int32_t DrawReflectiveSurface();

    d3d::IDirect3DSurface9* SavedTarget = nullptr;
    d3d::IDirect3DSurface9* SavedDepth = nullptr;
    d3d::D3DVIEWPORT9 SavedViewport{};
    bool ReflectionBound = false;
};

} // namespace scene
