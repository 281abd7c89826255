// Mesh routines: tangents, optimisation, ray tests and scaling.
#pragma once

#include "global_types.h"

#include "d3d/d3dx_mesh.h"

namespace engine {

// ---- mesh routines
// Tangent vertices (the terrain's and the models'): position at byte 0, normal at 12, colour
// at 24, texture coordinates at 28 and 32, tangent X, Y, Z and handedness W at 36.
constexpr uint32_t TangentVertexTangentOffset = 36;

// Writes into every vertex a triangle uses the tangent of that triangle (the last triangle
// wins; tangents are not averaged), reading the indices in threes (16- or 32-bit). When all
// three arrays are given they are resized to VertexCount and filled with each corner's
// normal, tangent and binormal. The pass stops at an index beyond VertexCount; nothing is
// written when a vertex (Stride) is too short to hold a tangent. Always true.
bool ComputeTangents(void* VertexData, const void* IndexData, uint32_t VertexCount, uint32_t IndexCount,
                     uint32_t Stride, TVectorarray* Tangents, TVectorarray* Normals, TVectorarray* Binormals,
                     bool Indices16);
// ComputeTangents over the mesh's locked buffers; false when a buffer cannot be locked.
bool ComputeMeshTangents(d3d::ID3DXMesh* Mesh, TVectorarray& Tangents, TVectorarray& Normals,
                         TVectorarray& Binormals);
// The tangent frame of one triangle: Tangent = X, Y, Z and the handedness W (+1 or -1).
void TriangleTangent(const D3DXVECTOR3& P0, const D3DXVECTOR3& P1, const D3DXVECTOR3& P2, float U0, float V0,
                     float U1, float V1, float U2, float V2, const D3DXVECTOR3& Normal, float Tangent[4]);
// Cleans, optimises, welds (Flags bit 4: every vertex at one place; else bit 2: partial
// matches) and optimises again for the vertex cache; with Ratio below 1 (clamped to
// 0.1..1) also simplifies. Mesh may be replaced: the caller owns what it holds afterwards.
// A step that fails leaves the mesh as the step before left it.
void OptimizeMesh(d3d::ID3DXMesh*& Mesh, uint16_t Flags, float Ratio);
// The vertex count OptimizeMesh simplifies towards: the count times the clamped ratio,
// rounded half to even.
uint32_t SimplifyTarget(uint32_t VertexCount, float Ratio);
// 0 when the ray hits the mesh, -1 otherwise or when the test fails. Hit is cleared first;
// U, V (barycentric) and Distance (in units of RayDirection) describe the nearest hit.
int32_t MeshRayIntersect(d3d::ID3DXMesh* Mesh, const D3DXVECTOR3& RayPosition,
                         const D3DXVECTOR3& RayDirection, int32_t& Hit, float& U, float& V, float& Distance);
// Scales every vertex position, and with a normal in the vertex format every normal by the
// inverse transpose (not renormalised; left as they are for a scale with a zero component).
// False when Mesh is nullptr or its vertices cannot be locked.
bool ScaleMesh(d3d::ID3DXMesh* Mesh, const D3DXVECTOR3& Scale);

} // namespace engine
