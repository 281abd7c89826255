// Value types of the 3D side and small stateless helpers over them: builders, vector
// arithmetic with a fixed equality tolerance, matrix products, vertex builders for the
// engine's four vertex formats, and containment and intersection tests.
//
// Conventions: left-handed, row vectors (point x matrix, translation in the fourth row);
// the signed distance of p to a plane is a*p.x + b*p.y + c*p.z + d. Results are Singles.
#pragma once

#include "board.h"
#include "d3d.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vcl {
class TBitmap;
class TGraphic;
} // namespace vcl

namespace engine {

using d3d::D3DCOLOR;
using d3d::D3DCOLORVALUE;
using d3d::D3DMATERIAL9;
using d3d::D3DXMATRIX;
using d3d::D3DXPLANE;
using d3d::D3DXVECTOR2;
using d3d::D3DXVECTOR3;
using rules::TPos;

// The program folder (the executable's folder, no trailing separator). The shell sets it at
// start-up, before any file is looked up.
extern std::string ProgramFolder;

using TStringArray = std::vector<std::string>;
using TShortStringArray = std::vector<std::string>; // entries of up to 255 characters
using TVectorarray = std::vector<D3DXVECTOR3>;
using TIntArray = std::vector<int32_t>;
using TSingleArray = std::vector<float>;
using TPosArray = std::vector<TPos>;

struct TTriangle {
    D3DXVECTOR3 Corners[3];
};
using TTriangleArray = std::vector<TTriangle>;

struct TBoundBox {
    D3DXVECTOR3 Min;
    D3DXVECTOR3 Max;
};

struct TBoundSphere {
    D3DXVECTOR3 Center;
    float Radius = 0;
};

// A screen rectangle in pixels, y growing downwards. Field order as stored.
struct TFloatRect {
    float MaxX = 0;
    float MinX = 0;
    float MaxY = 0;
    float MinY = 0;
};

// One material of a mesh's material list.
struct TD3DMeshMaterial {
    D3DMATERIAL9 Material;
    std::string TextureName;
    int32_t TextureIndex = -1; // index in the engine's texture list, -1 = none
};
using TD3DArrMeshMaterial = std::vector<TD3DMeshMaterial>;

struct TTextRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A text to be rendered into a bitmap; the renderer completes TextureIndex and TextRect.
struct TTextInfo {
    std::string Text; // lines separated by CR
    std::string FontName;
    int32_t FontSize = 0;                // points
    uint32_t Colour = 0;                 // 0x00BBGGRR
    vcl::TGraphic* Background = nullptr; // stretched behind the text when set; not owned
    int32_t OutlineWidth = 0;            // pixels; the renderer uses the absolute value
    uint32_t OutlineColour = 0;          // 0x00BBGGRR
    int32_t TextureIndex = -1;
    uint8_t Alignment = 0;
    TTextRect TextRect;
};

// Texture and frame animation of one image or screen-sprite animation.
struct TAnimInfo {
    uint8_t PlayMode = 0;
    int32_t FrameCount = 0;
    int32_t Columns = 0; // frames per row of the texture
    int32_t Rows = 0;
    int32_t Speed = 0;              // frames per second, -128..127
    std::string TextureName;        // up to 50 characters
    vcl::TBitmap* Bitmap = nullptr; // when set, the texture is made from it; not owned
    int32_t ColourKey = 0;
    bool ColourKeyed = false;
};
using TArrAnimInfo = std::vector<TAnimInfo>;

// Animations of a skinned mesh, filled and read by the skinned-mesh objects.
struct TSMAnimation {
    std::string Name;
};
struct TSMAnimSet {
    std::string Name;
    double Period = 0;
    std::vector<TSMAnimation> Animations;
};

// Hardware vertex formats: field order and sizes are fixed.
struct TVertexNormTex {
    float X, Y, Z;
    float NX, NY, NZ;
    float Tu, Tv;
};
struct TVertexNormColTex {
    float X, Y, Z;
    float NX, NY, NZ;
    D3DCOLOR Diffuse;
    float Tu, Tv;
};
struct TVertexColSpecTex {
    float X, Y, Z;
    D3DCOLOR Diffuse;
    D3DCOLOR Specular;
    float Tu, Tv;
};
struct TScreenVertex {
    float X, Y, Z, Rhw;
    D3DCOLOR Diffuse;
    float Tu, Tv;
};
static_assert(sizeof(TVertexNormTex) == 32);
static_assert(sizeof(TVertexNormColTex) == 36);
static_assert(sizeof(TVertexColSpecTex) == 28);
static_assert(sizeof(TScreenVertex) == 28);
constexpr uint32_t FVF_VertexNormTex = d3d::D3DFVF_XYZ | d3d::D3DFVF_NORMAL | d3d::D3DFVF_TEX1; // 0x112
constexpr uint32_t FVF_VertexNormColTex = FVF_VertexNormTex | d3d::D3DFVF_DIFFUSE;              // 0x152
constexpr uint32_t FVF_VertexColSpecTex = d3d::D3DFVF_XYZ | d3d::D3DFVF_DIFFUSE | d3d::D3DFVF_SPECULAR | //
                                          d3d::D3DFVF_TEX1;                                        // 0x1C2
constexpr uint32_t FVF_ScreenVertex = d3d::D3DFVF_XYZRHW | d3d::D3DFVF_DIFFUSE | d3d::D3DFVF_TEX1; // 0x144

// The first Count characters (code points) of a UTF-8 text.
std::string CutToCharacters(const std::string& text, size_t count);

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
float MinOf4(float A, float B, float C, float D);
float MaxOf4(float A, float B, float C, float D);
// The bits of F unchanged, for render states that take a float.
uint32_t FloatAsDWord(float F);
// A x B; the result may replace either input.
D3DXMATRIX MatrixMultiply(const D3DXMATRIX& A, const D3DXMATRIX& B);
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
