// Value types of the 3D side: arrays, boxes and spheres, screen rectangles, mesh
// materials, text, animation and object descriptions, and the engine's four hardware
// vertex formats.
//
// Conventions: left-handed, row vectors (point x matrix, translation in the fourth row);
// the signed distance of p to a plane is a*p.x + b*p.y + c*p.z + d. Results are Singles.
#pragma once

#include "d3d/d3d.h"
#include "d3d/d3dx_anim.h"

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

// A cell of a grid (a terrain's cells, which the game lays its board on): column X, row Y;
// (-1, -1) stands for no cell.
struct TPos {
    int32_t X = -1;
    int32_t Y = -1;
    bool operator==(const TPos&) const = default;
};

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
struct TSMTrackInfo {
    int32_t SetIndex = -1; // into TSMAnimInfo::Sets; -1 when the track plays none of them
    d3d::D3DXTRACK_DESC Desc;
};
struct TSMAnimInfo {
    std::vector<TSMAnimSet> Sets;
    std::vector<TSMTrackInfo> Tracks;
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
    int32_t Instance = -1; // an image array's instance in a transparent pass; -1 otherwise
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

} // namespace engine
