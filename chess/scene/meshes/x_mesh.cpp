/*
 * Holds a static mesh as a master copy, SysMesh, from which the draw mesh on the device is cloned
 * again whenever the device, the scale or the tangent mode changes. Loading fills SysMesh, the
 * shadow mesh and the material lists; the draw mesh follows with OnResetDevice. Scaling rewrites
 * SysMesh itself, so every later clone has the new size. The tangent-space version exists only as
 * a draw mesh and is derived from the plain one. Materials, TextureNames and TextureIndices run in
 * parallel, with NumMaterials entries each.
 */
#include "x_mesh.h"

#include "mesh_preload.h"
#include "x_source.h"

#include "scene/tangent_vertex.h"

#include "d3d/d3dx_xmesh.h"
#include "engine/engine.h"
#include "engine/global_mesh.h"
#include "engine/global_sort.h"
#include "os/log.h"
#include "os/paths.h"
#include "scene/scene_device.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace scene {

using namespace d3d;

namespace {

// Mesh and texture names are cut to this many characters, and the texture lookup also receives the
// cut name.
constexpr size_t kMaxShortString = 255;
// SaveToFile writes no more materials than this: a mesh with 1200 is saved with its first 1001.
constexpr DWORD kMaxSavedMaterials = 1001;

} // namespace

TD3DMesh::TD3DMesh() = default;

TD3DMesh::~TD3DMesh() {
    OnLostDevice();
    ReleaseAll();
}

// Takes the result of an earlier preload when there is one for the same name, flags and detail,
// and otherwise prepares the mesh now. Both ways end in a TPreparedMesh, so failures, adoption and
// materials are handled once below. On failure the mesh is emptied and the error returned.
HRESULT TD3DMesh::LoadFromFile(const std::string& FileName, uint16_t Flags, float Detail) {
    CreateStateBlocks();
    Name = FileName.substr(0, kMaxShortString);
    std::optional<TPreparedMesh> prepared = TakePreloadedMesh(FileName, Flags, Detail);
    if (!prepared) {
        prepared.emplace();
        // A name with a backslash is taken as a path as it stands; a bare name is searched for in
        // the data folders. If no such file exists, the package is tried under the original name.
        std::optional<std::string> path =
            FileName.find('\\') != std::string::npos ? std::optional(FileName) : FindDataFile(FileName);
        if (path && os::FindPath(*path))
            PrepareMeshFile(*path, Name, Flags, Detail, Device(), *prepared);
        else if (auto bytes = ReadPackageEntry(FileName))
            PrepareMeshBytes(*bytes, Name, Flags, Detail, Device(), *prepared);
        else
            prepared->Failure = "3D scene: the mesh \"" + FileName + "\" was not found or did not load";
    }
    if (FAILED(prepared->Result)) {
        os::Log(prepared->Failure);
        ReleaseAll();
        return prepared->Result;
    }
    if (!AdoptPrepared(*prepared)) {
        os::Log("3D scene: the mesh \"" + FileName + "\" could not be moved to the device");
        ReleaseAll();
        return E_FAIL;
    }
    // The count has to be set before TakeMaterials, which sizes its lists by it, and SortSubsets
    // in turn needs the texture names that TakeMaterials fills in.
    NumMaterials = prepared->NumMaterials;
    OptimizeFlags = Flags;
    HasTransparent = false;
    Adjacency = std::move(prepared->Adjacency);
    TakeMaterials(prepared->Materials.Get());
    SortSubsets();
    return S_OK;
}

bool TD3DMesh::AdoptPrepared(TPreparedMesh& Prepared) {
    // A worker's meshes live on its null device: the draw device gets copies.
    const auto adopt = [&](TRef<ID3DXMesh>& From, TRef<ID3DXMesh>& To) {
        // Without a separate device there is nothing to convert, so the reference just changes
        // hands. An absent mesh takes this way too and counts as success, which lets a model
        // without a shadow mesh load.
        if (!From || !Prepared.OwnDevice || !Device()) {
            *To.Out() = From.Detach();
            return true;
        }
        D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
        // Cloning with the mesh's own options and declaration keeps its vertex layout; only the
        // device changes.
        return SUCCEEDED(From->GetDeclaration(declaration)) &&
               SUCCEEDED(From->CloneMesh(From->GetOptions(), declaration, Device(), To.Out()));
    };
    if (!adopt(Prepared.SysMesh, SysMesh))
        return false;
    // A missing shadow mesh is tolerated, unlike a missing SysMesh: the model loads and has no
    // shadow mesh.
    if (!adopt(Prepared.ShadowMesh, ShadowMesh))
        ShadowMesh.Reset();
    // The edges describe one particular shadow mesh, so they are taken over only together with it.
    ShadowEdges = ShadowMesh ? std::move(Prepared.ShadowEdges) : engine::TShadowEdges{};
    return true;
}

// Reads a mesh object inside a frame file. Name must be set before the call, as the log line and
// the shadow mesh use it. The steps keep an order: optimise, then adjacency for the final faces,
// then materials, then the shadow mesh from the finished SysMesh.
HRESULT TD3DMesh::LoadFromFileData(ID3DXFileData* Data, uint16_t Flags, float Detail) {
    CreateStateBlocks();
    TRef<ID3DXBuffer> adjacency, materials;
    DWORD count = 0;
    const HRESULT result = D3DXLoadMeshFromXof(Data, D3DXMESH_SYSTEMMEM, Device(), adjacency.Out(),
                                               materials.Out(), nullptr, &count, SysMesh.Out());
    if (FAILED(result)) {
        os::Log("3D scene: the mesh \"" + Name + "\" of a frame file did not load");
        return result;
    }
    TakeLoadedMesh(count, Flags);
    // The loader's adjacency no longer fits an optimised mesh: make it again then.
    Adjacency.assign(size_t(SysMesh->GetNumFaces()) * 3, 0);
    // There are three entries for each face, so 100 faces need 300 values or 1200 bytes. The copy
    // is limited to the smaller of the two sizes, and entries it does not reach stay 0.
    if (Flags != 0 || !adjacency)
        SysMesh->GenerateAdjacency(0.0f, Adjacency.data());
    else
        std::memcpy(Adjacency.data(), adjacency->GetBufferPointer(),
                    std::min<size_t>(adjacency->GetBufferSize(), Adjacency.size() * sizeof(DWORD)));
    if (materials)
        TakeMaterials(materials.Get());
    else
        NumMaterials = 0;
    BuildShadowMesh(Detail);
    return S_OK;
}

void TD3DMesh::TakeLoadedMesh(DWORD MaterialCount, uint16_t Flags) {
    NumMaterials = MaterialCount;
    OptimizeFlags = Flags;
    HasTransparent = false;
    if (Flags != 0)
        OptimizeMeshRef(SysMesh, Flags, 1.0f);
}

// Expects NumMaterials to be set and copies everything out of the buffer, texture names included,
// so the caller may release it afterwards. Without a buffer the count drops to 0 and all three
// lists end up empty.
void TD3DMesh::TakeMaterials(ID3DXBuffer* MaterialBuffer) {
    const auto* source =
        MaterialBuffer ? static_cast<const D3DXMATERIAL*>(MaterialBuffer->GetBufferPointer()) : nullptr;
    if (!source)
        NumMaterials = 0;
    Materials.assign(NumMaterials, D3DMATERIAL9{});
    TextureNames.assign(NumMaterials, std::string());
    TextureIndices.assign(NumMaterials, -1);
    for (uint32_t i = 0; i < NumMaterials; ++i) {
        Materials[i] = source[i].MatD3D;
        // The material in an .x file has no ambient colour, so the diffuse one is used; otherwise
        // ambient light would add nothing to the mesh.
        Materials[i].Ambient = Materials[i].Diffuse;
        // A material without a texture keeps an empty name and the index -1, which
        // SetSubsetTexture relies on to tell the two kinds apart.
        if (source[i].pTextureFilename && *source[i].pTextureFilename) {
            TextureNames[i] = std::string(source[i].pTextureFilename).substr(0, kMaxShortString);
            if (engine::Engine)
                TextureIndices[i] = engine::Engine->GetTexture(TextureNames[i], false, 0);
        }
    }
}

// Orders subset numbers, not the materials themselves, so that subsets with the same texture are
// drawn one after the other. Names "b", "a", "b" give the order 1, 0, 2; the stable sort keeps
// equal names in file order.
void TD3DMesh::SortSubsets() {
    DrawOrder.resize(NumMaterials);
    std::iota(DrawOrder.begin(), DrawOrder.end(), 0);
    std::stable_sort(DrawOrder.begin(), DrawOrder.end(), [this](int32_t a, int32_t b) {
        return TextureNames[size_t(a)] < TextureNames[size_t(b)];
    });
}

// Makes a plain draw mesh from SysMesh in its own vertex format, so tangent data is gone
// afterwards and SetTangentMode has to add it again. Returns false without a master mesh or a
// device.
bool TD3DMesh::CreateDrawMesh() {
    ForgetCoarseCopy();
    if (!SysMesh || !Device())
        return false;
    return SUCCEEDED(SysMesh->CloneMeshFVF(0, SysMesh->GetFVF(), Device(), DrawMesh.Out()));
}

bool TD3DMesh::BuildShadowMesh(float Detail) {
    return PrepareShadowMesh(SysMesh.Get(), Name, Detail, Device(), ShadowMesh, ShadowEdges);
}

// V multiplies the vertices as they are now; it is not an absolute size. When SysMesh cannot be
// scaled, nothing else is touched. The result then depends on the shadow mesh, if there is one,
// and not on whether the draw mesh could be made again.
bool TD3DMesh::SetScale(const D3DXVECTOR3& V) {
    if (!engine::ScaleMesh(SysMesh.Get(), V))
        return false;
    Scale = V;
    CreateDrawMesh();
    // The new draw mesh is plain while the flag still says tangent mode, and switching on again
    // would return at once as no change. Switching off first clears the flag, so the tangents are
    // computed anew for the scaled vertices.
    if (TangentMode) {
        SetTangentMode(false);
        SetTangentMode(true);
    }
    if (!ShadowMesh)
        return true;
    // Data derived from the old positions must not be used with the moved vertices.
    ShadowEdges.PositionsChanged();
    return engine::ScaleMesh(ShadowMesh.Get(), V);
}

// True means the request was handled, not that tangents exist: on a device without both texture
// operations, switching on ends in the plain branch, returns true and leaves TangentMode false. It
// needs a draw mesh, so it fails between device loss and reset.
bool TD3DMesh::SetTangentMode(bool On) {
    if (!DrawMesh)
        return false;
    if (On == TangentMode)
        return true;
    Tangents.clear();
    Binormals.clear();
    Normals.clear();
    const DWORD needed = D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X;
    // Both bits have to be present; a device with only one of them counts as not capable.
    const bool capable = engine::Engine && (engine::Engine->Caps.TextureOpCaps & needed) == needed;
    if (On && capable) {
        // Built in a local reference, so a failure in either call leaves the current draw mesh
        // usable.
        TRef<ID3DXMesh> clone;
        if (SUCCEEDED(Device()->CreateVertexDeclaration(kTangentDeclaration, VertexDecl.Out())) &&
            SUCCEEDED(DrawMesh->CloneMesh(0, kTangentDeclaration, Device(), clone.Out()))) {
            // Optimising can reorder vertices, so it has to come before the tangents are computed
            // from them.
            if (OptimizeFlags != 0)
                OptimizeMeshRef(clone, OptimizeFlags, 1.0f);
            engine::ComputeMeshTangents(clone.Get(), Tangents, Normals, Binormals);
            ForgetCoarseCopy();
            *DrawMesh.Out() = clone.Detach();
            TangentMode = true;
            return true;
        }
        // The plain draw mesh stays; nothing draws as tangent space.
        os::Log("3D scene: the mesh \"" + Name + "\" has no tangent-space copy");
        VertexDecl.Reset();
        return false;
    }
    // Only a tangent draw mesh has to be replaced; a plain one can stay.
    if (TangentMode)
        CreateDrawMesh();
    TangentMode = false;
    VertexDecl.Reset();
    return true;
}

// Subset -1 means all textured subsets, 0 and up a single one. An unused texture index or a subset
// out of range is refused before anything changes: with 3 materials, 2 is accepted and 3 is not.
bool TD3DMesh::SetSubsetTexture(int32_t TextureIndex, int32_t Subset) {
    if (!engine::Engine || !engine::Engine->Textures.IsUsed(TextureIndex) || Subset < -1 ||
        Subset >= int32_t(NumMaterials))
        return false;
    if (Subset >= 0) {
        TextureIndices[size_t(Subset)] = TextureIndex;
        return true;
    }
    std::string name = engine::Engine->Textures[TextureIndex]->GetName();
    // Only the file part is kept, so "Textures\wood.dds" becomes "wood.dds"; SaveToFile writes
    // these names.
    if (const size_t cut = name.find_last_of("\\/"); cut != std::string::npos)
        name = name.substr(cut + 1);
    for (uint32_t i = 0; i < NumMaterials; ++i)
        if (TextureIndices[i] >= 0) {
            TextureIndices[i] = TextureIndex;
            TextureNames[i] = name;
        }
    return true;
}

bool TD3DMesh::SaveToFile(const std::string& FileName) {
    if (!SysMesh)
        return false;
    // ScaleMesh changes vertices in place, so the division is done on a clone and the loaded mesh
    // keeps its size. A Scale of 2 becomes 0.5; an axis of 0 has no inverse and is left as it is.
    TRef<ID3DXMesh> clone;
    if (FAILED(SysMesh->CloneMeshFVF(D3DXMESH_SYSTEMMEM, SysMesh->GetFVF(), Device(), clone.Out())))
        return false;
    auto inverse = [](float s) { return s != 0 ? 1.0f / s : 1.0f; };
    engine::ScaleMesh(clone.Get(), D3DXVECTOR3(inverse(Scale.x), inverse(Scale.y), inverse(Scale.z)));
    const DWORD count = std::min(NumMaterials, kMaxSavedMaterials);
    std::vector<D3DXMATERIAL> materials(count);
    for (DWORD i = 0; i < count; ++i) {
        materials[i].MatD3D = Materials[i];
        // Points into TextureNames without copying, so that list must not change until the file is
        // written.
        materials[i].pTextureFilename = TextureNames[i].data();
    }
    return SUCCEEDED(D3DXSaveMeshToX(os::ResolvePath(FileName).c_str(), clone.Get(), Adjacency.data(),
                                     materials.data(), nullptr, count, D3DXF_FILEFORMAT_BINARY));
}

// Records two state blocks, one with the settings for textured drawing and one that holds the
// states to put back. Between Begin and End the Set calls are recorded and not applied, so the
// device keeps its settings. Without a device both blocks are left as they are.
void TD3DMesh::CreateStateBlocks() {
    IDirect3DDevice9* device = Device();
    if (!device)
        return;
    device->BeginStateBlock();
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    // With reference 8 and greater-or-equal, a pixel of alpha 7 is dropped and one of alpha 8 is
    // drawn.
    device->SetRenderState(D3DRS_ALPHAREF, 8);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    for (DWORD stage = 0; stage < 3; ++stage) {
        device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
    }
    device->EndStateBlock(StateTextured.Out());

    // Recorded with the current values; Capture refreshes them before each draw.
    device->BeginStateBlock();
    // What matters is which states are listed, since a block captures only those recorded in it. A
    // further state that is to be put back after drawing has to be added here.
    for (D3DRENDERSTATETYPE state :
         {D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC, D3DRS_SRCBLEND,
          D3DRS_DESTBLEND, D3DRS_ZWRITEENABLE, D3DRS_DIFFUSEMATERIALSOURCE}) {
        DWORD value = 0;
        device->GetRenderState(state, &value);
        device->SetRenderState(state, value);
    }
    // Setting a state to the value just read is what enters it into the block.
    auto keepStage = [device](DWORD stage, D3DTEXTURESTAGESTATETYPE type) {
        DWORD value = 0;
        device->GetTextureStageState(stage, type, &value);
        device->SetTextureStageState(stage, type, value);
    };
    for (DWORD stage = 0; stage < 3; ++stage)
        for (auto type :
             {D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTSS_TEXCOORDINDEX})
            keepStage(stage, type);
    keepStage(0, D3DTSS_COLOROP);
    keepStage(0, D3DTSS_COLORARG1);
    keepStage(0, D3DTSS_COLORARG2);
    keepStage(1, D3DTSS_COLOROP);
    device->EndStateBlock(StateRestore.Out());
}

// Direct3D 9 refuses to reset a device while default-pool resources or state blocks exist, so
// these are let go. SysMesh stays as the source for the new draw mesh, and TangentMode stays set
// so that OnResetDevice knows what to restore.
void TD3DMesh::OnLostDevice() {
    ForgetCoarseCopy();
    DrawMesh.Reset();
    StateTextured.Reset();
    StateRestore.Reset();
    VertexDecl.Reset();
}

void TD3DMesh::OnResetDevice() {
    if (!CreateDrawMesh())
        return;
    CreateStateBlocks();
    if (TangentMode) {
        // The fresh draw mesh is plain, and with the flag still set SetTangentMode would return
        // without building anything. If the build fails, the flag stays false and the plain mesh
        // is used.
        TangentMode = false;
        SetTangentMode(true);
    }
}

// Adds a reference that the caller has to release, unlike TXFile::GetMesh, which lends its
// pointer. Returns null when there is no draw mesh.
ID3DXMesh* TD3DMesh::GetDrawMesh() {
    if (DrawMesh)
        DrawMesh->AddRef();
    return DrawMesh.Get();
}

// Empties geometry and materials together, so no list outlives the mesh it describes. Name, Scale,
// TangentMode and the state blocks are kept; the destructor drops the blocks through OnLostDevice.
void TD3DMesh::ReleaseAll() {
    SysMesh.Reset();
    ForgetCoarseCopy();
    DrawMesh.Reset();
    ShadowMesh.Reset();
    ShadowEdges = {};
    Adjacency.clear();
    Materials.clear();
    TextureNames.clear();
    TextureIndices.clear();
    DrawOrder.clear();
    NumMaterials = 0;
}

} // namespace scene
