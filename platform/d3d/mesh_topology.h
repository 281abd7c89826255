// Which corners are one point and which faces are neighbours.
#pragma once

#include "mesh_data.h"

#include <vector>

namespace d3d {

// Per vertex the point it belongs to: the lowest-numbered vertex within Epsilon on every
// axis, taken through chains of such vertices (itself when there is none). Epsilon 0 joins
// equal positions only; a position that is not finite is a point of its own. Linear time.
std::vector<DWORD> PointReps(const TMeshData& data, float epsilon);

// Three neighbours per face, one per edge (edge k runs from corner k to corner k + 1), or
// UNUSED32. Edges are compared by point; an edge is shared by two faces at most, faces
// that run along it in opposite directions being paired first.
std::vector<DWORD> ComputeAdjacency(const TMeshData& data, float epsilon);
// The same with the points given per vertex.
std::vector<DWORD> ComputeAdjacencyOfPoints(const TMeshData& data, const std::vector<DWORD>& points);

} // namespace d3d
