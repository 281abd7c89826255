/*
 * Turns the data of .x mesh objects into triangle lists. CollectMeshes walks down the frames,
 * multiplying their matrices on the way, and hands each mesh it meets to ReadMeshPart, whose
 * result TransformPart then moves into place. ReadMeshPart reads positions and faces first,
 * because the normals, materials, texture coordinates and colours are checked against their
 * counts. Its corners then go through a TCornerSplitter, which decides the final vertices, and
 * only after that are the per-vertex values spread over them. Data that does not fit together ends
 * the reading through the reader's Fail.
 */
#include "xmesh_read.h"

#include "d3dx_mesh.h"
#include "xfile_lexer.h"
#include "xfile_object_reader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace d3d {

namespace {

// Reads a face count and then, per face, a corner count with its indices. Serves both the mesh
// faces and the faces of the normals; Limit is the number of vertices or normals, so an index
// returned from here can be used without another check.
std::vector<std::vector<DWORD>> ReadFaces(TXObjectReader& reader, DWORD limit, const char* what,
                                          const char* item) {
    const DWORD count = reader.Count(4, what);
    std::vector<std::vector<DWORD>> faces(count);
    for (DWORD f = 0; f < count; ++f) {
        const DWORD corners = reader.Count(4, what);
        // The fan in ReadMeshPart needs three corners to give a triangle.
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

// Clamping comes before scaling, as a channel above 1 would spill into its neighbour's bits.
// Rounding is to the nearest step: 0.5 becomes 127.5 and so 128.
D3DCOLOR PackColor(const D3DCOLORVALUE& c) {
    auto channel = [](float v) { return DWORD(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return D3DCOLOR_ARGB(channel(c.a), channel(c.r), channel(c.g), channel(c.b));
}

// The reads follow the order of the values in the object: diffuse with alpha, power, then specular
// and emissive without alpha. MaterialObject writes them in the same order.
TXMaterial ReadMaterial(const TXDataObject& object) {
    TXObjectReader reader(object);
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
        TXObjectReader textureReader(*texture);
        m.TextureName = textureReader.String("the texture name");
    }
    return m;
}

// Returns one material index per mesh face and puts the materials themselves into Out. Out must
// come in empty, since its size is compared with the material count of the list.
std::vector<DWORD> ReadMaterialList(const TXDataObject& object, DWORD faceCount,
                                    std::vector<TXMaterial>& out) {
    TXObjectReader reader(object);
    const DWORD materials = reader.DWord("the material count");
    const DWORD count = reader.Count(4, "the face materials");
    std::vector<DWORD> perFace(count);
    for (DWORD& m : perFace) {
        m = reader.DWord("the face materials");
        if (m >= materials)
            reader.Fail("a face uses material " + std::to_string(m) + " of " + std::to_string(materials));
    }
    // Gives back() below an entry to repeat; an empty list puts all faces on material 0.
    if (perFace.empty())
        perFace.push_back(0);
    // Also cuts off entries beyond the face count. With 4 faces, the list 1, 2 becomes 1, 2, 2, 2.
    perFace.resize(faceCount, perFace.back()); // a short list repeats its last entry
    // The count from the file only bounds this loop and sizes nothing, so a huge number costs no
    // memory. Material children beyond the count are ignored.
    for (const auto& child : object.Children)
        if (child.Object->Template->Id == TID_D3DRMMaterial && out.size() < materials)
            out.push_back(ReadMaterial(*child.Object));
    if (out.size() < materials)
        reader.Fail("lists " + std::to_string(materials) + " materials but holds " +
                    std::to_string(out.size()));
    return perFace;
}

struct TXNormals {
    std::vector<D3DXVECTOR3> Normals;
    std::vector<std::vector<DWORD>> Faces; // per face the normal of each corner
};

// Faces must match the mesh in face count and in the corner count of each face, because
// ReadMeshPart looks up the normal by the same face and corner numbers. As the mesh has at least
// one face, a result from here has at least one normal too.
TXNormals ReadNormals(const TXDataObject& object, const std::vector<std::vector<DWORD>>& faces) {
    TXObjectReader reader(object);
    TXNormals normals;
    normals.Normals.resize(reader.Count(12, "the normals"));
    for (auto& n : normals.Normals)
        n = reader.Vector("the normals");
    normals.Faces = ReadFaces(reader, DWORD(normals.Normals.size()), "the normal faces", "normal");
    if (normals.Faces.size() != faces.size())
        reader.Fail("has normals for " + std::to_string(normals.Faces.size()) + " faces, the mesh has " +
                    std::to_string(faces.size()));
    for (size_t f = 0; f < faces.size(); ++f)
        if (normals.Faces[f].size() != faces[f].size())
            reader.Fail("face " + std::to_string(f) + " has another corner count than its normals");
    return normals;
}

std::vector<D3DXVECTOR2> ReadTexCoords(const TXDataObject& object, DWORD vertexCount) {
    TXObjectReader reader(object);
    const DWORD count = reader.Count(8, "the texture coordinates");
    // Surplus coordinates are accepted; they are not reached, since Points holds only numbers
    // below the vertex count.
    if (count < vertexCount)
        reader.Fail("has " + std::to_string(count) + " texture coordinates for " +
                    std::to_string(vertexCount) + " vertices");
    std::vector<D3DXVECTOR2> uv(count);
    for (auto& t : uv) {
        t.x = reader.Float("the texture coordinates");
        t.y = reader.Float("the texture coordinates");
    }
    return uv;
}

std::vector<D3DCOLOR> ReadVertexColors(const TXDataObject& object, DWORD vertexCount) {
    TXObjectReader reader(object);
    // An entry takes 20 bytes: a DWORD index and four floats.
    const DWORD count = reader.Count(20, "the vertex colours");
    // Vertices that no entry names stay opaque white. When an index comes twice, the later colour
    // wins.
    std::vector<D3DCOLOR> colors(vertexCount, 0xFFFFFFFF);
    for (DWORD i = 0; i < count; ++i) {
        const DWORD index = reader.DWord("the vertex colours");
        if (index >= vertexCount)
            reader.Fail("colours vertex " + std::to_string(index) + " of " + std::to_string(vertexCount));
        colors[index] = PackColor(reader.Color(true, "the vertex colours"));
    }
    return colors;
}

// Gives each corner its vertex: a file vertex keeps its number with the first normal it
// meets; a corner with another normal gets a vertex of its own.
class TCornerSplitter {
public:
    // Keeps references to all three arguments, so they must outlive the splitter. Part starts with
    // the file's vertices under their own numbers, and split vertices are added behind them.
    TCornerSplitter(const std::vector<D3DXVECTOR3>& positions, const std::vector<D3DXVECTOR3>& normals,
                    TXMeshPart& part)
        : positions_(positions), normals_(normals), part_(part), claimed_(positions.size(), false) {
        part_.Positions = positions;
        part_.Points.resize(positions.size());
        for (DWORD v = 0; v < positions.size(); ++v)
            part_.Points[v] = v;
        // Vertices that no face uses keep this zero normal.
        if (!normals.empty())
            part_.Normals.assign(positions.size(), D3DXVECTOR3(0, 0, 0));
    }

    // Normal UNUSED32: the mesh has no normals.
    DWORD VertexFor(DWORD vertex, DWORD normal) {
        if (normal == UNUSED32)
            return vertex;
        // With 8 file vertices, vertex 5 first met with normal 2 stays 5; met with normal 3 it
        // becomes the new vertex 8, and later corners with 5 and 3 find 8 here. The key holds the
        // normal's index, so equal normals under different indices still split.
        const auto key = std::make_pair(vertex, normal);
        if (const auto it = vertexOf_.find(key); it != vertexOf_.end())
            return it->second;
        DWORD v = vertex;
        if (claimed_[vertex]) {
            // The number is the size before the push. Positions, Normals and Points grow together,
            // as one vertex number indexes all three.
            v = DWORD(part_.Positions.size());
            part_.Positions.push_back(positions_[vertex]);
            part_.Normals.push_back({});
            part_.Points.push_back(vertex);
        }
        claimed_[vertex] = true;
        part_.Normals[v] = normals_[normal];
        vertexOf_.emplace(key, v);
        return v;
    }

private:
    const std::vector<D3DXVECTOR3>& positions_;
    const std::vector<D3DXVECTOR3>& normals_;
    TXMeshPart& part_;
    std::vector<bool> claimed_;
    std::map<std::pair<DWORD, DWORD>, DWORD> vertexOf_;
};

void TransformPart(TXMeshPart& part, const D3DXMATRIX& world) {
    if (D3DXMatrixIsIdentity(&world))
        return; // keeps the values exactly as written
    D3DXMATRIX inverse, normalMatrix;
    // A matrix that flattens space has no inverse; the normals then keep their direction.
    if (!D3DXMatrixInverse(&inverse, nullptr, &world))
        D3DXMatrixIdentity(&inverse);
    // Normals need the inverse transpose to stay perpendicular under uneven scaling: doubling x
    // turns the direction (1, 1, 0) into (0.5, 1, 0), which is then normalized. The translation
    // lands in the fourth column, which D3DXVec3TransformNormal does not use.
    D3DXMatrixTranspose(&normalMatrix, &inverse);
    for (auto& p : part.Positions)
        D3DXVec3TransformCoord(&p, &p, &world);
    for (auto& n : part.Normals) {
        D3DXVec3TransformNormal(&n, &n, &normalMatrix);
        D3DXVec3Normalize(&n, &n);
    }
}

} // namespace

const TXDataObject* FirstChildOfType(const TXDataObject& object, const GUID& type) {
    for (const auto& child : object.Children)
        if (child.Object->Template->Id == type)
            return child.Object.get();
    return nullptr;
}

D3DXMATRIX FrameMatrix(const TXDataObject& transform) {
    return TXObjectReader(transform).Matrix("the frame matrix");
}

TXMeshPart ReadMeshPart(const TXDataObject& mesh) {
    TXObjectReader reader(mesh);
    const DWORD vertexCount = reader.Count(12, "the vertices");
    std::vector<D3DXVECTOR3> positions(vertexCount);
    for (auto& p : positions)
        p = reader.Vector("the vertices");
    const auto faces = ReadFaces(reader, vertexCount, "the faces", "vertex");
    if (faces.empty())
        reader.Fail("has no faces");

    TXNormals normals;
    if (const TXDataObject* object = FirstChildOfType(mesh, TID_D3DRMMeshNormals))
        normals = ReadNormals(*object, faces);
    std::vector<DWORD> faceMaterial(faces.size(), 0);
    TXMeshPart part;
    if (const TXDataObject* list = FirstChildOfType(mesh, TID_D3DRMMeshMaterialList)) {
        faceMaterial = ReadMaterialList(*list, DWORD(faces.size()), part.Materials);
        part.HasMaterialList = true;
    }

    TCornerSplitter corners(positions, normals.Normals, part);
    // Corners 0, 1, 2, 3 give the triangles 0, 1, 2 and 0, 2, 3; n corners give n - 2 triangles.
    // Each one gets its own attribute, so Attributes counts triangles and not the file's faces.
    for (size_t f = 0; f < faces.size(); ++f)
        for (size_t k = 1; k + 1 < faces[f].size(); ++k) { // a polygon becomes a fan
            for (size_t corner : {size_t(0), k, k + 1})
                part.Indices.push_back(corners.VertexFor(
                    faces[f][corner], normals.Faces.empty() ? UNUSED32 : normals.Faces[f][corner]));
            part.Attributes.push_back(faceMaterial[f]);
        }

    // Texture coordinates and colours belong to the file's vertices: split ones share them.
    auto perVertex = [&](const auto& values, auto& out) {
        // Runs after the splitting, when Positions has its final size. Values needs an entry for
        // every vertex of the file, which both readers below ensure.
        out.resize(part.Positions.size());
        for (size_t v = 0; v < out.size(); ++v)
            out[v] = values[part.Points[v]];
    };
    if (const TXDataObject* object = FirstChildOfType(mesh, TID_D3DRMMeshTextureCoords))
        perVertex(ReadTexCoords(*object, vertexCount), part.TexCoords);
    if (const TXDataObject* object = FirstChildOfType(mesh, TID_D3DRMMeshVertexColors))
        perVertex(ReadVertexColors(*object, vertexCount), part.Colors);
    return part;
}

// Every mesh under Object, with the frame transforms around it applied.
void CollectMeshes(const TXDataObject& object, const D3DXMATRIX& parent, std::vector<TXMeshPart>& parts,
                   std::set<const TXDataObject*>& visited) {
    // Marking the object before going into its children also ends a loop of references. An object
    // reached twice keeps the transform of the first place.
    if (!visited.insert(&object).second)
        return;
    if (object.Template->Id == TID_D3DRMMesh) {
        parts.push_back(ReadMeshPart(object));
        TransformPart(parts.back(), parent);
        return;
    }
    if (object.Template->Id != TID_D3DRMFrame)
        return;
    // A copy per frame, so that a frame's matrix does not reach its siblings.
    D3DXMATRIX world = parent;
    if (const TXDataObject* transform = FirstChildOfType(object, TID_D3DRMFrameTransformMatrix)) {
        const D3DXMATRIX local = FrameMatrix(*transform);
        // Vectors are rows here, so the local matrix stands on the left and acts first: a local
        // move by 1 under a parent scaling by 2 puts the origin at 2.
        D3DXMatrixMultiply(&world, &local, &parent);
    }
    for (const auto& child : object.Children)
        CollectMeshes(*child.Object, world, parts, visited);
}

} // namespace d3d
