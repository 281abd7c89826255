// Value types of the 3D side and small stateless helpers over them: builders, vector
// arithmetic with a fixed equality tolerance, matrix products, vertex builders for the
// engine's four vertex formats, and containment and intersection tests.
//
// Conventions: left-handed, row vectors (point x matrix, translation in the fourth row);
// the signed distance of p to a plane is a*p.x + b*p.y + c*p.z + d. Results are Singles.
#pragma once

#include "board.h"
#include "d3d.h"
#include "d3dx_mesh.h"

#include <cstdint>
#include <functional>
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

// The description of one engine object: its list kind and slot, its handle (Kind x 100000 +
// Index), a serial that tells a reused slot from its former occupant, placement, world box
// and name. The physics keeps pointers to these records as user data.
struct TObjectInfo {
    uint8_t Kind = 0;
    uint8_t Group = 5;
    int32_t Index = 0;
    int32_t Id = 0;
    int32_t Serial = 0;
    D3DXVECTOR3 Position;
    D3DXVECTOR3 Rotation;
    TBoundBox WorldBox;
    std::string Name;
};
using TObjectInfoArray = std::vector<TObjectInfo>;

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

// ---- materials and colours

D3DCOLORVALUE MakeColorValue(float R, float G, float B, float A);
// Diffuse = Ambient = (R, G, B, A), Specular white, Emissive black, Power 20.
D3DMATERIAL9 MakeMaterial(float R, float G, float B, float A);
// MakeMaterial of the colour 0xAARRGGBB, each byte times 1/255.
D3DMATERIAL9 MaterialFromColor(D3DCOLOR Colour);
D3DMATERIAL9 MakeMaterialEx(const D3DCOLORVALUE& Diffuse, const D3DCOLORVALUE& Ambient,
                            const D3DCOLORVALUE& Specular, const D3DCOLORVALUE& Emissive, float Power);
// Equal byte for byte: +0.0 and -0.0 differ.
bool SameMaterial(const D3DMATERIAL9& A, const D3DMATERIAL9& B);

// ---- sorting (in place between Lo and Hi inclusive)

// OnSwap(I, J) follows every exchange of Keys[I] and Keys[J], also of an entry with itself.
// Throws std::out_of_range when Lo or Hi lies outside Keys.
void QuickSortSingles(TSingleArray& Keys, int32_t Lo, int32_t Hi,
                      const std::function<void(int32_t, int32_t)>& OnSwap, bool Ascending);
// Exchanges the records of Infos alongside. With CheckLengths nothing happens when Keys is
// empty or its length differs from that of Infos; bad bounds are ignored.
void QuickSortObjectInfos(TSingleArray& Keys, TObjectInfoArray& Infos, int32_t Lo, int32_t Hi, bool Ascending,
                          bool CheckLengths);
// Ordinal, case-sensitive order; Index is exchanged alongside (with InitIndex first set to
// 0, 1, 2 ... for every string). Nothing happens when Strings is empty. Throws
// std::out_of_range when Lo or Hi lies outside Strings or Index.
void QuickSortShortStrings(TShortStringArray& Strings, TIntArray& Index, int32_t Lo, int32_t Hi,
                           bool Ascending, bool InitIndex);

// ---- system and text routines

// The parts of Text between occurrences of Separator; after each occurrence only one
// character is skipped, whatever the separator's length. No part (and an empty array) when
// the separator does not occur or is empty; otherwise the rest is the last part.
int32_t SplitString(const std::string& Text, const std::string& Separator, TStringArray& Parts);
// The one-line transfer form: CR becomes "&", LF "%" (and back).
void EncodeLineBreaks(const std::string& Text, std::string& Result);
void DecodeLineBreaks(const std::string& Text, std::string& Result);
// The plain files (no folders, no hidden files) matching the mask's name part in its
// folder, as names without folder, in name order; Names is resized to the number found and
// kept as it was when nothing matches.
int32_t ListFiles(const std::string& Mask, TStringArray& Names);
// This computer's IPv4 addresses, outward ones first, separated by CR LF; empty when none.
void GetLocalIPList(std::string& Text);
// The major version in a version value such as "4.09.00.0904" (its fourth character); 0 for
// an empty value. Throws std::invalid_argument when the fourth character is not a digit.
int32_t DirectXVersionFromValue(const std::string& Value);
// The installed graphics runtime's major version.
int32_t GetDirectXVersion();
// Asks the firewall helper library beside the program to let ExePath through; false at once
// when the library or ExePath is missing or DisplayName is empty, and on every failure. A
// missing library is logged: there is usually none on this system.
bool AddFirewallException(const std::string& ExePath, const std::string& DisplayName);
// The desktop's own window; this platform has none, so 0.
uintptr_t FindDesktopWindow();
// Shows Text in the application's message box and returns when it is closed. Until the
// application sets a handler the text goes to the log.
void ShowMsg(const std::string& Text);
void SetShowMsgHandler(std::function<void(const std::string&)> Handler);

} // namespace engine
