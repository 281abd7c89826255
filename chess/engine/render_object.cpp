/*
 * Keeps a scene object's transform, bounds, maps and effects in step and draws it. Placement
 * setters go through MatrixChanged, which rebuilds the world matrix, its inverse and the bounds at
 * once or leaves that to the next Draw; new bounds refit the debug shapes on show, and a new
 * position moves the attached objects. For effects, PrepareEffectParams fills the shared
 * EffectParams first, and FitEffectLights or DrawInLightRegions then narrow its lights. Attached
 * objects and debug shapes live in the engine's lists and are held here by index, so the
 * destructor removes them through the engine.
 */
#include "render_object.h"

#include "d3d/d3dx_mesh.h"
#include "debug_shapes.h"
#include "effect_params.h"
#include "engine.h"
#include "global_math.h"
#include "light_reach.h"
#include "light_regions.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {
// Compares bit patterns, not values: a NaN equals itself, so a broken box is not refitted on each
// update, while 0 and -0 count as different. The types must have no padding bytes.
bool SameBytes(const auto& A, const auto& B) {
    return std::memcmp(&A, &B, sizeof(A)) == 0;
}

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    d3d::D3DXMatrixIdentity(&m);
    return m;
}

bool IsLoadedTexture(int32_t Index) {
    const TTexture* texture = Engine ? Engine->Textures[Index] : nullptr;
    return texture && texture->Texture;
}

bool IsLoadedCubeMap(int32_t Index) {
    const TCubicEnv* cube = Engine ? Engine->CubeMaps[Index] : nullptr;
    return cube && cube->CubeTexture;
}

bool IsLightingEffect(uint8_t EffectType) {
    return EffectType >= 2 && EffectType <= 4;
}

constexpr D3DCOLOR kDebugShapeColour = 0xFFFFFF00;

TSimpleObj* DebugShape(int32_t Index) {
    return Engine && Index >= 0 ? Engine->SimpleObjects[Index] : nullptr;
}
} // namespace

// Prepares a freshly created helper shape so that it stays out of picking, shadows and lighting.
// It returns -1 when the engine has no object at Index, so the caller's index stays negative and a
// later show tries again.
int32_t MadeDebugShape(int32_t Index) {
    TSimpleObj* shape = DebugShape(Index);
    if (!shape)
        return -1;
    shape->Pickable = false;
    shape->CastShadow = false;
    shape->SetLighting(false);
    return Index;
}

void FitDebugBox(int32_t Index, const TBoundBox& Box) {
    TSimpleObj* cube = DebugShape(Index);
    if (!cube)
        return;
    // The fitting is done by a function registered in SceneFactories; when none is registered the
    // shape keeps its size and the lack is logged.
    if (const auto& fit = SceneFactories().FitSimpleObjToBox)
        fit(cube, Box.Min, Box.Max);
    else
        LogMissingSceneClass("FitSimpleObjToBox");
}

void FitDebugSphere(int32_t Index, const TBoundSphere& Sphere) {
    TSimpleObj* sphere = DebugShape(Index);
    if (!sphere)
        return;
    // The last argument is the diameter: a bounding radius of 3 gives a shape of size 6.
    if (const auto& place = SceneFactories().PlaceSimpleObj)
        place(sphere, Sphere, 2 * Sphere.Radius);
    else
        LogMissingSceneClass("PlaceSimpleObj");
}

D3DMATERIAL9 DefaultObjectMaterial() {
    D3DMATERIAL9 m{};
    m.Diffuse = {0.6f, 0.6f, 0.6f, 1};
    m.Ambient = {0.6f, 0.6f, 0.6f, 1};
    m.Specular = {1, 1, 1, 1};
    m.Emissive = {0, 0, 0, 1};
    m.Power = 50;
    return m;
}

// BaseMaterial is copied from Material, so Material has to be declared before it in the class:
// members are initialised in declaration order, not in the order of this list.
TRenderobject::TRenderobject(int32_t Index, uint8_t Kind)
    : WorldMatrix(Identity()), RotationMatrix(Identity()), Material(DefaultObjectMaterial()),
      BaseMaterial(Material) {
    d3d::D3DXMatrixInverse(&InvWorldMatrix, nullptr, &WorldMatrix);
    Info.Kind = Kind;
    Info.Index = Index;
    // The id is built from kind and slot, so a later object in the same slot gets the same id; the
    // serial is what tells the two apart (IsAttachedAlive).
    Info.Id = ObjectId(Kind, Index);
    Info.Serial = Engine ? Engine->NextSerial() : 0;
}

TRenderobject::~TRenderobject() {
    Effects.clear();
    FreeShadowVolumes();
    // Hiding the helpers removes their objects from the engine's lists; otherwise they would stay
    // in the scene after their owner is gone.
    ShowBoundingBox(false);
    ShowBoundingSphere(false);
    ShowDebugInfo(false);
    DestroyBody();
    DetachAll();
}

// ---- matrices and bounds

void TRenderobject::UpdateMatrix() {
    // The translation row still holds the position of the last update, which shows below whether
    // the object has moved since then.
    const D3DXVECTOR3 oldPosition(WorldMatrix._41, WorldMatrix._42, WorldMatrix._43);
    D3DXMATRIX s, t, sr;
    d3d::D3DXMatrixScaling(&s, Scale.x, Scale.y, Scale.z);
    d3d::D3DXMatrixTranslation(&t, Position.x, Position.y, Position.z);
    // With row vectors the leftmost matrix acts first: scale, then rotate, then translate. Another
    // order would scale along the world axes or swing the position around the origin.
    d3d::D3DXMatrixMultiply(&sr, &s, &RotationMatrix);
    d3d::D3DXMatrixMultiply(&WorldMatrix, &sr, &t);
    d3d::D3DXMatrixInverse(&InvWorldMatrix, nullptr, &WorldMatrix);
    UpdateBounds();
    // Attached objects take over only the position, so a change of rotation or scale alone does
    // not touch them. This runs after the matrix has been rebuilt.
    if (!Attached.empty() && !SameBytes(Position, oldPosition))
        UpdateAttached();
    MatrixDirty = false;
}

// Transforms the eight corners of the local box and encloses them in a new axis-aligned box. The
// result can be larger than the object: a unit cube turned 45 degrees about y gets a box about
// 1.41 wide in x and z.
void TRenderobject::UpdateBounds() {
    const TBoundBox oldBox = WorldBox;
    const TBoundSphere oldSphere = BoundSphere;
    const D3DXVECTOR3 &lo = LocalBox.Min, &hi = LocalBox.Max;
    const std::array<D3DXVECTOR3, 8> corners{{{lo.x, lo.y, lo.z},
                                              {lo.x, hi.y, lo.z},
                                              {hi.x, hi.y, lo.z},
                                              {hi.x, lo.y, lo.z},
                                              {lo.x, hi.y, hi.z},
                                              {hi.x, hi.y, hi.z},
                                              {hi.x, lo.y, hi.z},
                                              {lo.x, lo.y, hi.z}}};
    for (size_t i = 0; i < corners.size(); ++i) {
        D3DXVECTOR3 p;
        d3d::D3DXVec3TransformCoord(&p, &corners[i], &WorldMatrix);
        // The first corner starts the box afresh; without this the old bounds would be merged in
        // and the box could never shrink.
        if (i == 0) {
            WorldBox = {p, p};
            continue;
        }
        WorldBox.Min = {std::min(WorldBox.Min.x, p.x), std::min(WorldBox.Min.y, p.y),
                        std::min(WorldBox.Min.z, p.z)};
        WorldBox.Max = {std::max(WorldBox.Max.x, p.x), std::max(WorldBox.Max.y, p.y),
                        std::max(WorldBox.Max.z, p.z)};
    }
    BoundSphere = BoxToSphere(WorldBox);
    // The debug cube is refitted only when the box really changed, and only while it is on show;
    // ShowBoundingBox fits a newly made one itself.
    if (BoxShown && !SameBytes(WorldBox, oldBox))
        FitDebugBox(BoxDebugIndex, WorldBox);
    if (SphereShown && !SameBytes(BoundSphere, oldSphere))
        FitDebugSphere(SphereDebugIndex, BoundSphere);
}

// With UpdateAtOnce off, several setters in a row cost one rebuild. Until Draw or a direct
// UpdateMatrix, the world matrix, its inverse and the bounds still describe the old placement.
void TRenderobject::MatrixChanged() {
    if (UpdateAtOnce)
        UpdateMatrix();
    else
        MatrixDirty = true;
}

void TRenderobject::TransformPoint(D3DXVECTOR3& P) const {
    const D3DXVECTOR3 in = P;
    d3d::D3DXVec3TransformCoord(&P, &in, &WorldMatrix);
}

// Both end points go through the inverse matrix, so translation, rotation and scale are all
// undone. Direction has unit length in object space, so distances along it are in object units: at
// a uniform scale of 2, a distance of 3 here is 6 in the world.
void TRenderobject::RayToObject(const D3DXVECTOR3& From, const D3DXVECTOR3& To, D3DXVECTOR3& Start,
                                D3DXVECTOR3& Direction) const {
    D3DXVECTOR3 end;
    d3d::D3DXVec3TransformCoord(&Start, &From, &InvWorldMatrix);
    d3d::D3DXVec3TransformCoord(&end, &To, &InvWorldMatrix);
    const D3DXVECTOR3 along = end - Start;
    d3d::D3DXVec3Normalize(&Direction, &along);
}

// Measured along the object's own axes, so unlike the extent of WorldBox it does not change when
// the object turns.
D3DXVECTOR3 TRenderobject::GetSize() const {
    const D3DXVECTOR3 extent = LocalBox.Max - LocalBox.Min;
    return {extent.x * Scale.x, extent.y * Scale.y, extent.z * Scale.z};
}

void TRenderobject::BuildBoxTriangles() {
    const D3DXVECTOR3 &lo = LocalBox.Min, &hi = LocalBox.Max;
    // Each bit picks the high side of one axis: 1 for x, 2 for y, 4 for z. Corner 5 is therefore
    // high x, low y, high z.
    auto corner = [&](int bits) {
        return D3DXVECTOR3((bits & 1) ? hi.x : lo.x, (bits & 2) ? hi.y : lo.y, (bits & 4) ? hi.z : lo.z);
    };
    // Each face as four corners around it, split along one diagonal.
    static constexpr int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                         {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    size_t n = 0;
    for (const auto& face : kFaces)
        for (const int tri : {0, 2}) {
            BoxTriangles[n++] = corner(face[0]);
            BoxTriangles[n++] = corner(face[tri + 1]);
            BoxTriangles[n++] = corner(face[(tri + 2) % 4 == 0 ? 3 : tri + 2]);
        }
}

// ---- placement

void TRenderobject::SetPosition(const D3DXVECTOR3& V) {
    // Setting the same position again does not mark the shadow as outdated, though the matrix is
    // still refreshed.
    if (V != Position)
        ShadowDirty = true;
    Position = V;
    MatrixChanged();
    SyncGeom(true, false, false);
}

void TRenderobject::SetRotation(const D3DXVECTOR3& V) {
    if (V != Rotation)
        ShadowDirty = true;
    Rotation = V;
    d3d::D3DXQUATERNION q;
    // The angles are radians, with y as yaw, x as pitch and z as roll; the function takes them in
    // that order, not as x, y, z.
    d3d::D3DXQuaternionRotationYawPitchRoll(&q, V.y, V.x, V.z);
    D3DXMATRIX m;
    d3d::D3DXMatrixRotationQuaternion(&m, &q);
    SetRotationMatrix(m);
}

void TRenderobject::SetRotationMatrix(const D3DXMATRIX& M) {
    RotationMatrix = M;
    MatrixChanged();
    SyncGeom(false, true, false);
}

void TRenderobject::SetScale(const D3DXVECTOR3& V) {
    Scale = BaseScale = {std::fabs(V.x), std::fabs(V.y), std::fabs(V.z)};
    MatrixChanged();
    SyncGeom(false, false, true);
}

// Scales from BaseScale, the last value given to SetScale, so calls do not add up: with a base of
// 3, a factor of 2 gives 6, and the same call again still gives 6.
void TRenderobject::ScaleRelative(const D3DXVECTOR3& V) {
    Scale = {BaseScale.x * std::fabs(V.x), BaseScale.y * std::fabs(V.y), BaseScale.z * std::fabs(V.z)};
    MatrixChanged();
}

void TRenderobject::FitToSize(float Size) {
    const D3DXVECTOR3 extent = WorldBox.Max - WorldBox.Min;
    // The smallest quotient belongs to the longest side: extents 2, 4 and 8 with Size 4 give 2, 1
    // and 0.5, so 0.5 is used. Sides of zero length are skipped, and a box without any extent
    // leaves the factor infinite and the scale untouched.
    float factor = std::numeric_limits<float>::infinity();
    for (const float e : {extent.y, extent.z, extent.x})
        if (e != 0)
            factor = std::min(factor, Size / e);
    if (std::isfinite(factor))
        ScaleRelativeUniform(factor);
}

// ---- material and maps

void TRenderobject::SetMaterial(const D3DMATERIAL9& M) {
    Material = BaseMaterial = M;
}

void TRenderobject::SetTexture(int32_t Index) {
    // An index without a loaded texture is stored as -1, so the object drops its former texture
    // instead of keeping it.
    TextureIndex = IsLoadedTexture(Index) ? Index : -1;
}

bool TRenderobject::SetNormalMap(int32_t Index) {
    NormalMapIndex = IsLoadedTexture(Index) ? Index : -1;
    HasNormalMap = NormalMapIndex >= 0;
    return HasNormalMap;
}

bool TRenderobject::SetHeightMap(int32_t Index) {
    HeightMapIndex = IsLoadedTexture(Index) ? Index : -1;
    HasHeightMap = HeightMapIndex >= 0;
    return HasHeightMap;
}

void TRenderobject::SetEnvMap(int32_t Index) {
    EnvMapIndex = IsLoadedCubeMap(Index) ? Index : -1;
}

void TRenderobject::SetTextureByName(const std::string& Name) {
    SetTexture(Engine ? Engine->GetTexture(Name, false, -1) : -1);
}
void TRenderobject::SetNormalMapByName(const std::string& Name) {
    SetNormalMap(Engine ? Engine->GetTexture(Name, false, -1) : -1);
}
void TRenderobject::SetHeightMapByName(const std::string& Name) {
    SetHeightMap(Engine ? Engine->GetTexture(Name, false, -1) : -1);
}
void TRenderobject::SetEnvMapByName(const std::string& Name) {
    SetEnvMap(Engine ? Engine->GetCubicEnv(Name, false) : -1);
}

// ---- effects

bool TRenderobject::AddEffect(uint8_t EffectType, const std::string& Name) {
    if (!Engine)
        return false;
    bool found = false;
    // Looks for an effect of the same type and name already on this object, so that adding it
    // twice does not put it into the list twice.
    for (const int32_t index : Effects) {
        const TEffectFile* file = Engine->EffectFiles[index];
        if (file && file->GetEffectType() == EffectType && file->GetName() == Name) {
            found = true;
            break;
        }
    }
    if (!found) {
        const int32_t index = Engine->LoadEffect(EffectType, Name, false);
        if (index < 0)
            return false;
        Effects.push_back(index);
    }
    if (EffectType == 3 || EffectType == 4)
        HasNormalMap = true;
    return true;
}

void TRenderobject::ClearEffects() {
    // The types have to be read before the list is emptied. If a lighting effect was among them,
    // Lighting is turned on, and the next Draw enables the device's lighting to match.
    for (const int32_t index : Effects) {
        const TEffectFile* file = Engine ? Engine->EffectFiles[index] : nullptr;
        if (file && IsLightingEffect(file->GetEffectType()))
            Lighting = true;
    }
    HasNormalMap = false;
    Effects.clear();
}

// Starts from fresh parameters, so nothing of the object drawn before carries over. Only the first
// effect of the list is used. It must run before FitEffectLights and DrawInLightRegions, which
// work on what it leaves here.
void TRenderobject::PrepareEffectParams() const {
    const uint8_t flags = Engine ? Engine->RenderFlags : 0;
    TEffectParams& p = EffectParams;
    p = TEffectParams{};
    const TEffectFile* file = (Engine && !Effects.empty()) ? Engine->EffectFiles[Effects.front()] : nullptr;
    if (!Effects.empty()) {
        p.EffectIndex = Effects.front();
        p.EffectName = file ? file->GetName() : std::string();
    }
    p.World = WorldMatrix;
    p.Material = Material;
    p.TextureIndex = TextureIndex;
    // Flag 16 drops the normal and height maps and flag 8 the environment map for this draw only;
    // the object's own indices stay set.
    p.NormalMapIndex = (flags & 16) ? -1 : NormalMapIndex;
    p.HeightMapIndex = (flags & 16) ? -1 : HeightMapIndex;
    p.EnvMapIndex = (flags & 8) ? -1 : EnvMapIndex;
    // This points at the object's own array and copies nothing, so the object must outlive the use
    // of the parameters; UseLightSet later redirects the pointer to FittedLights.
    p.LightIndices = &Lights;
    p.ProjectorIndex = ProjectorIndex;
    p.Pairs[0] = {ParallaxScale, ParallaxBias};
}

// Bit k stands for slot k of Lights, not for the light's number: with slots {7, 3} and only light
// 3 out of reach, the result is 2. Empty slots and disabled lights leave their bit at 0.
uint8_t TRenderobject::LightsOutOfReach(const TBoundBox& Box) const {
    if (!Engine)
        return 0;
    uint8_t out = 0;
    for (size_t k = 0; k < Lights.size(); ++k) {
        const int32_t index = Lights[k];
        if (index < 0 || size_t(index) >= Engine->EffectLights.size())
            continue;
        const TEffectLight& light = Engine->EffectLights[size_t(index)];
        if (light.Enabled && !LightReachesBox(light, Box))
            out |= uint8_t(1u << k);
    }
    return out;
}

namespace {

// Draws with the fitted set where the effect has its technique; false (nothing changed)
// where it does not.
bool UseLightSet(TLightSet& Set) {
    TEffectParams& p = EffectParams;
    const TEffectFile* file = Engine && p.EffectIndex >= 0 ? Engine->EffectFiles[p.EffectIndex] : nullptr;
    if (!file || !file->Effect || !file->Effect->GetTechniqueByName(Set.Technique.c_str()))
        return false;
    // Changes start only after the technique has been found, so a failed call leaves the
    // parameters whole. The name is moved out of Set, which must not be used for it again.
    p.EffectName = std::move(Set.Technique);
    p.FittedLights = Set.Slots;
    p.LightIndices = &p.FittedLights;
    return true;
}

// The parts of Box's rectangle on the device's screen that the lights of the first Terms
// Slots reach differently (SplitByLights).
std::vector<TLightRegion> LightRegionsOnScreen(IDirect3DDevice9& Device,
                                               const std::vector<TEffectLight>& Lights,
                                               const std::array<int32_t, 5>& Slots, int Terms,
                                               const TBoundBox& Box) {
    using namespace d3d;
    D3DXMATRIX view, projection, viewProjection;
    D3DVIEWPORT9 viewport;
    Device.GetTransform(D3DTS_VIEW, &view);
    Device.GetTransform(D3DTS_PROJECTION, &projection);
    Device.GetViewport(&viewport);
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    const TScreenRect screen = ViewportRect(viewport);
    std::vector<TScreenRect> reach(static_cast<size_t>(Terms));
    for (size_t k = 0; k < reach.size(); ++k) {
        TBoundBox part;
        const int32_t index = Slots[k];
        // Only the part of the box that the light reaches is projected; a slot without a valid
        // light, or with one that misses the box, keeps its default rectangle.
        if (index >= 0 && size_t(index) < Lights.size() && LightReachInBox(Lights[size_t(index)], Box, part))
            reach[k] = ScreenRectOfBox(part, viewProjection, screen);
    }
    return SplitByLights(ScreenRectOfBox(Box, viewProjection, screen), reach);
}

} // namespace

void TRenderobject::FitEffectLights() const {
    TLightSet fitted;
    if (Engine && FitLightSet(EffectParams.EffectName, Lights, Engine->EffectLights, WorldBox, fitted))
        UseLightSet(fitted);
}

// Draws the object once per screen part, each cut out by the scissor rectangle and lit only by the
// lights that reach it. The returned sum counts every pass: if Draw gives 500, three parts give
// 1500.
int32_t TRenderobject::DrawInLightRegions(uint32_t Faces, const std::function<int32_t()>& Draw) const {
    using namespace d3d;
    TEffectParams& p = EffectParams;
    IDirect3DDevice9* device = Engine ? Engine->Device : nullptr;
    const int terms = p.LightIndices ? LightTermCount(p.EffectName) : -1;
    if (!device || terms <= 0)
        return Draw();
    // A copy is needed, since LightIndices may already point at FittedLights, which each pass of
    // the loop overwrites.
    const std::array<int32_t, 5> slots = *p.LightIndices;
    const std::vector<TLightRegion> regions =
        LightRegionsOnScreen(*device, Engine->EffectLights, slots, terms, WorldBox);
    // One bit for each light term: 3 terms give 7. A single region with all bits set would gain
    // nothing from splitting.
    const uint8_t all = uint8_t((1u << terms) - 1);
    if (regions.empty() || (regions.size() == 1 && regions[0].Lights == all) ||
        uint64_t(Faces) * (regions.size() - 1) > kExtraRegionFaces)
        return Draw();
    const std::string technique = p.EffectName;
    DWORD scissor = FALSE;
    RECT scissorRect;
    // The caller's scissor state is saved here and put back after the loop, so later draws are not
    // clipped to the last part.
    device->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissor);
    device->GetScissorRect(&scissorRect);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    int32_t drawn = 0;
    for (const TLightRegion& region : regions) {
        // Each part starts from the whole object's lights (the last part's fitting wrote over them).
        p.EffectName = technique;
        p.FittedLights = slots;
        p.LightIndices = &p.FittedLights;
        // When no smaller set fits, or the effect lacks its technique, the part is drawn with the
        // whole object's lights as set just above.
        if (TLightSet set; FitLightSet(technique, slots, region.Lights, set))
            UseLightSet(set);
        const RECT rect{region.Rect.Left, region.Rect.Top, region.Rect.Right, region.Rect.Bottom};
        device->SetScissorRect(&rect);
        drawn += Draw();
    }
    device->SetScissorRect(&scissorRect);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, scissor);
    return drawn;
}

bool TRenderobject::UsesEffect() const {
    return !Effects.empty() && !(Engine && (Engine->RenderFlags & 32));
}

bool TRenderobject::DrawsCoarseCopy() const {
    return CoarseReflection && Engine && (Engine->RenderFlags & RENDER_REFLECTION) != 0;
}

// ---- visibility and drawing

bool TRenderobject::IsVisible() {
    if (!Visible)
        return false;
    if (!Engine)
        return true;
    // With a clip plane set, that plane alone decides and the engine's sphere and box tests are
    // skipped.
    if (Engine->ClipPlane)
        return BoxInFrontOfPlane(WorldBox, *Engine->ClipPlane);
    return Engine->IsSphereVisible(BoundSphere) && Engine->IsBoxVisible(WorldBox);
}

int32_t TRenderobject::Draw() {
    // The counters are cleared before the visibility test, so a hidden object does not report the
    // figures of its last drawn frame.
    PrimitiveCount = 0;
    RenderTime = 0;
    if (!Visible)
        return 0;
    IDirect3DDevice9* device = Engine ? Engine->Device : nullptr;
    const double t0 = Engine ? Engine->Timer.GetTime() : 0;
    if (device) {
        d3d::DWORD lighting = 0;
        device->GetRenderState(d3d::D3DRS_LIGHTING, &lighting);
        if ((lighting != 0) != Lighting)
            device->SetRenderState(d3d::D3DRS_LIGHTING, Lighting ? 1 : 0);
    }
    const bool wire = device && (Wireframe || Engine->WireframeAll);
    if (wire)
        device->SetRenderState(d3d::D3DRS_FILLMODE, d3d::D3DFILL_WIREFRAME);
    // A deferred placement change has to be worked in before Render, which would otherwise draw
    // with the old matrix.
    if (MatrixDirty)
        UpdateMatrix();
    PrimitiveCount = Render();
    RenderTime = Engine ? Engine->Timer.GetTime() - t0 : 0;
    // The time is taken before the debug text is updated, so the label's own cost is not part of
    // the figure it shows.
    if (DebugInfoShown)
        ShowDebugText();
    if (wire)
        device->SetRenderState(d3d::D3DRS_FILLMODE, d3d::D3DFILL_SOLID);
    return PrimitiveCount;
}

// To gives only the direction, so a box beyond it is still hit. Distance runs to the centre of the
// box, not to the entry point: for a box from 0 to 2 on each axis and a ray from (1, 1, -4) along
// z it is 5. A start inside the box gives 0.
bool TRenderobject::RayIntersect(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& Distance) {
    if (!Visible)
        return false;
    D3DXVECTOR3 dir = To - From;
    d3d::D3DXVec3Normalize(&dir, &dir);
    if (PointInBox(From, WorldBox)) {
        Distance = 0;
        return true;
    }
    if (!d3d::D3DXBoxBoundProbe(&WorldBox.Min, &WorldBox.Max, &From, &dir))
        return false;
    const D3DXVECTOR3 toCentre = WorldBox.Min + (WorldBox.Max - WorldBox.Min) * 0.5f - From;
    Distance = d3d::D3DXVec3Length(&toCentre);
    return true;
}

void TRenderobject::GetObjectInfo(TObjectInfo& Out) {
    Info.Position = Position;
    Info.Rotation = Rotation;
    Info.WorldBox = WorldBox;
    Out = Info;
}

// ---- attached objects

int32_t TRenderobject::AttachObject(int32_t Id) {
    int32_t result = -1;
    TObjectInfo info;
    // Images, texts and particle systems are accepted, and never the object itself. The stored
    // info is a snapshot whose serial later shows whether the slot still holds the same object.
    if (Engine && Id != Info.Id && Engine->GetObjectInfo(Id, info) &&
        (info.Kind == KIND_IMAGE || info.Kind == KIND_D3DTEXT || info.Kind == KIND_PARTICLESYSTEM)) {
        Attached.push_back(info);
        result = static_cast<int32_t>(Attached.size()) - 1;
    }
    UpdateAttached();
    return result;
}

bool TRenderobject::IsAttachedAlive(const TObjectInfo& Entry) {
    if (!Engine || !Engine->IsObjectValid(Entry.Id))
        return false;
    TRenderList* list = Engine->GetObjectList(Entry.Kind);
    TRenderobject* object = list ? list->Object(Entry.Index) : nullptr;
    if (!object)
        return false;
    TObjectInfo now;
    object->GetObjectInfo(now);
    return now.Serial == Entry.Serial;
}

void TRenderobject::UpdateAttached() {
    for (size_t i = 0; i < Attached.size();) {
        if (!IsAttachedAlive(Attached[i])) {
            // The next entry slides into place i after the removal, so i is not advanced; doing so
            // would skip that entry.
            DetachAt(static_cast<int32_t>(i));
            continue;
        }
        // No null checks are needed here: IsAttachedAlive has just confirmed the engine, the list
        // and the object.
        Engine->GetObjectList(Attached[i].Kind)->Object(Attached[i].Index)->SetPosition(Position);
        ++i;
    }
}

// Only forgets the entry; the object itself stays in the engine, unlike in DetachAll, which
// removes the objects too.
void TRenderobject::DetachAt(int32_t I) {
    if (I >= 0 && I < static_cast<int32_t>(Attached.size()))
        Attached.erase(Attached.begin() + I);
}

void TRenderobject::DetachAll() {
    // A slot emptied and reused since the attach holds another object: that one stays.
    for (const TObjectInfo& entry : Attached)
        if (IsAttachedAlive(entry))
            Engine->RemoveObject(entry.Kind, entry.Index);
    Attached.clear();
}

// ---- debug display

namespace {
constexpr uint32_t kDebugTextColour = 0x00FFFFFF; // white, 0x00BBGGRR

// Removes the debug object at Index from the engine list of Kind, if there is one.
void RemoveDebugObject(uint8_t Kind, int32_t& Index) {
    if (Index < 0)
        return;
    if (Engine)
        Engine->RemoveObject(Kind, Index);
    // Cleared through the reference, so hiding twice does nothing more and the next show makes a
    // new object.
    Index = -1;
}
} // namespace

void TRenderobject::ShowBoundingBox(bool Show) {
    BoxShown = Show;
    if (!Show) {
        RemoveDebugObject(KIND_SIMPLEOBJECT, BoxDebugIndex);
    } else if (BoxDebugIndex < 0 && Engine) {
        const D3DXVECTOR3 zero(0, 0, 0);
        // The cube is made with zero extent and gets its real size from FitDebugBox right after. A
        // repeated show keeps the existing cube, as the index is then no longer negative.
        BoxDebugIndex = MadeDebugShape(Engine->CreateCube(zero, zero, zero, kDebugShapeColour, false));
        FitDebugBox(BoxDebugIndex, WorldBox);
    }
}

void TRenderobject::ShowBoundingSphere(bool Show) {
    SphereShown = Show;
    if (!Show) {
        RemoveDebugObject(KIND_SIMPLEOBJECT, SphereDebugIndex);
    } else if (SphereDebugIndex < 0 && Engine) {
        SphereDebugIndex =
            MadeDebugShape(Engine->CreateSphere(D3DXVECTOR3(0, 0, 0), kDebugShapeColour, 1, false, 20, 20));
        FitDebugSphere(SphereDebugIndex, BoundSphere);
    }
}

// The text starts with a placeholder; ShowDebugText replaces it at the end of the next Draw of a
// visible object.
void TRenderobject::ShowDebugInfo(bool Show) {
    DebugInfoShown = Show;
    if (!Show)
        RemoveDebugObject(KIND_D3DTEXT, DebugTextIndex);
    else if (DebugTextIndex < 0 && Engine)
        DebugTextIndex = Engine->CreateD3DText("Arial", "Test", 18, kDebugTextColour, Position,
                                               D3DXVECTOR3(0, 0, 0), 0, 0, 0, 0, 0, 0);
}

void TRenderobject::ShowDebugText() {
    TD3DText* text = (DebugInfoShown && Engine) ? Engine->D3DTexts[DebugTextIndex] : nullptr;
    if (!text)
        return;
    const double tenths = std::nearbyint(RenderTime * 1000000.0 * 10 + 0.5);
    const long micros = std::lrint(tenths / 10);
    // The label has two lines, the primitive count and the render time in microseconds, separated
    // by a carriage return.
    const std::string line = std::to_string(PrimitiveCount) + '\r' + std::to_string(micros);
    if (line == DebugText)
        return;
    DebugText = line;
    text->SetText(line);
    const D3DXVECTOR3 centre = WorldBox.Min + (WorldBox.Max - WorldBox.Min) * 0.5f;
    // Placed at the top of the box above its centre: a box from (0, 0, 0) to (2, 4, 6) puts it at
    // (1, 4, 3).
    text->SetPosition(D3DXVECTOR3(centre.x, WorldBox.Max.y, centre.z));
}

} // namespace engine
