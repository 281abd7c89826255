// The outline of the shadow a mesh throws from a point light onto a plane below it. A volume
// closed over this outline and run on from the plane away from the light darkens what lies
// below the plane as the mesh's own volume would, but covers each pixel of the screen once
// where the mesh's volume takes a layer for every fold of its silhouette.
#pragma once

#include "global_types.h"

#include <cstdint>
#include <vector>

namespace engine {

struct TShadowOutline {
    std::vector<D3DXVECTOR3> Points; // on the plane
    // Pairs of indices into Points making closed loops, each edge in the winding of a face
    // turned towards the light: a fan from any point of the plane over all the edges counts
    // 1 inside the shadow and 0 outside it (holes run the other way).
    std::vector<uint32_t> Edges;
};

// The shadow is drawn on a grid of this many cells along the longer side of its extent.
constexpr uint32_t ShadowOutlineCells = 128;

// The outline of the shadow that Faces (three vertex indices each into Vertices, positions
// first in each vertex of Stride bytes) throw from Light onto Plane, whose positive side
// holds the light: found on a grid of Cells cells and smoothed to within a cell. False
// (Outline empty) without faces or cells, with an index at or beyond VertexCount, or when the
// light is not above the plane and above every corner of the faces.
bool ShadowOutlineOnPlane(const void* Vertices, uint32_t Stride, uint32_t VertexCount,
                          const std::vector<uint32_t>& Faces, const D3DXVECTOR3& Light,
                          const D3DXPLANE& Plane, uint32_t Cells, TShadowOutline& Outline);

} // namespace engine
