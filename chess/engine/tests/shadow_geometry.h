// Small shadow geometries for the shadow tests: positions only (stride 12), 16-bit indices,
// faces clockwise seen from outside, corners shared between faces as shadow meshes have them.
#pragma once

#include "engine/global_math.h"

#include <cstdint>
#include <vector>

namespace engine::testing {

struct TShadowGeometry {
    std::vector<D3DXVECTOR3> Vertices;
    std::vector<uint16_t> Indices;

    uint32_t Faces() const { return uint32_t(Indices.size() / 3); }
    static constexpr uint32_t Stride = sizeof(D3DXVECTOR3);

    uint16_t Add(const D3DXVECTOR3& P) {
        Vertices.push_back(P);
        return uint16_t(Vertices.size() - 1);
    }
    // The triangle turned to run clockwise seen from the side Outward points to.
    void Face(uint16_t A, uint16_t B, uint16_t C, const D3DXVECTOR3& Outward) {
        const D3DXVECTOR3 n = Vec3Cross(Vertices[B] - Vertices[A], Vertices[C] - Vertices[A]);
        if (Vec3Dot(n, Outward) < 0)
            std::swap(B, C);
        Indices.insert(Indices.end(), {A, B, C});
    }
};

// One triangle in the plane y = Height, its front up.
inline TShadowGeometry FlatTriangle(float Height = 0) {
    TShadowGeometry g;
    g.Face(g.Add({0, Height, 0}), g.Add({0, Height, 1}), g.Add({1, Height, 0}), {0, 1, 0});
    return g;
}

// A square from -Half to Half on x and z at y = Height, its front up: two triangles.
inline TShadowGeometry FlatSquare(float Half, float Height) {
    TShadowGeometry g;
    const uint16_t a = g.Add({-Half, Height, -Half}), b = g.Add({-Half, Height, Half}),
                   c = g.Add({Half, Height, Half}), d = g.Add({Half, Height, -Half});
    g.Face(a, b, c, {0, 1, 0});
    g.Face(a, c, d, {0, 1, 0});
    return g;
}

// The cube from -1 to 1: eight shared corners, twelve faces.
inline TShadowGeometry Cube() {
    TShadowGeometry g;
    for (int bits = 0; bits < 8; ++bits)
        g.Add({(bits & 1) ? 1.0f : -1.0f, (bits & 2) ? 1.0f : -1.0f, (bits & 4) ? 1.0f : -1.0f});
    for (int axis = 0; axis < 3; ++axis)
        for (const int side : {0, 1}) {
            // The face's corners in order around it: the other two axes' bits as a Gray code.
            const int u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3), fixed = side << axis;
            const uint16_t q[4] = {uint16_t(fixed), uint16_t(fixed | u), uint16_t(fixed | u | v),
                                   uint16_t(fixed | v)};
            D3DXVECTOR3 outward(0, 0, 0);
            (&outward.x)[axis] = side ? 1.0f : -1.0f;
            g.Face(q[0], q[1], q[2], outward);
            g.Face(q[0], q[2], q[3], outward);
        }
    return g;
}

// An L-shaped block from y = 0.5 to 1: its outline (0,0) (2,0) (2,1) (1,1) (1,2) (0,2) on x
// and z, the notch at x, z > 1. Top and bottom are fans from (0,0), which sees every corner.
inline TShadowGeometry LBlock() {
    const float outline[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    TShadowGeometry g;
    uint16_t top[6], bottom[6];
    for (int i = 0; i < 6; ++i) {
        top[i] = g.Add({outline[i][0], 1, outline[i][1]});
        bottom[i] = g.Add({outline[i][0], 0.5f, outline[i][1]});
    }
    for (int i = 1; i < 5; ++i) {
        g.Face(top[0], top[i], top[i + 1], {0, 1, 0});
        g.Face(bottom[0], bottom[i], bottom[i + 1], {0, -1, 0});
    }
    for (int i = 0; i < 6; ++i) {
        const int j = (i + 1) % 6;
        // The outline runs counter-clockwise seen from above: outward is to its right.
        const D3DXVECTOR3 along = g.Vertices[top[j]] - g.Vertices[top[i]];
        const D3DXVECTOR3 outward(along.z, 0, -along.x);
        g.Face(top[i], top[j], bottom[j], outward);
        g.Face(top[i], bottom[j], bottom[i], outward);
    }
    return g;
}

} // namespace engine::testing
