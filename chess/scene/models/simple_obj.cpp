/*
 * Draws, picks and shadows one mesh through Direct3D 9, with an effect when one is in use and the
 * fixed pipeline otherwise. The lighting flag decides both the vertex layout and the source of the
 * diffuse colour, so a change of it must reach the mesh and the state blocks together. A derived
 * constructor has to create Mesh before it calls SetColor and ComputeBounds, since both work on
 * its vertices. Each draw captures the caller's states, applies its own and puts the captured ones
 * back.
 */
#include "simple_obj.h"

#include "engine/effect_params.h"
#include "engine/frame_loop.h"
#include "engine/global_material.h"
#include "engine/global_mesh.h"
#include "os/log.h"
#include "scene/scene_device.h"

#include <cstring>

#include <array>

namespace scene {
namespace {

using namespace d3d;

constexpr int32_t KIND_SIMPLE = 11;

// Position, colour at 12, then normal and texture coordinates (lit) or texture coordinates
// only (unlit).
const D3DVERTEXELEMENT9* LayoutFor(bool Lit) {
    static const std::array<D3DVERTEXELEMENT9, 5> lit{{
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 16, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    }};
    static const std::array<D3DVERTEXELEMENT9, 4> unlit{{
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    }};
    return Lit ? lit.data() : unlit.data();
}

} // namespace

TSimpleObj::TSimpleObj(int32_t Index) : engine::TSimpleObj(Index, KIND_SIMPLE) {
    SetWireframe(false);
    Material = engine::MakeMaterial(1, 1, 0, 1);
    RecordStateBlocks();
}

TSimpleObj::~TSimpleObj() {
    ReleaseRef(Mesh);
    ReleaseRef(ShadowMesh);
    ReleaseStateBlocks();
}

void TSimpleObj::ReleaseStateBlocks() {
    ReleaseRef(SavedStateBlock);
    ReleaseRef(DrawStateBlock);
}

// Both blocks record the same two states. Capture later refills SavedStateBlock with the caller's
// values, while DrawStateBlock keeps the ones set here. The colour source is fixed at recording
// time, so this must run again whenever Lighting changes.
void TSimpleObj::RecordStateBlocks() {
    ReleaseStateBlocks();
    IDirect3DDevice9* device = Device();
    if (!device)
        return;
    const DWORD source = Lighting ? D3DMCS_MATERIAL : D3DMCS_COLOR1;
    for (IDirect3DStateBlock9** block : {&SavedStateBlock, &DrawStateBlock}) {
        // Until EndStateBlock these calls are recorded and do not change the device.
        device->BeginStateBlock();
        device->SetTexture(0, nullptr);
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, source);
        if (FAILED(device->EndStateBlock(block)))
            *block = nullptr;
    }
}

void TSimpleObj::ReplaceMesh(ID3DXMesh* NewMesh) {
    ReleaseRef(Mesh);
    Mesh = NewMesh;
}

// CloneMesh carries over the elements that both layouts share, so positions and an existing colour
// survive the conversion. The old mesh is released only once the clone exists; a failure leaves
// Mesh as it was.
bool TSimpleObj::ConvertMesh() {
    IDirect3DDevice9* device = Device();
    if (!Mesh || !device)
        return false;
    // The declaration only tests whether the device accepts the layout, so it is released at once.
    IDirect3DVertexDeclaration9* declaration = nullptr;
    if (FAILED(device->CreateVertexDeclaration(LayoutFor(Lighting), &declaration)))
        return false;
    declaration->Release();
    ID3DXMesh* clone = nullptr;
    if (FAILED(Mesh->CloneMesh(D3DXMESH_MANAGED, LayoutFor(Lighting), device, &clone)))
        return false;
    ReplaceMesh(clone);
    return true;
}

void TSimpleObj::SetColor(D3DCOLOR Colour) {
    Color = Colour;
    Material = engine::MaterialFromColor(Colour);
    if (!Mesh || !ConvertMesh())
        return;
    void* data = nullptr;
    if (FAILED(Mesh->LockVertexBuffer(0, &data)))
        return;
    const DWORD stride = Mesh->GetNumBytesPerVertex();
    auto* bytes = static_cast<uint8_t*>(data);
    // Both layouts keep the colour at byte 12, and the stride tells them apart: vertex 2 has its
    // colour at byte 84 when lit (2 * 36 + 12) and at 60 when unlit (2 * 24 + 12).
    for (DWORD i = 0; i < Mesh->GetNumVertices(); ++i)
        std::memcpy(bytes + i * stride + 12, &Colour, sizeof(Colour));
    Mesh->UnlockVertexBuffer();
}

void TSimpleObj::SetLighting(bool On) {
    // The base call comes first because both steps after it read the flag.
    engine::TSimpleObj::SetLighting(On);
    RecordStateBlocks();
    ConvertMesh();
}

void TSimpleObj::ComputeBounds() {
    void* data = nullptr;
    if (Mesh && SUCCEEDED(Mesh->LockVertexBuffer(D3DLOCK_READONLY, &data))) {
        // The position is the first element of the vertex, so the buffer can be read as vectors
        // one stride apart.
        D3DXComputeBoundingBox(static_cast<const D3DXVECTOR3*>(data), Mesh->GetNumVertices(),
                               Mesh->GetNumBytesPerVertex(), &LocalBox.Min, &LocalBox.Max);
        Mesh->UnlockVertexBuffer();
    }
    BuildBoxTriangles();
    UpdateMatrix();
}

void TSimpleObj::Update() {
    LastUpdateTime = engine::Engine ? engine::Engine->EngineTime : 0;
    engine::TSimpleObj::Update();
}

int32_t TSimpleObj::Render() {
    IDirect3DDevice9* device = Device();
    if (!Visible || !Mesh || !device)
        return -1;
    // Objects of the engine's list are updated by its pass; others (a water's grid) here,
    // once a frame and never while updates are off.
    const engine::TEngine& eng = *engine::Engine;
    // A reflection pass never advances the motion, and a second draw at the same engine time finds
    // LastUpdateTime already equal.
    if ((eng.RenderFlags & engine::RENDER_REFLECTION) == 0 && LastUpdateTime != eng.EngineTime)
        Update();
    if (SavedStateBlock)
        SavedStateBlock->Capture();
    if (DrawStateBlock)
        DrawStateBlock->Apply();
    // A negative result means that no pass was begun, so the fixed path cannot draw over a
    // finished effect.
    int32_t drawn = UsesEffect() ? DrawWithEffect() : -1;
    if (drawn < 0)
        drawn = DrawFixed();
    if (SavedStateBlock)
        SavedStateBlock->Apply();
    return drawn;
}

// -1 when the effect could not be started, so the fixed path draws instead.
int32_t TSimpleObj::DrawWithEffect() {
    engine::TEngine& eng = *engine::Engine;
    PrepareEffectParams();
    eng.ApplyEffectParams(engine::EffectParams, {}, false);
    engine::TEffectFile* file = eng.EffectFiles[Effects.front()];
    if (!file || !file->Effect)
        return -1;
    ID3DXEffect* effect = file->Effect; // the engine's reference
    const D3DXHANDLE technique = effect->GetTechniqueByName(engine::EffectParams.EffectName.c_str());
    if (!technique || FAILED(effect->SetTechnique(technique)))
        return -1;
    UINT passes = 0;
    if (FAILED(effect->Begin(&passes, 0)))
        return -1;
    for (UINT pass = 0; pass < passes; ++pass) {
        if (FAILED(effect->BeginPass(pass)))
            continue;
        Mesh->DrawSubset(0);
        effect->EndPass();
    }
    effect->End();
    // The count is faces times passes: a cube of 12 faces in a two-pass effect returns 24.
    return int32_t(Mesh->GetNumFaces() * passes);
}

int32_t TSimpleObj::DrawFixed() {
    IDirect3DDevice9* device = Device();
    device->SetTransform(D3DTS_WORLD, &WorldMatrix);
    device->SetMaterial(&Material);
    if (TextureIndex >= 0)
        engine::Engine->ApplyTexture(0, TextureIndex);
    Mesh->DrawSubset(0);
    return int32_t(Mesh->GetNumFaces());
}

bool TSimpleObj::MakeShadowMesh() {
    D3DVERTEXELEMENT9 layout[MAX_FVF_DECL_SIZE];
    // The volume reads 16-bit indices: a mesh with 32-bit ones casts no shadow.
    if ((Mesh->GetOptions() & D3DXMESH_32BIT) != 0 || FAILED(Mesh->GetDeclaration(layout)) ||
        FAILED(Mesh->CloneMesh(D3DXMESH_MANAGED, layout, Device(), &ShadowMesh))) {
        // Clearing CastShadow keeps CastsShadow from trying the copy, and logging its failure,
        // again at each call.
        os::Log("Simple object " + std::to_string(Info.Index) + ": no shadow copy of its mesh; shadow off");
        ShadowMesh = nullptr;
        CastShadow = false;
        return false;
    }
    engine::OptimizeMesh(ShadowMesh, 5, 1);
    return ShadowMesh != nullptr;
}

bool TSimpleObj::CastsShadow() {
    if (!CastShadow || !Mesh || (!ShadowMesh && !MakeShadowMesh()))
        return false;
    return BuildShadowVolumeFromMesh(ShadowMesh);
}

void TSimpleObj::CreateTriMeshGeom() {
    if (Mesh)
        BuildTriMeshFromMesh(Mesh);
}

HRESULT TSimpleObj::OnLostDevice() {
    if (FAILED(engine::TSimpleObj::OnLostDevice()))
        return E_FAIL;
    // Direct3D 9 cannot reset a device while state blocks are alive. Managed meshes survive a
    // reset, so they are kept.
    ReleaseStateBlocks();
    return 0;
}

HRESULT TSimpleObj::OnResetDevice() {
    if (FAILED(engine::TSimpleObj::OnResetDevice()))
        return E_FAIL;
    RecordStateBlocks();
    return 0;
}

// The test runs in object space, where the box and the mesh are stored, and only a hit is taken
// back to world space. U and V mean something only when the result is true, as the box stage may
// already have written to them.
bool TSimpleObj::IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V,
                              float& Distance, D3DXVECTOR3& HitPoint, uint8_t SkipBoxTest, bool Force) {
    Distance = -1;
    if (!Visible || (!Pickable && !Force))
        return false;
    D3DXVECTOR3 from, dir;
    RayToObject(From, To, from, dir);
    // From here on, exact means that the mesh has to be tested: on request, because the ray starts
    // inside the box, or because it meets one of the box's triangles.
    bool exact = SkipBoxTest != 0;
    const TBoundBox& box = LocalBox;
    if (from.x >= box.Min.x && from.x <= box.Max.x && from.y >= box.Min.y && from.y <= box.Max.y &&
        from.z >= box.Min.z && from.z <= box.Max.z)
        exact = true;
    if (!exact) {
        for (size_t t = 0; t < BoxTriangles.size(); t += 3) {
            float u = 0, v = 0, d = 0;
            if (D3DXIntersectTri(&BoxTriangles[t], &BoxTriangles[t + 1], &BoxTriangles[t + 2], &from, &dir,
                                 &u, &v, &d) &&
                (!exact || d < Distance)) {
                Distance = d;
                U = u;
                V = v;
                exact = true;
            }
        }
    }
    if (!exact || !Mesh)
        return false;
    BOOL hit = FALSE;
    // The box distance served only to compare box triangles; it must not be left over when the
    // mesh is missed.
    Distance = -1;
    if (FAILED(D3DXIntersect(Mesh, &from, &dir, &hit, nullptr, &U, &V, &Distance, nullptr, nullptr)) ||
        !hit) {
        Distance = -1;
        return false;
    }
    // Distance is still in object units here. The hit point goes through WorldMatrix and is
    // measured again from From: under a uniform scale of 2, points 3 apart in the object lie 6
    // apart in the world.
    const D3DXVECTOR3 local = from + dir * Distance;
    D3DXVec3TransformCoord(&HitPoint, &local, &WorldMatrix);
    const D3DXVECTOR3 span = HitPoint - From;
    Distance = D3DXVec3Length(&span);
    return true;
}

} // namespace scene
