// The render object's stencil shadow: one volume for the light in Lights[0].
#include "render_object.h"

#include "engine.h"
#include "global_math.h"

#include <algorithm>
#include <optional>

namespace engine {

namespace {

constexpr int32_t kDirectionalLight = 3;
// How far back along its direction a directional light casts from.
constexpr float kDirectionalDistance = 10000.0f;

// What the shadow needs of a light, from either of the engine's lists.
struct TShadowLight {
    D3DXVECTOR3 Position, Direction;
    int32_t LightType;
    bool Enabled;
    float Range;
};

// The effect light of that index, else the light object; false when neither has it.
bool FindShadowLight(const TEngine& E, int32_t Index, TShadowLight& Light) {
    if (Index < int32_t(E.EffectLights.size())) {
        const TEffectLight& l = E.EffectLights[size_t(Index)];
        Light = {l.Position, l.Direction, l.LightType, l.Enabled, l.Radius};
        return true;
    }
    if (const TD3DLight* l = E.LightObjects[Index]) {
        Light = {l->Position, l->Direction, int32_t(l->Light.Type), l->Enabled, l->Light.Range};
        return true;
    }
    return false;
}

// What a caster stands on may reach this much of the caster's height above its base.
constexpr float kSupportReach = 0.25f;
// The volume ends this much of the caster's height below what it stands on.
constexpr float kSupportMargin = 0.02f;

// A caster that casts from its base does so from this much of its height above what it
// stands on (or its bottom, when that is higher): the volume's cap there lies in front of
// that top and of what lies just over it (the board's mirror).
constexpr float kBaseLift = 0.05f;

// A support at most this high for its narrower width is flat: its top covers its whole box.
constexpr float kFlatSupport = 0.05f;

// Whether Box is flat: its top covers the whole box.
bool IsFlat(const TBoundBox& Box) {
    return Box.Max.y - Box.Min.y <= kFlatSupport * std::min(Box.Max.x - Box.Min.x, Box.Max.z - Box.Min.z);
}

// Whether (X, Z) lies within Box's extent in x and z.
bool WithinFootprint(const TBoundBox& Box, float X, float Z) {
    return X >= Box.Min.x && X <= Box.Max.x && Z >= Box.Min.z && Z <= Box.Max.z;
}

// Where a caster's volume ends, and the flat support whose top may hide that end.
struct TShadowEnd {
    float Floor;
    const TRenderobject* Cover;
    // The top of the flat object or terrain the caster stands on, or of the ground under its
    // shadow, when the volume ends under it.
    std::optional<float> Stand;
};

// How often the ground under a shadow is looked for again lower down before giving up.
constexpr int kGroundSteps = 4;

// Visit (returning true to go on) with every object a shadow can fall on: terrains, meshes,
// MD2 models and simple objects.
template <typename TVisit> void ForEachSurface(const TEngine& E, const TVisit& Visit) {
    E.Terrains.ForEachUsed(Visit);
    E.XObjects.ForEachUsed(Visit);
    E.MD2Objects.ForEachUsed(Visit);
    E.SimpleObjects.ForEachUsed(Visit);
}

// The rectangle (x and z) that holds the caster's shadow at height Level below it, with the
// caster's own footprint, from a light above the caster.
TBoundBox ShadowRectAt(const TBoundBox& Caster, const D3DXVECTOR3& Light, float Level) {
    D3DXVECTOR3 min = Caster.Min, max = Caster.Max;
    for (int corner = 0; corner < 8; ++corner) {
        const D3DXVECTOR3 c = BoxCorner(Caster, corner);
        ExtendBox(min, max, Light + (c - Light) * ((Light.y - Level) / (Light.y - c.y)));
    }
    return {min, max};
}

// The level the caster's shadow can fall down to from the top of its support (a visible
// object), from a light above the caster: where the shadow runs past the edge of what it
// falls on, the objects under the shadow's rectangle there give the next level, until the
// shadow stays within what it falls on. First the highest top of those that hold what it
// fell on within their extent, no more than the caster's height below it (a board's frame,
// then its stand: the volume of a shadow that runs just past the board ends under the
// stand's top, not on the floor far below, where it would fill the screen for nothing); past
// the last of these the lowest top, since a surface beside them (a seat under a back) or far
// below them (a round rug) need not cover its box. The support's top for a light not above
// the caster; nothing when nothing under the shadow catches it (the floor below everything
// does).
std::optional<float> LowestCatcher(const TEngine& E, const TRenderobject& Caster,
                                   const TRenderobject& Support, const D3DXVECTOR3& Light) {
    const TBoundBox& own = Caster.WorldBox;
    float level = std::min(Support.WorldBox.Max.y, own.Min.y);
    if (!(Light.y > own.Max.y))
        return level;
    const auto within = [](const TBoundBox& Inner, const TBoundBox& Outer) {
        return Inner.Min.x >= Outer.Min.x && Inner.Max.x <= Outer.Max.x && Inner.Min.z >= Outer.Min.z &&
               Inner.Max.z <= Outer.Max.z;
    };
    const TRenderobject* catcher = &Support;
    bool stacked = true; // every catcher so far holds the one before
    for (int step = 0; step < kGroundSteps; ++step) {
        const TBoundBox shadow = ShadowRectAt(own, Light, level);
        if (within(shadow, catcher->WorldBox))
            return level;
        const TRenderobject *holder = nullptr, *lowest = nullptr;
        const auto consider = [&](const TRenderobject& Object) {
            const TBoundBox& box = Object.WorldBox;
            if (&Object == &Caster || !Object.Visible || !(box.Max.y < level) || box.Min.x > shadow.Max.x ||
                box.Max.x < shadow.Min.x || box.Min.z > shadow.Max.z || box.Max.z < shadow.Min.z)
                return true;
            if (stacked && within(catcher->WorldBox, box) && level - box.Max.y <= own.Max.y - own.Min.y &&
                (!holder || box.Max.y > holder->WorldBox.Max.y))
                holder = &Object;
            if (!lowest || box.Max.y < lowest->WorldBox.Max.y)
                lowest = &Object;
            return true;
        };
        ForEachSurface(E, consider);
        stacked = holder != nullptr;
        catcher = holder ? holder : lowest;
        if (!catcher)
            return std::nullopt;
        level = catcher->WorldBox.Max.y;
    }
    return std::nullopt;
}

// The lowest ground of Terrain that the caster's shadow can fall on, from a light above the
// caster, starting from Footprint, the lowest ground under the caster's own footprint: the
// rays from the light through the corners of the caster's box come down to a level at points
// whose rectangle, with the caster's own footprint, holds the shadow there; the ground under
// that rectangle is the next level, until it lies no lower. Highest := the highest ground
// under that last rectangle. False when the light is not above the caster or the shadow
// leaves the terrain.
bool GroundUnderShadow(const TD3DTerrain& Terrain, const TBoundBox& Caster, const D3DXVECTOR3& Light,
                       float Footprint, float& Ground, float& Highest) {
    float level = Footprint;
    if (!(Light.y > Caster.Max.y))
        return false;
    for (int step = 0; step < kGroundSteps; ++step) {
        const TBoundBox shadow = ShadowRectAt(Caster, Light, level);
        const D3DXVECTOR3 &min = shadow.Min, &max = shadow.Max;
        float lower = 0, top = 0;
        if (!Terrain.GroundRange(lower, top, min.x, min.z, max.x, max.z))
            return false;
        if (lower >= level) {
            Ground = level;
            Highest = top;
            return true;
        }
        level = lower;
    }
    return false;
}

// The height at which the caster's volume ends: a little below the top of what it stands on
// (the highest visible object under its middle that does not reach above its base), so that
// the volume spares the screen its run through the objects below, which that support hides.
// A terrain under the caster whose ground does not reach above its base holds the volume
// a little below the lowest ground its shadow can fall on. The engine's floor below
// everything when the caster stands on nothing.
TShadowEnd ShadowEndUnder(const TEngine& E, const TRenderobject& Caster, const D3DXVECTOR3& Light) {
    const TBoundBox& own = Caster.WorldBox;
    const D3DXVECTOR3 middle = (own.Min + own.Max) * 0.5f;
    const float height = own.Max.y - own.Min.y;
    const float reach = own.Min.y + height * kSupportReach;
    const auto under = [&](const TRenderobject& Object) {
        const TBoundBox& box = Object.WorldBox;
        return &Object != &Caster && Object.Visible && middle.x >= box.Min.x && middle.x <= box.Max.x &&
               middle.z >= box.Min.z && middle.z <= box.Max.z;
    };
    const TRenderobject* support = nullptr;
    const auto consider = [&](const TRenderobject& Object) {
        const TBoundBox& box = Object.WorldBox;
        if (under(Object) && box.Max.y <= reach && (!support || box.Max.y > support->WorldBox.Max.y))
            support = &Object;
        return true;
    };
    ForEachSurface(E, consider);
    TShadowEnd end{E.ShadowFloor, nullptr, std::nullopt};
    if (support) {
        const TBoundBox& box = support->WorldBox;
        const bool terrain = support->Info.Kind == KIND_TERRAIN;
        const std::optional<float> lowest = LowestCatcher(E, Caster, *support, Light);
        // A shadow that runs past the support's edge falls on what lies lower, beside it: the
        // support's top no longer hides the volume's end.
        const bool onSupport = lowest && *lowest >= std::min(box.Max.y, own.Min.y);
        end = {std::max(E.ShadowFloor, (lowest ? *lowest : E.ShadowFloor) - height * kSupportMargin),
               onSupport && IsFlat(box) ? support : nullptr,
               !terrain || IsFlat(box) ? std::optional<float>(box.Max.y) : std::nullopt};
    }
    // The lowest of the grounds under the caster: every one of them may show the shadow. The
    // caster stands on that ground where none of it under the shadow reaches above its base.
    bool onGround = false;
    float ground = 0, highest = 0;
    E.Terrains.ForEachUsed([&](const TD3DTerrain& Terrain) {
        float base = 0, shadow = 0, top = 0;
        if (under(Terrain) && Terrain.LowestGround(base, own.Min.x, own.Min.z, own.Max.x, own.Max.z) &&
            base <= reach && GroundUnderShadow(Terrain, own, Light, base, shadow, top) &&
            (!onGround || shadow < ground)) {
            onGround = true;
            ground = shadow;
            highest = top;
        }
        return true;
    });
    const float groundEnd = ground - height * kSupportMargin;
    if (onGround && groundEnd > end.Floor)
        end = {groundEnd, nullptr,
               highest <= own.Min.y + height * kBaseLift ? std::optional<float>(highest) : std::nullopt};
    return end;
}

// Whether the caster's volume can darken nothing the eye sees: a flat caster (a floor slab)
// lit from above its top lays the whole volume below that top. An eye above the top and
// within its x and z extent sees nothing below it there, neither the caster's own sides nor
// what else reaches under the top there; so unless a visible object reaches below the top
// outside that extent, nothing seen lies in the volume.
bool VolumeUnderOwnTop(const TEngine& E, const TRenderobject& Caster, const D3DXVECTOR3& Light) {
    const TBoundBox& own = Caster.WorldBox;
    const D3DXVECTOR3 eye = EyeOfView(E.ViewMatrix);
    if (!IsFlat(own) || !(Light.y > own.Max.y) || !(eye.y > own.Max.y) || !WithinFootprint(own, eye.x, eye.z))
        return false;
    // True for an object that leaves the volume unseen; the walk stops at the first that does not.
    const auto unseen = [&](const TRenderobject& Object) {
        const TBoundBox& box = Object.WorldBox;
        return &Object == &Caster || !Object.Visible || !(box.Min.y < own.Max.y) ||
               (WithinFootprint(own, box.Min.x, box.Min.z) && WithinFootprint(own, box.Max.x, box.Max.z));
    };
    return E.Terrains.ForEachUsed(unseen) && E.XObjects.ForEachUsed(unseen) &&
           E.MD2Objects.ForEachUsed(unseen) && E.SimpleObjects.ForEachUsed(unseen);
}

// The world's plane y = Y in the object coordinates of World, its positive side up.
D3DXPLANE WorldLevel(const D3DXMATRIX& World, float Y) {
    return D3DXPLANE(World._12, World._22, World._32, World._42 - Y);
}

bool BoxHolds(const TBoundBox& Box, const D3DXVECTOR3& P) {
    return P.x >= Box.Min.x && P.x <= Box.Max.x && P.y >= Box.Min.y && P.y <= Box.Max.y && P.z >= Box.Min.z &&
           P.z <= Box.Max.z;
}

// A caster around both its light and the eye (a room's shell) casts its shadow out through
// its walls, where the eye inside cannot see it: its volume would only fill the screen behind them.
bool SurroundsLightAndEye(const TEngine& E, const TBoundBox& Box, const D3DXVECTOR3& Light) {
    return BoxHolds(Box, Light) && BoxHolds(Box, EyeOfView(E.ViewMatrix));
}

} // namespace

bool TRenderobject::BuildShadowVolume(const void* Vertices, const uint16_t* Indices, int32_t VertexStride,
                                      int32_t FaceCount) {
    // A stride shorter than a position cannot hold the geometry: nothing casts.
    const bool geometry = VertexStride >= int32_t(sizeof(D3DXVECTOR3)) && FaceCount >= 0;
    return CastFromShadowLight(geometry, [&](TD3DShadowVolume& Volume, const D3DXVECTOR3& Light) {
        Volume.Build(Vertices, Indices, uint32_t(VertexStride), uint32_t(FaceCount), Light, ShadowDirty);
    });
}

bool TRenderobject::BuildShadowVolume(const void* Vertices, int32_t VertexStride, const TShadowEdges& Edges) {
    const bool geometry = VertexStride >= int32_t(sizeof(D3DXVECTOR3));
    return CastFromShadowLight(geometry, [&](TD3DShadowVolume& Volume, const D3DXVECTOR3& Light) {
        Volume.Build(Vertices, uint32_t(VertexStride), Edges, Light, ShadowDirty);
    });
}

bool TRenderobject::CastFromShadowLight(bool Geometry, const TVolumeBuild& Build) {
    if (!Engine || (Engine->EffectLights.empty() && Engine->LightObjects.Count() == 0))
        return false;
    if (ShadowVolumes.size() != 1) {
        FreeShadowVolumes();
        ShadowVolumes.push_back(std::make_unique<TD3DShadowVolume>(Engine->Device));
    }
    bool built = false;
    TShadowLight light;
    if (Geometry && Lights[0] >= 0 && FindShadowLight(*Engine, Lights[0], light) && light.Enabled) {
        const bool directional = light.LightType == kDirectionalLight;
        const bool reaches =
            directional || (BoxIntersectsSphere(WorldBox, MakeSphere(light.Position, light.Range)) &&
                            !SurroundsLightAndEye(*Engine, WorldBox, light.Position));
        if (reaches) {
            built = true;
            D3DXVECTOR3 from = light.Position;
            if (directional) {
                const D3DXVECTOR3 centre = (WorldBox.Min + WorldBox.Max) * 0.5f;
                from = centre - Vec3Normalize(light.Direction) * kDirectionalDistance;
            }
            D3DXVECTOR3 local;
            d3d::D3DXVec3TransformCoord(&local, &from, &InvWorldMatrix);
            TD3DShadowVolume& volume = *ShadowVolumes.front();
            volume.SetWorld(WorldMatrix);
            volume.Floor = D3DXPLANE(0, 0, 0, 0);
            volume.Cover = {{1, 1, 1}, {0, 0, 0}};
            volume.Base = D3DXPLANE(0, 0, 0, 0);
            if (Engine->ShadowFloorSet) {
                const TShadowEnd end = ShadowEndUnder(*Engine, *this, from);
                volume.Floor = WorldLevel(WorldMatrix, end.Floor);
                if (end.Cover)
                    volume.Cover = end.Cover->WorldBox;
                if (ShadowFromBase && end.Stand) {
                    const float lift = (WorldBox.Max.y - WorldBox.Min.y) * kBaseLift;
                    volume.Base = WorldLevel(WorldMatrix, std::max(*end.Stand, WorldBox.Min.y) + lift);
                }
            }
            volume.Eye = EyeOfView(Engine->ViewMatrix);
            Build(volume, local);
            // Kept built while hidden: the eye may move out over the edge.
            volume.Visible = !VolumeUnderOwnTop(*Engine, *this, from);
        }
    }
    if (!built)
        FreeShadowVolumes();
    ShadowDirty = false;
    return true;
}

int32_t TRenderobject::RenderShadowVolume() {
    if (!Visible || !Engine || !Engine->Device || !Engine->ShadowsOn || !CastShadow || !CastsShadow() ||
        ShadowVolumes.empty())
        return 0;
    d3d::IDirect3DDevice9* device = Engine->Device;
    device->SetTransform(d3d::D3DTS_WORLD, &WorldMatrix);
    if (Wireframe)
        device->SetRenderState(d3d::D3DRS_FILLMODE, d3d::D3DFILL_WIREFRAME);
    int32_t drawn = 0;
    for (const auto& volume : ShadowVolumes) {
        drawn += volume->Render();
        if (volume->Visible && volume->Mesh)
            Engine->ShadowArea.Add(volume->Bounds, volume->World);
    }
    if (Wireframe)
        device->SetRenderState(d3d::D3DRS_FILLMODE, d3d::D3DFILL_SOLID);
    return drawn;
}

void TRenderobject::FreeShadowVolumes() {
    ShadowVolumes.clear();
}

bool TRenderobject::BuildShadowVolumeFromMesh(d3d::ID3DXMesh* Mesh) {
    if ((Mesh->GetOptions() & d3d::D3DXMESH_32BIT) != 0)
        return false;
    void* vertices = nullptr;
    void* indices = nullptr;
    if (d3d::FAILED(Mesh->LockVertexBuffer(d3d::D3DLOCK_READONLY, &vertices)))
        return false;
    bool built = false;
    if (d3d::SUCCEEDED(Mesh->LockIndexBuffer(d3d::D3DLOCK_READONLY, &indices))) {
        built = BuildShadowVolume(vertices, static_cast<const uint16_t*>(indices),
                                  int32_t(Mesh->GetNumBytesPerVertex()), int32_t(Mesh->GetNumFaces()));
        Mesh->UnlockIndexBuffer();
    }
    Mesh->UnlockVertexBuffer();
    return built;
}

bool TRenderobject::BuildShadowVolumeFromMesh(d3d::ID3DXMesh* Mesh, const TShadowEdges& Edges) {
    void* vertices = nullptr;
    if (Mesh->GetNumVertices() < Edges.VertexLimit() ||
        d3d::FAILED(Mesh->LockVertexBuffer(d3d::D3DLOCK_READONLY, &vertices)))
        return false;
    const bool built = BuildShadowVolume(vertices, int32_t(Mesh->GetNumBytesPerVertex()), Edges);
    Mesh->UnlockVertexBuffer();
    return built;
}

} // namespace engine
