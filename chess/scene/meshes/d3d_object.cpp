/*
 * Places a model from the engine's XFiles list in the scene: its bounds, picking, shadow, drawing
 * and ODE geom all come from that file. The object keeps the file's index, looks the file up
 * through GetXFile on each use and counts its use with IncUse and DecUse. A file of Kind 1 is
 * measured and picked frame by frame, others as one mesh. A skinned file takes over the world
 * matrix, and the object's own matrices become identity. Render tries the effect path first and
 * falls back to drawing without effect parameters when that yields nothing.
 */
#include "d3d_object.h"

#include "engine/engine.h"
#include "engine/global_math.h"
#include "engine/physics_rotation.h"

#include <ode/ode.h>

namespace scene {

using namespace d3d;

namespace {

engine::TEngine* TheEngine() {
    return engine::Engine;
}

// The box of a mesh's vertices.
bool MeshBox(ID3DXMesh* Mesh, D3DXVECTOR3& Min, D3DXVECTOR3& Max) {
    void* vertices = nullptr;
    if (!Mesh || FAILED(Mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices)))
        return false;
    // The box function reads three floats at the start of each vertex and steps by the vertex
    // size, so the position has to come first in the vertex layout.
    const bool ok =
        SUCCEEDED(D3DXComputeBoundingBox(static_cast<const D3DXVECTOR3*>(vertices), Mesh->GetNumVertices(),
                                         Mesh->GetNumBytesPerVertex(), &Min, &Max));
    Mesh->UnlockVertexBuffer();
    return ok;
}

} // namespace

TD3DObject::TD3DObject(int32_t XFileIndex, const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation,
                       uint8_t Group, int32_t ListIndex)
    : engine::TD3DObject(ListIndex, engine::KIND_XOBJECT) {
    Info.Group = Group;
    this->Position = Position;
    this->Rotation = Rotation;
    D3DXQUATERNION q;
    // The function takes yaw, pitch and roll, which are the turns about y, x and z; hence the
    // order y, x, z of the arguments.
    D3DXQuaternionRotationYawPitchRoll(&q, Rotation.y, Rotation.x, Rotation.z);
    D3DXMATRIX rotation;
    D3DXMatrixRotationQuaternion(&rotation, &q);
    SetRotationMatrix(rotation);
    OnResetDevice();
    // The parameter hides the member of the same name, which SetXFile sets once the file has
    // proved to be loaded. A refused file leaves the object without a model.
    if (XFileIndex >= 0)
        SetXFile(XFileIndex);
}

TD3DObject::~TD3DObject() {
    // Pairs with the IncUse in SetXFile.
    if (TXFile* file = GetXFile())
        file->DecUse();
    FrameHits.clear();
    OnLostDevice();
}

TXFile* TD3DObject::GetXFile() const {
    if (!TheEngine() || XFileIndex < 0)
        return nullptr;
    // The cast gives nullptr for an empty slot as well as for an entry of another class, so
    // callers need a single null test.
    return dynamic_cast<TXFile*>(TheEngine()->XFiles[XFileIndex]);
}

void TD3DObject::SetXFile(int32_t Index) {
    if (!TheEngine())
        return;
    auto* file = dynamic_cast<TXFile*>(TheEngine()->XFiles[Index]);
    // A missing or unloaded file is refused before anything changes, so the object keeps the model
    // it had.
    if (!file || !file->Loaded)
        return;
    // GetXFile looks up by XFileIndex, so the previous file has to be released before the index
    // changes.
    if (TXFile* previous = GetXFile())
        previous->DecUse();
    file->IncUse();
    XFileIndex = Index;
    XFileName = file->GetName();
    Info.Name = XFileName;
    UpdateBoundsFromXFile();
    UpdateMatrix();
    FollowMapsWithTangents();
    ShadowDirty = true;
}

// Either map calls for tangents. The mode belongs to the file, so objects that show the same file
// share it.
void TD3DObject::FollowMapsWithTangents() {
    if (TXFile* file = GetXFile())
        file->SetTangentMode(HasNormalMap || HasHeightMap);
}

void TD3DObject::ApplyScale(const D3DXVECTOR3& S, bool Bake) {
    TXFile* file = GetXFile();
    // Without Bake the scale stays with this object. With it the file itself is scaled, which
    // other objects showing that file see too.
    if (!Bake || !file) {
        SetScale(S);
        return;
    }
    file->SetScale(S);
    UpdateBoundsFromXFile();
    ShadowDirty = true;
    if (Geom)
        SyncGeom(false, false, true);
}

void TD3DObject::ApplyUniformScale(bool Bake, float S) {
    TXFile* file = GetXFile();
    if (!Bake || !file) {
        ScaleRelativeUniform(S);
        return;
    }
    file->SetUniformScale(S);
    UpdateBoundsFromXFile();
    ShadowDirty = true;
}

// Returns a scale and not a box: the file's CurrentScale when asked for and a file is there,
// otherwise the object's own scale.
D3DXVECTOR3 TD3DObject::GetBoundingBox(bool FromXFile) const {
    TXFile* file = GetXFile();
    return FromXFile && file ? file->CurrentScale : GetScale();
}

void TD3DObject::SetExtraTexture(int32_t Index, const std::string& Name) {
    if (!TheEngine())
        return;
    // A name takes precedence over the index passed in.
    if (!Name.empty())
        Index = TheEngine()->GetTexture(Name, false, 0);
    const engine::TTexture* texture = TheEngine()->Textures[Index];
    DetailTexture = texture && texture->Texture ? Index : -1;
}

void TD3DObject::SetHighlight(bool On) {
    Highlighted = On;
    // Restoring first makes switching off complete at this point, and switching on twice does not
    // pile up. The lit copy below leaves Material itself unchanged.
    RestoreMaterial();
    if (!On)
        return;
    D3DMATERIAL9 lit = Material;
    lit.Emissive = {1, 0, 0, 0.5f};
    if (TextureIndex >= 0 || EnvMapIndex >= 0)
        lit.Diffuse = lit.Ambient = {1, 0, 0, 0.2f};
    SetCurrentMaterial(lit);
}

TD3DFrame* TD3DObject::FindFrame(const std::string& Name) {
    TXFile* file = GetXFile();
    return file ? file->GetRootFrame()->FindFrame(Name) : nullptr;
}

void TD3DObject::SetTrackDesc(int32_t Track, const D3DXTRACK_DESC& Desc) {
    if (TXFile* file = GetXFile())
        file->SetTrackDesc(Track, Desc);
}

void TD3DObject::SetTrackAnimationSet(int32_t Track, int32_t SetIndex) {
    if (TXFile* file = GetXFile())
        file->SetTrackAnimationSet(Track, SetIndex);
}

void TD3DObject::UpdateMatrix() {
    engine::TD3DObject::UpdateMatrix();
    TXFile* file = GetXFile();
    if (!file || !file->GetSkinnedMesh())
        return;
    // The file has to receive the matrix before it is overwritten with identity. Left in both
    // places, the placement would be applied twice.
    file->SetWorldMatrix(WorldMatrix);
    D3DXMatrixIdentity(&WorldMatrix);
    D3DXMatrixIdentity(&InvWorldMatrix);
    TakeSkinnedBounds(*file);
}

// Shared by UpdateMatrix and, for the changing pose, Render. It must not call UpdateMatrix, as
// UpdateBoundsFromXFile does, because UpdateMatrix calls it and the two would never end.
void TD3DObject::TakeSkinnedBounds(TXFile& File) {
    LocalBox = File.GetBoundingBox();
    BuildBoxTriangles();
    UpdateBounds();
}

void TD3DObject::UpdateBoundsFromXFile() {
    TXFile* file = GetXFile();
    if (!file)
        return;
    if (file->Kind == 1) {
        bool first = true;
        file->GetRootFrame()->ForEachFrame([&](TD3DFrame& frame) {
            D3DXVECTOR3 min, max;
            if (!frame.Mesh || !MeshBox(frame.Mesh->DrawMesh.Get(), min, max))
                return;
            const D3DXVECTOR3 a = engine::Vec3TransformCoord(min, frame.Matrix),
                              b = engine::Vec3TransformCoord(max, frame.Matrix);
            // The first readable mesh starts the box afresh, so the former LocalBox does not leak
            // in. A mesh from (-1,-1,-1) to (1,1,1) in a frame moved by 5 along x starts it at
            // (4,-1,-1) and extends it to (6,1,1). If no mesh can be read, LocalBox keeps its
            // former value.
            if (first) {
                LocalBox.Min = LocalBox.Max = a;
                first = false;
            } else {
                engine::ExtendBox(LocalBox.Min, LocalBox.Max, a);
            }
            engine::ExtendBox(LocalBox.Min, LocalBox.Max, b);
        });
    } else {
        LocalBox = file->GetBoundingBox();
    }
    BuildBoxTriangles();
    UpdateMatrix();
}

bool TD3DObject::RayHitsBox(const D3DXVECTOR3& Origin, const D3DXVECTOR3& Direction) const {
    // A ray that starts inside counts as a hit without looking at the sides.
    if (engine::PointInBox(Origin, LocalBox))
        return true;
    for (size_t t = 0; t < BoxTriangles.size(); t += 3) {
        float u = 0, v = 0, distance = 0;
        if (D3DXIntersectTri(&BoxTriangles[t], &BoxTriangles[t + 1], &BoxTriangles[t + 2], &Origin,
                             &Direction, &u, &v, &distance))
            return true;
    }
    return false;
}

// Tests each frame's mesh in the frame's own space and returns the shortest distance in the
// object's space, or -1 without a hit. FrameHits is refilled with one entry per frame hit, in
// visiting order and not sorted by distance.
float TD3DObject::NearestFrameHit(TXFile& File, const D3DXVECTOR3& Origin, const D3DXVECTOR3& End) {
    FrameHits.clear();
    float nearest = -1;
    File.GetRootFrame()->ForEachFrame([&](TD3DFrame& frame) {
        if (!frame.Mesh || !frame.Mesh->DrawMesh)
            return;
        D3DXMATRIX inverse;
        // A frame scaled to zero on some axis has no inverse and is skipped.
        if (!D3DXMatrixInverse(&inverse, nullptr, &frame.Matrix))
            return;
        const D3DXVECTOR3 start = engine::Vec3TransformCoord(Origin, inverse),
                          end = engine::Vec3TransformCoord(End, inverse);
        D3DXVECTOR3 direction = end - start;
        D3DXVec3Normalize(&direction, &direction);
        BOOL hit = FALSE;
        float u = 0, v = 0, distance = 0;
        if (FAILED(D3DXIntersect(frame.Mesh->DrawMesh.Get(), &start, &direction, &hit, nullptr, &u, &v,
                                 &distance, nullptr, nullptr)) ||
            !hit)
            return;
        // The frame's distance is in its own units: measure it along the object's ray.
        const D3DXVECTOR3 point = engine::Vec3TransformCoord(start + direction * distance, frame.Matrix);
        // In a frame scaled by 2, a hit 3 units along the frame's ray lies 6 units from Origin;
        // only such lengths can be compared between frames.
        const D3DXVECTOR3 offset = point - Origin;
        const float along = D3DXVec3Length(&offset);
        FrameHits.push_back({along, frame.Name});
        if (nearest < 0 || along < nearest)
            nearest = along;
    });
    return nearest;
}

// Carries the ray into the object's space, tests the box unless told to skip it, then the meshes.
// To gives the direction only: no hit is dropped here for lying beyond it. For a file of Kind 1,
// FrameIndex stays -1 and U and V are left as they were, so the result must be read from the
// return value and FrameHits.
bool TD3DObject::IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V,
                              float& Distance, D3DXVECTOR3& HitPoint, int32_t& FrameIndex,
                              uint8_t SkipBoxTest) {
    FrameIndex = -1;
    TXFile* file = GetXFile();
    if (!Visible || !file)
        return false;
    const D3DXVECTOR3 origin = engine::Vec3TransformCoord(From, InvWorldMatrix),
                      end = engine::Vec3TransformCoord(To, InvWorldMatrix);
    D3DXVECTOR3 direction = end - origin;
    D3DXVec3Normalize(&direction, &direction);
    if (!SkipBoxTest && !RayHitsBox(origin, direction))
        return false;
    Distance = -1;
    if (file->Kind == 1) {
        Distance = NearestFrameHit(*file, origin, end);
    } else {
        int32_t hit = 0;
        FrameIndex = file->IntersectRay(origin, direction, hit, U, V, Distance);
        if (FrameIndex < 0)
            Distance = -1;
    }
    if (Distance <= -1)
        return false;
    HitPoint = engine::Vec3TransformCoord(origin + direction * Distance, WorldMatrix);
    // Distance was in the object's units until here. It is measured again in the world, where a
    // scale of 2 turns 3 into 6.
    const D3DXVECTOR3 offset = HitPoint - From;
    Distance = D3DXVec3Length(&offset);
    return true;
}

// Does more than answer: true means that a shadow volume was built by this call.
bool TD3DObject::CastsShadow() {
    engine::TEngine* engine = TheEngine();
    TXFile* file = GetXFile();
    if (!Visible || !CastShadow || !engine || !engine->ShadowsOn || !file)
        return false;
    // The root mesh casts from its welded, simplified shadow copy, whose edges were found
    // when it was made. A skinned model casts from its posed mesh; a frame file keeps its
    // meshes below the root, and the volume takes 16-bit indices.
    if (const TD3DMesh* root = file->RootFrame->Mesh.get();
        root && root->ShadowMesh && !root->ShadowEdges.Empty())
        return BuildShadowVolumeFromMesh(root->ShadowMesh.Get(), root->ShadowEdges);
    ID3DXMesh* mesh = file->GetMesh();
    return mesh && BuildShadowVolumeFromMesh(mesh);
}

// Returns -1 when nothing could be attempted (no engine, device or file, or not visible),
// otherwise the count the drawing gave.
int32_t TD3DObject::Render() {
    engine::TEngine* engine = TheEngine();
    TXFile* file = GetXFile();
    if (!engine || !engine->Device || !file || !IsVisible())
        return -1;
    IDirect3DDevice9* device = engine->Device;
    const uint8_t flags = engine->RenderFlags;
    if (file->GetSkinnedMesh()) {
        // The pose changes every frame: bounds and shadow follow it.
        if (CastShadow && engine->ShadowsOn)
            ShadowDirty = true;
        TakeSkinnedBounds(*file);
        file->ShowPartBoxes(BoxShown);
    }
    // Bits of RenderFlags switch features off for the whole pass: 8 the environment map, 16 the
    // normal map and, further down, 4 the forced blending. An index of -1 stands for no map.
    const int32_t envMap = (flags & 8) ? -1 : EnvMapIndex;
    const int32_t normalMap = (flags & 16) ? -1 : NormalMapIndex;
    device->SetTransform(D3DTS_WORLD, &WorldMatrix);

    DWORD stencil = 0;
    // An object that casts no shadow is drawn with the stencil off; the former state is put back
    // after drawing.
    const bool saveStencil = engine->ShadowsOn && !CastShadow;
    if (saveStencil) {
        device->GetRenderState(D3DRS_STENCILENABLE, &stencil);
        device->SetRenderState(D3DRS_STENCILENABLE, 0);
    }
    TMeshDrawArgs args;
    args.Material = UseMaterial ? &Material : nullptr;
    args.ForceBlend = Transparency > 0 && !(flags & 4);
    args.TextureOverride = TextureIndex;
    args.Coarse = DrawsCoarseCopy();
    int32_t count = 0;
    if (UsesEffect()) {
        PrepareEffectParams();
        args.Params = &engine::EffectParams;
        // One mesh lies within its box; a frame tree's box is only its frames' corners.
        if (ID3DXMesh* mesh = file->Kind == 0 ? file->GetMesh() : nullptr) {
            FitEffectLights();
            count = DrawInLightRegions(mesh->GetNumFaces(), [&] { return file->Render(args); });
        } else {
            count = file->Render(args);
        }
    }
    // Zero means that there was no effect or that it drew nothing. The same args are used again,
    // so Params has to be cleared before the second attempt.
    if (count == 0) {
        device->SetTransform(D3DTS_WORLD, &WorldMatrix);
        if (Lighting) {
            device->SetRenderState(D3DRS_SPECULARENABLE, 1);
            device->SetRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
        }
        device->SetRenderState(D3DRS_LOCALVIEWER, envMap >= 0);
        if (normalMap >= 0)
            device->SetRenderState(D3DRS_LIGHTING, 0);
        args.Params = nullptr;
        args.EnvMap = envMap;
        args.NormalMap = normalMap;
        args.DetailTexture = DetailTexture;
        count = file->Render(args);
        if (Lighting)
            device->SetRenderState(D3DRS_SPECULARENABLE, 0);
    }
    if (saveStencil)
        device->SetRenderState(D3DRS_STENCILENABLE, stencil);
    return count;
}

void TD3DObject::UpdateGeomPosition() {
    TXFile* file = GetXFile();
    if (!Geom || !file)
        return;
    // An ODE plane has no position or rotation to set, just its equation. The normal (0, 1, 0)
    // with distance Position.y makes it horizontal: a y of 2 gives the plane y = 2.
    if (dGeomGetClass(Geom) == dPlaneClass) {
        dGeomPlaneSetParams(Geom, 0, 1, 0, Position.y);
        return;
    }
    const D3DXMATRIX& root = file->GetRootFrame()->Matrix;
    // The root frame's own offset is added: Position (10, 0, 0) with a root offset of (0, 1, 0)
    // puts the geom at (10, 1, 0).
    dGeomSetPosition(Geom, Position.x + root._41, Position.y + root._42, Position.z + root._43);
}

void TD3DObject::UpdateGeomRotation() {
    TXFile* file = GetXFile();
    if (!Geom || !file || dGeomGetClass(Geom) == dPlaneClass)
        return;
    const D3DXMATRIX combined = engine::MatrixMultiply(file->GetRootFrame()->Matrix, RotationMatrix);
    // ODE's dMatrix3 holds three rows of four numbers, so a D3DXMATRIX has to be converted and
    // cannot be passed as it is.
    dMatrix3 r;
    engine::ToOdeRotation(combined, r);
    dGeomSetRotation(Geom, r);
}

void TD3DObject::CreateTriMeshGeom() {
    TXFile* file = GetXFile();
    if (!file)
        return;
    file->GetRootFrame()->ForEachFrame([&](TD3DFrame& frame) {
        // Frames may carry just a matrix and no mesh; those add nothing to the collision shape.
        if (frame.Mesh && frame.Mesh->DrawMesh)
            BuildTriMeshFromMesh(frame.Mesh->DrawMesh.Get());
    });
}

HRESULT TD3DObject::OnLostDevice() {
    // Callers see two values: any failure code becomes E_FAIL and any success code S_OK.
    return FAILED(engine::TD3DObject::OnLostDevice()) ? E_FAIL : S_OK;
}

HRESULT TD3DObject::OnResetDevice() {
    return FAILED(engine::TD3DObject::OnResetDevice()) ? E_FAIL : S_OK;
}

bool TD3DObject::IsTransparent() {
    TXFile* file = GetXFile();
    // With a file its subsets alone decide; the base class is asked only when there is none.
    return file ? file->HasTransparentSubsets() : engine::TD3DObject::IsTransparent();
}

void TD3DObject::SetMaterial(const D3DMATERIAL9& M) {
    engine::TD3DObject::SetMaterial(M);
    // From here on Render hands Material to the file in place of nullptr.
    UseMaterial = true;
}

bool TD3DObject::SetNormalMap(int32_t Index) {
    const bool result = engine::TD3DObject::SetNormalMap(Index);
    // Runs after the base call whatever its result, since it reads the map flags as they then
    // stand.
    FollowMapsWithTangents();
    return result;
}

bool TD3DObject::AddEffect(uint8_t EffectType, const std::string& Name) {
    const bool added = engine::TD3DObject::AddEffect(EffectType, Name);
    // Effect types 3 and 4 need tangents in the mesh; other types leave the file's mode alone.
    if (added && (EffectType == 3 || EffectType == 4))
        if (TXFile* file = GetXFile())
            file->SetTangentMode(true);
    return added;
}

void TD3DObject::ClearEffects() {
    engine::TD3DObject::ClearEffects();
    // Withdraws the tangent mode that AddEffect switches on.
    if (TXFile* file = GetXFile())
        file->SetTangentMode(false);
}

} // namespace scene
