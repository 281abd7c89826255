// Loading meshes from .x data objects.
#include "d3dx_buffer.h"
#include "d3dx_xmesh.h"
#include "formats.h"
#include "mesh_data.h"
#include "mesh_topology.h"
#include "xfile_lexer.h"

#include "log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace d3d {

namespace {

struct TXMaterial {
    D3DMATERIAL9 Material;
    std::string TextureName;
};

// One mesh object as the file gives it, its polygons already split into triangles.
struct TXMeshPart {
    std::vector<D3DXVECTOR3> Positions;
    std::vector<D3DXVECTOR3> Normals;   // empty when the file gives none
    std::vector<D3DXVECTOR2> TexCoords; // empty when none
    std::vector<D3DCOLOR> Colors;       // empty when none
    std::vector<DWORD> Points;          // per vertex the file's vertex number
    std::vector<DWORD> Indices;
    std::vector<DWORD> Attributes;
    std::vector<TXMaterial> Materials;
    bool HasMaterialList = false;
};

class TMeshReader {
public:
    TMeshReader(const TXDataObject& object) : object_(object), reader_(object) {}

    DWORD Count(size_t bytesPerElement, const char* what) {
        const DWORD count = DWord(what);
        if (uint64_t(count) * bytesPerElement > reader_.Remaining())
            Fail(std::string(what) + " count " + std::to_string(count) + " is more than the data holds");
        return count;
    }
    DWORD DWord(const char* what) {
        DWORD value;
        if (!reader_.DWord(value))
            Fail(std::string("data ends before ") + what);
        return value;
    }
    float Float(const char* what) {
        float value;
        if (!reader_.Float(value))
            Fail(std::string("data ends before ") + what);
        return value;
    }
    D3DXVECTOR3 Vector(const char* what) {
        const float x = Float(what), y = Float(what), z = Float(what);
        return {x, y, z};
    }
    D3DCOLORVALUE Color(bool alpha, const char* what) {
        D3DCOLORVALUE c;
        c.r = Float(what);
        c.g = Float(what);
        c.b = Float(what);
        c.a = alpha ? Float(what) : 1.0f;
        return c;
    }
    std::string String(const char* what) {
        std::string value;
        if (!reader_.String(value))
            Fail(std::string("data ends before ") + what);
        return value;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw TXFormatError(object_.Template->Name + " '" + object_.Name + "': " + what);
    }

private:
    const TXDataObject& object_;
    TXDataReader reader_;
};

const TXDataObject* FirstChildOfType(const TXDataObject& object, const GUID& type) {
    for (const auto& child : object.Children)
        if (child.Object->Template->Id == type)
            return child.Object.get();
    return nullptr;
}

std::vector<std::vector<DWORD>> ReadFaces(TMeshReader& reader, DWORD limit, const char* what,
                                          const char* item) {
    const DWORD count = reader.Count(4, what);
    std::vector<std::vector<DWORD>> faces(count);
    for (DWORD f = 0; f < count; ++f) {
        const DWORD corners = reader.Count(4, what);
        if (corners < 3)
            reader.Fail("face " + std::to_string(f) + " has " + std::to_string(corners) + " corners");
        faces[f].resize(corners);
        for (DWORD& index : faces[f]) {
            index = reader.DWord(what);
            if (index >= limit)
                reader.Fail("face " + std::to_string(f) + " names " + item + " " + std::to_string(index) +
                            " of " + std::to_string(limit));
        }
    }
    return faces;
}

D3DCOLOR PackColor(const D3DCOLORVALUE& c) {
    auto channel = [](float v) { return DWORD(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return D3DCOLOR_ARGB(channel(c.a), channel(c.r), channel(c.g), channel(c.b));
}

TXMaterial ReadMaterial(const TXDataObject& object) {
    TMeshReader reader(object);
    TXMaterial m;
    m.Material.Diffuse = reader.Color(true, "the face colour");
    m.Material.Power = reader.Float("the power");
    m.Material.Specular = reader.Color(false, "the specular colour");
    m.Material.Emissive = reader.Color(false, "the emissive colour");
    if (const TXDataObject* texture = FirstChildOfType(object, TID_D3DRMTextureFilename)) {
        // The name is read as a string only when the template says it is one.
        const auto& members = texture->Template->Members;
        if (members.empty() || members[0].Primitive != TXPrimitive::String || !members[0].Dimensions.empty())
            reader.Fail("its TextureFilename does not hold a string");
        TMeshReader textureReader(*texture);
        m.TextureName = textureReader.String("the texture name");
    }
    return m;
}

std::vector<DWORD> ReadMaterialList(const TXDataObject& object, DWORD faceCount,
                                    std::vector<TXMaterial>& out) {
    TMeshReader reader(object);
    const DWORD materials = reader.DWord("the material count");
    const DWORD count = reader.Count(4, "the face materials");
    std::vector<DWORD> perFace(count);
    for (DWORD& m : perFace) {
        m = reader.DWord("the face materials");
        if (m >= materials)
            reader.Fail("a face uses material " + std::to_string(m) + " of " + std::to_string(materials));
    }
    if (perFace.empty())
        perFace.push_back(0);
    perFace.resize(faceCount, perFace.back()); // a short list repeats its last entry
    for (const auto& child : object.Children)
        if (child.Object->Template->Id == TID_D3DRMMaterial && out.size() < materials)
            out.push_back(ReadMaterial(*child.Object));
    if (out.size() < materials)
        reader.Fail("lists " + std::to_string(materials) + " materials but holds " +
                    std::to_string(out.size()));
    return perFace;
}

// The file vertex of a corner with its normal number (UNUSED32: none).
struct TCorner {
    DWORD Vertex;
    DWORD Normal;
};

TXMeshPart ReadMeshPart(const TXDataObject& mesh) {
    TMeshReader reader(mesh);
    const DWORD vertexCount = reader.Count(12, "the vertices");
    std::vector<D3DXVECTOR3> positions(vertexCount);
    for (auto& p : positions)
        p = reader.Vector("the vertices");
    const auto faces = ReadFaces(reader, vertexCount, "the faces", "vertex");
    if (faces.empty())
        reader.Fail("has no faces");

    TXMeshPart part;
    std::vector<D3DXVECTOR3> normals;
    std::vector<std::vector<DWORD>> normalFaces;
    if (const TXDataObject* object = FirstChildOfType(mesh, TID_D3DRMMeshNormals)) {
        TMeshReader normalReader(*object);
        normals.resize(normalReader.Count(12, "the normals"));
        for (auto& n : normals)
            n = normalReader.Vector("the normals");
        normalFaces = ReadFaces(normalReader, DWORD(normals.size()), "the normal faces", "normal");
        if (normalFaces.size() != faces.size())
            normalReader.Fail("has normals for " + std::to_string(normalFaces.size()) +
                              " faces, the mesh has " + std::to_string(faces.size()));
        for (size_t f = 0; f < faces.size(); ++f)
            if (normalFaces[f].size() != faces[f].size())
                normalReader.Fail("face " + std::to_string(f) + " has another corner count than its normals");
    }

    // Each file vertex keeps its number with the first normal it meets; a corner with
    // another normal gets a vertex of its own.
    std::map<std::pair<DWORD, DWORD>, DWORD> vertexOf;
    std::vector<bool> claimed(vertexCount, false);
    part.Points.resize(vertexCount);
    for (DWORD v = 0; v < vertexCount; ++v)
        part.Points[v] = v;
    part.Positions = positions;
    if (!normals.empty())
        part.Normals.assign(vertexCount, D3DXVECTOR3(0, 0, 0));
    auto vertexFor = [&](TCorner c) -> DWORD {
        if (c.Normal == UNUSED32)
            return c.Vertex;
        const auto key = std::make_pair(c.Vertex, c.Normal);
        if (const auto it = vertexOf.find(key); it != vertexOf.end())
            return it->second;
        DWORD v = c.Vertex;
        if (claimed[v]) {
            v = DWORD(part.Positions.size());
            part.Positions.push_back(positions[c.Vertex]);
            part.Normals.push_back({});
            part.Points.push_back(c.Vertex);
        }
        claimed[c.Vertex] = true;
        part.Normals[v] = normals[c.Normal];
        vertexOf.emplace(key, v);
        return v;
    };

    std::vector<DWORD> faceMaterial(faces.size(), 0);
    if (const TXDataObject* list = FirstChildOfType(mesh, TID_D3DRMMeshMaterialList)) {
        faceMaterial = ReadMaterialList(*list, DWORD(faces.size()), part.Materials);
        part.HasMaterialList = true;
    }
    for (size_t f = 0; f < faces.size(); ++f)
        for (size_t k = 1; k + 1 < faces[f].size(); ++k) { // a polygon becomes a fan
            for (size_t corner : {size_t(0), k, k + 1})
                part.Indices.push_back(
                    vertexFor({faces[f][corner], normals.empty() ? UNUSED32 : normalFaces[f][corner]}));
            part.Attributes.push_back(faceMaterial[f]);
        }

    auto perVertex = [&](const auto& values, auto& out) {
        out.resize(part.Positions.size());
        for (size_t v = 0; v < out.size(); ++v)
            out[v] = values[part.Points[v]];
    };
    if (const TXDataObject* object = FirstChildOfType(mesh, TID_D3DRMMeshTextureCoords)) {
        TMeshReader uvReader(*object);
        const DWORD count = uvReader.Count(8, "the texture coordinates");
        if (count < vertexCount)
            uvReader.Fail("has " + std::to_string(count) + " texture coordinates for " +
                          std::to_string(vertexCount) + " vertices");
        std::vector<D3DXVECTOR2> uv(count);
        for (auto& t : uv) {
            t.x = uvReader.Float("the texture coordinates");
            t.y = uvReader.Float("the texture coordinates");
        }
        perVertex(uv, part.TexCoords);
    }
    if (const TXDataObject* object = FirstChildOfType(mesh, TID_D3DRMMeshVertexColors)) {
        TMeshReader colorReader(*object);
        const DWORD count = colorReader.Count(20, "the vertex colours");
        std::vector<D3DCOLOR> colors(vertexCount, 0xFFFFFFFF);
        for (DWORD i = 0; i < count; ++i) {
            const DWORD index = colorReader.DWord("the vertex colours");
            if (index >= vertexCount)
                colorReader.Fail("colours vertex " + std::to_string(index) + " of " +
                                 std::to_string(vertexCount));
            colors[index] = PackColor(colorReader.Color(true, "the vertex colours"));
        }
        perVertex(colors, part.Colors);
    }
    return part;
}

void TransformPart(TXMeshPart& part, const D3DXMATRIX& world) {
    if (D3DXMatrixIsIdentity(&world))
        return; // keeps the values exactly as written
    D3DXMATRIX inverse, normalMatrix;
    if (!D3DXMatrixInverse(&inverse, nullptr, &world))
        D3DXMatrixIdentity(&inverse);
    D3DXMatrixTranspose(&normalMatrix, &inverse);
    for (auto& p : part.Positions)
        D3DXVec3TransformCoord(&p, &p, &world);
    for (auto& n : part.Normals) {
        D3DXVec3TransformNormal(&n, &n, &normalMatrix);
        D3DXVec3Normalize(&n, &n);
    }
}

// Every mesh under Object, with the frame transforms around it applied.
void CollectMeshes(const TXDataObject& object, const D3DXMATRIX& parent, std::vector<TXMeshPart>& parts) {
    if (object.Template->Id == TID_D3DRMMesh) {
        parts.push_back(ReadMeshPart(object));
        TransformPart(parts.back(), parent);
        return;
    }
    if (object.Template->Id != TID_D3DRMFrame)
        return;
    D3DXMATRIX world = parent;
    if (const TXDataObject* transform = FirstChildOfType(object, TID_D3DRMFrameTransformMatrix)) {
        TMeshReader reader(*transform);
        D3DXMATRIX local;
        for (int i = 0; i < 16; ++i)
            local.m[i / 4][i % 4] = reader.Float("the frame matrix");
        D3DXMatrixMultiply(&world, &local, &parent);
    }
    for (const auto& child : object.Children)
        CollectMeshes(*child.Object, world, parts);
}

struct TLoaded {
    TMeshData Data;
    std::vector<DWORD> Points;
    std::vector<TXMaterial> Materials;
    bool HasMaterials = false;
};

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
    data.Stride = D3DXGetFVFVertexSize(fvf);
    const int normalAt = data.VectorOffset(D3DDECLUSAGE_NORMAL);
    const auto* colorElement = FindElement(data.Elements, D3DDECLUSAGE_COLOR);
    const auto* uvElement = FindElement(data.Elements, D3DDECLUSAGE_TEXCOORD);
    DWORD pointBase = 0; // file vertices of different meshes are different points
    for (const auto& part : parts) {
        const DWORD base = data.VertexCount();
        const DWORD materialBase = DWORD(loaded.Materials.size());
        data.Vertices.resize(data.Vertices.size() + part.Positions.size() * data.Stride, 0);
        for (DWORD v = 0; v < part.Positions.size(); ++v) {
            uint8_t* vertex = data.Vertex(base + v);
            std::memcpy(vertex, &part.Positions[v], 12);
            if (!part.Normals.empty())
                std::memcpy(vertex + normalAt, &part.Normals[v], 12);
            const D3DCOLOR color = part.Colors.empty() ? 0xFFFFFFFF : part.Colors[v];
            if (colorElement)
                std::memcpy(vertex + colorElement->Offset, &color, 4);
            if (!part.TexCoords.empty())
                std::memcpy(vertex + uvElement->Offset, &part.TexCoords[v], 8);
            loaded.Points.push_back(pointBase + part.Points[v]);
        }
        pointBase += DWORD(part.Positions.size());
        for (DWORD index : part.Indices)
            data.Indices.push_back(base + index);
        for (DWORD attribute : part.Attributes)
            data.Attributes.push_back(materialBase + attribute);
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
            std::memcpy(names, materials[i].TextureName.c_str(), materials[i].TextureName.size() + 1);
            out[i].pTextureFilename = names;
            names += materials[i].TextureName.size() + 1;
        }
    }
    return S_OK;
}

struct TLoadOutputs {
    ID3DXBuffer** Adjacency;
    ID3DXBuffer** Materials;
    ID3DXBuffer** EffectInstances;
    DWORD* NumMaterials;
    ID3DXMesh** Mesh;
};

HRESULT Finish(TLoaded loaded, DWORD options, IDirect3DDevice9* device, const TLoadOutputs& out) {
    std::vector<DWORD> adjacency = ComputeAdjacencyOfPoints(loaded.Data, loaded.Points);
    ID3DXMesh* mesh = nullptr;
    HRESULT hr = CreateMeshFromData(loaded.Data, options, device, &mesh);
    if (FAILED(hr))
        return hr;
    std::vector<DWORD> sorted(adjacency.size());
    hr = mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, adjacency.data(), sorted.data(), nullptr, nullptr);
    ID3DXBuffer* materials = nullptr;
    if (SUCCEEDED(hr) && loaded.HasMaterials && out.Materials)
        hr = HandOutMaterials(loaded.Materials, &materials);
    ID3DXBuffer* adjacencyBuffer = nullptr;
    if (SUCCEEDED(hr))
        hr = HandOutDWords(sorted, out.Adjacency ? &adjacencyBuffer : nullptr);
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

HRESULT Load(const std::vector<std::shared_ptr<TXDataObject>>& objects, bool withFrames, DWORD options,
             IDirect3DDevice9* device, const TLoadOutputs& out, const std::string& source) {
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
        for (const auto& object : objects) {
            if (withFrames)
                CollectMeshes(*object, identity, parts);
            else if (object->Template->Id == TID_D3DRMMesh)
                parts.push_back(ReadMeshPart(*object));
        }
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

HRESULT D3DXLoadMeshFromX(const char* pFilename, DWORD Options, IDirect3DDevice9* pD3DDevice,
                          ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials,
                          ID3DXBuffer** ppEffectInstances, DWORD* pNumMaterials, ID3DXMesh** ppMesh) {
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
    if (!object || object->Template->Id != TID_D3DRMMesh)
        return D3DERR_INVALIDCALL;
    std::vector<std::shared_ptr<TXDataObject>> objects = {std::const_pointer_cast<TXDataObject>(object)};
    return Load(objects, false, Options, pD3DDevice,
                {ppAdjacency, ppMaterials, ppEffectInstances, pNumMaterials, ppMesh},
                "'" + object->Name + "'");
}

} // namespace d3d
