// The base of everything the engine keeps in its render-object lists and draws. The engine
// calls the descendants (chess/scene) only through these operations; the virtual operations
// are declared in a fixed order that descendants rely on, and descendants add theirs after
// RenderShadowVolume.
#pragma once

#include "global_types.h"
#include "shadow_volume.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct dxBody;
struct dxGeom;
struct dxJoint;
struct dxTriMeshData;
namespace d3d {
class ID3DXMesh;
}

namespace engine {

using d3d::HRESULT;

// The straight move and the spin of a render object.
struct TMove {
    bool Active = false; // a straight move is running
    float Speed = 0;     // world units per second
    float Acceleration = 0;
    bool Rotating = false;
    D3DXVECTOR3 SpinVelocity{0, 0, 0}; // radians per second, added to Rotation
    D3DXVECTOR3 SpinAcceleration{0, 0, 0};
    bool RemoveOnArrival = false; // read by images, not by the base
    D3DXVECTOR3 Start{0, 0, 0};
    D3DXVECTOR3 Target{0, 0, 0};
    int16_t NearCount = 0; // frames within NearDistance of the end; stops at 32767
    float ArriveDistance = 0;
    float NearDistance = 0;
    bool FollowTerrain = false; // images keep to the terrain below them
    TPos TargetCell{};          // the game's walks to a board cell
};

// Codes of the move callback, and the MoveNotify bits that ask for them.
enum : uint8_t { MOVE_NEAR = 0, MOVE_ARRIVED = 1, MOVE_TIME_UP = 2, MOVE_TARGET_REACHED = 3 };
enum : uint8_t { NOTIFY_NEAR = 1, NOTIFY_ARRIVED = 2, NOTIFY_TIME_UP = 4, NOTIFY_TARGET_REACHED = 8 };

// The move callback: Code as above, Index the object's list index, Data the object's TMove
// for the straight move's codes (the particle systems pass nil). The base ignores the answer.
// It must not remove the object it is called for (set Expired instead).
using TMoveEvent = std::function<bool(uint8_t Code, int32_t Index, void* Data)>;

// Physics geometry shapes and joint types.
enum : uint8_t { GEOM_PLANE = 1, GEOM_BOX, GEOM_SPHERE, GEOM_CYLINDER, GEOM_TRIMESH };
enum : uint8_t { JOINT_BALL = 1, JOINT_HINGE, JOINT_SLIDER, JOINT_UNIVERSAL };

struct TJointEntry {
    dxJoint* Joint = nullptr;
    uint8_t JointType = 0;
};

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
    // The debug wire cube on the world box and sphere on the bounding sphere: made once
    // through the engine's CreateCube and CreateSphere (unpickable, shadowless, unlit), kept
    // fitted by UpdateBounds with the creation table's fitting helpers, removed when
    // switched off. Without an engine or its factories only the switch is kept.
    virtual void ShowBoundingBox(bool Show);
    virtual void ShowBoundingSphere(bool Show);
    // The geometry to Position (a plane to its height) and to RotationMatrix (not a plane);
    // nothing without one.
    virtual void UpdateGeomPosition();
    virtual void UpdateGeomRotation();
    // Descendants build a triangle-mesh geometry into Geom, as a rule through
    // BuildTriMeshFromMesh; the base builds none.
    virtual void CreateTriMeshGeom() {}
    // Empties the effects, removes the debug displays, destroys joints, geometry and body,
    // then removes the attached objects.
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
    // Once per frame: with UsePhysics the body's pose copied back (when it moved or turned
    // by more than 0.01) and the collected forces, rolling resistance and drag handed to
    // the body; otherwise the straight move (the arrival before the near test, each callback
    // once) and the spin, by the engine's FrameTime.
    virtual void Update();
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
    // direction; a directional light reaches everything. Once the shadow pass has found the
    // engine's ShadowFloor, the volume ends a little below the top of what the object stands
    // on (the highest visible object under its middle reaching at most a quarter of its
    // height above its base), or at ShadowFloor when it stands on nothing. The volumes go
    // when no light casts, and when a point or spot light and the eye both lie in WorldBox (a
    // room's shell, whose shadow falls outside it, out of the eye's sight). A flat object (a
    // floor slab, its box no higher than a twentieth of its narrower width) lit from above
    // its top keeps its volume built but not Visible while the eye is above the top within
    // its x and z extent and no other visible object reaches below the top outside that
    // extent: all the volume lies under the top, where the eye sees nothing. With
    // ShadowFromBase, over a flat object or terrain it stands on, the volume casts only below
    // the object's base (TD3DShadowVolume::Base: the plane a twentieth of the object's height
    // above that top, or above the bottom of WorldBox when that is higher). False, volumes
    // kept, when the engine has no light at all; else true and ShadowDirty cleared.
    bool BuildShadowVolume(const void* Vertices, const uint16_t* Indices, int32_t VertexStride,
                           int32_t FaceCount);
    // The same with the edges of the shadow geometry found before (TShadowEdges): Vertices
    // must hold Edges.VertexLimit() vertices of VertexStride bytes.
    bool BuildShadowVolume(const void* Vertices, int32_t VertexStride, const TShadowEdges& Edges);
    // BuildShadowVolume over a mesh's buffers, locked read-only for the build. False for a
    // mesh with 32-bit indices (the volume takes 16-bit ones) or one that cannot be locked.
    bool BuildShadowVolumeFromMesh(d3d::ID3DXMesh* Mesh);
    // The same with the mesh's edges found before; only its vertices are locked. False when
    // the mesh holds fewer vertices than the edges use or cannot be locked.
    bool BuildShadowVolumeFromMesh(d3d::ID3DXMesh* Mesh, const TShadowEdges& Edges);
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
    // WorldBox around the transformed LocalBox, BoundSphere around it; shown debug shapes
    // are refitted when these changed.
    void UpdateBounds();
    // Moves the live attached objects to Position and drops the ones that are gone.
    void UpdateAttached();
    void TransformPoint(D3DXVECTOR3& P) const;
    // The ray From -> To in object coordinates (through InvWorldMatrix): its start and its
    // unit direction.
    void RayToObject(const D3DXVECTOR3& From, const D3DXVECTOR3& To, D3DXVECTOR3& Start,
                     D3DXVECTOR3& Direction) const;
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
    // Bit k set: slot k holds an effect light that is on and cannot light any point of Box
    // (its falloff ends at its radius), for TEffectParams::LightsOutOfReach. Empty slots and
    // lights that are off are never set; 0 without an engine.
    uint8_t LightsOutOfReach(const TBoundBox& Box) const;
    // After PrepareEffectParams, for an object whose WorldBox holds everything it draws:
    // a lighting technique's lights that cannot reach the box are left out of EffectParams,
    // with the technique that adds the others alone (FitLightSet), where the effect has it.
    void FitEffectLights() const;
    // After FitEffectLights, for the same objects: Draw (which draws the object with
    // EffectParams and returns its primitives) once, or, where different sets of the lights
    // reach different parts of the object's screen rectangle (SplitByLights), once per part
    // under the scissor with the technique fitted to that part's lights. Parts are drawn only
    // while the extra draws send at most kExtraRegionFaces primitives; Faces is what one
    // draw sends. The sum of the primitives drawn.
    int32_t DrawInLightRegions(uint32_t Faces, const std::function<int32_t()>& Draw) const;
    static constexpr uint32_t kExtraRegionFaces = 2048;
    // Effects is not empty and effects are not switched off.
    bool UsesEffect() const;
    // Marked CoarseReflection and drawn in the mirror's pass: the coarse copy of its model
    // shows the same there, seen small and through the mirror's blend.
    bool DrawsCoarseCopy() const;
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
    // Casts only onto what lies below its base, at a fraction of the cost on the screen: for
    // small objects standing on the ground (the pieces), whose shadows on themselves and on
    // their neighbours barely show.
    bool ShadowFromBase = false;
    // Draws a coarse copy of its model in the mirror's pass (where the model has one): for
    // small objects (the pieces), whose reflection is seen small and faint.
    bool CoarseReflection = false;
    bool ShadowDirty = true;
    bool ShadowPassGroup = true;
    std::vector<std::unique_ptr<TD3DShadowVolume>> ShadowVolumes; // at most one
    bool Expired = false;

    // ---- debug display
    bool BoxShown = false, SphereShown = false, GeomBoxShown = false, DebugInfoShown = false;
    int32_t BoxDebugIndex = -1, SphereDebugIndex = -1, DebugTextIndex = -1;
    double RenderTime = 0;
    int32_t PrimitiveCount = 0;

    // ---- motion (render_object_motion.cpp)
    // Replaces the move: from Position to Target, ArriveDistance 0.05, NearDistance 0.5.
    // MoveNotify is left as it is.
    void StartMoveTo(const D3DXVECTOR3& Target, bool RemoveOnArrival, float Speed, float Acceleration);
    void SetMoveNotify(uint8_t Flags) { MoveNotify = Flags; }
    // Spins until its owner clears Move.Rotating.
    void StartSpin(const D3DXVECTOR3& Velocity, const D3DXVECTOR3& Acceleration);
    // The path length minus the distance covered from the start; negative after an overshoot.
    float RemainingDistance() const;

    // ---- physics (render_object_physics.cpp); all false or -1 without the engine's world
    // or space. The geometry's and the body's user data is Info.
    // A new geometry of Shape (GEOM_*) in the engine's space, a body with it when asked
    // (never for a plane), placed and sized from the object; a shown debug box is shown
    // again. False for an unknown shape or a failed creation.
    bool CreateGeom(uint8_t Shape, bool WithBody);
    // The triangle-mesh geometry of CreateTriMeshGeom, with a body when asked.
    bool CreateTriMeshBody(bool WithBody);
    // Geom := a triangle mesh of Mesh's positions (32-bit indices), replacing any geometry.
    // False without a mesh, when the clone or the mesh data fails, or for an index outside
    // the vertices (logged).
    bool BuildTriMeshFromMesh(d3d::ID3DXMesh* Mesh);
    // A body in the engine's world with Mass, joined to the geometry; nothing when one exists.
    void CreateBody();
    // Mass := M; a body gets the inertia of a solid box of GetSize with total mass M. A
    // mass or size that is not above 0 is refused (logged) and the body keeps its mass.
    void SetMass(float M);
    void AddForceAtPos(const D3DXVECTOR3& Force, const D3DXVECTOR3& Pos);
    // The geometry's position, rotation and size from the object, then its debug box.
    void SyncGeom(bool MovePos, bool Turn, bool Resize);
    void UpdateGeomSize();
    // The wire box around the geometry's bounds (KIND_SIMPLEOBJECT, through the engine's CreateCube).
    void ShowGeom(bool Show);
    void UpdateGeomDebugBox();
    // A joint (JOINT_*) between the body and the static world; its index in Joints. -1
    // without a body, for an unknown type or a zero axis the type needs.
    int32_t AddJoint(uint8_t JointType, const D3DXVECTOR3& Anchor, const D3DXVECTOR3& Axis1,
                     const D3DXVECTOR3& Axis2);
    void DestroyGeom();
    // Joints, geometry and body.
    void DestroyBody();

    // ---- motion state
    TMove Move;
    uint8_t MoveNotify = 0; // NOTIFY_* bits still due
    TMoveEvent OnMove;

    // ---- physics state
    bool UsePhysics = false; // the object follows its body
    dxBody* Body = nullptr;
    dxGeom* Geom = nullptr;
    int32_t GeomDebugIndex = -1; // the simple object showing the geometry's bounds
    dxTriMeshData* TriMeshData = nullptr;
    std::vector<float> TriVertices;   // x, y, z and an unread fourth per vertex; ODE reads them in place
    std::vector<uint32_t> TriIndices; // three per triangle
    int32_t TriVertexCount = 0, TriIndexCount = 0;
    float Mass = 1.0f;
    float RollingResistance = 1.0f; // of sphere geometries
    float LinearDrag = 0, AngularDrag = 0;
    D3DXVECTOR3 Force{0, 0, 0}, Torque{0, 0, 0}; // handed to the body at the next Update
    std::vector<TJointEntry> Joints;

    // ---- identity and companions
    TObjectInfo Info;
    TObjectInfoArray Attached;

private:
    using TVolumeBuild = std::function<void(TD3DShadowVolume& Volume, const D3DXVECTOR3& Light)>;
    // The light-dependent part of BuildShadowVolume: Build runs with the light in object
    // coordinates when the shadow light is on and reaches the object (and Geometry).
    bool CastFromShadowLight(bool Geometry, const TVolumeBuild& Build);
    // Whether the attached entry's slot still holds the object it names.
    bool IsAttachedAlive(const TObjectInfo& Entry);
    void MatrixChanged();
    void UpdateMotion();
    void UpdatePhysics();
    // Whether a geometry debug box is shown now.
    bool GeomBoxVisible() const { return Geom && GeomDebugIndex >= 0; }

    std::string DebugText; // what the statistics text shows
};

// The grey material every render object starts with.
D3DMATERIAL9 DefaultObjectMaterial();

} // namespace engine
