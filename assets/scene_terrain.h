// The landscapes that two scenes lay over a height map, as the game's terrain builds them
// from the picture: where their cells lie (the board's squares are cells of them), and a
// mesh of them for the previews.
#pragma once

#include "image.h"
#include "mesh_kit.h"

#include "d3d/d3dx_math.h"

#include <string>

namespace assets {

struct SceneTerrain {
    std::string heightMap; // empty: the scene has no landscape
    std::string texture;
    d3d::D3DXVECTOR3 centre{0, 0, 0}; // the grid is centred on this point
    float heightFactor = 0;           // height of a grey level
    float scaleX = 1, scaleZ = 1;     // length of a pixel
    int step = 1;                     // pixels between neighbouring vertices
    float repeat = 1;                 // how often the texture repeats over the grid
    int originX = 0, originZ = 0;     // the cell of the board's corner square
    int size = 256;                   // the height map's width and height in pixels
};

// Cells along each side, and a cell's size in x and z.
int TerrainCells(const SceneTerrain& terrain);
float TerrainCellX(const SceneTerrain& terrain);
float TerrainCellZ(const SceneTerrain& terrain);
// The corner of cell (x, z) towards -x and -z, at the height of the grid's origin.
d3d::D3DXVECTOR3 TerrainCellCorner(const SceneTerrain& terrain, int x, int z);

// The terrain's height map as the generator draws it; throws std::out_of_range when the
// manifest has no such picture.
Image TerrainHeights(const SceneTerrain& terrain);
// The height of the grid's surface at (x, z), between its vertices as its two faces lie;
// the nearest edge's height outside.
float TerrainHeightAt(const SceneTerrain& terrain, const Image& heights, float x, float z);

// The grid over the picture's red channel: vertex (i, j) samples pixel (step i, last row
// - step j), so the picture's bottom row lies at the smallest z. Textured by the terrain's
// texture repeated over the grid.
MeshBuilder TerrainMesh(const SceneTerrain& terrain, const Image& heights);

} // namespace assets
