// Builders, vector arithmetic with a fixed equality tolerance, matrix products, vertex
// builders for the engine's vertex formats, and containment and intersection tests.
//
// Conventions: left-handed, row vectors (point x matrix, translation in the fourth row);
// the signed distance of p to a plane is a*p.x + b*p.y + c*p.z + d. Results are Singles.
#pragma once

#include "global_types.h"

namespace engine {

// ---- builders and copies

D3DXVECTOR3 MakeVec3(float X, float Y, float Z);
void Vec3Copy(const D3DXVECTOR3& Source, D3DXVECTOR3& Dest);
TPos MakePos(int32_t X, int32_t Y);
bool SamePos(const TPos& A, const TPos& B);
// The values are taken as given, not reordered.
TBoundBox MakeBox(float MinX, float MaxX, float MinY, float MaxY, float MinZ, float MaxZ);
TBoundSphere MakeSphere(const D3DXVECTOR3& Center, float Radius);
// The sphere through the box's corners: centre of the box, half its diagonal.
TBoundSphere BoxToSphere(const TBoundBox& Box);
TBoundBox BoxUnion(const TBoundBox& A, const TBoundBox& B);
// Grows the box Min..Max to hold P.
void ExtendBox(D3DXVECTOR3& Min, D3DXVECTOR3& Max, const D3DXVECTOR3& P);
// Corner 0..7 of Box: bits 0, 1 and 2 take the maximum in x, y and z.
D3DXVECTOR3 BoxCorner(const TBoundBox& Box, int Corner);
TFloatRect MakeRectF(float MinX, float MaxX, float MinY, float MaxY);
TVertexNormTex MakeVertexNormTex(float X, float Y, float Z, const D3DXVECTOR3& Normal, float Tu, float Tv);
TVertexNormTex VertexNormTexFromVectors(const D3DXVECTOR3& Position, const D3DXVECTOR3& Normal, float Tu,
                                        float Tv);
TVertexNormColTex MakeVertexNormColTex(float X, float Y, float Z, const D3DXVECTOR3& Normal, D3DCOLOR Diffuse,
                                       float Tu, float Tv);
TVertexColSpecTex MakeVertexColSpecTex(float X, float Y, float Z, D3DCOLOR Diffuse, D3DCOLOR Specular,
                                       float Tu, float Tv);
TScreenVertex MakeScreenVertex(float X, float Y, float Z, float Rhw, D3DCOLOR Diffuse, float Tu, float Tv);
// Every field cleared, then all but Bitmap filled; the name is cut to 50 characters.
TAnimInfo MakeImageDef(const std::string& TextureName, int32_t ColourKey, bool ColourKeyed, uint8_t PlayMode,
                       int32_t FrameCount, int32_t Columns, int32_t Rows, int32_t Speed);

// ---- vector, plane and matrix arithmetic

D3DXVECTOR3 Vec3Add(const D3DXVECTOR3& A, const D3DXVECTOR3& B);
D3DXVECTOR3 Vec3Sub(const D3DXVECTOR3& A, const D3DXVECTOR3& B);
D3DXVECTOR3 Vec3Scale(const D3DXVECTOR3& V, float S);
D3DXVECTOR3 Vec3Mul(const D3DXVECTOR3& A, const D3DXVECTOR3& B);
// Component-wise A / B; a zero component of B is the caller's concern.
D3DXVECTOR3 Vec3Div(const D3DXVECTOR3& A, const D3DXVECTOR3& B);
D3DXVECTOR3 Vec3Abs(const D3DXVECTOR3& V);
D3DXVECTOR3 Vec3Min(const D3DXVECTOR3& A, const D3DXVECTOR3& B);
D3DXVECTOR3 Vec3Max(const D3DXVECTOR3& A, const D3DXVECTOR3& B);
float Vec3Length(const D3DXVECTOR3& V);
float Vec3LengthSq(const D3DXVECTOR3& V);
// The zero vector stays zero.
D3DXVECTOR3 Vec3Normalize(const D3DXVECTOR3& V);
float Vec3Dot(const D3DXVECTOR3& A, const D3DXVECTOR3& B);
D3DXVECTOR3 Vec3Cross(const D3DXVECTOR3& A, const D3DXVECTOR3& B);
D3DXPLANE Vec4Scale(const D3DXPLANE& V, float S);
D3DCOLORVALUE Vec4Scale(const D3DCOLORVALUE& V, float S);
// Equal when every component differs by less than 0.00001.
bool Vec3Equal(const D3DXVECTOR3& A, const D3DXVECTOR3& B);
bool Vec2Equal(const D3DXVECTOR2& A, const D3DXVECTOR2& B);
// V times the upper-left 3x3 of M: no translation.
D3DXVECTOR3 Vec3TransformNormal(const D3DXVECTOR3& V, const D3DXMATRIX& M);
// The point P times M, divided by the result's w.
D3DXVECTOR3 Vec3TransformCoord(const D3DXVECTOR3& P, const D3DXMATRIX& M);
float MinOf4(float A, float B, float C, float D);
float MaxOf4(float A, float B, float C, float D);
// The bits of F unchanged, for render states that take a float.
uint32_t FloatAsDWord(float F);
// A x B; the result may replace either input.
D3DXMATRIX MatrixMultiply(const D3DXMATRIX& A, const D3DXMATRIX& B);
// The point a view matrix sees from; the origin for a singular one.
D3DXVECTOR3 EyeOfView(const D3DXMATRIX& View);
// The plane (n, D) with n the normalized Normal; Flip negates all four components.
D3DXPLANE MakePlane(const D3DXVECTOR3& Normal, bool Flip, float D);

// ---- containment and intersection tests
// The point tests include their boundaries; BoxesOverlap and BoxIntersectsSphere do not.

bool PointInSphere(const D3DXVECTOR3& P, const TBoundSphere& S);
bool PointsWithinDistance(const D3DXVECTOR3& A, const D3DXVECTOR3& B, float Distance);
bool PointInBox(const D3DXVECTOR3& P, const TBoundBox& Box);
// The upright cylinder standing on Base.
bool PointInCylinder(const D3DXVECTOR3& P, const D3DXVECTOR3& Base, float Radius, float Height);
bool PointInRectF(float X, float Y, const TFloatRect& R);
// P1 and P2 lie on the same side of the line through A and B (on it counts as both).
bool SameSide(const D3DXVECTOR3& P1, const D3DXVECTOR3& P2, const D3DXVECTOR3& A, const D3DXVECTOR3& B);
bool PointInTriangle(const D3DXVECTOR3& P, const D3DXVECTOR3& V1, const D3DXVECTOR3& V2,
                     const D3DXVECTOR3& V3);
// Only the Min and the Max corner are tested.
bool BoxInFrontOfPlane(const TBoundBox& Box, const D3DXPLANE& Plane);
// Compared in thousandths of a pixel. On an overlap with area, R receives it and the result
// is true; otherwise R is unchanged. Throws std::range_error when a coordinate times 1000
// does not fit a 32-bit integer.
bool IntersectRectF(const TFloatRect& A, const TFloatRect& B, TFloatRect& R);
bool BoxesOverlap(const TBoundBox& A, const TBoundBox& B);
bool BoxIntersectsSphere(const TBoundBox& Box, const TBoundSphere& S);

} // namespace engine
