// Saving meshes as .x files, and reading a package entry's bytes.
#include "d3dx_xmesh.h"
#include "mesh_data.h"
#include "xfile_writer.h"
#include "xmesh_write.h"

#include "os/files.h"
#include "os/log.h"
#include "os/os_error.h"
#include "os/paths.h"

#include <cstring>
#include <fstream>

namespace d3d {

// The values must then be appended in the order of the template's members, as the functions below
// do.
std::shared_ptr<TXDataObject> NewObject(const char* templateName, std::string name) {
    auto object = std::make_shared<TXDataObject>();
    object->Template = StandardTemplates().Find(templateName);
    object->Name = std::move(name);
    return object;
}

namespace {

// Writes the face count, then per triangle the number 3 and its three indices; a single triangle
// gives 1, 3, 0, 1, 2. MeshObject uses it for the normals as well: they are written one per
// vertex, so a corner's normal has the same index as its vertex.
void AppendFaces(TXDataObject& object, const TMeshData& data) {
    object.Append(DWORD(data.FaceCount()));
    for (DWORD f = 0; f < data.FaceCount(); ++f) {
        object.Append(DWORD(3));
        for (int k = 0; k < 3; ++k)
            object.Append(data.Indices[size_t(f) * 3 + k]);
    }
}

// Writes the vertex count and three floats per vertex. Offset is the byte position inside a vertex
// and must point at three floats; memcpy reads them without asking for aligned data.
void AppendVectors(TXDataObject& object, const TMeshData& data, int offset) {
    object.Append(DWORD(data.VertexCount()));
    for (DWORD v = 0; v < data.VertexCount(); ++v) {
        float xyz[3];
        std::memcpy(xyz, data.Vertex(v) + offset, sizeof(xyz));
        for (float value : xyz)
            object.Append(value);
    }
}

void AppendColor(TXDataObject& object, const D3DCOLORVALUE& c, bool alpha) {
    object.Append(c.r);
    object.Append(c.g);
    object.Append(c.b);
    if (alpha)
        object.Append(c.a);
}

// The order of the values matches ReadMaterial; the ambient colour is not written. A null or empty
// texture name gives no TextureFilename child.
std::shared_ptr<TXDataObject> MaterialObject(const D3DXMATERIAL& material) {
    auto object = NewObject("Material");
    AppendColor(*object, material.MatD3D.Diffuse, true);
    object->Append(material.MatD3D.Power);
    AppendColor(*object, material.MatD3D.Specular, false);
    AppendColor(*object, material.MatD3D.Emissive, false);
    if (material.pTextureFilename && *material.pTextureFilename) {
        auto texture = NewObject("TextureFilename");
        texture->AppendString(material.pTextureFilename);
        object->Children.push_back({texture, false});
    }
    return object;
}

} // namespace

// Expects data with a position element, and attributes below Count when Count is not zero;
// D3DXSaveMeshToX checks both beforehand. Normals, texture coordinates and colours are written
// only in the element type tested for each, and are left out otherwise.
std::shared_ptr<TXDataObject> MeshObject(const TMeshData& data, const D3DXMATERIAL* materials, DWORD count,
                                         std::string name) {
    auto mesh = NewObject("Mesh", std::move(name));
    AppendVectors(*mesh, data, data.VectorOffset(D3DDECLUSAGE_POSITION));
    AppendFaces(*mesh, data);

    const D3DVERTEXELEMENT9* normal = FindElement(data.Elements, D3DDECLUSAGE_NORMAL);
    if (normal && normal->Type == D3DDECLTYPE_FLOAT3) {
        auto normals = NewObject("MeshNormals");
        AppendVectors(*normals, data, normal->Offset);
        AppendFaces(*normals, data);
        mesh->Children.push_back({normals, false});
    }
    const D3DVERTEXELEMENT9* uv = FindElement(data.Elements, D3DDECLUSAGE_TEXCOORD);
    if (uv && uv->Type == D3DDECLTYPE_FLOAT2) {
        auto coords = NewObject("MeshTextureCoords");
        coords->Append(DWORD(data.VertexCount()));
        for (DWORD v = 0; v < data.VertexCount(); ++v) {
            float value[2];
            std::memcpy(value, data.Vertex(v) + uv->Offset, sizeof(value));
            coords->Append(value[0]);
            coords->Append(value[1]);
        }
        mesh->Children.push_back({coords, false});
    }
    const D3DVERTEXELEMENT9* color = FindElement(data.Elements, D3DDECLUSAGE_COLOR);
    if (color && color->Type == D3DDECLTYPE_D3DCOLOR) {
        auto colors = NewObject("MeshVertexColors");
        colors->Append(DWORD(data.VertexCount()));
        for (DWORD v = 0; v < data.VertexCount(); ++v) {
            D3DCOLOR c;
            std::memcpy(&c, data.Vertex(v) + color->Offset, sizeof(c));
            // Each colour carries its vertex index in front, which ReadVertexColors uses to place
            // it.
            colors->Append(v);
            // D3DCOLOR holds alpha in the top byte, then red, green and blue. 0x80FF0000 gives red
            // 1 and alpha 128 / 255, about 0.502, which PackColor rounds back to 128.
            const D3DCOLORVALUE value{((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                                      (c & 0xFF) / 255.0f, (c >> 24) / 255.0f};
            AppendColor(*colors, value, true);
        }
        mesh->Children.push_back({colors, false});
    }
    // With no materials the whole list is left out, the attributes included, and Materials may be
    // null.
    if (count > 0) {
        auto list = NewObject("MeshMaterialList");
        list->Append(count);
        list->Append(DWORD(data.FaceCount()));
        for (DWORD attribute : data.Attributes)
            list->Append(attribute);
        for (DWORD m = 0; m < count; ++m)
            list->Children.push_back({MaterialObject(materials[m]), false});
        mesh->Children.push_back({list, false});
    }
    return mesh;
}

// The adjacency is ignored, and effect instances are refused rather than dropped. Format must
// equal one of the two constants exactly.
HRESULT D3DXSaveMeshToX(const char* pFilename, ID3DXMesh* pMesh, const DWORD*, const D3DXMATERIAL* pMaterials,
                        const void* pEffectInstances, DWORD NumMaterials, DWORD Format) {
    if (!pFilename || !pMesh || pEffectInstances || (NumMaterials > 0 && !pMaterials) ||
        (Format != D3DXF_FILEFORMAT_BINARY && Format != D3DXF_FILEFORMAT_TEXT))
        return D3DERR_INVALIDCALL;
    TMeshData data;
    HRESULT hr = ReadMeshData(pMesh, data);
    if (FAILED(hr))
        return hr;
    // Must come before MeshObject, which passes this offset on to memcpy unchecked.
    if (data.VectorOffset(D3DDECLUSAGE_POSITION) < 0)
        return D3DERR_INVALIDCALL;
    // Without materials no attribute is written, so any value passes. Otherwise ReadMaterialList
    // would reject the saved file for an index outside the list.
    for (DWORD attribute : data.Attributes)
        if (NumMaterials > 0 && attribute >= NumMaterials)
            return D3DERR_INVALIDCALL;
    // The mesh object is built inside the callback, so that an exception while building is also
    // caught, logged and turned into E_FAIL.
    return SaveXObjects(pFilename, Format, "mesh",
                        [&] { return TXObjects{MeshObject(data, pMaterials, NumMaterials)}; });
}

HRESULT SaveXObjects(const char* filename, DWORD format, const char* what,
                     const std::function<TXObjects()>& build) {
    try {
        // Both building and encoding finish in memory before the file is touched. A format other
        // than text is written as binary.
        const std::string bytes =
            WriteXFile(build(), StandardTemplates(),
                       format == D3DXF_FILEFORMAT_TEXT ? TXEncoding::Text : TXEncoding::Binary);
        os::WriteFileAtomically(os::ResolvePath(filename), bytes);
        return S_OK;
    } catch (const std::exception& error) {
        os::Log(std::string(what) + " not saved to '" + filename + "': " + error.what());
        return E_FAIL;
    }
}

// Reads exactly Size bytes from Offset. Bytes is left alone when the file is not found or the
// range is refused.
HRESULT ReadFileRange(const std::string& path, int64_t offset, int64_t size, std::string& bytes) {
    const auto found = os::FindPath(path);
    if (!found)
        return D3DXFERR_FILENOTFOUND;
    std::ifstream file(*found, std::ios::binary);
    if (!file.is_open())
        return D3DXFERR_FILENOTFOUND;
    file.seekg(0, std::ios::end);
    const int64_t length = file.tellg();
    // Comparing Size with what is left after Offset avoids the sum of both, which could overflow:
    // in a file of 100 bytes, offset 90 leaves 10, so a size of 20 is refused. If the length
    // cannot be told, tellg gives -1 and every offset is refused.
    if (offset < 0 || size < 0 || offset > length || size > length - offset) {
        os::Log("'" + path + "': the range " + std::to_string(offset) + "+" + std::to_string(size) +
                " does not lie inside the file of " + std::to_string(length) + " bytes");
        return D3DXFERR_BADFILE;
    }
    bytes.resize(size_t(size));
    file.seekg(offset);
    file.read(bytes.data(), size);
    // A read that comes up short sets the stream's fail state.
    return file ? S_OK : D3DXFERR_BADFILE;
}

} // namespace d3d
