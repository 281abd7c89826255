// The terrain (KIND_TERRAIN): a regular grid of CellsX x CellsZ square cells over a height field in
// the x-z plane, built from a height picture or generated. Its cells are addressable squares
// (the chess board is an 8 x 8 terrain), with their own textures, marks and mark effects. The
// terrain answers heights, surface normals and ray hits, and gives the physics a triangle mesh.
//
// Layout: vertex (i, j), i along +x and j along +z, is Vertices[(CellsZ + 1) x i + j] at
// (i x CellSizeX, height, j x CellSizeZ) from Position, which is always the grid's corner of
// smallest x and z. The grid square (i, j) has six indices from 6 x (i x CellsZ + j) and is the
// cell Cells[i][CellsZ - 1 - j]: row 0 lies along the largest z.
#pragma once

#include "engine/effect_file.h"
#include "engine/effect_params.h"
#include "engine/scene_classes.h"
#include "scene/tangent_vertex.h"
#include "terrain_layers.h"

#include <array>
#include <memory>
#include <vector>

namespace scene {

using d3d::D3DCOLOR;
using engine::D3DXVECTOR3;
using engine::TBoundBox;
using engine::TPos;

// The vertex of the terrain's own arrays and of the 44-byte GPU path (XYZ | NORMAL | DIFFUSE | TEX2).
struct TTerrainVertex {
    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 Normal{0, 0, 0};
    uint32_t Color = 0; // ARGB
    float Tu = 0, Tv = 0;
    float Tu2 = 0, Tv2 = 0;
};
static_assert(sizeof(TTerrainVertex) == 44);

constexpr uint32_t kTerrainFVF = 0x252;

TTerrainVertex MakeTerrainVertex(const D3DXVECTOR3& Position, const D3DXVECTOR3& Normal, uint32_t Color,
                                 float Tu, float Tv, float Tu2, float Tv2);

struct TTerrainCell {
    int32_t FirstIndex = 0; // the cell's six indices in Indices
    int32_t VertexBase = 0; // its four vertices in CellVertexBuffer
    int32_t MinVertex = 0, MaxVertex = 0;
    int32_t Sequence = 0; // the grid square's number in build order
    // v(i, j), v(i, j+1), v(i+1, j), v(i+1, j+1): a strip of the cell's two triangles.
    std::array<TTangentVertex, 4> Corners{};
    TBoundBox LocalBox{}, WorldBox{};
    int32_t BoundsObject = -1;
    bool Marked = false;
    int32_t Mark2 = 0; // 0 none, 1 shown, -1 the hidden phase of the blink
    int8_t Tag = 0;
    int32_t Material = -1; // engine material, -1 none
    int32_t Texture = -1;  // own texture and sort key; -1: drawn with the main grid
    int32_t Texture2 = -1, Texture3 = -1, Texture4 = -1, Texture5 = -1;
    int32_t MarkEffect = -1; // slot in the engine's particle list
    int16_t Rotation = 0;    // texture rotation, degrees
    bool InList = false;     // listed in this frame's visible list
};

struct TCellSortEntry {
    int32_t X = 0, Y = 0; // column, row
    int32_t Key = 0;
};

// One indexed draw of the cell overlay: a run of equal sort keys.
struct TCellBatch {
    int32_t StartIndex = 0, IndexCount = 0;
    int32_t MinVertex = 0, MaxVertex = 0;
    int32_t SortIndex = 0; // the run's first entry in CellSortList
    TBoundBox WorldBox{};  // of its cells, for the lights that reach them
};

// A square of at most kPatchCells x kPatchCells cells: the unit the main grid is culled by
// and lit by, finer than any quad tree leaf and bounded by its own heights.
constexpr int32_t kPatchCells = 8;
struct TTerrainPatch {
    int32_t FirstX = 0, FirstRow = 0, LastX = 0, LastRow = 0; // its cells, inclusive
    TBoundBox WorldBox{};
};

// What a patch is in one frame: in view or not, and the light slots that cannot reach it.
constexpr uint8_t kPatchInView = 0x80;

// A run of the main grid's visible list: the cells of the patches that leave the same light
// slots out (TEffectParams::LightsOutOfReach), drawn together.
struct TGridRun {
    int32_t StartIndex = 0, IndexCount = 0;
    int32_t MinVertex = 0, MaxVertex = 0;
    uint8_t LightsOutOfReach = 0;
};

struct TTerrainQuadNode {
    D3DXVECTOR3 BoxMin{0, 0, 0}, BoxMax{0, 0, 0}; // world x and z; the terrain's world y range
    D3DXVECTOR3 Centre{0, 0, 0};
    float Radius = 0;
    int32_t BoundsObject = -1; // the box object showing the node
    std::array<std::unique_ptr<TTerrainQuadNode>, 4> Children;
    bool IsLeaf() const { return !Children[0]; }
};

class TD3DTerrain : public engine::TD3DTerrain {
public:
    // An empty terrain; usable after BuildFromHeightMap or Generate.
    TD3DTerrain(const D3DXVECTOR3& Position, uint8_t Group, int32_t Index);
    ~TD3DTerrain() override;

    // ---- construction (the engine's factories reach these through the contract overloads)
    // GridX, GridZ: the cell counts with ExplicitCells, else the pixel steps between vertices.
    // The red channel is the height; the picture's bottom row becomes j = 0. A picture, step
    // or cell count that gives no cell is refused (logged, false).
    bool BuildFromHeightMap(vcl::TBitmap* Bitmap, int32_t TextureIndex, float RepeatU, float RepeatV,
                            float HeightFactor, float ScaleX, float ScaleZ, int32_t GridX, int32_t GridZ,
                            bool ExplicitCells, bool Centred);
    // A grid over the stored Heights (flat where they do not reach). No cells: refused, false.
    bool Generate(uint8_t CellsX, uint8_t CellsZ, float CellSizeX, float CellSizeZ, int32_t TextureIndex,
                  float RepeatU, float RepeatV, bool Centred, float HeightFactor);
    bool Generate(float V1, float V2, float V3, float V4, int32_t TextureIndex, float V5, float V6, float V7,
                  float Last) override;
    bool BuildFromHeightMap(vcl::TBitmap* Bitmap, int32_t TextureIndex, float V6, float V7, float V1,
                            float V2, float V3, float V4, float V5, float V8, float V9) override;

    // Centred: the grid's middle stands where Position was; un-centring moves it back.
    void SetCentered(bool Centred);
    // Scales every height by Factor / the old factor (a flat grid stays flat).
    void SetHeightFactor(float Factor);
    void SetTextureRepeat(float RepeatU, float RepeatV);
    // Face normals, cell boxes and corners, the GPU buffers and a physics mesh when there is
    // one. Never throws: a failure is logged and the geometry stays as far as it got.
    void UpdateCells();
    // Out of range: logged, a zeroed vertex.
    void GetVertex(int32_t Index, TTerrainVertex& V) const;
    int32_t VertexIndex(int32_t I, int32_t J) const;
    static TTangentVertex ToTangentVertex(const TTerrainVertex& V);
    static TTerrainVertex ToTerrainVertex(const TTangentVertex& V, float Tu2, float Tv2);

    // ---- render object
    // The main grid and the cell overlay, through the first effect or the fixed pipeline
    // (terrain_render.cpp). -1 when hidden, else the indices drawn; the device's states end
    // as BaseStateBlock leaves them, also after a failure.
    int32_t Render() override;
    d3d::HRESULT OnLostDevice() override;
    d3d::HRESULT OnResetDevice() override;
    // The buffers follow the 52- or 44-byte vertices the effects ask for; the cell vertex
    // buffer comes back with the next batched cell pass.
    bool AddEffect(uint8_t EffectType, const std::string& Name) override;
    void ClearEffects() override;
    // Records BaseStateBlock and SplatStateBlock.
    void CreateStateBlocks();
    // The cell's strip of two triangles: from the stream set by the caller, or from Corners.
    void DrawCellQuad(const TTerrainCell& Cell);
    // The base, then every cell's WorldBox, and the mark effects onto their cells.
    void UpdateMatrix() override;
    // The base, then the blinking of the second marks once a second.
    void Update() override;
    void CreateTriMeshGeom() override;
    // Terrains cast no shadows.
    bool CastsShadow() override { return false; }
    int32_t RenderShadowVolume() override { return 0; }

    // ---- buffers, quad tree and draw lists (terrain_lists.cpp)
    // Throw std::runtime_error when a buffer cannot be made.
    void CreateBuffers();
    void CreateCellBuffers();
    // Depth counts halvings (2: a root with four leaves); 0 removes the tree.
    void BuildQuadTree(int32_t Depth, bool Flag);
    void FreeQuadTree();
    void ShowQuadTree(bool Show);
    // The main grid's visible list into IndexBuffer: the untextured cells of the patches in
    // view, with a quad tree only those of the nodes in view; in GridRuns, one run per set of
    // light slots out of reach when the grid draws with an effect (else one run), each in
    // listing order. Culling off (render flag 2) lists the whole grid as one run.
    void BuildVisibleIndexList();
    // Each patch's state this frame (kPatchInView and, when the effect draws, the light slots
    // that cannot reach it); empty before the patches are laid.
    std::vector<uint8_t> PatchStates() const;
    // The patch of cell (X, Row); the patches must be laid.
    int32_t PatchOf(int32_t X, int32_t Row) const {
        return (X / kPatchCells) * PatchRows + Row / kPatchCells;
    }
    // Marked cells with a running effect first, then untextured, then by texture, then marked.
    void BuildCellSortList();
    void EnableCellSort();
    // CellIndexBuffer and CellBatches from CellSortList: one batch per run of equal keys.
    void BuildCellDrawList();
    // FixedCellIndexBuffer: the quads of the cells at the given VertexBase values in that
    // order, rewritten only when the list differs from the last one. False when the buffer
    // cannot be made or locked.
    bool ListFixedCells(const std::vector<int32_t>& VertexBases);

    // ---- cells and marks (terrain_cells.cpp); a TPos outside the grid is ignored by the
    // setters and gives the neutral result of each query
    // The cell under the world point, clamped into the grid; rotation and scale are ignored.
    TPos CellAt(float X, float Z) const;
    // On the surface: 1 centre, 4 / 8 middle of the edge at the smallest / largest x, 12 / 13
    // at the smallest / largest z. Outside the grid: Position.
    D3DXVECTOR3 CellPoint(const TPos& Cell, uint8_t Anchor);
    engine::TFloatRect GetCellRect(const TPos& Cell) const;
    TBoundBox GetCellBox(const TPos& Cell) const;
    void SetCellTextures(const TPos& Cell, int32_t Material, int32_t Texture, int32_t Texture2,
                         int32_t Texture3, int32_t Texture4, int32_t Texture5, int8_t Tag);
    // 90, 180, 270 (-270, -90) turn the corners' mapping; any other angle maps unturned.
    void SetCellTextureRotation(const TPos& Cell, int16_t Angle);
    void MarkCell(const TPos& Cell);
    // The blinking second mark, shown for a second from this call on, then blinking once a
    // second; blinking runs from the first call on.
    void MarkCell2(const TPos& Cell);
    void ClearMarks();
    // The particle kind started on marked cells, 0 none.
    void SetMarkEffect(uint8_t Kind);
    void RebuildMarkEffects();

    // ---- heights, picking and physics (terrain_heights.cpp); terrain space is world space
    // minus Position: rotation and scale do not enter heights and normals
    bool ContainsPoint(float X, float Z) override;
    // False, Height untouched, off the grid or on a degenerate triangle.
    bool GetHeight(float& Height, float X, float Z) override;
    // The lowest corner of the cells under the rectangle.
    bool LowestGround(float& Height, float MinX, float MinZ, float MaxX, float MaxZ) const override;
    // The lowest and the highest corner of the cells under the rectangle.
    bool GroundRange(float& Lowest, float& Highest, float MinX, float MinZ, float MaxX,
                     float MaxZ) const override;
    // (P.x, height, P.z), or the zero vector off the grid.
    D3DXVECTOR3 PointOnSurface(const D3DXVECTOR3& P);
    void GetCellTriangles(D3DXVECTOR3& Normal, float X, float Z) const;
    // The nearest hit of the ray From -> To with the cells; Distance in world units, -1 on a miss.
    bool IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& Distance, D3DXVECTOR3& HitPoint,
                      int32_t& CellX, int32_t& CellY);
    bool IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V, float& Distance,
                      D3DXVECTOR3& HitPoint, int32_t& CellOuter, int32_t& CellInner) override;

    // ---- texture layers and splatting (terrain_layers.cpp)
    // One layer of the base texture over the whole grid, when there is none yet.
    bool CreateDefaultLayer();
    // A layer of the texture TextureName whose mask is the picture MaskName stretched over
    // the grid; pixels a later layer covers fully are hidden below it. False when either
    // cannot be loaded. The blocks are not rebuilt.
    bool AddLayer(const std::string& TextureName, const std::string& MaskName);
    void ClearLayers();
    uint8_t LayerCount() const;
    // Blocks of CellsX div 4 by CellsZ div 4 cells (one block along an axis below 4 cells);
    // false when a block fails (those made until then stay).
    bool GenerateBlocks();
    void FreeBlocks();
    void ShowBlockBounds(bool Show);
    // The layer pass over the visible blocks; the indices drawn.
    int32_t RenderLayers();

    bool InGrid(const TPos& Cell) const {
        return Cell.X >= 0 && Cell.X < CellsX && Cell.Y >= 0 && Cell.Y < CellsZ;
    }
    // Every cell, columns outer, rows inner.
    template <class Visit> void ForEachCell(Visit&& Do) {
        for (auto& column : Cells)
            for (TTerrainCell& cell : column)
                Do(cell);
    }
    TTerrainCell& CellOf(const TPos& Cell) { return Cells[size_t(Cell.X)][size_t(Cell.Y)]; }
    const TTerrainCell& CellOf(const TPos& Cell) const { return Cells[size_t(Cell.X)][size_t(Cell.Y)]; }

    // ---- geometry
    int32_t VertexCount = 0, IndexCount = 0;
    int32_t DrawnIndexCount = 0;
    int32_t ListedIndexCount = 0; // the length of the last visible list, kept between frames
    int32_t MaskPixelsPerCell = 15;
    std::vector<std::vector<float>> Heights; // [x][y] red values of the last height picture, y = 0 on top
    int32_t DrawMinVertex = 0, DrawMaxVertex = 0;
    int32_t VertexStride = 44, IndexSize = 4;
    std::vector<TTerrainVertex> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<std::vector<TTerrainCell>> Cells; // [column][row]
    int32_t CellsX = 0, CellsZ = 0;
    float CellSizeX = 0, CellSizeZ = 0;
    float ExtentX = 0, ExtentZ = 0;
    float HeightFactor = 0;
    float RepeatU = 1, RepeatV = 1;
    bool Centred = false;

    // ---- device objects (managed pool: they survive a reset)
    d3d::IDirect3DVertexBuffer9* VertexBuffer = nullptr; // owned references
    d3d::IDirect3DVertexBuffer9* CellVertexBuffer = nullptr;
    d3d::IDirect3DIndexBuffer9* IndexBuffer = nullptr;
    d3d::IDirect3DIndexBuffer9* CellIndexBuffer = nullptr;
    d3d::IDirect3DIndexBuffer9* FixedCellIndexBuffer = nullptr; // the fixed pipeline's cell runs
    d3d::IDirect3DVertexDeclaration9* VertexDecl = nullptr;     // of TTangentVertex
    int32_t SelectTexture = -1;

    // ---- draw lists
    std::vector<TCellSortEntry> CellSortList;
    std::vector<TCellBatch> CellBatches;
    std::vector<int32_t> FixedCellBases; // what FixedCellIndexBuffer holds
    std::vector<TTerrainPatch> Patches;  // patch (x, row) at x x PatchRows + row; laid by UpdateMatrix
    int32_t PatchRows = 0;
    std::vector<TGridRun> GridRuns;
    std::vector<uint8_t> ListedPatchStates; // what the visible list was built for
    bool CellSortEnabled = false, CellSortDirty = false, IndexListDirty = false, CellBatchesDirty = false;
    bool QuadTreeBoundsShown = false;
    int32_t QuadTreeDepth = 0;
    std::unique_ptr<TTerrainQuadNode> QuadTree;
    bool QuadTreeFlag = false;
    bool RenderCells = true;

    // ---- marks and materials
    uint8_t MarkEffectKind = 0;
    bool BlinkOn = false;
    float LastBlinkTime = 0; // engine seconds
    d3d::D3DMATERIAL9 MarkMaterial{}, TerrainMaterial{}, CellMaterial{};

    // ---- state blocks and splatting
    d3d::IDirect3DStateBlock9* BaseStateBlock = nullptr; // owned references
    d3d::IDirect3DStateBlock9* SplatStateBlock = nullptr;
    std::vector<std::unique_ptr<TTerrainLayer>> Layers;
    std::vector<std::vector<std::unique_ptr<TTerrainBlock>>> Blocks; // [i along x][j along z]
    bool BlockBoundsShown = false;

    // ---- physics: the vertex normals beside the base's triangle-mesh arrays
    std::vector<float> TriMeshNormals;

private:
    // Whether the world point (X, Z) lies over the grid.
    bool OverGrid(float X, float Z) const;
    // The grid's cell counts and sizes; false (logged) for a grid without cells.
    bool SetGridSize(int32_t CellsX, int32_t CellsZ, float SizeX, float SizeZ);
    // Vertices from Vertex(i, j), then the indices, cells and counts of the grid.
    template <class MakeVertex> void BuildGrid(MakeVertex&& Vertex);
    void ComputeFaceNormals();
    void ComputeLocalBox();
    // What a build starts and ends with.
    void BeginBuild(int32_t Texture, float RepeatU, float RepeatV, float HeightFactor, float ExtentX,
                    float ExtentZ);
    void FinishBuild(bool Centred);
    // The mark effect of one cell onto the middle of its world box, at its bottom.
    void PlaceMarkEffect(const TTerrainCell& Cell);
    void EndMarkEffect(TTerrainCell& Cell);
    void StartMarkEffect(TTerrainCell& Cell);
    // The engine's clock the blinking runs on, seconds (0 without an engine).
    float BlinkClock() const;
    void BuildQuadNode(TTerrainQuadNode& Node, int32_t XMin, int32_t ZMin, int32_t XMax, int32_t ZMax,
                       int32_t Depth);
    void FreeQuadNode(std::unique_ptr<TTerrainQuadNode>& Node);
    void ShowQuadTreeBounds(TTerrainQuadNode* Node);
    // Lays the patches over the grid when its size changed and bounds them by their cells.
    void UpdatePatches();
    // The cells of the nodes in view onto Listed (each once, marked InList), untextured ones
    // only where their patch is in view.
    void CreateIndexList(TTerrainQuadNode* Node, const std::vector<uint8_t>& States,
                         std::vector<TPos>& Listed);
    void ListCell(const TPos& At, const std::vector<uint8_t>& States, std::vector<TPos>& Listed);
    // Writes the listed cells' indices, run by run, and counts them.
    void WriteGridRuns(std::vector<TPos>& Listed, const std::vector<uint8_t>& States, uint8_t* Data);
    bool SixteenBitIndices() const;
    void HideCoveredPixels();
    d3d::IDirect3DTexture9* LayerTexture(const TTerrainLayer& Layer) const;
    // ---- drawing steps (terrain_render.cpp)
    // The buffers remade for the vertex size the effects ask for (when Rebuild); the cell
    // vertex buffer dropped until the next batched pass.
    void FollowVertexSize(bool Rebuild);
    void SetVertexLayout(bool Tangents);
    // False when the effect drew neither the grid nor a cell.
    bool RenderWithEffect(engine::TEffectFile& File);
    void DrawGridWithEffect(d3d::ID3DXEffect& Effect, d3d::D3DXHANDLE Technique,
                            engine::TEffectParams& Params, engine::TEffectFile& File);
    bool DrawCellsWithEffect(d3d::ID3DXEffect& Effect, d3d::D3DXHANDLE Technique,
                             engine::TEffectParams& Params, engine::TEffectFile& File);
    void SetCellParams(const TTerrainCell& Cell, engine::TEffectParams& Params) const;
    const d3d::D3DMATERIAL9& CellMaterialOf(const TTerrainCell& Cell) const;
    // The layer pass's count, or 0 without blocks.
    int32_t RenderFixed();
    void DrawGridFixed();
    // The listed cells with their materials and textures; with the cell buffers, each run of
    // cells that set the same states in one draw.
    void DrawCellsFixed();
    void DrawCellFixed(const TTerrainCell& Cell, std::array<int32_t, 5>& StageMemory);
    void ApplyCellFixedStates(const TTerrainCell& Cell, std::array<int32_t, 5>& StageMemory);
    void RestoreStates();
};

} // namespace scene
