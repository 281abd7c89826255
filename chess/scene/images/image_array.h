// The image array (KIND_IMAGEARRAY): many small upright pictures (grass, flowers, shrubs) scattered
// over a rectangle of the ground. One sprite quad is placed, turned and scaled once per
// billboard; all billboards live in one world-space vertex buffer. Every frame the upper
// corners sway, far billboards fade out, and the engine's transparent pass lists the
// billboards in view (AddDrawIndex) in distance order before the array draws them.
#pragma once

#include "d3d_image.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace scene {

using engine::D3DXMATRIX;
using engine::D3DXVECTOR2;
using engine::TBoundBox;

// Placement flags of an image array; other bits are ignored.
enum : uint8_t {
    ARRAY_ON_TERRAIN = 1,   // the terrain's height, else whatever lies below
    ARRAY_RANDOM = 2,       // random positions, else a regular grid
    ARRAY_UNLIT = 8,        // drawn without lighting
    ARRAY_FACE_CAMERA = 32, // every billboard turns towards the camera
};

// One billboard. A billboard whose ground lookup failed keeps zero matrices and position.
struct TImageInstance {
    D3DXMATRIX World{}, InverseWorld{};
    D3DXVECTOR3 Position{0, 0, 0}, Rotation{0, 0, 0}, Scale{0, 0, 0};
    float CameraDistanceSq = -1; // to the box centre; -1 when not in view this frame
    bool InView = false;
    bool FaceCamera = false;
    TBoundBox Box{};
    D3DCOLORVALUE Color{};
    std::array<D3DXVECTOR3, 4> CornerVelocity{}; // corners 1 and 3 (the upper ones) sway
    std::array<D3DXVECTOR3, 4> CornerStep{};     // this frame's movement per corner
    int32_t BoundsObject = -1;                   // the debug cube (KIND_SIMPLEOBJECT), -1 for none
};

class TImageArray : public engine::TImageArray {
public:
    // Stores the arguments (Size: billboard width and height before the random factor of
    // 0.8..1.2; Color ARGB; FadeRange 0: no fading), takes the texture by name and builds
    // the billboards with the scene's random numbers.
    TImageArray(int32_t Index, const D3DXVECTOR3& AreaMin, const D3DXVECTOR3& AreaMax,
                const D3DXVECTOR3& SwayVelocity, int32_t CountX, int32_t CountZ, const D3DXVECTOR2& Size,
                uint8_t Flags, const std::string& TextureName, D3DCOLOR Color, float FadeRange);
    // Frees the sprite, the debug cubes and both buffers.
    ~TImageArray() override;

    // ---- the engine's transparent pass
    void GetInstance(int32_t Index, engine::TImageInstance& Instance) override;
    // The whole record; an index outside the array answers a zero instance.
    const TImageInstance& Instance(int32_t Index) const;
    void AddDrawIndex(int32_t InstanceIndex) override;
    void TransformByInstance(int32_t Index, D3DXVECTOR3& V) const;
    // Indices of the listed billboards (two triangles each) into the index buffer;
    // IndexCount and MinIndex follow.
    void FillDrawIndexes();

    // ---- settings
    // The sway limits of the upper corners.
    void SetImageSize(float LimitX, float LimitZ) override;
    void SetSwayVelocity(const D3DXVECTOR3& V);
    // A new random size factor for every billboard, then the buffers built again.
    void SetBillboardSize(const D3DXVECTOR2& Size);
    // The material's colour; the billboards keep theirs until they are built again.
    void SetColor(const D3DCOLORVALUE& Color);
    void SetTextureRepeat(float U, float V);
    void SetTexture(int32_t Index) override;
    void SetWireframe(bool On) override;
    void ClearEffects() override;
    // Removes every billboard's debug cube and, when Show, makes one per billboard.
    void ShowInstanceBounds(bool Show);
    struct TParameters {
        D3DXVECTOR3 AreaMin, AreaMax, SwayVelocity;
        D3DXVECTOR2 Size;
        int32_t CountX, CountZ;
        float TextureRepeatU, TextureRepeatV;
        uint8_t Flags;
        D3DCOLORVALUE Color;
        float SwayLimitX, SwayLimitZ;
    };
    TParameters GetParameters() const;

    // ---- per frame and drawing
    void Update() override { UpdateInstances(); }
    // The vertices are in world space: the world matrix stays the identity.
    void UpdateMatrix() override;
    // The listed billboards (all of IndexCount without a list); the indices drawn.
    int32_t Render() override;
    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;

    virtual void UpdateInstances();
    virtual void BuildInstances();
    virtual void SetArrayLighting(bool On);

    d3d::IDirect3DVertexBuffer9* VertexBuffer = nullptr; // owned reference
    d3d::IDirect3DIndexBuffer9* IndexBuffer = nullptr;   // owned reference
    int32_t IndexCount = 0, MinIndex = 0, FrameCounter = 0, IndexSize = 2;
    D3DXVECTOR3 AreaMin, AreaMax, SwayVelocity;
    int32_t CountX = 0, CountZ = 0;
    float SwayLimitX = 0.15f, SwayLimitZ = 0.15f;
    D3DCOLORVALUE Color{};
    std::unique_ptr<TD3DImage> Sprite;
    std::vector<TImageInstance> Instances;
    std::vector<int32_t> DrawList;
    uint8_t Flags = 0;
    float SizeX = 0, SizeY = 0;
    bool ShowBounds = false;
    float FadeRange = 0;
    int32_t DrawnCount = 0; // indices drawn since the last update

private:
    void SetMaterialColor(const D3DCOLORVALUE& Color, float Specular);
    bool PlaceOnGround(D3DXVECTOR3& P) const;
    void PlaceInstance(TImageInstance& Instance, const D3DXVECTOR3& P);
    // The sprite at the instance's placement; World and InverseWorld from it.
    void TakeSpriteMatrices(TImageInstance& Instance);
    void BuildBuffers();
    void ReleaseBuffers();
    void RemoveInstanceBounds();
    // One billboard's four vertices for this frame; false when it is faded out.
    bool UpdateInstance(TImageInstance& Instance, engine::TVertexNormColTex* V, const D3DXVECTOR3& Eye);
    void BounceSway(TImageInstance& Instance, const D3DXVECTOR3& A, const D3DXVECTOR3& B) const;
    bool DrawIndexed();
    int32_t DrawWithEffect();
};

} // namespace scene
