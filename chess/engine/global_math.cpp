// Builders, arithmetic and containment tests of the engine's value types.
#include "global_math.h"

#include "global_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace engine {

// ---- builders

D3DXVECTOR3 MakeVec3(float X, float Y, float Z) {
    return {X, Y, Z};
}

void Vec3Copy(const D3DXVECTOR3& Source, D3DXVECTOR3& Dest) {
    Dest = Source;
}

TPos MakePos(int32_t X, int32_t Y) {
    return TPos{X, Y};
}

bool SamePos(const TPos& A, const TPos& B) {
    return A.X == B.X && A.Y == B.Y;
}

// The arguments come in pairs per axis, but the box stores one corner after the other, so the
// values are regrouped here.
TBoundBox MakeBox(float MinX, float MaxX, float MinY, float MaxY, float MinZ, float MaxZ) {
    return {{MinX, MinY, MinZ}, {MaxX, MaxY, MaxZ}};
}

TBoundSphere MakeSphere(const D3DXVECTOR3& Center, float Radius) {
    return {Center, Radius};
}

// For a box from (0, 0, 0) to (2, 4, 4), half is (1, 2, 2): the centre becomes (1, 2, 2) and the
// radius the length of half, 3.
TBoundSphere BoxToSphere(const TBoundBox& Box) {
    const D3DXVECTOR3 half = Vec3Scale(Vec3Sub(Box.Max, Box.Min), 0.5f);
    return {Vec3Add(Box.Min, half), Vec3Length(half)};
}

TBoundBox BoxUnion(const TBoundBox& A, const TBoundBox& B) {
    return {Vec3Min(A.Min, B.Min), Vec3Max(A.Max, B.Max)};
}

// A box can be started inverted, with a huge Min and a hugely negative Max: the first point then
// replaces both, and later points only widen it.
void ExtendBox(D3DXVECTOR3& Min, D3DXVECTOR3& Max, const D3DXVECTOR3& P) {
    const D3DXVECTOR3 point = P; // P may be Min or Max itself
    Min = Vec3Min(Min, point);
    Max = Vec3Max(Max, point);
}

// Corner 5 is binary 101 and gives (Max.x, Min.y, Max.z). Bits above the third are ignored.
D3DXVECTOR3 BoxCorner(const TBoundBox& Box, int Corner) {
    return {(Corner & 1) ? Box.Max.x : Box.Min.x, (Corner & 2) ? Box.Max.y : Box.Min.y,
            (Corner & 4) ? Box.Max.z : Box.Min.z};
}

TFloatRect MakeRectF(float MinX, float MaxX, float MinY, float MaxY) {
    TFloatRect r;
    r.MinX = MinX;
    r.MaxX = MaxX;
    r.MinY = MinY;
    r.MaxY = MaxY;
    return r;
}

// The values are matched to the vertex fields by position, here and in the builders below, so a
// reordered struct needs its builder changed with it.
TVertexNormTex MakeVertexNormTex(float X, float Y, float Z, const D3DXVECTOR3& Normal, float Tu, float Tv) {
    return {X, Y, Z, Normal.x, Normal.y, Normal.z, Tu, Tv};
}

TVertexNormTex VertexNormTexFromVectors(const D3DXVECTOR3& Position, const D3DXVECTOR3& Normal, float Tu,
                                        float Tv) {
    return MakeVertexNormTex(Position.x, Position.y, Position.z, Normal, Tu, Tv);
}

TVertexNormColTex MakeVertexNormColTex(float X, float Y, float Z, const D3DXVECTOR3& Normal, D3DCOLOR Diffuse,
                                       float Tu, float Tv) {
    return {X, Y, Z, Normal.x, Normal.y, Normal.z, Diffuse, Tu, Tv};
}

TVertexColSpecTex MakeVertexColSpecTex(float X, float Y, float Z, D3DCOLOR Diffuse, D3DCOLOR Specular,
                                       float Tu, float Tv) {
    return {X, Y, Z, Diffuse, Specular, Tu, Tv};
}

TScreenVertex MakeScreenVertex(float X, float Y, float Z, float Rhw, D3DCOLOR Diffuse, float Tu, float Tv) {
    return {X, Y, Z, Rhw, Diffuse, Tu, Tv};
}

TAnimInfo MakeImageDef(const std::string& TextureName, int32_t ColourKey, bool ColourKeyed, uint8_t PlayMode,
                       int32_t FrameCount, int32_t Columns, int32_t Rows, int32_t Speed) {
    TAnimInfo info;
    info.PlayMode = PlayMode;
    info.FrameCount = FrameCount;
    info.Columns = Columns;
    info.Rows = Rows;
    info.Speed = Speed;
    info.TextureName = CutToCharacters(TextureName, 50);
    info.ColourKey = ColourKey;
    info.ColourKeyed = ColourKeyed;
    return info;
}

// ---- arithmetic

D3DXVECTOR3 Vec3Add(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    return {A.x + B.x, A.y + B.y, A.z + B.z};
}

D3DXVECTOR3 Vec3Sub(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    return {A.x - B.x, A.y - B.y, A.z - B.z};
}

D3DXVECTOR3 Vec3Scale(const D3DXVECTOR3& V, float S) {
    return {V.x * S, V.y * S, V.z * S};
}

D3DXVECTOR3 Vec3Mul(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    return {A.x * B.x, A.y * B.y, A.z * B.z};
}

D3DXVECTOR3 Vec3Div(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    return {A.x / B.x, A.y / B.y, A.z / B.z};
}

D3DXVECTOR3 Vec3Abs(const D3DXVECTOR3& V) {
    return {std::fabs(V.x), std::fabs(V.y), std::fabs(V.z)};
}

// A's component is kept unless B's is strictly smaller. A NaN in B is therefore skipped, while a
// NaN in A stays in the result; Vec3Max behaves the same way.
D3DXVECTOR3 Vec3Min(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    return {B.x < A.x ? B.x : A.x, B.y < A.y ? B.y : A.y, B.z < A.z ? B.z : A.z};
}

D3DXVECTOR3 Vec3Max(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    return {B.x > A.x ? B.x : A.x, B.y > A.y ? B.y : A.y, B.z > A.z ? B.z : A.z};
}

float Vec3Length(const D3DXVECTOR3& V) {
    return d3d::D3DXVec3Length(&V);
}

float Vec3LengthSq(const D3DXVECTOR3& V) {
    return d3d::D3DXVec3LengthSq(&V);
}

D3DXVECTOR3 Vec3Normalize(const D3DXVECTOR3& V) {
    D3DXVECTOR3 result;
    d3d::D3DXVec3Normalize(&result, &V);
    return result;
}

float Vec3Dot(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    return d3d::D3DXVec3Dot(&A, &B);
}

D3DXVECTOR3 Vec3Cross(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    D3DXVECTOR3 result;
    d3d::D3DXVec3Cross(&result, &A, &B);
    return result;
}

D3DXPLANE Vec4Scale(const D3DXPLANE& V, float S) {
    return {V.a * S, V.b * S, V.c * S, V.d * S};
}

D3DCOLORVALUE Vec4Scale(const D3DCOLORVALUE& V, float S) {
    return {V.r * S, V.g * S, V.b * S, V.a * S};
}

namespace {
// The tolerance is a Single and the differences are compared as Singles, so a difference of
// exactly 0.00001 is not "less than" it.
constexpr float kEqualTolerance = 0.00001f;

// The tolerance is absolute, not relative to the size of the values. From 128 upwards neighbouring
// Singles lie more than 0.00001 apart, so there the test amounts to exact equality. A NaN is never
// close to anything.
bool Close(float a, float b) {
    return std::fabs(a - b) < kEqualTolerance;
}
} // namespace

// This equality does not carry over: x values of 0, 0.000006 and 0.000012 match pairwise in
// sequence, but the first and the last do not. Do not use it as the key comparison of a sorted or
// hashed container.
bool Vec3Equal(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    return Close(A.x, B.x) && Close(A.y, B.y) && Close(A.z, B.z);
}

bool Vec2Equal(const D3DXVECTOR2& A, const D3DXVECTOR2& B) {
    return Close(A.x, B.x) && Close(A.y, B.y);
}

// This suits directions. A surface normal under uneven scaling needs the inverse transpose as M,
// which is how ScaleMesh treats its normals.
D3DXVECTOR3 Vec3TransformNormal(const D3DXVECTOR3& V, const D3DXMATRIX& M) {
    return {V.x * M._11 + V.y * M._21 + V.z * M._31, V.x * M._12 + V.y * M._22 + V.z * M._32,
            V.x * M._13 + V.y * M._23 + V.z * M._33};
}

D3DXVECTOR3 Vec3TransformCoord(const D3DXVECTOR3& P, const D3DXMATRIX& M) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &P, &M);
    return out;
}

float MinOf4(float A, float B, float C, float D) {
    return std::min({A, B, C, D});
}

float MaxOf4(float A, float B, float C, float D) {
    return std::max({A, B, C, D});
}

// Copying the bytes is the well-defined way to reinterpret a float; a pointer cast would break the
// aliasing rules. 1.0f gives 0x3F800000.
uint32_t FloatAsDWord(float F) {
    uint32_t bits;
    std::memcpy(&bits, &F, sizeof bits);
    return bits;
}

// With row vectors the product applies A first and then B. It is built in a local, so assigning it
// over A or B cannot disturb the inputs while they are read.
D3DXMATRIX MatrixMultiply(const D3DXMATRIX& A, const D3DXMATRIX& B) {
    D3DXMATRIX result;
    d3d::D3DXMatrixMultiply(&result, &A, &B);
    return result;
}

// The inverse of a view matrix takes view space back to world space, and its fourth row is where
// the view-space origin lands. A view that only translates by (0, 0, 5) therefore has its eye at
// (0, 0, -5).
D3DXVECTOR3 EyeOfView(const D3DXMATRIX& View) {
    D3DXMATRIX eye;
    // D3DXMatrixInverse returns nullptr for a singular matrix, and eye must not be read in that
    // case.
    if (!d3d::D3DXMatrixInverse(&eye, nullptr, &View))
        return D3DXVECTOR3(0, 0, 0);
    return D3DXVECTOR3(eye._41, eye._42, eye._43);
}

// D is not divided by the length of Normal, so it has to be given for the unit normal: Normal (0,
// 2, 0) with D = -3 is the plane y = 3, not y = 1.5. Flipping turns the front side round but
// leaves the plane where it is. A zero Normal yields (0, 0, 0, D), which is no plane.
D3DXPLANE MakePlane(const D3DXVECTOR3& Normal, bool Flip, float D) {
    const D3DXVECTOR3 n = Vec3Normalize(Normal);
    const D3DXPLANE plane(n.x, n.y, n.z, D);
    return Flip ? Vec4Scale(plane, -1.0f) : plane;
}

// ---- tests

bool PointInSphere(const D3DXVECTOR3& P, const TBoundSphere& S) {
    return S.Radius >= Vec3Length(Vec3Sub(S.Center, P));
}

bool PointsWithinDistance(const D3DXVECTOR3& A, const D3DXVECTOR3& B, float Distance) {
    return Vec3Length(Vec3Sub(B, A)) <= Distance;
}

bool PointInBox(const D3DXVECTOR3& P, const TBoundBox& Box) {
    return Box.Min.x <= P.x && P.x <= Box.Max.x && Box.Min.y <= P.y && P.y <= Box.Max.y && Box.Min.z <= P.z &&
           P.z <= Box.Max.z;
}

// The height is checked first, then the distance from the axis in x and z alone. A negative Height
// leaves no y that passes.
bool PointInCylinder(const D3DXVECTOR3& P, const D3DXVECTOR3& Base, float Radius, float Height) {
    if (P.y < Base.y || P.y > Base.y + Height)
        return false;
    const float dx = P.x - Base.x, dz = P.z - Base.z;
    return std::sqrt(dx * dx + dz * dz) <= Radius;
}

bool PointInRectF(float X, float Y, const TFloatRect& R) {
    return R.MinX <= X && X <= R.MaxX && R.MinY <= Y && Y <= R.MaxY;
}

// Each cross product is perpendicular to the edge, and the two point the same way when the points
// are on one side. With the edge along x and points at y = 1 and y = -1 they are (0, 0, 1) and (0,
// 0, -1), whose dot product -1 means opposite sides. A point on the line gives a zero product and
// passes.
bool SameSide(const D3DXVECTOR3& P1, const D3DXVECTOR3& P2, const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    const D3DXVECTOR3 edge = Vec3Sub(B, A);
    return Vec3Dot(Vec3Cross(edge, Vec3Sub(P1, A)), Vec3Cross(edge, Vec3Sub(P2, A))) >= 0;
}

// P must be on the same side of each edge as the vertex opposite it. The distance of P from the
// triangle's plane does not enter, so a caller who needs P on the surface must establish that
// first, for example with a ray and plane intersection.
bool PointInTriangle(const D3DXVECTOR3& P, const D3DXVECTOR3& V1, const D3DXVECTOR3& V2,
                     const D3DXVECTOR3& V3) {
    return SameSide(P, V1, V2, V3) && SameSide(P, V2, V1, V3) && SameSide(P, V3, V1, V2);
}

bool BoxInFrontOfPlane(const TBoundBox& Box, const D3DXPLANE& Plane) {
    return d3d::D3DXPlaneDotCoord(&Plane, &Box.Min) >= 0 || d3d::D3DXPlaneDotCoord(&Plane, &Box.Max) >= 0;
}

namespace {
// Integer edges make the comparisons in IntersectRectF exact, free of float noise in the last
// digits.
struct TIntRect {
    int32_t Left, Top, Right, Bottom;
};

// Thousandths of a pixel, rounded half to even (nearbyint in the default rounding mode).
int32_t Thousandths(float value) {
    // The product is exact in double, so only nearbyint rounds: 0.0625 becomes 62.5 and then 62,
    // 0.1875 becomes 187.5 and then 188.
    const double rounded = std::nearbyint(double(value) * 1000.0);
    // The condition is written as a negation so that NaN, which fails both comparisons, throws as
    // well. Converting such a value to int32_t would be undefined.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw std::range_error("IntersectRectF: coordinate out of range: " + std::to_string(value));
    return int32_t(rounded);
}

TIntRect ToThousandths(const TFloatRect& r) {
    return {Thousandths(r.MinX), Thousandths(r.MinY), Thousandths(r.MaxX), Thousandths(r.MaxY)};
}
} // namespace

// Both rectangles are converted to integers before R is written, so R may be the same object as A
// or B.
bool IntersectRectF(const TFloatRect& A, const TFloatRect& B, TFloatRect& R) {
    const TIntRect a = ToThousandths(A), b = ToThousandths(B);
    const TIntRect overlap{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                           std::min(a.Bottom, b.Bottom)};
    // Rectangles that merely share an edge do not overlap, and rounding decides close cases: a
    // right edge at 10 and a left edge at 9.9996 both become 10000, so the result is false.
    if (overlap.Right <= overlap.Left || overlap.Bottom <= overlap.Top)
        return false;
    R.MinX = float(overlap.Left) / 1000.0f;
    R.MaxX = float(overlap.Right) / 1000.0f;
    R.MinY = float(overlap.Top) / 1000.0f;
    R.MaxY = float(overlap.Bottom) / 1000.0f;
    return true;
}

// Two boxes overlap when, on each axis, their centres are closer than the sum of their half sizes.
// For 0..2 and 2..4 the centres 1 and 3 are 2 apart and the half sizes add up to 2, so touching
// boxes give false.
bool BoxesOverlap(const TBoundBox& A, const TBoundBox& B) {
    const D3DXVECTOR3 halfA = Vec3Scale(Vec3Sub(A.Max, A.Min), 0.5f),
                      halfB = Vec3Scale(Vec3Sub(B.Max, B.Min), 0.5f);
    const D3DXVECTOR3 centreA = Vec3Add(A.Min, halfA), centreB = Vec3Add(B.Min, halfB);
    return std::fabs(centreA.x - centreB.x) < halfA.x + halfB.x &&
           std::fabs(centreA.y - centreB.y) < halfA.y + halfB.y &&
           std::fabs(centreA.z - centreB.z) < halfA.z + halfB.z;
}

// The centre is clamped to the box, which gives the box's point nearest to it. For a box 0..1 on
// each axis and a centre (4, 5, 0.5) that is (1, 1, 0.5), at distance 5, so the radius must exceed
// 5. A centre inside the box is its own nearest point, and any positive radius then intersects.
bool BoxIntersectsSphere(const TBoundBox& Box, const TBoundSphere& S) {
    const auto nearest1 = [](float centre, float min, float max) {
        return centre < min ? min : centre > max ? max : centre;
    };
    const D3DXVECTOR3 nearest(nearest1(S.Center.x, Box.Min.x, Box.Max.x),
                              nearest1(S.Center.y, Box.Min.y, Box.Max.y),
                              nearest1(S.Center.z, Box.Min.z, Box.Max.z));
    return Vec3Length(Vec3Sub(nearest, S.Center)) < S.Radius;
}

} // namespace engine
