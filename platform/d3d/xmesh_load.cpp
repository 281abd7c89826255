// Loading meshes from .x files, memory and data objects: the meshes read are joined into
// one mesh with its adjacency and materials.
#include "xmesh_load.h"
#include "d3dx_buffer.h"
#include "d3dx_xmesh.h"
#include "formats.h"
#include "mesh_data.h"
#include "mesh_topology.h"
#include "xfile_lexer.h"
#include "xmesh_read.h"

#include "os/log.h"

#include <cstring>
#include <set>

namespace d3d {

namespace {

// The parts of a file joined into one mesh. Points has one entry per vertex, the file point it
// came from, and HasMaterials is set if at least one part brought a material list.
struct TLoaded {
    TMeshData Data;
    std::vector<DWORD> Points;
    std::vector<TXMaterial> Materials;
    bool HasMaterials = false;
};

// Runs over the parts twice: first to find which vertex components occur at all, then to copy each
// part into that common layout. Per-vertex arrays of a part are either empty or as long as its
// Positions.
TLoaded JoinParts(const std::vector<TXMeshPart>& parts) {
    TLoaded loaded;
    bool normals = false, uvs = false, colors = false;
    for (const auto& part : parts) {
        normals |= !part.Normals.empty();
        uvs |= !part.TexCoords.empty();
        colors |= !part.Colors.empty();
        loaded.HasMaterials |= part.HasMaterialList;
    }
    const DWORD fvf =
        D3DFVF_XYZ | (normals ? D3DFVF_NORMAL : 0) | (colors ? D3DFVF_DIFFUSE : 0) | (uvs ? D3DFVF_TEX1 : 0);
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    D3DXDeclaratorFromFVF(fvf, declaration);
    TMeshData& data = loaded.Data;
    data.Elements = *DeclarationElements(declaration);
    // With all components a vertex takes 36 bytes: position 12, normal 12, colour 4 and texture
    // coordinates 8.
    data.Stride = D3DXGetFVFVertexSize(fvf);
    // These lookups find nothing when no part has the component. The normal offset and uvElement
    // are used only for a part that has such data, in which case the layout contains them.
    const int normalAt = data.VectorOffset(D3DDECLUSAGE_NORMAL);
    const auto* colorElement = FindElement(data.Elements, D3DDECLUSAGE_COLOR);
    const auto* uvElement = FindElement(data.Elements, D3DDECLUSAGE_TEXCOORD);
    DWORD pointBase = 0; // file vertices of different meshes are different points
    for (const auto& part : parts) {
        // Taken before the vertices are added, so it is the number of the part's first vertex.
        // After a part of 4 vertices, index 2 of the next part becomes 6.
        const DWORD base = data.VertexCount();
        const DWORD materialBase = DWORD(loaded.Materials.size());
        // Zero fill gives vertices of parts without normals or texture coordinates a defined
        // value.
        data.Vertices.resize(data.Vertices.size() + part.Positions.size() * data.Stride, 0);
        for (DWORD v = 0; v < part.Positions.size(); ++v) {
            uint8_t* vertex = data.Vertex(base + v);
            std::memcpy(vertex, &part.Positions[v], 12);
            if (!part.Normals.empty())
                std::memcpy(vertex + normalAt, &part.Normals[v], 12);
            // White instead of the zero fill, so that a part without colours does not turn black
            // and transparent beside one that has them.
            const D3DCOLOR color = part.Colors.empty() ? 0xFFFFFFFF : part.Colors[v];
            if (colorElement)
                std::memcpy(vertex + colorElement->Offset, &color, 4);
            if (!part.TexCoords.empty())
                std::memcpy(vertex + uvElement->Offset, &part.TexCoords[v], 8);
            // Relies on a part's point numbers being below its vertex count; otherwise they would
            // run into those of the next part.
            loaded.Points.push_back(pointBase + part.Points[v]);
        }
        pointBase += DWORD(part.Positions.size());
        for (DWORD index : part.Indices)
            data.Indices.push_back(base + index);
        for (DWORD attribute : part.Attributes)
            data.Attributes.push_back(materialBase + attribute);
        // Keeps attributes and materials in step. If the first part has 2 materials and the second
        // no list, the second's attribute 0 becomes 2, the white material added here. When no part
        // has a list nothing is added and attributes keep their values.
        if (part.HasMaterialList) {
            loaded.Materials.insert(loaded.Materials.end(), part.Materials.begin(), part.Materials.end());
        } else if (loaded.HasMaterials) {
            TXMaterial white;
            white.Material.Diffuse = {1, 1, 1, 1};
            loaded.Materials.push_back(white);
        }
    }
    return loaded;
}

// Packs everything into one buffer: the array of materials, then the texture names with their
// terminating zeros. The name pointers lead into that same buffer, so they are valid only until it
// is released.
HRESULT HandOutMaterials(const std::vector<TXMaterial>& materials, ID3DXBuffer** ppMaterials) {
    size_t size = materials.size() * sizeof(D3DXMATERIAL);
    for (const auto& m : materials)
        size += m.TextureName.empty() ? 0 : m.TextureName.size() + 1;
    const HRESULT hr = D3DXCreateBuffer(DWORD(size), ppMaterials);
    if (FAILED(hr))
        return hr;
    auto* bytes = static_cast<uint8_t*>((*ppMaterials)->GetBufferPointer());
    auto* out = reinterpret_cast<D3DXMATERIAL*>(bytes);
    char* names = reinterpret_cast<char*>(bytes + materials.size() * sizeof(D3DXMATERIAL));
    for (size_t i = 0; i < materials.size(); ++i) {
        out[i].MatD3D = materials[i].Material;
        out[i].pTextureFilename = nullptr;
        if (!materials[i].TextureName.empty()) {
            // The extra byte copies the terminating zero, matching the size reckoned above; names
            // then moves on to the next free byte.
            std::memcpy(names, materials[i].TextureName.c_str(), materials[i].TextureName.size() + 1);
            out[i].pTextureFilename = names;
            names += materials[i].TextureName.size() + 1;
        }
    }
    return S_OK;
}

// FileVertices (may be nullptr) := per vertex of the mesh, the point it came from.
HRESULT Finish(TLoaded loaded, DWORD options, IDirect3DDevice9* device, const TLoadOutputs& out,
               std::vector<DWORD>* fileVertices = nullptr) {
    // Works with the points as well as the vertices, because several vertices may stem from one
    // file point.
    std::vector<DWORD> adjacency = ComputeAdjacencyOfPoints(loaded.Data, loaded.Points);
    ID3DXMesh* mesh = nullptr;
    HRESULT hr = CreateMeshFromData(loaded.Data, options, device, &mesh);
    if (FAILED(hr))
        return hr;
    // Sorting by attribute reorders the faces, so the adjacency computed above no longer fits;
    // this receives the one for the new order.
    std::vector<DWORD> sorted(adjacency.size());
    ID3DXBuffer* remap = nullptr;
    hr = mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, adjacency.data(), sorted.data(), nullptr,
                               fileVertices ? &remap : nullptr);
    if (remap) {
        // The remap gives the old vertex for each new one, and Points leads from there to the
        // file. If new vertex 0 was vertex 5 and Points[5] is 2, the entry for 0 is 2.
        const auto* oldVertex = static_cast<const DWORD*>(remap->GetBufferPointer());
        fileVertices->resize(remap->GetBufferSize() / sizeof(DWORD));
        for (size_t v = 0; v < fileVertices->size(); ++v)
            (*fileVertices)[v] = loaded.Points[oldVertex[v]];
        remap->Release();
    }
    ID3DXBuffer* materials = nullptr;
    // Each remaining step runs only if the ones before succeeded, which leaves the cleanup to a
    // single place below.
    if (SUCCEEDED(hr) && loaded.HasMaterials && out.Materials)
        hr = HandOutMaterials(loaded.Materials, &materials);
    ID3DXBuffer* adjacencyBuffer = nullptr;
    if (SUCCEEDED(hr))
        hr = HandOutDWords(sorted, out.Adjacency ? &adjacencyBuffer : nullptr);
    // The caller's pointers are set only after this check, so they never receive an object that
    // has been released. The adjacency buffer is made last, so no later step can fail while it is
    // held.
    if (FAILED(hr)) {
        mesh->Release();
        if (materials)
            materials->Release();
        return hr;
    }
    *out.Mesh = mesh;
    if (out.Adjacency)
        *out.Adjacency = adjacencyBuffer;
    if (out.Materials)
        *out.Materials = materials;
    if (out.NumMaterials)
        *out.NumMaterials = loaded.HasMaterials ? DWORD(loaded.Materials.size()) : 0;
    return S_OK;
}

// Common end of the public loaders. With frames, meshes are collected from the object tree,
// starting from an identity transform; without, only top-level objects that are meshes themselves
// are read.
HRESULT Load(const std::vector<std::shared_ptr<TXDataObject>>& objects, bool withFrames, DWORD options,
             IDirect3DDevice9* device, const TLoadOutputs& out, const std::string& source) {
    // Cleared before the arguments are checked, so a refused call leaves no stale buffer pointers
    // with the caller.
    for (ID3DXBuffer** buffer : {out.Adjacency, out.Materials, out.EffectInstances})
        if (buffer)
            *buffer = nullptr;
    if (!out.Mesh || !device)
        return D3DERR_INVALIDCALL;
    *out.Mesh = nullptr;
    try {
        std::vector<TXMeshPart> parts;
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // Shared by all top-level objects, so the record of what was visited carries over from one
        // tree to the next.
        std::set<const TXDataObject*> visited;
        for (const auto& object : objects) {
            if (withFrames)
                CollectMeshes(*object, identity, parts, visited);
            else if (object->Template->Id == TID_D3DRMMesh)
                parts.push_back(ReadMeshPart(*object));
        }
        // Thrown to the handler below, so that a file without meshes is logged and refused like a
        // malformed one.
        if (parts.empty())
            throw TXFormatError("holds no mesh");
        return Finish(JoinParts(parts), options, device, out);
    } catch (const TXFormatError& error) {
        os::Log("mesh " + source + " refused: " + error.what());
        return D3DXERR_INVALIDDATA;
    }
}

HRESULT LoadSource(const void* source, DWORD loadflags, DWORD options, IDirect3DDevice9* device,
                   const TLoadOutputs& out, const std::string& name) {
    TXDocument document;
    const HRESULT hr = ReadXSource(source, loadflags, StandardTemplates(), document);
    if (FAILED(hr)) {
        // Load, which normally clears the outputs, is not reached on this path, so it is done
        // here.
        for (ID3DXBuffer** buffer : {out.Adjacency, out.Materials, out.EffectInstances})
            if (buffer)
                *buffer = nullptr;
        if (out.Mesh)
            *out.Mesh = nullptr;
        return hr;
    }
    return Load(document.Objects, true, options, device, out, name);
}

} // namespace

// Unlike Load it neither clears the outputs nor catches anything: exceptions from ReadMeshPart
// reach the caller, and out.Mesh must not be null.
HRESULT LoadMeshObject(const TXDataObject& object, DWORD options, IDirect3DDevice9* device,
                       const TLoadOutputs& out, std::vector<DWORD>& fileVertices) {
    return Finish(JoinParts({ReadMeshPart(object)}), options, device, out, &fileVertices);
}

HRESULT D3DXLoadMeshFromX(const char* pFilename, DWORD Options, IDirect3DDevice9* pD3DDevice,
                          ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials,
                          ID3DXBuffer** ppEffectInstances, DWORD* pNumMaterials, ID3DXMesh** ppMesh) {
    // Checked before the name is made into a std::string below, which must not be built from null.
    if (!pFilename)
        return D3DERR_INVALIDCALL;
    return LoadSource(pFilename, D3DXF_FILELOAD_FROMFILE, Options, pD3DDevice,
                      {ppAdjacency, ppMaterials, ppEffectInstances, pNumMaterials, ppMesh},
                      "'" + std::string(pFilename) + "'");
}

HRESULT D3DXLoadMeshFromXInMemory(const void* Memory, DWORD SizeOfMemory, DWORD Options,
                                  IDirect3DDevice9* pD3DDevice, ID3DXBuffer** ppAdjacency,
                                  ID3DXBuffer** ppMaterials, ID3DXBuffer** ppEffectInstances,
                                  DWORD* pNumMaterials, ID3DXMesh** ppMesh) {
    // Describes the caller's memory in the form ReadXSource is given for this flag; it lives on
    // the stack until the load has finished.
    D3DXF_FILELOADMEMORY memory;
    memory.lpMemory = Memory;
    memory.dSize = SizeOfMemory;
    return LoadSource(&memory, D3DXF_FILELOAD_FROMMEMORY, Options, pD3DDevice,
                      {ppAdjacency, ppMaterials, ppEffectInstances, pNumMaterials, ppMesh}, "in memory");
}

HRESULT D3DXLoadMeshFromXof(ID3DXFileData* pxofMesh, DWORD Options, IDirect3DDevice9* pD3DDevice,
                            ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials,
                            ID3DXBuffer** ppEffectInstances, DWORD* pNumMaterials, ID3DXMesh** ppMesh) {
    const auto object = XFileDataObject(pxofMesh);
    // Accepts only an object that is itself a mesh; a frame holding meshes is refused as an
    // invalid call.
    if (!object || object->Template->Id != TID_D3DRMMesh)
        return D3DERR_INVALIDCALL;
    std::vector<std::shared_ptr<TXDataObject>> objects = {std::const_pointer_cast<TXDataObject>(object)};
    // Passing false reads the mesh in its own coordinates, without the transform of a frame around
    // it.
    return Load(objects, false, Options, pD3DDevice,
                {ppAdjacency, ppMaterials, ppEffectInstances, pNumMaterials, ppMesh},
                "'" + object->Name + "'");
}

} // namespace d3d
