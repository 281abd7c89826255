// The terrain's GPU buffers, its quad tree and the lists that decide what is drawn.
#include "d3d_terrain.h"

#include "engine/engine.h"
#include "engine/global_math.h"
#include "engine/global_mesh.h"
#include "engine/global_sort.h"
#include "os/log.h"
#include "scene/models/simple_shapes.h"
#include "scene/scene_device.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace scene {

using namespace d3d;
using engine::Engine;

namespace {

// Fills the terrain's GPU buffers and chooses the cells to draw. CreateBuffers uploads the whole
// grid; BuildVisibleIndexList then rewrites that index buffer with the cells in view, found
// through the quad tree or a plain scan and grouped by the lights that miss them. A second path
// draws cells from their own vertices, sorted by key and cut into batches. The paths meet in each
// cell's InList flag: with a quad tree, the grid pass sets it and BuildCellDrawList reads and
// clears it, so the grid list comes first. Dirty flags record which lists are out of date.
constexpr D3DCOLOR kQuadBoxColour = 0xFFFF0000;
// A bit of the engine's RenderFlags. While it is set and a quad tree exists, BuildVisibleIndexList
// copies the full index list instead of selecting cells.
constexpr uint8_t kCullingOff = 2;

// Writes Count indices at Position of a locked buffer of IndexSize-byte indices.
void PutIndices(uint8_t* Data, int32_t Position, const uint32_t* Values, int32_t Count, int32_t IndexSize) {
    // Position counts indices, not bytes, so callers can use the same running count for both index
    // sizes.
    for (int32_t k = 0; k < Count; ++k) {
        if (IndexSize == 2)
            reinterpret_cast<uint16_t*>(Data)[Position + k] = uint16_t(Values[k]);
        else
            reinterpret_cast<uint32_t*>(Data)[Position + k] = Values[k];
    }
}

// The two triangles of the cell strip starting at vertex V, wound as the strip draws them.
std::array<uint32_t, 6> CellQuadIndices(uint32_t V) {
    // Both triangles share the edge V + 1 to V + 2. For V = 8 they are 9, 10, 8 and 10, 9, 11. The
    // cell's four vertices must therefore lie next to each other in the buffer.
    return {V + 1, V + 2, V, V + 2, V + 1, V + 3};
}

} // namespace

bool TD3DTerrain::SixteenBitIndices() const {
    // Without an engine the answer is false, and the buffers get 32-bit indices.
    return Engine && Engine->Caps.MaxVertexIndex < 65536;
}

// ---- buffers

void TD3DTerrain::CreateBuffers() {
    ReleaseRef(VertexBuffer);
    ReleaseRef(IndexBuffer);
    // The stride must match the vertex type written below: 52 bytes for TTangentVertex, 44 for
    // TTerrainVertex.
    VertexStride = HasNormalMap ? 52 : 44;
    IndexSize = SixteenBitIndices() ? 2 : 4;
    // A 16-bit index cannot name the vertices beyond 65535: refuse before making anything.
    if (IndexSize == 2 && VertexCount > 65536)
        throw std::runtime_error("a grid of " + std::to_string(VertexCount) +
                                 " vertices cannot be drawn with 16-bit indices");
    IDirect3DDevice9* device = Device();
    if (!device || FAILED(device->CreateVertexBuffer(UINT(VertexCount * VertexStride), 0, 0, D3DPOOL_MANAGED,
                                                     &VertexBuffer, nullptr)))
        throw std::runtime_error("Create Vertexbuffer for Terrain failed");
    if (FAILED(device->CreateIndexBuffer(UINT(IndexCount * IndexSize), 0,
                                         IndexSize == 2 ? D3DFMT_INDEX16 : D3DFMT_INDEX32, D3DPOOL_MANAGED,
                                         &IndexBuffer, nullptr)))
        throw std::runtime_error("Create Indexbuffer for Terrain failed");
    void *vertexData = nullptr, *indexData = nullptr;
    if (FAILED(VertexBuffer->Lock(0, 0, &vertexData, 0)))
        return;
    if (FAILED(IndexBuffer->Lock(0, 0, &indexData, 0))) {
        // The vertex buffer is already locked at this point and has to be released before leaving.
        VertexBuffer->Unlock();
        return;
    }
    // Written before the vertices because ComputeTangents reads the triangles from this locked
    // memory.
    PutIndices(static_cast<uint8_t*>(indexData), 0, Indices.data(), IndexCount, IndexSize);
    bool tangents = false;
    if (HasNormalMap) {
        auto* out = static_cast<TTangentVertex*>(vertexData);
        for (int32_t k = 0; k < VertexCount; ++k)
            out[k] = ToTangentVertex(Vertices[size_t(k)]);
        tangents = engine::ComputeTangents(vertexData, indexData, uint32_t(VertexCount), uint32_t(IndexCount),
                                           uint32_t(VertexStride), nullptr, nullptr, nullptr, IndexSize == 2);
        // Without tangents the normal map cannot be used, so the terrain falls back to plain
        // vertices. The buffer was sized for 52 bytes per vertex, which leaves room enough for 44,
        // and the copy below overwrites the tangent vertices.
        if (!tangents) {
            HasNormalMap = false;
            NormalMapIndex = HeightMapIndex = -1;
            VertexStride = 44;
        }
    }
    if (!tangents)
        std::memcpy(vertexData, Vertices.data(), Vertices.size() * sizeof(TTerrainVertex));
    VertexBuffer->Unlock();
    IndexBuffer->Unlock();
    // The buffer now lists every cell in grid order, so the visible selection has to be written
    // again before drawing.
    IndexListDirty = true;
}

void TD3DTerrain::CreateCellBuffers() {
    const int32_t n = CellsX * CellsZ;
    IDirect3DDevice9* device = Device();
    // The index buffer depends only on the number of cells and is kept if present; the vertex
    // buffer is rebuilt on each call because the corners may have changed.
    if (!CellIndexBuffer) {
        IndexSize = SixteenBitIndices() ? 2 : 4;
        if (!device || FAILED(device->CreateIndexBuffer(UINT(n * 6 * IndexSize), 0,
                                                        IndexSize == 2 ? D3DFMT_INDEX16 : D3DFMT_INDEX32,
                                                        D3DPOOL_MANAGED, &CellIndexBuffer, nullptr))) {
            // Switched off before the throw, so sorting does not stay enabled without a buffer to
            // draw from.
            CellSortEnabled = false;
            throw std::runtime_error("Create Indexbufferfelder for Terrain failed");
        }
    }
    ReleaseRef(CellVertexBuffer);
    // Sized for the larger 52-byte vertex in either case, so both layouts fit.
    if (!device || FAILED(device->CreateVertexBuffer(UINT(n * 4 * 52), 0, 0, D3DPOOL_MANAGED,
                                                     &CellVertexBuffer, nullptr)))
        throw std::runtime_error("Create Vertexbuffer for Terrain failed");
    void* data = nullptr;
    if (FAILED(CellVertexBuffer->Lock(0, 0, &data, 0)))
        return;
    auto* tangent = static_cast<TTangentVertex*>(data);
    auto* plain = static_cast<TTerrainVertex*>(data);
    int32_t written = 0;
    for (int32_t i = 0; i < CellsX; ++i)
        for (int32_t row = 0; row < CellsZ; ++row) {
            TTerrainCell& cell = Cells[size_t(i)][size_t(row)];
            // Each cell has its own four vertices, in column order: with CellsZ = 8, cell (1, 2)
            // starts at (1 * 8 + 2) * 4 = 40. BuildCellDrawList builds its indices from this base.
            cell.VertexBase = written;
            for (const TTangentVertex& corner : cell.Corners) {
                if (HasNormalMap)
                    tangent[written] = corner;
                else
                    plain[written] = ToTerrainVertex(corner, float(i), float(row));
                ++written;
            }
        }
    CellVertexBuffer->Unlock();
}

// ---- quad tree

void TD3DTerrain::BuildQuadTree(int32_t Depth, bool Flag) {
    // Frees the old tree first, which also takes its boxes out of the engine. With Depth 0 or no
    // vertices no tree is made, and the visible list falls back to scanning all cells.
    FreeQuadTree();
    if (Depth > 0 && !Vertices.empty()) {
        QuadTree = std::make_unique<TTerrainQuadNode>();
        BuildQuadNode(*QuadTree, 0, 0, CellsX, CellsZ, Depth);
        QuadTreeFlag = Flag;
        QuadTreeDepth = Depth;
    }
    if (QuadTreeBoundsShown)
        ShowQuadTreeBounds(QuadTree.get());
    // The set of listed cells depends on the tree, so the index list is out of date even when the
    // grid is unchanged.
    IndexListDirty = true;
}

void TD3DTerrain::BuildQuadNode(TTerrainQuadNode& Node, int32_t XMin, int32_t ZMin, int32_t XMax,
                                int32_t ZMax, int32_t Depth) {
    const int32_t corners[4][2] = {{XMin, ZMin}, {XMax, ZMin}, {XMin, ZMax}, {XMax, ZMax}};
    for (int32_t k = 0; k < 4; ++k) {
        // Position moves the grid vertex to where the terrain stands, since the node boxes are
        // tested against the view directly. The at() call throws if the range lies outside the
        // vertices.
        const D3DXVECTOR3 p =
            Vertices.at(size_t(VertexIndex(corners[k][0], corners[k][1]))).Position + Position;
        if (k == 0)
            Node.BoxMin = Node.BoxMax = p;
        else
            engine::ExtendBox(Node.BoxMin, Node.BoxMax, p);
    }
    // Four corner vertices say nothing about hills between them, so each node takes the full
    // height range of the terrain. WorldBox must be up to date before the tree is built.
    Node.BoxMin.y = WorldBox.Min.y;
    Node.BoxMax.y = WorldBox.Max.y;
    Node.Centre = Node.BoxMin + (Node.BoxMax - Node.BoxMin) * 0.5f;
    Node.Radius = engine::Vec3Length(Node.BoxMax - Node.BoxMin) / 2;
    Node.BoundsObject = -1;
    // Depth is halved at each level, not reduced by one: 8 gives nodes with 8, 4, 2 and 1, which
    // is four levels, and those with 1 are the leaves.
    if (Depth <= 1)
        return;
    // Neighbouring children share the middle line: 0 to 5 splits into 0 to 2 and 2 to 5. Cells
    // along it can be reached from both sides, and ListCell's InList test keeps them from being
    // listed twice.
    const int32_t xMid = (XMin + XMax) / 2, zMid = (ZMin + ZMax) / 2;
    const int32_t ranges[4][4] = {{XMin, zMid, xMid, ZMax},
                                  {xMid, zMid, XMax, ZMax},
                                  {XMin, ZMin, xMid, zMid},
                                  {xMid, ZMin, XMax, zMid}};
    for (size_t c = 0; c < 4; ++c) {
        Node.Children[c] = std::make_unique<TTerrainQuadNode>();
        BuildQuadNode(*Node.Children[c], ranges[c][0], ranges[c][1], ranges[c][2], ranges[c][3], Depth / 2);
    }
}

void TD3DTerrain::FreeQuadNode(std::unique_ptr<TTerrainQuadNode>& Node) {
    if (!Node)
        return;
    for (auto& child : Node->Children)
        FreeQuadNode(child);
    // The box is an engine object that the node only refers to by index, so it has to be removed
    // before the node is destroyed.
    if (Node->BoundsObject >= 0 && Engine)
        Engine->RemoveObject(engine::KIND_SIMPLEOBJECT, Node->BoundsObject);
    Node.reset();
}

void TD3DTerrain::FreeQuadTree() {
    FreeQuadNode(QuadTree);
    QuadTreeDepth = 0;
}

void TD3DTerrain::ShowQuadTree(bool Show) {
    // The setting is kept even without a tree; BuildQuadTree applies it to the next one.
    QuadTreeBoundsShown = Show;
    ShowQuadTreeBounds(QuadTree.get());
}

void TD3DTerrain::ShowQuadTreeBounds(TTerrainQuadNode* Node) {
    if (!Node || !Engine)
        return;
    if (QuadTreeBoundsShown) {
        // A node's box is created once and afterwards only refitted, so repeated calls add no
        // further objects.
        if (Node->BoundsObject < 0)
            Node->BoundsObject = Engine->CreateBoxBetween(Node->BoxMin, Node->BoxMax, kQuadBoxColour, false);
        else if (engine::TSimpleObj* box = Engine->SimpleObjects[Node->BoundsObject])
            FitSimpleObjToBox(box, Node->BoxMin, Node->BoxMax);
    } else if (Node->BoundsObject >= 0) {
        Engine->RemoveObject(engine::KIND_SIMPLEOBJECT, Node->BoundsObject);
        Node->BoundsObject = -1;
    }
    for (auto& child : Node->Children)
        ShowQuadTreeBounds(child.get());
}

// ---- patches

void TD3DTerrain::UpdatePatches() {
    // The cells as they are: a build may not have made them yet.
    const int32_t cellsX = int32_t(Cells.size()), cellsZ = Cells.empty() ? 0 : int32_t(Cells[0].size());
    // Rounds up, so a last, narrower patch takes the remaining cells. If kPatchCells were 8, 20
    // cells would need 3 columns, the last holding cells 16 to 19.
    const int32_t columns = (cellsX + kPatchCells - 1) / kPatchCells;
    PatchRows = (cellsZ + kPatchCells - 1) / kPatchCells;
    // A grid of another size may keep the number of patches: its last patch ends elsewhere.
    const bool sameLayout =
        Patches.size() == size_t(columns * PatchRows) &&
        (Patches.empty() || (Patches.back().LastX == cellsX - 1 && Patches.back().LastRow == cellsZ - 1));
    if (!sameLayout) {
        // Patches are stored column by column, patch (x, row) at x * PatchRows + row. The last
        // cell of a patch is inclusive and is clipped to the grid.
        Patches.assign(size_t(columns * PatchRows), TTerrainPatch{});
        for (int32_t x = 0; x < columns; ++x)
            for (int32_t row = 0; row < PatchRows; ++row)
                Patches[size_t(x * PatchRows + row)] = {x * kPatchCells, row * kPatchCells,
                                                        std::min(cellsX, (x + 1) * kPatchCells) - 1,
                                                        std::min(cellsZ, (row + 1) * kPatchCells) - 1};
        // The saved states are indexed by patch and do not fit the new layout.
        ListedPatchStates.clear();
    }
    // Runs even when the layout is kept, because the cell boxes may have changed. Each box starts
    // from the patch's first cell, so no empty box enters the union.
    for (TTerrainPatch& patch : Patches) {
        patch.WorldBox = Cells[size_t(patch.FirstX)][size_t(patch.FirstRow)].WorldBox;
        for (int32_t x = patch.FirstX; x <= patch.LastX; ++x)
            for (int32_t row = patch.FirstRow; row <= patch.LastRow; ++row)
                patch.WorldBox = engine::BoxUnion(patch.WorldBox, Cells[size_t(x)][size_t(row)].WorldBox);
    }
}

std::vector<uint8_t> TD3DTerrain::PatchStates() const {
    // Each patch starts in view and stays so when there is no engine to ask. A hidden patch gets
    // 0, without any light bits.
    std::vector<uint8_t> states(Patches.size(), kPatchInView);
    const bool lit = UsesEffect();
    for (size_t k = 0; k < Patches.size(); ++k) {
        const TBoundBox& box = Patches[k].WorldBox;
        if (Engine && !Engine->IsBoxVisible(box))
            states[k] = 0;
        else if (lit)
            states[k] |= LightsOutOfReach(box);
    }
    return states;
}

// ---- the main grid's visible list

void TD3DTerrain::BuildVisibleIndexList() {
    // Resets the draw to nothing before the lock. If the lock fails, no indices are drawn and
    // IndexListDirty stays set.
    DrawnIndexCount = 0;
    DrawMinVertex = 0;
    DrawMaxVertex = VertexCount - 1;
    GridRuns.clear();
    ListedPatchStates = PatchStates();
    void* data = nullptr;
    if (!IndexBuffer || FAILED(IndexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD)))
        return;
    auto* out = static_cast<uint8_t*>(data);
    if (QuadTree && Engine && (Engine->RenderFlags & kCullingOff)) {
        PutIndices(out, 0, Indices.data(), IndexCount, IndexSize);
        DrawnIndexCount = IndexCount;
        // The whole grid as one run over all vertices, with no light left out.
        GridRuns.push_back({0, IndexCount, 0, VertexCount - 1, 0});
    } else {
        std::vector<TPos> listed;
        if (QuadTree) {
            CreateIndexList(QuadTree.get(), ListedPatchStates, listed);
        } else {
            // Without a tree every cell is tested on its own. Cells with a texture of their own
            // are skipped here, as they are in ListCell.
            for (int32_t x = 0; x < CellsX; ++x)
                for (int32_t row = 0; row < CellsZ; ++row)
                    if (Cells[size_t(x)][size_t(row)].Texture == -1 &&
                        (Patches.empty() || ListedPatchStates[size_t(PatchOf(x, row))] & kPatchInView))
                        listed.push_back({x, row});
        }
        WriteGridRuns(listed, ListedPatchStates, out);
    }
    IndexBuffer->Unlock();
    IndexListDirty = false;
    ListedIndexCount = DrawnIndexCount;
}

void TD3DTerrain::WriteGridRuns(std::vector<TPos>& Listed, const std::vector<uint8_t>& States,
                                uint8_t* Data) {
    // Removes the in-view bit, leaving only the lights that do not reach the cell's patch. Without
    // patches no light is left out.
    const auto outOfReach = [&](const TPos& At) {
        return States.empty() ? uint8_t(0) : uint8_t(States[size_t(PatchOf(At.X, At.Y))] & ~kPatchInView);
    };
    // Sorting brings cells with the same lights together and so keeps the number of runs small. It
    // is skipped if no patch has light bits, and the stable sort keeps the listing order within
    // each run.
    if (std::any_of(States.begin(), States.end(), [](uint8_t State) { return (State & ~kPatchInView) != 0; }))
        std::stable_sort(Listed.begin(), Listed.end(),
                         [&](const TPos& A, const TPos& B) { return outOfReach(A) < outOfReach(B); });
    // The range starts inverted so that the first cell sets both ends. An empty list leaves it
    // inverted, with no runs and no indices.
    DrawMinVertex = VertexCount;
    DrawMaxVertex = 0;
    for (const TPos& at : Listed) {
        const TTerrainCell& cell = CellOf(at);
        const uint8_t lights = outOfReach(at);
        // A change of lights opens a new run. Five cells with light masks 0, 0, 4, 4, 4 give one
        // run at index 0 with 12 indices and one at index 12 with 18.
        if (GridRuns.empty() || GridRuns.back().LightsOutOfReach != lights)
            GridRuns.push_back({DrawnIndexCount, 0, cell.MinVertex, cell.MaxVertex, lights});
        TGridRun& run = GridRuns.back();
        PutIndices(Data, DrawnIndexCount, &Indices[size_t(cell.FirstIndex)], 6, IndexSize);
        DrawnIndexCount += 6;
        run.IndexCount += 6;
        run.MinVertex = std::min(run.MinVertex, cell.MinVertex);
        run.MaxVertex = std::max(run.MaxVertex, cell.MaxVertex);
        DrawMinVertex = std::min(DrawMinVertex, cell.MinVertex);
        DrawMaxVertex = std::max(DrawMaxVertex, cell.MaxVertex);
    }
}

void TD3DTerrain::ListCell(const TPos& At, const std::vector<uint8_t>& States, std::vector<TPos>& Listed) {
    TTerrainCell& cell = CellOf(At);
    // Already reached through a neighbouring node; listing it again would draw its triangles
    // twice.
    if (cell.InList)
        return;
    const bool inView = States.empty() || (States[size_t(PatchOf(At.X, At.Y))] & kPatchInView);
    if (!inView)
        return;
    // A cell with its own texture stays out of the grid's list but is still flagged as listed,
    // because BuildCellDrawList needs the flag to draw it.
    if (cell.Texture == -1)
        Listed.push_back(At);
    cell.InList = true;
}

void TD3DTerrain::CreateIndexList(TTerrainQuadNode* Node, const std::vector<uint8_t>& States,
                                  std::vector<TPos>& Listed) {
    if (!Node || (Engine && !Engine->IsBoxVisible(TBoundBox{Node->BoxMin, Node->BoxMax})))
        return;
    // If both extreme corners of the box are visible, the node is taken as a whole and its
    // children are not visited. A leaf that is only partly visible is also listed in full, leaving
    // the finer choice to the patch test in ListCell.
    const bool whole =
        !Engine || (Engine->IsPointVisible(Node->BoxMin) && Engine->IsPointVisible(Node->BoxMax));
    if (!whole && !Node->IsLeaf()) {
        for (auto& child : Node->Children)
            CreateIndexList(child.get(), States, Listed);
        return;
    }
    // Rows run against z: the first row is looked up at the largest z and the last at the
    // smallest. Both ends are included in the loops.
    const TPos first = CellAt(Node->BoxMin.x, Node->BoxMax.z), last = CellAt(Node->BoxMax.x, Node->BoxMin.z);
    for (TPos at{first.X, first.Y}; at.X <= last.X; ++at.X)
        for (at.Y = first.Y; at.Y <= last.Y; ++at.Y)
            ListCell(at, States, Listed);
}

// ---- the cell overlay's sort list and batches

void TD3DTerrain::BuildCellSortList() {
    CellSortList.clear();
    engine::TSingleArray keys;
    for (int32_t i = 0; i < CellsX; ++i)
        for (int32_t row = 0; row < CellsZ; ++row) {
            const TTerrainCell& cell = Cells[size_t(i)][size_t(row)];
            int32_t key = cell.Texture;
            // Marked cells form groups of their own behind the unmarked ones: texture 3 has key 3,
            // or 100003 when marked.
            if (cell.Marked)
                key += 100000;
            // A running effect sorts first and alone: below -1, one key per cell.
            if (cell.MarkEffect >= 0)
                key = -2 - int32_t(CellSortList.size());
            CellSortList.push_back({i, row, key});
            keys.push_back(float(key));
        }
    // The sort works on the keys alone and reports its swaps, which are repeated on CellSortList
    // to keep both in step.
    if (!keys.empty())
        engine::QuickSortSingles(
            keys, 0, int32_t(keys.size()) - 1,
            [this](int32_t A, int32_t B) { std::swap(CellSortList[size_t(A)], CellSortList[size_t(B)]); },
            true);
    CellSortDirty = false;
    // Batches refer to positions in the sort list, so a new order makes them invalid.
    CellBatchesDirty = true;
}

void TD3DTerrain::EnableCellSort() {
    CellSortEnabled = true;
    BuildCellSortList();
}

void TD3DTerrain::BuildCellDrawList() {
    if (!CellIndexBuffer || !CellVertexBuffer)
        CreateCellBuffers();
    void* data = nullptr;
    if (FAILED(CellIndexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD))) {
        // The flag is cleared although nothing was written, so the rebuild is not tried again
        // until something sets it anew; the previous batches stay in place.
        CellBatchesDirty = false;
        return;
    }
    if (IndexSize != 2 && IndexSize != 4) {
        CellIndexBuffer->Unlock();
        return;
    }
    auto* out = static_cast<uint8_t*>(data);
    CellBatches.clear();
    int32_t written = 0;
    // Each pass takes one stretch of equal keys, which the sort has made adjacent, and turns it
    // into at most one batch. The batch keeps the stretch's start, so its first cell can be found
    // in the sort list.
    for (size_t start = 0; start < CellSortList.size();) {
        TCellBatch batch{written, 0, 0, 0, int32_t(start)};
        size_t k = start;
        for (; k < CellSortList.size() && CellSortList[k].Key == CellSortList[start].Key; ++k) {
            TTerrainCell& cell = CellOf(TPos{CellSortList[k].X, CellSortList[k].Y});
            // With a quad tree only cells flagged by the grid pass are drawn; without one no cell
            // is flagged, so all are taken.
            if (!QuadTree || cell.InList) {
                const uint32_t v = uint32_t(cell.VertexBase);
                PutIndices(out, written, CellQuadIndices(v).data(), 6, IndexSize);
                written += 6;
                // The first drawn cell sets the box and the lowest vertex. Joining it to the
                // zeroed start values would stretch the box to the origin and hold MinVertex at 0.
                batch.WorldBox =
                    batch.IndexCount == 0 ? cell.WorldBox : engine::BoxUnion(batch.WorldBox, cell.WorldBox);
                batch.MinVertex = batch.IndexCount == 0 ? int32_t(v) : std::min(batch.MinVertex, int32_t(v));
                batch.MaxVertex = std::max(batch.MaxVertex, int32_t(v) + 3);
                batch.IndexCount += 6;
            }
            // Cleared for drawn and undrawn cells alike, so that the next CreateIndexList can list
            // them again. With a quad tree, a second call without a new grid list finds no cells.
            cell.InList = false;
        }
        // A group with all its cells out of view leaves no empty draw behind.
        if (batch.IndexCount > 0)
            CellBatches.push_back(batch);
        start = k;
    }
    CellIndexBuffer->Unlock();
    CellBatchesDirty = false;
}

bool TD3DTerrain::ListFixedCells(const std::vector<int32_t>& VertexBases) {
    // The same cells in the same order are already in the buffer, so it is left untouched.
    if (FixedCellIndexBuffer && VertexBases == FixedCellBases)
        return true;
    IDirect3DDevice9* device = Device();
    if (!FixedCellIndexBuffer) {
        // Room for every cell once, in the cell index buffer's index size, which must reach
        // the last cell's vertices.
        const UINT size = UINT(CellsX * CellsZ * 6 * IndexSize);
        // Four vertices per cell let 16-bit indices reach at most 16384 cells. An empty grid is
        // refused as well.
        if (!device || size == 0 || (IndexSize == 2 && CellsX * CellsZ * 4 > 65536) ||
            FAILED(device->CreateIndexBuffer(size, 0, IndexSize == 2 ? D3DFMT_INDEX16 : D3DFMT_INDEX32,
                                             D3DPOOL_MANAGED, &FixedCellIndexBuffer, nullptr)))
            return false;
    }
    void* data = nullptr;
    // The buffer holds each cell once, so a longer list would overrun it. The length is checked
    // before the lock, so a refusal leaves nothing locked.
    if (VertexBases.size() > size_t(CellsX) * size_t(CellsZ) ||
        FAILED(FixedCellIndexBuffer->Lock(0, 0, &data, D3DLOCK_DISCARD)))
        return false;
    // Cleared only after the lock has succeeded: a failed call keeps the record of what the buffer
    // still holds.
    FixedCellBases.clear();
    auto* out = static_cast<uint8_t*>(data);
    for (const int32_t base : VertexBases) {
        // FixedCellBases grows with each cell written, so its size gives the next free position:
        // the third cell starts at index 12.
        PutIndices(out, int32_t(FixedCellBases.size()) * 6, CellQuadIndices(uint32_t(base)).data(), 6,
                   IndexSize);
        FixedCellBases.push_back(base);
    }
    FixedCellIndexBuffer->Unlock();
    return true;
}

} // namespace scene
