// A coarse copy of a shadow mesh. A volume's cost on the screen grows with its silhouette's
// edges, and a shadow shows no fine detail: the vertices of a finely made mesh are merged on
// a grid before its edges are found.
#pragma once

#include <cstdint>

namespace d3d {
class ID3DXMesh;
}

namespace engine {

// Merges the vertices of Mesh (positions first in each vertex, 16-bit indices) that fall
// into one cell of a grid of Cells cells along the longest side of the mesh's box, each
// group at its mean; faces that collapse go, and so do faces repeated or lying back to back
// on another. Mesh becomes the new positions-only mesh (managed, on Mesh's device). False,
// Mesh unchanged, when that would not leave fewer faces or a step fails.
bool CoarsenShadowMesh(d3d::ID3DXMesh*& Mesh, uint32_t Cells);

} // namespace engine
