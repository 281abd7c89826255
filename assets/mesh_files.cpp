/*
 * Tells which mesh names can be generated, builds those meshes, and turns a builder into a device
 * mesh or the bytes of an .x file. A name is tried as a piece, a board body, a stand and a scene
 * mesh, in that order. MeshFileBytes makes a null device for the one call, runs CreateDeviceMesh
 * on it, lets the D3DX saver write a temporary file and returns what it reads back.
 */
#include "mesh_files.h"

#include "board_meshes.h"
#include "files.h"
#include "piece_meshes.h"
#include "scene_meshes.h"
#include "stand_meshes.h"

#include "d3d/d3dx_xmesh.h"
#include "d3d/mesh_data.h"
#include "d3d/null_device.h"
#include "d3d/vertex_layout.h"
#include "game/pieces/figur_types.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace assets {

using namespace d3d;

namespace {

// The piece (set, type) a file name belongs to, or (-1, -1).
std::pair<int, int> PieceOf(const std::string& name) {
    // Names are built and compared rather than parsed, so a change in PieceFileName is followed
    // here by itself.
    for (const int set : MeshPieceSets())
        for (int type = 0; type < game::FigurTypeCount; ++type)
            if (PieceFileName(set, type) == name)
                return {set, type};
    return {-1, -1};
}

// Releases a device interface when it goes out of scope.
template <class T> struct Held {
    // Starts null so that &p can serve as an out parameter; if nothing was stored, the destructor
    // does nothing.
    T* p = nullptr;
    ~Held() {
        if (p)
            p->Release();
    }
};

} // namespace

bool IsGeneratedMesh(const std::string& name) {
    return PieceOf(name).first >= 0 || FindBoardBody(name) != nullptr || IsStandMesh(name) ||
           FindSceneMesh(name) != nullptr;
}

MeshBuilder GeneratedMesh(const std::string& name) {
    const auto [set, type] = PieceOf(name);
    if (set >= 0)
        return PieceMesh(set, type);
    if (const BoardBody* body = FindBoardBody(name))
        return BoardMesh(*body);
    if (IsStandMesh(name))
        return StandMesh(name);
    if (const SceneMeshRecipe* recipe = FindSceneMesh(name))
        return SceneMesh(*recipe);
    throw std::out_of_range("the generator makes no mesh " + name);
}

HRESULT CreateDeviceMesh(const MeshBuilder& mesh, IDirect3DDevice9* device, ID3DXMesh** ppMesh) {
    if (!ppMesh || mesh.Empty())
        return D3DERR_INVALIDCALL;
    TMeshData data;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    D3DXDeclaratorFromFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, declaration);
    data.Elements = *DeclarationElements(declaration);
    // Eight floats of four bytes: position 3, normal 3, texture coordinates 2, in the order of the
    // values copied below.
    data.Stride = 32;
    data.Vertices.resize(mesh.Vertices().size() * data.Stride);
    for (size_t i = 0; i < mesh.Vertices().size(); ++i) {
        const MeshVertex& v = mesh.Vertices()[i];
        const float values[8] = {v.position.x, v.position.y, v.position.z, v.normal.x,
                                 v.normal.y,   v.normal.z,   v.u,          v.v};
        std::memcpy(data.Vertex(static_cast<UINT>(i)), values, sizeof values);
    }
    // Faces sorted by material, one attribute range each.
    const DWORD materials = static_cast<DWORD>(std::max<size_t>(mesh.Materials().size(), 1));
    // Each material takes one pass and copies its own faces in their old order. With face
    // materials 0, 1, 0 the faces end up as 0, 2, 1: range 0 starts at 0 with two faces, range 1
    // at 2 with one. A builder without materials still gets a pass for material 0.
    for (DWORD m = 0; m < materials; ++m) {
        D3DXATTRIBUTERANGE range{m, data.FaceCount(), 0, 0, 0};
        for (size_t f = 0; f < mesh.FaceCount(); ++f)
            if (mesh.FaceMaterials()[f] == m) {
                data.Attributes.push_back(m);
                data.Indices.insert(data.Indices.end(), mesh.Indices().begin() + 3 * f,
                                    mesh.Indices().begin() + 3 * f + 3);
            }
        range.FaceCount = data.FaceCount() - range.FaceStart;
        const TVertexRange used = FaceVertexRange(data, range.FaceStart, range.FaceCount);
        range.VertexStart = used.Start;
        range.VertexCount = used.Count;
        if (range.FaceCount > 0)
            data.AttributeTable.push_back(range);
    }
    return CreateMeshFromData(data, D3DXMESH_MANAGED, device, ppMesh);
}

Bytes MeshFileBytes(const MeshBuilder& mesh) {
    // The holders are declared in this order so that release runs backwards: the mesh, then the
    // device, then the Direct3D object.
    Held<TNullDirect3D> direct3D{new TNullDirect3D()};
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    Held<IDirect3DDevice9> device;
    if (FAILED(direct3D.p->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &device.p)))
        throw std::runtime_error("no device to build meshes on");
    Held<ID3DXMesh> deviceMesh;
    if (FAILED(CreateDeviceMesh(mesh, device.p, &deviceMesh.p)))
        throw std::runtime_error("the mesh cannot be built");

    std::vector<D3DXMATERIAL> materials;
    for (const MeshMaterial& m : mesh.Materials()) {
        D3DXMATERIAL x{};
        x.MatD3D.Diffuse = m.diffuse;
        x.MatD3D.Ambient = m.diffuse;
        x.MatD3D.Specular = m.specular;
        x.MatD3D.Emissive = m.emissive;
        x.MatD3D.Power = m.power;
        // The pointer is borrowed, so the builder's strings must live until the save below is
        // done.
        x.pTextureFilename = m.texture.empty() ? nullptr : const_cast<char*>(m.texture.c_str());
        materials.push_back(x);
    }
    // The saver writes files; a private temporary one is read back and removed.
    static std::atomic<int> serial{0};
    // Process id and counter together keep the names apart between processes and between threads
    // of one process.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("brastel-mesh-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".x");
    const HRESULT saved = D3DXSaveMeshToX(path.c_str(), deviceMesh.p, nullptr, materials.data(), nullptr,
                                          static_cast<DWORD>(materials.size()), D3DXF_FILEFORMAT_BINARY);
    // Read before the removal, and removed before the checks, so that the file is cleared away
    // after a failed save too. The error code overload keeps a failed removal from throwing.
    std::optional<Bytes> bytes = ReadFile(path);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    if (FAILED(saved) || !bytes)
        throw std::runtime_error("the mesh cannot be saved as an .x file");
    return *bytes;
}

} // namespace assets
