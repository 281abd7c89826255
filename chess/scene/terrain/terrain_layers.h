// Splatting: texture layers with a coverage mask of 15 x 15 pixels per cell, and the blocks
// the grid is cut into, each with its own vertices and, per layer that touches it, an index
// list of the covered cells and an A4R4G4B4 blend map whose alpha is the layer's mask.
#pragma once

#include "engine/global_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vcl {
class TBitmap;
}

namespace scene {

class TD3DTerrain;

class TTerrainLayer {
public:
    // Mask[x][y] := the red value of pixel (x, Height - 1 - y): the picture's bottom row lies
    // at the smallest z. 0..14 read as 0 and 221..255 as 255.
    TTerrainLayer(int32_t TextureIndex, const engine::D3DXMATRIX& Matrix, const vcl::TBitmap& Bitmap);

    // 255 outside the mask.
    uint8_t GetMaskValue(int32_t X, int32_t Y) const;
    // False, nothing set, outside the mask.
    bool SetMaskValue(int32_t X, int32_t Y, uint8_t Value);
    // The mean of the pixel and its neighbours inside the mask, rounded half to even.
    // (X, Y) must lie inside the mask.
    uint8_t GetSmoothedMaskValue(int32_t X, int32_t Y) const;
    bool Inside(int32_t X, int32_t Y) const { return X >= 0 && X < Width && Y >= 0 && Y < Height; }

    int32_t Width = 0, Height = 0;
    int32_t TextureIndex = -1;
    std::vector<std::vector<uint8_t>> Mask; // [x][y]
    engine::D3DXMATRIX TextureMatrix;
};

struct TTerrainSplat {
    TTerrainSplat() = default;
    ~TTerrainSplat();
    TTerrainSplat(const TTerrainSplat&) = delete;
    TTerrainSplat& operator=(const TTerrainSplat&) = delete;

    d3d::IDirect3DIndexBuffer9* IndexBuffer = nullptr; // 16-bit; owned
    d3d::IDirect3DTexture9* BlendMap = nullptr;        // none for layer 0; owned
    int32_t IndexCount = 0, TriangleCount = 0;
    uint8_t Layer = 0;
};

class TTerrainBlock {
public:
    TTerrainBlock() = default;
    ~TTerrainBlock();
    TTerrainBlock(const TTerrainBlock&) = delete;
    TTerrainBlock& operator=(const TTerrainBlock&) = delete;

    // Vertices, coverage, splats and blend maps of the grid vertices [StartX, StartX + VertsX)
    // x [StartZ, StartZ + VertsZ); false (with a message) when a buffer or texture fails.
    bool GenerateBlock(const TD3DTerrain& Terrain, int32_t StartX, int32_t StartZ, int32_t VertsX,
                       int32_t VertsZ);
    // The layer's covered cells with its blend map on stage 1; the indices drawn.
    int32_t RenderSplat(uint8_t Layer);
    // WorldBox and BoundingSphere from the local box through World; a shown box follows.
    void UpdateBounds(const engine::D3DXMATRIX& World);
    // A wire cube around WorldBox while shown.
    void ShowBounds(bool Show);

    engine::D3DXVECTOR3 BoxMin{0, 0, 0}, BoxMax{0, 0, 0};
    engine::TBoundBox WorldBox{};
    engine::TBoundSphere BoundingSphere{};
    bool BoundsShown = false;
    int32_t BoundsObject = -1;
    int32_t StartX = 0, StartZ = 0;
    int32_t VertsX = 0, VertsZ = 0;
    int32_t CellsX = 0, CellsZ = 0;
    int32_t TerrainIndex = -1;                           // the terrain's slot in the engine's terrain list
    std::vector<int32_t> Coverage;                       // non-zero mask pixels per layer
    std::vector<std::unique_ptr<TTerrainSplat>> Splats;  // per layer; none without coverage
    d3d::IDirect3DVertexBuffer9* VertexBuffer = nullptr; // TTerrainVertex; owned

private:
    bool CountLayerCoverage(const TD3DTerrain& Terrain);
    bool CreateSplats(const TD3DTerrain& Terrain);
    bool GenerateSplatLevel(const TD3DTerrain& Terrain, int32_t Layer);
    bool GenerateBlendMaps(const TD3DTerrain& Terrain);
    // Whether the layer covers any pixel of block cell (Column, Row).
    bool CellCovered(const TTerrainLayer& Layer, int32_t Column, int32_t Row) const;
};

} // namespace scene
