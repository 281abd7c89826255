// The base of everything the engine keeps in its render-object lists and draws. The engine
// calls the descendants (chess/scene) only through these operations; the virtual operations
// are declared in a fixed order that descendants rely on, and descendants add theirs after
// RenderShadowVolume.
#pragma once

#include "global_types.h"
#include "shadow_volume.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using d3d::HRESULT;

class TRenderobject {
public:
    // Index: the slot in the engine list of kind Kind. Info gets Kind, Index, the id
    // Kind x 100000 + Index, group 5 and a fresh serial of the global engine (0 without one).
    // Nothing is registered with the engine.
    TRenderobject(int32_t Index, uint8_t Kind);
    TRenderobject(const TRenderobject&) = delete;
    TRenderobject& operator=(const TRenderobject&) = delete;

    // ---- virtual operations, in their fixed order
    // Builds the shadow volume of the object's shadow geometry; false without one.
    virtual bool CastsShadow() { return false; }
    // Draws the object with the current device state; the number of primitives drawn.
    virtual int32_t Render() = 0;
    // WorldMatrix := scale x RotationMatrix x translation, its inverse, the bounds; moves
    // the attached objects when the position changed; clears MatrixDirty.
    virtual void UpdateMatrix();
    // The debug wire cube and sphere around the world box (made through the engine's
    // factories; without them only the switch is kept).
    virtual void ShowBoundingBox(bool Show);
    virtual void ShowBoundingSphere(bool Show);
    // Follow-ups of a physics geometry; nothing without one.
    virtual void UpdateGeomPosition() {}
    virtual void UpdateGeomRotation() {}
    virtual void CreateTriMeshGeom() {}
    // Empties the effects, removes the debug displays and the attached objects.
    virtual ~TRenderobject();
    // Release and re-create the object's default-pool device objects; a reset answers a
    // negative result when it fails.
    virtual HRESULT OnLostDevice() { return 0; }
    virtual HRESULT OnResetDevice() { return 0; }
    // Ray From -> To against WorldBox: inside gives Distance 0; a hit from outside gives
    // the distance from From to the box centre (not to the entry point). False when hidden
    // or missed; Distance is then untouched.
    virtual bool RayIntersect(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& Distance);
    // Copies Position, Rotation and WorldBox into Info, then hands out a copy of it.
    virtual void GetObjectInfo(TObjectInfo& Out);
    virtual void GetRotation(D3DXVECTOR3& V) { V = Rotation; }
    virtual void GetPosition(D3DXVECTOR3& V) { V = Position; }
    virtual bool IsTransparent() { return Transparency > 0; }
    // Per-frame motion; nothing for an object that does not move.
    virtual void Update() {}
    // Material and the saved BaseMaterial.
    virtual void SetMaterial(const D3DMATERIAL9& M);
    // The placement setters rebuild at once when UpdateAtOnce, else mark MatrixDirty.
    // A changed position or rotation sets ShadowDirty; SetRotationMatrix never does.
    virtual void SetPosition(const D3DXVECTOR3& V);
    virtual void SetRotation(const D3DXVECTOR3& V); // pitch, yaw, roll
    virtual void SetRotationMatrix(const D3DXMATRIX& M);
    // Scale := BaseScale := |V| per component.
    virtual void SetScale(const D3DXVECTOR3& V);
    // Scales relative to BaseScale so that the largest world extent becomes Size; an axis
    // without extent sets no limit, and a box without any extent leaves the scale alone.
    virtual void FitToSize(float Size);
    // Map setters store -1 for an index that is not a loaded texture (cube map).
    virtual void SetTexture(int32_t Index);
    virtual void SetTextureByName(const std::string& Name);
    virtual bool SetNormalMap(int32_t Index);
    virtual void SetNormalMapByName(const std::string& Name);
    virtual bool SetHeightMap(int32_t Index);
    virtual void SetHeightMapByName(const std::string& Name);
    virtual void SetEnvMap(int32_t Index);
    virtual void SetEnvMapByName(const std::string& Name);
    virtual void SetLighting(bool On) { Lighting = On; }
    virtual void SetWireframe(bool On) { Wireframe = On; }
    // Finds or loads the effect of that type and name; false when the engine cannot load it.
    // Types 3 and 4 (normal mapping, parallax) set HasNormalMap.
    virtual bool AddEffect(uint8_t EffectType, const std::string& Name);
    // Empties Effects (the files stay loaded); a lighting effect (types 2, 3, 4) among them
    // turns Lighting back on; HasNormalMap := false.
    virtual void ClearEffects();
    // Rebuilds (CastsShadow) and draws the shadow volume with WorldMatrix; the vertex count
    // drawn. 0 and nothing drawn when hidden, when shadows are off or not cast, or without
    // a volume.
    virtual int32_t RenderShadowVolume();

    // ---- shadow volume (render_object_shadow.cpp)
    // Called by a descendant's CastsShadow with its shadow geometry (see
    // TD3DShadowVolume::Build): the one volume for the light Lights[0] (an effect light, or
    // else a light object, of that index), built in object coordinates when the light is on
    // and reaches WorldBox, rebuilt when the light moved or ShadowDirty. A point or spot light
    // casts from its position, a directional light from 10,000 units back along its
    // direction; a directional light reaches everything. The volumes go when no light
    // casts. False, volumes kept, when the engine has no light at all; else true and
    // ShadowDirty cleared.
    bool BuildShadowVolume(const void* Vertices, const uint16_t* Indices, int32_t VertexStride,
                           int32_t FaceCount);
    void FreeShadowVolumes();

    // ---- visibility and drawing
    // Hidden: false. With the engine's clip plane set: the world box in front of it.
    // Otherwise the sphere and the box in the frustum (always, with culling off).
    bool IsVisible();
    // Lighting and fill mode as the object wants, a dirty matrix rebuilt, Render timed.
    // The primitive count; 0 when hidden.
    int32_t Draw();
    // The statistics text: primitives, then the last render time in microseconds.
    void ShowDebugText();
    void ShowDebugInfo(bool Show);

    // ---- placement helpers
    void Refresh() { UpdateMatrix(); }
    // WorldBox around the transformed LocalBox, BoundSphere around it, the debug shapes.
    void UpdateBounds();
    // Moves the live attached objects to Position and drops the ones that are gone.
    void UpdateAttached();
    void TransformPoint(D3DXVECTOR3& P) const;
    // The local box's extent times Scale.
    D3DXVECTOR3 GetSize() const;
    void SetScaleXYZ(float X, float Y, float Z) { SetScale(D3DXVECTOR3(X, Y, Z)); }
    void SetUniformScale(float S) { SetScale(D3DXVECTOR3(S, S, S)); }
    D3DXVECTOR3 GetScale() const { return Scale; }
    // Scale := BaseScale x |V|; BaseScale is kept.
    void ScaleRelative(const D3DXVECTOR3& V);
    void ScaleRelativeUniform(float S) { ScaleRelative(D3DXVECTOR3(S, S, S)); }

    // ---- material and projector
    void SetCurrentMaterial(const D3DMATERIAL9& M) { Material = M; }
    void RestoreMaterial() { Material = BaseMaterial; }
    void SetProjector(int32_t Index) { ProjectorIndex = Index; }

    // ---- attached objects (images, 3D texts and particle systems follow the position)
    // The entry's position in Attached; -1 for the own id, an unknown id or another kind.
    int32_t AttachObject(int32_t Id);
    void DetachAt(int32_t I);
    // Removes the attached objects that are still alive from the engine; empties Attached.
    void DetachAll();

    // Fills the shared EffectParams from the object: its first effect (index and name; -1
    // without effects), world matrix, material, maps (environment maps left out under render
    // flag 8, normal and height maps under 16), lights, projector and parallax values.
    void PrepareEffectParams() const;
    // Effects is not empty and effects are not switched off.
    bool UsesEffect() const;
    // The twelve triangles of LocalBox, for picking.
    void BuildBoxTriangles();

    // ---- placement and matrices
    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 Rotation{0, 0, 0}; // pitch, yaw, roll in radians
    D3DXVECTOR3 Scale{1, 1, 1};
    D3DXVECTOR3 BaseScale{1, 1, 1};
    D3DXMATRIX WorldMatrix, InvWorldMatrix, RotationMatrix; // identity
    bool MatrixDirty = false;
    bool UpdateAtOnce = true;

    // ---- appearance
    D3DMATERIAL9 Material, BaseMaterial; // grey 0.6, white specular, power 50
    int32_t TextureIndex = -1, NormalMapIndex = -1, HeightMapIndex = -1, EnvMapIndex = -1;
    bool HasNormalMap = false, HasHeightMap = false;
    int32_t ProjectorIndex = -1;
    float Transparency = 0;
    bool Lighting = true;
    bool Wireframe = false;
    float ParallaxScale = 0.05f, ParallaxBias = -0.05f;
    std::array<int32_t, 5> Lights{0, -1, -1, -1, -1};
    std::vector<int32_t> Effects; // indices into the engine's EffectFiles; the first is drawn with

    // ---- visibility, bounds and picking
    bool Visible = true;
    bool Pickable = true;
    TBoundBox LocalBox{}; // the model's box in its own coordinates, set by the descendant
    TBoundBox WorldBox{};
    TBoundSphere BoundSphere{};
    std::array<D3DXVECTOR3, 36> BoxTriangles{};
    bool CastShadow = true;
    bool ShadowDirty = true;
    bool ShadowPassGroup = true;
    std::vector<std::unique_ptr<TD3DShadowVolume>> ShadowVolumes; // at most one
    bool Expired = false;

    // ---- debug display
    bool BoxShown = false, SphereShown = false, GeomBoxShown = false, DebugInfoShown = false;
    int32_t BoxDebugIndex = -1, SphereDebugIndex = -1, DebugTextIndex = -1;
    double RenderTime = 0;
    int32_t PrimitiveCount = 0;

    // ---- identity and companions
    TObjectInfo Info;
    TObjectInfoArray Attached;

private:
    // Whether the attached entry's slot still holds the object it names.
    bool IsAttachedAlive(const TObjectInfo& Entry);
    void MatrixChanged();

    std::string DebugText; // what the statistics text shows
};

// The grey material every render object starts with.
D3DMATERIAL9 DefaultObjectMaterial();

} // namespace engine
