// A coarse copy of a shadow mesh. A volume's cost on the screen grows with its silhouette's
// edges, and a shadow shows no fine detail: the vertices of a finely made mesh are merged on
// a grid before its edges are found.
#pragma once

#include "shadow_edges.h"

#include <cstdint>
#include <vector>

namespace d3d {
class ID3DXMesh;
}

namespace engine {

// Shadow meshes of more faces than FineShadowFaces cast from a coarse copy on a grid of
// CoarseShadowCells cells along their longest side. A grid of WeldShadowCells only joins
// vertices split at one place.
constexpr uint32_t FineShadowFaces = 2000;
constexpr uint32_t CoarseShadowCells = 24;
constexpr uint32_t WeldShadowCells = 1u << 16;

// Merges the vertices of Mesh (positions first in each vertex, 16-bit indices) that fall
// into one cell of a grid of Cells cells along the longest side of the mesh's box, each
// group at its mean; faces that collapse go, and so do faces repeated or lying back to back
// on another. Mesh becomes the new positions-only mesh (managed, on Mesh's device). False,
// Mesh unchanged, when that would not leave fewer faces or a step fails.
bool CoarsenShadowMesh(d3d::ID3DXMesh*& Mesh, uint32_t Cells);

// The edges of a coarse copy of a mesh whose vertices move (an animation's frames), found
// once: the vertices are grouped on the grid as above in the first of Poses with an extent,
// and a vertex stays with its group's first vertex only where every pose keeps it within a
// cell's diagonal of that pose's grid from it (the others are grouped again among
// themselves); each group stands at its first vertex, so the coarse faces index the mesh's
// own vertices and any pose's silhouette reads them where they are; faces lying back to
// back stay, each casting when lit. A fine grid only welds the corners that every pose puts
// at one place.
// Each pose holds VertexCount vertices (positions first, Stride bytes each); Indices holds
// three per face. With an index beyond the vertices, a missing pose or no cells: the edges of
// the faces as given.
TShadowEdges CoarseShadowEdges(const std::vector<const void*>& Poses, uint32_t Stride, uint32_t VertexCount,
                               const uint16_t* Indices, uint32_t FaceCount, uint32_t Cells);

} // namespace engine
