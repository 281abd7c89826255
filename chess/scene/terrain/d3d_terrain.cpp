/*
 * Builds the terrain's grid from a picture's red channel or from heights an earlier picture left,
 * and keeps the derived data current. A build settles the grid size, then runs BeginBuild,
 * BuildGrid and FinishBuild in that order. UpdateCells derives normals, cell boxes, corners and
 * buffers from Vertices and Indices, and UpdateMatrix turns the cell boxes into world boxes. Code
 * that changes Vertices must therefore run UpdateCells, and UpdateMatrix too when positions moved.
 */
#include "d3d_terrain.h"

#include "engine/engine.h"
#include "engine/global_material.h"
#include "engine/global_math.h"
#include "engine/scene_random.h"
#include "os/log.h"
#include "scene/scene_device.h"
#include "vcl/bitmap.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace scene {

using engine::Engine;
using engine::MakeColorValue;
using engine::RoundHalfEven;

namespace {

d3d::D3DMATERIAL9 TerrainMaterialOf(float R, float G, float B, float Power) {
    const auto colour = MakeColorValue(R, G, B, 1);
    return engine::MakeMaterialEx(colour, colour, MakeColorValue(1, 1, 1, 1), MakeColorValue(0, 0, 0, 1),
                                  Power);
}

// A starting value: UpdateCells overwrites the normals from the triangles once the grid is built.
const D3DXVECTOR3 kUp(0, 1, 0);

} // namespace

TTerrainVertex MakeTerrainVertex(const D3DXVECTOR3& Position, const D3DXVECTOR3& Normal, uint32_t Color,
                                 float Tu, float Tv, float Tu2, float Tv2) {
    return {Position, Normal, Color, Tu, Tv, Tu2, Tv2};
}

TD3DTerrain::TD3DTerrain(const D3DXVECTOR3& Position, uint8_t Group, int32_t Index)
    : engine::TD3DTerrain(Index, engine::KIND_TERRAIN) {
    Info.Group = Group;
    TextureIndex = -1;
    if (Engine)
        SelectTexture = Engine->GetTexture("select.tga", false, vcl::TColor(-1));
    MarkMaterial = TerrainMaterialOf(0.2f, 0.2f, 1.0f, 200);
    TerrainMaterial = TerrainMaterialOf(1, 1, 1, 200);
    CellMaterial = TerrainMaterialOf(0.8f, 0.8f, 0.8f, 50);
    SetPosition(Position);
    if (d3d::IDirect3DDevice9* device = Device())
        device->CreateVertexDeclaration(kTangentDeclaration, &VertexDecl);
    CreateStateBlocks();
}

TD3DTerrain::~TD3DTerrain() {
    // Each cell holds the particle slot of its effect, so the effects are ended while the cells
    // still exist.
    ForEachCell([&](TTerrainCell& cell) { EndMarkEffect(cell); });
    ReleaseRef(VertexBuffer);
    ReleaseRef(CellVertexBuffer);
    ReleaseRef(IndexBuffer);
    ReleaseRef(CellIndexBuffer);
    ReleaseRef(FixedCellIndexBuffer);
    ReleaseRef(VertexDecl);
    ReleaseRef(BaseStateBlock);
    ReleaseRef(SplatStateBlock);
    FreeBlocks();
    FreeQuadTree();
}

// ---- building

bool TD3DTerrain::SetGridSize(int32_t NewCellsX, int32_t NewCellsZ, float SizeX, float SizeZ) {
    // The negated comparisons also refuse NaN, for which they are false. The members are written
    // after the checks, so a refused size leaves the old grid's counts in place.
    if (NewCellsX < 1 || NewCellsZ < 1 || !(SizeX > 0) || !(SizeZ > 0) || !std::isfinite(SizeX) ||
        !std::isfinite(SizeZ)) {
        os::Log("Terrain: a grid of " + std::to_string(NewCellsX) + " x " + std::to_string(NewCellsZ) +
                " cells of " + std::to_string(SizeX) + " x " + std::to_string(SizeZ) + " refused");
        return false;
    }
    CellsX = NewCellsX;
    CellsZ = NewCellsZ;
    CellSizeX = SizeX;
    CellSizeZ = SizeZ;
    return true;
}

template <class MakeVertex> void TD3DTerrain::BuildGrid(MakeVertex&& Vertex) {
    // The old cells' effects would run on forever once their cells are gone.
    ForEachCell([&](TTerrainCell& cell) { EndMarkEffect(cell); });
    Vertices.clear();
    Indices.clear();
    Vertices.reserve(size_t(CellsX + 1) * size_t(CellsZ + 1));
    // With i outside and j inside, vertex (i, j) lands where VertexIndex looks for it; swapping
    // the loops would break the indices below.
    for (int32_t i = 0; i <= CellsX; ++i)
        for (int32_t j = 0; j <= CellsZ; ++j)
            Vertices.push_back(Vertex(i, j));
    Indices.reserve(size_t(CellsX) * size_t(CellsZ) * 6);
    Cells.assign(size_t(CellsX), std::vector<TTerrainCell>(size_t(CellsZ)));
    for (int32_t i = 0; i < CellsX; ++i)
        for (int32_t j = 0; j < CellsZ; ++j) {
            // Two triangles sharing the diagonal from (i, j + 1) to (i + 1, j), wound so that flat
            // ground gets an upward normal. With CellsZ = 8, square (1, 2) gives the indices 12,
            // 20, 11 and 12, 21, 20. It becomes Cells[1][5] with FirstIndex 60, Sequence 10 and
            // the vertex range 11 to 21.
            const uint32_t block[6] = {uint32_t(VertexIndex(i, j + 1)),     uint32_t(VertexIndex(i + 1, j)),
                                       uint32_t(VertexIndex(i, j)),         uint32_t(VertexIndex(i, j + 1)),
                                       uint32_t(VertexIndex(i + 1, j + 1)), uint32_t(VertexIndex(i + 1, j))};
            TTerrainCell& cell = Cells[size_t(i)][size_t(CellsZ - 1 - j)];
            cell.FirstIndex = int32_t(Indices.size());
            cell.Sequence = i * CellsZ + j;
            cell.MinVertex = int32_t(*std::min_element(std::begin(block), std::end(block)));
            cell.MaxVertex = int32_t(*std::max_element(std::begin(block), std::end(block)));
            Indices.insert(Indices.end(), std::begin(block), std::end(block));
        }
    VertexCount = int32_t(Vertices.size());
    IndexCount = int32_t(Indices.size());
    VertexStride = 44;
    ComputeLocalBox();
}

void TD3DTerrain::ComputeLocalBox() {
    if (Vertices.empty())
        return;
    LocalBox.Min = LocalBox.Max = Vertices[0].Position;
    for (const TTerrainVertex& v : Vertices)
        engine::ExtendBox(LocalBox.Min, LocalBox.Max, v.Position);
}

// SetCentered shifts by half of LocalBox, so it has to run here, while LocalBox still measures the
// old grid; after BuildGrid it would take back a different distance than was added.
void TD3DTerrain::BeginBuild(int32_t NewTexture, float NewRepeatU, float NewRepeatV, float NewHeightFactor,
                             float NewExtentX, float NewExtentZ) {
    TextureIndex = NewTexture;
    RepeatU = NewRepeatU;
    RepeatV = NewRepeatV;
    HeightFactor = NewHeightFactor;
    ExtentX = NewExtentX;
    ExtentZ = NewExtentZ;
    // The position is the grid's corner while building.
    SetCentered(false);
}

void TD3DTerrain::FinishBuild(bool NewCentred) {
    BuildCellSortList();
    CellSortDirty = true;
    UpdateCells();
    SetCentered(NewCentred);
    FreeQuadTree();
    // SetCentered returns early when the flag does not change, so the matrix and world boxes are
    // refreshed here in either case.
    UpdateMatrix();
    // Blocks are a snapshot of the grid: a new grid needs new ones.
    if (!Blocks.empty())
        GenerateBlocks();
}

bool TD3DTerrain::BuildFromHeightMap(vcl::TBitmap* Bitmap, int32_t NewTexture, float NewRepeatU,
                                     float NewRepeatV, float NewHeightFactor, float ScaleX, float ScaleZ,
                                     int32_t GridX, int32_t GridZ, bool ExplicitCells, bool NewCentred) {
    const int32_t w = Bitmap ? Bitmap->Width() : 0, h = Bitmap ? Bitmap->Height() : 0;
    if (w < 1 || h < 1 || GridX < 1 || GridZ < 1) {
        os::Log("Terrain: a height picture of " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels with steps " + std::to_string(GridX) + " x " + std::to_string(GridZ) + " refused");
        return false;
    }
    if (ScaleX == 0)
        ScaleX = 1;
    if (ScaleZ == 0)
        ScaleZ = 1;
    // Explicit cells share out the whole picture: 256 pixels at scale 1 over 8 cells make cells of
    // 32. Otherwise a vertex stands on every GridX-th pixel: 256 pixels with step 16 give 16
    // vertices, hence 15 cells, the last vertex reading pixel 240. A step too large for two
    // vertices is refused.
    const bool sized =
        ExplicitCells
            ? SetGridSize(GridX, GridZ, float(w) * ScaleX / float(GridX), float(h) * ScaleZ / float(GridZ))
            : SetGridSize(RoundHalfEven(double(w) / GridX) - 1, RoundHalfEven(double(h) / GridZ) - 1,
                          float(GridX) * ScaleX, float(GridZ) * ScaleZ);
    if (!sized)
        return false;
    BeginBuild(NewTexture, NewRepeatU, NewRepeatV, NewHeightFactor, float(w) * ScaleX, float(h) * ScaleZ);

    const QImage& image = Bitmap->Image();
    Heights.assign(size_t(w), std::vector<float>(size_t(h)));
    for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y)
            Heights[size_t(x)][size_t(y)] = float(qRed(image.pixel(x, y)));

    // The picture's bottom row is j = 0, the grid's smallest z.
    auto sample = [&](int32_t i, int32_t j) {
        // Explicit cells reach both edges of the picture: with w = 256 and GridX = 8, i = 1 gives
        // 31.875 and reads pixel 32, and i = 8 reads pixel 255.
        const int32_t x = ExplicitCells ? RoundHalfEven(double(w - 1) * i / GridX) : GridX * i;
        const int32_t y = (h - 1) - (ExplicitCells ? RoundHalfEven(double(h - 1) * j / GridZ) : GridZ * j);
        return Heights.at(size_t(x)).at(size_t(y));
    };
    BuildGrid([&](int32_t i, int32_t j) {
        const D3DXVECTOR3 position(float(i) * CellSizeX, HeightFactor * sample(i, j), float(j) * CellSizeZ);
        return MakeTerrainVertex(position, kUp, 0xFFFFFFFF, float(i) / float(CellsX) * RepeatU,
                                 float(j) / float(CellsZ) * RepeatV, float(i) / 4, float(CellsZ - j) / 4);
    });
    FinishBuild(NewCentred);
    return true;
}

bool TD3DTerrain::Generate(uint8_t NewCellsX, uint8_t NewCellsZ, float NewCellSizeX, float NewCellSizeZ,
                           int32_t NewTexture, float NewRepeatU, float NewRepeatV, bool NewCentred,
                           float NewHeightFactor) {
    if (!SetGridSize(NewCellsX, NewCellsZ, NewCellSizeX, NewCellSizeZ))
        return false;
    BeginBuild(NewTexture, NewRepeatU, NewRepeatV, NewHeightFactor, float(CellsX) * CellSizeX,
               float(CellsZ) * CellSizeZ);
    // Heights is looked up by rounded distance from the corner, not by cell number: with CellSizeX
    // = 2.5, i = 1 reads column 2 and i = 3 column 8, as halves go to the even number.
    // HeightFactor is the new one, set by BeginBuild.
    auto height = [&](int32_t i, int32_t j) {
        const int32_t x = RoundHalfEven(double(i) * CellSizeX), z = RoundHalfEven(double(j) * CellSizeZ);
        if (x < 0 || size_t(x) >= Heights.size() || z < 0 || size_t(z) >= Heights[size_t(x)].size())
            return 0.0f;
        return HeightFactor * Heights[size_t(x)][size_t(z)];
    };
    BuildGrid([&](int32_t i, int32_t j) {
        const D3DXVECTOR3 position(float(i) * CellSizeX, height(i, j), float(j) * CellSizeZ);
        return MakeTerrainVertex(position, kUp, 0xFF404040, float(i) / float(CellsX) * RepeatU,
                                 1 - float(j) / float(CellsZ) * RepeatV, float(i), float(CellsZ - j));
    });
    FinishBuild(NewCentred);
    return true;
}

// The engine passes every argument as a number, in the order of its own factories.
bool TD3DTerrain::Generate(float V1, float V2, float V3, float V4, int32_t NewTexture, float V5, float V6,
                           float V7, float Last) {
    // Clamping first keeps the conversion to an 8-bit count defined: 300 becomes 255 and 8.9
    // becomes 8. Zero, negative values and NaN become 0, which SetGridSize refuses.
    auto byte = [](float V) { return V > 0 ? uint8_t(std::min(V, 255.0f)) : uint8_t(0); };
    return Generate(byte(V1), byte(V2), V3, V4, NewTexture, V5, V6, V7 != 0, Last);
}

bool TD3DTerrain::BuildFromHeightMap(vcl::TBitmap* Bitmap, int32_t NewTexture, float V6, float V7, float V1,
                                     float V2, float V3, float V4, float V5, float V8, float V9) {
    auto whole = [](float V) { return V > 0 ? int32_t(std::min(V, 65536.0f)) : 0; };
    return BuildFromHeightMap(Bitmap, NewTexture, V6, V7, V1, V2, V3, whole(V4), whole(V5), V8 != 0, V9 != 0);
}

// ---- upkeep

void TD3DTerrain::SetCentered(bool NewCentred) {
    // Acts on a change only, so repeated calls do not move the terrain further. With 8 x 8 cells
    // of size 10 the box is 80 wide, and centring moves Position by -40 in x and z.
    if (NewCentred == Centred)
        return;
    Centred = NewCentred;
    const D3DXVECTOR3 half = (LocalBox.Max - LocalBox.Min) * 0.5f;
    const float sign = Centred ? -1.0f : 1.0f;
    SetPosition(Position + D3DXVECTOR3(sign * half.x, 0, sign * half.z));
    UpdateMatrix();
}

void TD3DTerrain::SetHeightFactor(float Factor) {
    // From factor 2 to 5 the ratio is 2.5, so a height of 10 becomes 25. An old factor near 0 is
    // not divided by. A ratio below 1e-9, negative ones included, flattens the grid, and no later
    // factor raises it again.
    const float ratio = HeightFactor < 1e-9f ? Factor : Factor / HeightFactor;
    for (TTerrainVertex& v : Vertices)
        v.Position.y = ratio < 1e-9f ? 0 : v.Position.y * ratio;
    HeightFactor = Factor;
    UpdateCells();
    // The bounds follow the new heights, or culling and the quad tree would use the old ones.
    ComputeLocalBox();
    UpdateMatrix();
}

void TD3DTerrain::SetTextureRepeat(float NewRepeatU, float NewRepeatV) {
    RepeatU = NewRepeatU;
    RepeatV = NewRepeatV;
    if (Vertices.empty())
        return;
    for (int32_t i = 0; i <= CellsX; ++i)
        for (int32_t j = 0; j <= CellsZ; ++j) {
            TTerrainVertex& v = Vertices[size_t(VertexIndex(i, j))];
            v.Tu = RepeatU * float(i) / float(CellsX);
            v.Tv = 1 - float(j) / float(CellsZ) * RepeatV;
            v.Tu2 = float(i);
            v.Tv2 = float(CellsZ - j);
        }
    UpdateCells();
}

// Neighbouring triangles share vertices and each write replaces the one before, so a vertex ends
// with the normal of the last triangle in Indices that uses it, not an average.
void TD3DTerrain::ComputeFaceNormals() {
    for (size_t k = 0; k + 2 < Indices.size(); k += 3) {
        TTerrainVertex &a = Vertices.at(Indices[k]), &b = Vertices.at(Indices[k + 1]),
                       &c = Vertices.at(Indices[k + 2]);
        const D3DXVECTOR3 n =
            engine::Vec3Normalize(engine::Vec3Cross(b.Position - a.Position, c.Position - a.Position));
        a.Normal = b.Normal = c.Normal = n;
    }
}

void TD3DTerrain::UpdateCells() {
    try {
        ComputeFaceNormals();
        for (int32_t i = 0; i < CellsX; ++i)
            for (int32_t row = CellsZ - 1; row >= 0; --row) {
                TTerrainCell& cell = Cells.at(size_t(i)).at(size_t(row));
                auto vertex = [&](int32_t k) -> const TTerrainVertex& {
                    return Vertices.at(Indices.at(size_t(cell.FirstIndex + k)));
                };
                cell.LocalBox.Min = cell.LocalBox.Max = vertex(0).Position;
                for (int32_t k = 1; k < 6; ++k)
                    engine::ExtendBox(cell.LocalBox.Min, cell.LocalBox.Max, vertex(k).Position);
                // Places in the cell's six indices that hold the corners in the strip order of
                // Corners; a change to the block in BuildGrid must be matched here.
                const int32_t corner[4] = {2, 0, 1, 4};
                for (size_t c = 0; c < 4; ++c)
                    cell.Corners[c] = ToTangentVertex(vertex(corner[c]));
                // The corners were just refilled with the unturned mapping, so the cell's rotation
                // is applied again.
                SetCellTextureRotation(TPos{i, row}, cell.Rotation);
            }
        CreateBuffers();
        if (Geom)
            CreateTriMeshBody(false);
    } catch (const std::exception& e) {
        os::Log(std::string("Terrain: the cells could not be brought up to date: ") + e.what());
    }
    IndexListDirty = true;
}

void TD3DTerrain::GetVertex(int32_t Index, TTerrainVertex& V) const {
    if (Index < 0 || size_t(Index) >= Vertices.size()) {
        os::Log("TD3DTerrain.GetVertex: iIndex out of range (" + std::to_string(Index) + ")");
        V = TTerrainVertex{};
        return;
    }
    V = Vertices[size_t(Index)];
}

int32_t TD3DTerrain::VertexIndex(int32_t I, int32_t J) const {
    return (CellsZ + 1) * std::min(I, CellsX) + std::min(J, CellsZ);
}

// Tu2 and Tv2 have no place in this vertex and are dropped, which is why ToTerrainVertex takes
// them as arguments; the tangent stays zero here.
TTangentVertex TD3DTerrain::ToTangentVertex(const TTerrainVertex& V) {
    TTangentVertex t;
    t.Position = V.Position;
    t.Normal = V.Normal;
    t.Color = V.Color;
    t.U = V.Tu;
    t.V = V.Tv;
    return t;
}

TTerrainVertex TD3DTerrain::ToTerrainVertex(const TTangentVertex& V, float Tu2, float Tv2) {
    return {V.Position, V.Normal, V.Color, V.U, V.V, Tu2, Tv2};
}

void TD3DTerrain::UpdateMatrix() {
    engine::TRenderobject::UpdateMatrix();
    ForEachCell([&](TTerrainCell& cell) {
        const TBoundBox& b = cell.LocalBox;
        bool first = true;
        // The bits of k pick the corner: k = 5 is largest x, smallest y, largest z. All eight are
        // transformed because a rotation can make any of them an extreme of the world box.
        for (int32_t k = 0; k < 8; ++k) {
            D3DXVECTOR3 p((k & 1) ? b.Max.x : b.Min.x, (k & 2) ? b.Max.y : b.Min.y,
                          (k & 4) ? b.Max.z : b.Min.z);
            TransformPoint(p);
            if (first)
                cell.WorldBox.Min = cell.WorldBox.Max = p;
            else
                engine::ExtendBox(cell.WorldBox.Min, cell.WorldBox.Max, p);
            first = false;
        }
        PlaceMarkEffect(cell);
    });
    // The patches are bounded by their cells, so this has to follow the loop that renews the
    // cells' world boxes.
    UpdatePatches();
    for (auto& column : Blocks)
        for (auto& block : column)
            if (block)
                block->UpdateBounds(WorldMatrix);
}

} // namespace scene
