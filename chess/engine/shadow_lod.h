// Coarse copies of a finely made mesh, its vertices merged on a grid, for what shows no fine
// detail: a shadow (a volume's cost on the screen grows with its silhouette's edges) and a
// figure's reflection (a software renderer's cost grows with the triangles it sets up).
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
// A piece's reflection, drawn at about half the screen's density and seen through the
// mirror's blend, comes from a copy on a grid of this many cells.
constexpr uint32_t CoarseReflectionCells = 12;
constexpr uint32_t WeldShadowCells = 1u << 16;

// Merges the vertices of Mesh (positions first in each vertex, 16-bit indices) that fall
// into one cell of a grid of Cells cells along the longest side of the mesh's box, each
// group at its mean; faces that collapse go, and so do faces repeated or lying back to back
// on another. Mesh becomes the new positions-only mesh (managed, on Mesh's device). False,
// Mesh unchanged, when that would not leave fewer faces or a step fails.
bool CoarsenShadowMesh(d3d::ID3DXMesh*& Mesh, uint32_t Cells);

// The faces of a coarse copy of a mesh whose vertices move (an animation's frames): the
// vertices are grouped on the grid as above in the first of Poses with an extent, and a
// vertex stays with its group's first vertex only where every pose keeps it within a cell's
// diagonal of that pose's grid from it (the others are grouped again among themselves); each
// group stands at its first vertex, so the coarse faces index the mesh's own vertices and
// any pose draws or casts them where it puts them. Faces that collapse go, a face repeated
// is kept once, faces lying back to back stay. A fine grid only welds the corners that every
// pose puts at one place.
// Each pose holds VertexCount vertices (positions first, Stride bytes each); Indices holds
// three per face, and so does the result. Empty with an index beyond the vertices, a missing
// pose, no pose, no cells, or every pose at one point.
std::vector<uint16_t> CoarseFaces(const std::vector<const void*>& Poses, uint32_t Stride,
                                  uint32_t VertexCount, const uint16_t* Indices, uint32_t FaceCount,
                                  uint32_t Cells);

// The edges of CoarseFaces (faces lying back to back each casting when lit); where it has
// none, the edges of the faces as given.
TShadowEdges CoarseShadowEdges(const std::vector<const void*>& Poses, uint32_t Stride, uint32_t VertexCount,
                               const uint16_t* Indices, uint32_t FaceCount, uint32_t Cells);

} // namespace engine
