// Reordering of a mesh's faces and vertices for Optimize and OptimizeInplace.
#pragma once

#include "mesh_data.h"

#include <vector>

namespace d3d {

struct TOptimizeResult {
    std::vector<DWORD> Adjacency;   // of the new faces
    std::vector<DWORD> FaceRemap;   // per new face the old one
    std::vector<DWORD> VertexRemap; // per new vertex the old one
};

// COMPACT drops faces whose attribute is UNUSED32 and vertices no face uses; ATTRSORT
// sorts the faces by attribute (stable) and builds the attribute table; VERTEXCACHE (or
// STRIPREORDER) orders each attribute's faces so that neighbours follow each other. Any of
// them renumbers the vertices in the order the faces first use them, unless IGNOREVERTS.
// Degenerate faces are kept: shadow volumes need their zero-area quads.
HRESULT OptimizeMeshData(TMeshData& data, DWORD flags, const DWORD* adjacencyIn, TOptimizeResult& result);

// After a change of vertex numbers, the vertex ranges of the attribute table.
void RefreshVertexRanges(TMeshData& data);

// Keeps the vertices in Order (old numbers) and renumbers the indices; vertices not named
// must not be used by any face.
void ReorderVertices(TMeshData& data, const std::vector<DWORD>& order);

} // namespace d3d
