/*
 * Turns a terrain description and its height picture into a grid of cells, a height lookup and a
 * mesh. GridPoint places every vertex for both the lookup and the mesh, so they agree on heights.
 * The picture from TerrainHeights is passed in by the caller and can serve many calls.
 */
#include "scene_terrain.h"

#include "generator.h"
#include "manifest.h"
#include "scene_parts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assets {

using d3d::D3DXVECTOR3;

int TerrainCells(const SceneTerrain& terrain) {
    // Vertices outnumber cells by one: 256 pixels at step 8 give 32 vertices and 31 cells. The
    // lookup and the mesh need at least one cell.
    return static_cast<int>(
               std::nearbyint(static_cast<float>(terrain.size) / static_cast<float>(terrain.step))) -
           1;
}

float TerrainCellX(const SceneTerrain& terrain) {
    return static_cast<float>(terrain.step) * terrain.scaleX;
}

float TerrainCellZ(const SceneTerrain& terrain) {
    return static_cast<float>(terrain.step) * terrain.scaleZ;
}

D3DXVECTOR3 TerrainCellCorner(const SceneTerrain& terrain, int x, int z) {
    const float cells = static_cast<float>(TerrainCells(terrain));
    const float cx = TerrainCellX(terrain), cz = TerrainCellZ(terrain);
    // Half the cell count is taken as a float, so an odd count stays centred: 31 cells of size 8
    // run from -124 to 124 about the centre.
    return terrain.centre +
           D3DXVECTOR3(cx * (static_cast<float>(x) - cells / 2), 0, cz * (static_cast<float>(z) - cells / 2));
}

namespace {

// Vertex (i, j) of the grid.
D3DXVECTOR3 GridPoint(const SceneTerrain& terrain, const Image& heights, int i, int j) {
    // Rows are counted from the bottom: with 256 rows and step 8, j = 0 reads row 255 and j = 31
    // reads row 7. Clamping keeps samples inside a picture smaller than the grid expects.
    const int x = std::clamp(terrain.step * i, 0, heights.Width() - 1),
              y = std::clamp(heights.Height() - 1 - terrain.step * j, 0, heights.Height() - 1);
    return TerrainCellCorner(terrain, 0, 0) + D3DXVECTOR3(TerrainCellX(terrain) * static_cast<float>(i),
                                                          terrain.heightFactor * heights.At(x, y).r,
                                                          TerrainCellZ(terrain) * static_cast<float>(j));
}

} // namespace

Image TerrainHeights(const SceneTerrain& terrain) {
    const Asset* picture = FindAsset(terrain.heightMap);
    if (!picture)
        throw std::out_of_range("no height map " + terrain.heightMap);
    return AssetPicture(*picture);
}

float TerrainHeightAt(const SceneTerrain& terrain, const Image& heights, float x, float z) {
    const D3DXVECTOR3 corner = TerrainCellCorner(terrain, 0, 0);
    const int cells = TerrainCells(terrain);
    const float fx = std::clamp((x - corner.x) / TerrainCellX(terrain), 0.0f, static_cast<float>(cells)),
                fz = std::clamp((z - corner.z) / TerrainCellZ(terrain), 0.0f, static_cast<float>(cells));
    // A point on the far edge belongs to the last cell: with 31 cells, fx = 31 gives i = 30 and u
    // = 1, so i + 1 remains a grid vertex.
    const int i = std::min(static_cast<int>(fx), cells - 1), j = std::min(static_cast<int>(fz), cells - 1);
    const float u = fx - static_cast<float>(i), v = fz - static_cast<float>(j);
    // With corner heights h00 = 0, h10 = 4 and h11 = 6, the point u = 0.75, v = 0.25 gets 0 + 3 +
    // 0.5 = 3.5. On the diagonal both formulas agree, so the surface has no jump there.
    const float h00 = GridPoint(terrain, heights, i, j).y, h10 = GridPoint(terrain, heights, i + 1, j).y,
                h01 = GridPoint(terrain, heights, i, j + 1).y,
                h11 = GridPoint(terrain, heights, i + 1, j + 1).y;
    // The faces split each cell along its diagonal from (i, j) to (i + 1, j + 1).
    return u >= v ? h00 + u * (h10 - h00) + v * (h11 - h10) : h00 + v * (h01 - h00) + u * (h11 - h01);
}

MeshBuilder TerrainMesh(const SceneTerrain& terrain, const Image& heights) {
    MeshBuilder m;
    m.AddMaterial(Textured(terrain.texture, 0.1f, 10));
    const int cells = TerrainCells(terrain);
    const auto at = [&](int i, int j) { return GridPoint(terrain, heights, i, j); };
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            const D3DXVECTOR3 p = at(i, j);
            // The slopes span both neighbours, or just one at the border. Crossing dz with dx, in
            // that order, makes the normal point up.
            const D3DXVECTOR3 dx = at(std::min(i + 1, cells), j) - at(std::max(i - 1, 0), j),
                              dz = at(i, std::min(j + 1, cells)) - at(i, std::max(j - 1, 0));
            const float u = terrain.repeat * static_cast<float>(i) / static_cast<float>(cells),
                        v = terrain.repeat * static_cast<float>(j) / static_cast<float>(cells);
            m.AddVertex({p, Normalized(Cross(dz, dx)), u, v});
        }
    // Must match the loops above, where j runs fastest: with 31 cells, vertex (1, 0) has index 32.
    const auto index = [&](int i, int j) { return static_cast<uint32_t>(i * (cells + 1) + j); };
    // Each quad's first and third corners are the ends of the diagonal that TerrainHeightAt
    // assumes, so keep the two in step.
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            m.AddQuad(index(i, j), index(i + 1, j), index(i + 1, j + 1), index(i, j + 1));
    return m;
}

} // namespace assets
