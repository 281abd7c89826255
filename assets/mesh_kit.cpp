/*
 * Collects vertices, faces and materials into one body and moves, joins and reshades it. Three
 * indices and one material number are added per face, so face f owns indices 3f to 3f + 2.
 * AddTriangle orders corners by the vertex normals, which therefore have to be set before the face
 * is added. Append runs Transform on a copy of the part, and RecomputeNormals reads the old
 * normals to tell smooth corners from folds.
 */
#include "mesh_kit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace assets {

using d3d::D3DXMATRIX;
using d3d::D3DXVECTOR3;

D3DXVECTOR3 Vec(float x, float y, float z) {
    return D3DXVECTOR3(x, y, z);
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Length(const D3DXVECTOR3& v) {
    return std::sqrt(Dot(v, v));
}

// A zero vector has no direction and comes back as straight up, which avoids a division by zero.
D3DXVECTOR3 Normalized(const D3DXVECTOR3& v) {
    const float length = Length(v);
    return length > 0 ? v / length : D3DXVECTOR3(0, 1, 0);
}

D3DXMATRIX Place(const D3DXVECTOR3& position, const D3DXVECTOR3& rotation, const D3DXVECTOR3& scale) {
    D3DXMATRIX s, rx, ry, rz, t;
    d3d::D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
    d3d::D3DXMatrixRotationX(&rx, rotation.x);
    d3d::D3DXMatrixRotationY(&ry, rotation.y);
    d3d::D3DXMatrixRotationZ(&rz, rotation.z);
    d3d::D3DXMatrixTranslation(&t, position.x, position.y, position.z);
    // D3DX treats vectors as rows, so the leftmost matrix acts first.
    return s * rx * ry * rz * t;
}

int MeshBuilder::AddMaterial(const MeshMaterial& material) {
    materials_.push_back(material);
    current_ = static_cast<int>(materials_.size()) - 1;
    return current_;
}

void MeshBuilder::UseMaterial(int index) {
    current_ = index;
}

uint32_t MeshBuilder::AddVertex(const MeshVertex& vertex) {
    vertices_.push_back(vertex);
    return static_cast<uint32_t>(vertices_.size() - 1);
}

// The indices must come from AddVertex, as they are used unchecked. A dropped face leaves its
// vertices in place, so indices handed out earlier stay valid.
void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const D3DXVECTOR3& pa = vertices_[a].position;
    const D3DXVECTOR3 face = Cross(vertices_[b].position - pa, vertices_[c].position - pa);
    // Relative to the edge lengths, so that small parts keep their faces.
    const float ab = Length(vertices_[b].position - pa), ac = Length(vertices_[c].position - pa),
                bc = Length(vertices_[c].position - vertices_[b].position);
    // No area, or an edge so short against the others that it vanishes in the file's floats.
    if (ab * ac <= 0 || Length(face) < 1e-5f * ab * ac ||
        std::min({ab, ac, bc}) < 1e-4f * std::max({ab, ac, bc}))
        return;
    const D3DXVECTOR3 normals = vertices_[a].normal + vertices_[b].normal + vertices_[c].normal;
    // Swapping b and c reverses the face's direction. Corners (0,0,0), (1,0,0), (0,0,1) give a
    // cross product of (0,-1,0), so with normals pointing up they are stored as a, c, b.
    if (Dot(face, normals) < 0)
        std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
    faceMaterials_.push_back(static_cast<uint32_t>(std::max(current_, 0)));
}

void MeshBuilder::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void MeshBuilder::Append(const MeshBuilder& part, const D3DXMATRIX& placement, bool shareMaterials) {
    // Makes material 0 exist before faces refer to it. It counts without shareMaterials too: in a
    // fresh builder the part's materials then start at 1.
    if (materials_.empty())
        AddMaterial({});
    const uint32_t firstVertex = static_cast<uint32_t>(vertices_.size());
    const uint32_t firstMaterial = static_cast<uint32_t>(materials_.size());
    if (!shareMaterials)
        materials_.insert(materials_.end(), part.materials_.begin(), part.materials_.end());
    MeshBuilder moved = part;
    moved.Transform(placement);
    vertices_.insert(vertices_.end(), moved.vertices_.begin(), moved.vertices_.end());
    // The part's indices count from its own zero; with 10 vertices here already, its index 2
    // becomes 12.
    for (uint32_t index : moved.indices_)
        indices_.push_back(firstVertex + index);
    for (uint32_t material : moved.faceMaterials_)
        faceMaterials_.push_back(shareMaterials ? static_cast<uint32_t>(current_) : firstMaterial + material);
}

void MeshBuilder::Transform(const D3DXMATRIX& placement) {
    // Normals go through the inverse transpose, so that scaled parts keep them upright.
    D3DXMATRIX inverse, normalMatrix;
    float determinant = 0;
    // The placement has to be invertible, as the normals need its inverse. The same call yields
    // the determinant, whose sign shows a mirroring, as with a scale of (-1, 1, 1).
    d3d::D3DXMatrixInverse(&inverse, &determinant, &placement);
    d3d::D3DXMatrixTranspose(&normalMatrix, &inverse);
    for (MeshVertex& v : vertices_) {
        d3d::D3DXVec3TransformCoord(&v.position, &v.position, &placement);
        d3d::D3DXVec3TransformNormal(&v.normal, &v.normal, &normalMatrix);
        v.normal = Normalized(v.normal);
    }
    // A mirroring placement turns the faces inside out; their corners swap back.
    if (determinant < 0)
        for (size_t f = 0; f + 2 < indices_.size(); f += 3)
            std::swap(indices_[f + 1], indices_[f + 2]);
}

void MeshBuilder::RecomputeNormals() {
    std::vector<D3DXVECTOR3> sums(vertices_.size(), D3DXVECTOR3(0, 0, 0));
    for (size_t f = 0; f + 2 < indices_.size(); f += 3) {
        const D3DXVECTOR3& a = vertices_[indices_[f]].position;
        // Left unnormalised: the cross product's length is twice the face's area, which gives the
        // weighting.
        const D3DXVECTOR3 face =
            Cross(vertices_[indices_[f + 1]].position - a, vertices_[indices_[f + 2]].position - a);
        for (size_t k = 0; k < 3; ++k)
            sums[indices_[f + k]] += face;
    }
    // Copies of one corner (texture seams, bands of a profile) share their faces, unless
    // their normals said they lie on two sides of a fold.
    std::map<std::tuple<long, long, long>, std::vector<size_t>> corners;
    // Rounds to a grid of 1/10000 unit so that float noise does not part the copies: 0.50001 and
    // 0.49999 both give 5000.
    auto key = [](const D3DXVECTOR3& p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    for (size_t i = 0; i < vertices_.size(); ++i)
        corners[key(vertices_[i].position)].push_back(i);
    // Collected apart because the fold test reads the old normals of the other copies; writing in
    // place would let earlier results change later ones.
    std::vector<D3DXVECTOR3> normals(vertices_.size());
    for (size_t i = 0; i < vertices_.size(); ++i) {
        D3DXVECTOR3 sum(0, 0, 0);
        // 0.75 is the cosine of about 41 degrees; copies whose old normals lie further apart do
        // not add to each other.
        for (size_t j : corners[key(vertices_[i].position)])
            if (Dot(vertices_[i].normal, vertices_[j].normal) > 0.75f)
                sum += sums[j];
        normals[i] = Length(sum) > 0 ? Normalized(sum) : vertices_[i].normal;
    }
    for (size_t i = 0; i < vertices_.size(); ++i)
        vertices_[i].normal = normals[i];
}

MeshBox MeshBuilder::Bounds() const {
    if (vertices_.empty())
        return {};
    // Starts at the first vertex, not at zero, so that a body away from the origin does not get
    // the origin in its box.
    MeshBox box{vertices_[0].position, vertices_[0].position};
    for (const MeshVertex& v : vertices_) {
        box.min = {std::min(box.min.x, v.position.x), std::min(box.min.y, v.position.y),
                   std::min(box.min.z, v.position.z)};
        box.max = {std::max(box.max.x, v.position.x), std::max(box.max.y, v.position.y),
                   std::max(box.max.z, v.position.z)};
    }
    return box;
}

} // namespace assets
