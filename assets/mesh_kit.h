// The mesh kit: triangles with normals and texture coordinates, a material list, and the
// operations that join parts into one body. The shapes that fill a builder (lathe, sweep,
// extrusion, bevelled box) are in mesh_shapes.h; meshes become .x files in mesh_files.h.
//
// Winding: the device draws clockwise faces seen from outside, so for every face
// (b - a) x (c - a) points the way the vertex normals point. AddTriangle orders the corners
// to agree with their normals, and drops faces without area, so shapes never have to get
// the order right themselves.
#pragma once

#include "d3d/d3dx_math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct MeshVertex {
    d3d::D3DXVECTOR3 position;
    d3d::D3DXVECTOR3 normal; // unit length
    float u = 0, v = 0;
};

// A material of the .x file's list: colours as red, green, blue in 0..1.
struct MeshMaterial {
    d3d::D3DXCOLOR diffuse{1, 1, 1, 1};
    d3d::D3DXCOLOR specular{0, 0, 0, 1};
    float power = 0;
    d3d::D3DXCOLOR emissive{0, 0, 0, 1};
    std::string texture; // file name of the picture, empty for none
};

struct MeshBox {
    d3d::D3DXVECTOR3 min{0, 0, 0};
    d3d::D3DXVECTOR3 max{0, 0, 0};
    d3d::D3DXVECTOR3 Size() const { return max - min; }
};

class MeshBuilder {
public:
    // Adds a material and makes it the one of the faces added from now on; its index.
    int AddMaterial(const MeshMaterial& material);
    // The material of the faces added from now on (an index of Materials()).
    void UseMaterial(int index);

    uint32_t AddVertex(const MeshVertex& vertex);
    // A face of three vertices, wound to agree with their normals. Faces with (almost) no
    // area are left out.
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Two faces over the corners a, b, c, d in order around the quad.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

    // Adds the other builder's faces moved by the placement (normals follow, scaled
    // placements included). Its materials are added after this builder's, or, with
    // shareMaterials, its faces take this builder's current material.
    void Append(const MeshBuilder& part, const d3d::D3DXMATRIX& placement, bool shareMaterials = true);
    // Moves every vertex (normals follow).
    void Transform(const d3d::D3DXMATRIX& placement);
    // Gives every vertex the normal of the faces around it, weighted by their area: for
    // after a deformation. Vertices split at hard edges stay split.
    void RecomputeNormals();

    const std::vector<MeshVertex>& Vertices() const { return vertices_; }
    std::vector<MeshVertex>& Vertices() { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<uint32_t>& FaceMaterials() const { return faceMaterials_; }
    const std::vector<MeshMaterial>& Materials() const { return materials_; }
    size_t FaceCount() const { return faceMaterials_.size(); }
    bool Empty() const { return faceMaterials_.empty(); }
    // The box around every vertex; all zero when empty.
    MeshBox Bounds() const;

private:
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<uint32_t> faceMaterials_;
    std::vector<MeshMaterial> materials_;
    int current_ = 0;
};

// Small helpers over the math library's types.
d3d::D3DXVECTOR3 Vec(float x, float y, float z);
d3d::D3DXVECTOR3 Normalized(const d3d::D3DXVECTOR3& v);
d3d::D3DXVECTOR3 Cross(const d3d::D3DXVECTOR3& a, const d3d::D3DXVECTOR3& b);
float Dot(const d3d::D3DXVECTOR3& a, const d3d::D3DXVECTOR3& b);
float Length(const d3d::D3DXVECTOR3& v);

// Placements built from the common steps, applied in the order scale, rotate (about x,
// then y, then z, radians), move.
d3d::D3DXMATRIX Place(const d3d::D3DXVECTOR3& position, const d3d::D3DXVECTOR3& rotation = {0, 0, 0},
                      const d3d::D3DXVECTOR3& scale = {1, 1, 1});

} // namespace assets
