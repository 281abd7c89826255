// The scene objects as the engine sees them. chess/scene derives its real classes from
// these and fills the creation table (scene_factories.h); the engine constructs, drives and
// destroys them only through what is declared here. Destroying one releases its device
// objects.
#pragma once

#include "d3d_classes.h"
#include "render_object.h"

#include <string>

namespace engine {

using d3d::D3DCOLORVALUE;
using d3d::D3DXVECTOR2;

// ---- shared mesh and model data (resources, use-counted by the engine)

class TXFile : public TRefObject {
public:
    using TRefObject::TRefObject;
    // Flag 1: the scale the file was created with.
    virtual void GetScale(uint8_t Flag, D3DXVECTOR3& Scale) = 0;
    // Rescales the frame geometry by NewScale / current scale; nothing for a factor of 1.
    virtual void SetScale(const D3DXVECTOR3& NewScale) = 0;
    virtual void SetShadowMeshDetail(float Detail) = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;

    bool Loaded = false; // set only when the file was read
};

class TQuakeModel : public TRefObject {
public:
    using TRefObject::TRefObject;
    // Reads the model from "Data\" or from the package entry of that name.
    virtual bool LoadFromFile(const std::string& Name) = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;

    bool Loaded = false;
};

// ---- render objects of the engine's lists

class TD3DObject : public TRenderobject { // KIND_XOBJECT
public:
    using TRenderobject::TRenderobject;
    // Hidden objects never hit; FrameIndex is the frame hit, -1 for none.
    virtual bool IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V,
                              float& Distance, D3DXVECTOR3& HitPoint, int32_t& FrameIndex,
                              uint8_t SkipBoxTest) = 0;
    virtual int32_t GetXFileIndex() = 0;
};

class TD3DMD2 : public TRenderobject { // KIND_MD2OBJECT
public:
    using TRenderobject::TRenderobject;
    virtual void RefreshMatrix() = 0;
    virtual bool IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V,
                              float& Distance, D3DXVECTOR3& HitPoint, uint8_t SkipBoxTest,
                              bool IncludeFlag) = 0;
    virtual int32_t GetModelIndex() = 0;
};

class TD3DTerrain : public TRenderobject { // KIND_TERRAIN
public:
    using TRenderobject::TRenderobject;
    virtual bool Generate(float V1, float V2, float V3, float V4, int32_t TextureIndex, float V5, float V6,
                          float V7, float Last) = 0;
    virtual bool BuildFromHeightMap(vcl::TBitmap* Bitmap, int32_t TextureIndex, float V6, float V7, float V1,
                                    float V2, float V3, float V4, float V5, float V8, float V9) = 0;
    virtual bool IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V,
                              float& Distance, D3DXVECTOR3& HitPoint, int32_t& CellOuter,
                              int32_t& CellInner) = 0;
    // False outside the terrain.
    virtual bool GetHeight(float& Height, float X, float Z) = 0;
    // Height := at most the lowest ground over the world rectangle [MinX, MaxX] x [MinZ, MaxZ];
    // false when the rectangle leaves the terrain.
    virtual bool LowestGround(float& Height, float MinX, float MinZ, float MaxX, float MaxZ) const = 0;
    // Lowest := at most the lowest and Highest := at least the highest ground over that
    // rectangle, in one look; false when it leaves the terrain.
    virtual bool GroundRange(float& Lowest, float& Highest, float MinX, float MinZ, float MaxX,
                             float MaxZ) const = 0;
    virtual bool ContainsPoint(float X, float Z) = 0;
};

class TSimpleObj : public TRenderobject { // KIND_SIMPLEOBJECT
public:
    using TRenderobject::TRenderobject;
    virtual bool IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V,
                              float& Distance, D3DXVECTOR3& HitPoint, uint8_t SkipBoxTest,
                              bool IncludeFlag) = 0;
};
class TSObjCube : public TSimpleObj {
public:
    using TSimpleObj::TSimpleObj;
};
class TSObjSphere : public TSimpleObj {
public:
    using TSimpleObj::TSimpleObj;
};

class TD3DImage : public TRenderobject { // KIND_IMAGE; also the base of 3D texts
public:
    using TRenderobject::TRenderobject;
    virtual void SetTextureRepeat(float U, float V) = 0;
    // The new animation's index; -1 when it is refused (logged).
    virtual int32_t AddAnimation(int32_t Texture, uint8_t PlayMode, int32_t Speed, int32_t FrameCount,
                                 int32_t Columns, int32_t Rows) = 0;
    virtual void SetAlpha(float Value) = 0;
    // Drawn with alpha blending: the passes treat the image as transparent.
    virtual bool NeedsBlending() = 0;
    // FrontPoint: on the ray at 0.9 of the hit distance; Flag is always 0.
    virtual bool IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V,
                              float& Distance, D3DXVECTOR3& HitPoint, D3DXVECTOR3& FrontPoint,
                              uint8_t& Flag) = 0;

    // What a particle system asks of the image it draws every particle with; an image without
    // colours or device states of its own leaves these as they are.
    // The colour of the corners and of the material; Remember keeps it as the base colour.
    virtual void SetColor(const D3DCOLORVALUE&, bool /*Remember*/) {}
    virtual void SetColorARGB(D3DCOLOR, bool /*Remember*/) {}
    // 0 opaque, 1 alpha blending, 2 additive.
    virtual void SetBlendMode(uint8_t /*Mode*/) {}
    // Set and restore the device states around a batch of draws.
    virtual void BeginRender() {}
    virtual void EndRender() {}
    // On: Render leaves the device states to the owner's BeginRender and EndRender, and may
    // hold its draw back until EndRender to draw it with the others of the bracket.
    virtual void SetOwnerDrawsStates(bool /*On*/) {}
};

// The image is a virtual base, so a scene text can be the scene's image and a text at once;
// the class that is made names the image's constructor.
class TD3DText : public virtual TD3DImage { // KIND_D3DTEXT
public:
    // Renders Text anew into the object's texture (made on first use).
    virtual void SetText(const std::string& Text) = 0;
};

// One billboard of an image array as the passes read it.
struct TImageInstance {
    bool Visible = false;
    float SortKey = 0; // squared distance from the camera
};

class TImageArray : public TRenderobject { // KIND_IMAGEARRAY
public:
    using TRenderobject::TRenderobject;
    virtual void SetImageSize(float Width, float Height) = 0;
    virtual void GetInstance(int32_t Index, TImageInstance& Instance) = 0;
    // Lists an instance for the next draw, which draws the listed ones and clears the list.
    virtual void AddDrawIndex(int32_t InstanceIndex) = 0;

    bool Transparent = false;
    int32_t InstanceCount = 0;
};

class TParticlesystem : public TRenderobject { // KIND_PARTICLESYSTEM
public:
    using TRenderobject::TRenderobject;
    // Per-axis factor of the random start velocities; re-initialises the particles.
    virtual void SetVelocityScale(const D3DXVECTOR3& Scale) = 0;

    uint8_t EndMode = 0;
    float LifeLimit = -1; // seconds; -1 none
};

class TD3DSkyDome : public TRenderobject { // KIND_SKYDOME
public:
    using TRenderobject::TRenderobject;
};

// KIND_MESHPOOL: drawn first in every pass with the identity world transform.
class TD3DMeshPool : public TRenderobject {
public:
    using TRenderobject::TRenderobject;
};

// ---- other scene objects the engine holds

class TD2DText { // KIND_D2DTEXT
public:
    virtual ~TD2DText() = default;
    virtual void SetDrawIn3D(bool On) = 0;
    virtual void SetText(const std::string& Text) = 0;
    virtual void Update() = 0;
    // Sets Finished when the text has run its course.
    virtual void Render() = 0;
    // A run of texts: between BeginRun and EndRun (called on any one text of the run), Render
    // may leave what a text draws collected, and EndRun draws the collection with as few
    // draws as it can. Without a run, Render draws at once.
    virtual void BeginRun() {}
    virtual void EndRun() {}
    virtual void OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

    bool RemoveWhenHidden = false; // a hidden text finishes at its next draw
    bool Finished = false;
};

class TD3DTextureFont { // KIND_TEXTUREFONT
public:
    virtual ~TD3DTextureFont() = default;
    virtual void Update() = 0; // sets Finished when its life has run out
    virtual void Render() = 0;
    virtual void OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

    bool GlyphsBuilt = false;
    bool Finished = false;
};

class TD3DWater { // KIND_WATER
public:
    virtual ~TD3DWater() = default;
    virtual void Update() = 0;
    virtual int32_t Render() = 0;
    // Forwarded to the water's grid object.
    virtual bool IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V,
                              float& Distance, D3DXVECTOR3& HitPoint, uint8_t SkipBoxTest,
                              bool IncludeFlag) = 0;
    virtual void OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

// A light with its device light description; the first one of the engine's list lights the
// effects and casts the shadows. Range, attenuation, falloff, cone angles and type live in the
// device record Light; position and colours are kept beside it and copied in by SetLight.
class TD3DLight {
public:
    virtual ~TD3DLight() = default;
    // PrevEnabled := Enabled, then Enabled := On, handed to the device.
    virtual void SetEnabled(bool On) = 0;
    virtual void OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;

    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 Direction{0, 0, 0};
    D3DCOLORVALUE Ambient{}, Diffuse{}, Specular{};
    d3d::D3DLIGHT9 Light{};
    bool Enabled = false;
    bool PrevEnabled = false;
};

// The planar mirror.
class TD3DEnvMirror {
public:
    virtual ~TD3DEnvMirror() = default;
    // 0 when the reflection pass is set up (view state saved, its own targets set);
    // non-zero when nothing was switched.
    virtual int32_t BeginReflection() = 0;
    virtual void EndReflection() = 0;
    virtual bool IsCameraBehind() = 0;
    virtual void RenderSurface() = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;

    bool DeviceObjectsMade = false;
};

// The screen-space background quad with its stars (KIND_SCREENBACKGROUND).
class TScreenBackground {
public:
    virtual ~TScreenBackground() = default;
    virtual void Render() = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
};

// A frame animation of one engine texture, owned by its sprite.
class TAnimation {
public:
    virtual ~TAnimation() = default;
    virtual void GetFrameRect(d3d::RECT& R) = 0;
    virtual int32_t GetTexture() = 0;
    virtual void SetPlayMode(uint8_t Mode) = 0; // 0 still
    virtual void SetSpeed(int8_t Speed) = 0;    // frames per second
    // Switches only to a used slot with a loaded texture; always false.
    virtual bool SetTexture(int16_t Index) = 0;
    virtual void Update() = 0;
    virtual void UpdateFrameSize() = 0;

    int32_t TextureIndex = -1;
    int32_t FrameWidth = 0, FrameHeight = 0;
    int8_t Frame = 0;
    int32_t TextureWidth = 0, TextureHeight = 0;
};

// The scene editor window (made only under the debug switch). The host's pick writes the
// selection; SelectedId -1, SelectedSubset -1: none.
class TFEdit {
public:
    virtual ~TFEdit() = default;
    // Shows the window, which loads the object SelectedId, or loads it again when the
    // window is showing already.
    virtual void ShowPickedObject() = 0;

    int32_t SelectedId = -1;
    int32_t SelectedSubset = -1;     // the .x subset the pick hit
    D3DXVECTOR3 PlacePoint{0, 0, 0}; // the last placement point
};

} // namespace engine
