// Texture layers, their masks, and the blocks and splats they are drawn through.
#include "terrain_layers.h"

#include "d3d_terrain.h"

#include "engine/engine.h"
#include "engine/global_math.h"
#include "engine/global_system.h"
#include "engine/picture_loading.h"
#include "engine/scene_random.h"
#include "os/log.h"
#include "scene/models/simple_shapes.h"
#include "scene/scene_device.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include <cmath>
#include <cstring>

namespace scene {

using namespace d3d;
using engine::Engine;

namespace {

// Turns mask pictures into texture layers and draws the grid as a stack of blended passes. Layer 0
// covers the whole grid and has no blend map; later layers are drawn over it in index order.
// AddLayer only edits masks. GenerateBlocks then cuts the grid into blocks, and each block counts
// its covered pixels, lists the covered cells and copies the masks into blend maps. RenderLayers
// draws from those copies, so a later mask change shows only after GenerateBlocks runs again.
// Masks and blocks share one scale, given by this constant: cell c owns mask pixels 15 * c to 15 *
// c + 14.
constexpr int32_t kPixelsPerCell = 15;

// Any non-zero pixel makes a cell count as covered, so cutting faint values to 0 keeps near-black
// noise from creating splats. Lifting bright values to 255 lets HideCoveredPixels recognise full
// cover. 14 gives 0, 15 and 220 stay as they are, 221 gives 255.
uint8_t CleanMaskValue(int32_t Red) {
    if (Red <= 14)
        return 0;
    if (Red >= 221)
        return 255;
    return uint8_t(Red);
}

// A 16-bit bitmap of the terrain's mask size.
std::unique_ptr<vcl::TBitmap> MaskBitmap(const TD3DTerrain& Terrain) {
    // The size comes from the grid as it is now: 8 x 4 cells give 120 x 60 pixels. The cell counts
    // must therefore be set before a layer is made.
    auto bitmap =
        std::make_unique<vcl::TBitmap>(Terrain.CellsX * kPixelsPerCell, Terrain.CellsZ * kPixelsPerCell);
    bitmap->SetPixelFormat(vcl::TPixelFormat::pf16bit);
    return bitmap;
}

} // namespace

// ---- layers

TTerrainLayer::TTerrainLayer(int32_t Texture, const engine::D3DXMATRIX& Matrix, const vcl::TBitmap& Bitmap)
    : Width(Bitmap.Width()), Height(Bitmap.Height()), TextureIndex(Texture), TextureMatrix(Matrix) {
    const QImage& image = Bitmap.Image();
    Mask.assign(size_t(Width), std::vector<uint8_t>(size_t(Height)));
    // The flip in numbers: with Height 60, Mask[x][0] is read from bitmap row 59 and Mask[x][59]
    // from row 0.
    for (int32_t x = 0; x < Width; ++x)
        for (int32_t y = 0; y < Height; ++y)
            Mask[size_t(x)][size_t(y)] = CleanMaskValue(qRed(image.pixel(x, Height - 1 - y)));
}

// Blocks read masks through this method, so where a block reaches past a mask, the absent pixels
// count as fully covered instead of leaving a hole.
uint8_t TTerrainLayer::GetMaskValue(int32_t X, int32_t Y) const {
    return Inside(X, Y) ? Mask[size_t(X)][size_t(Y)] : 255;
}

// Stores Value as given, without the clean-up the constructor applies. Blocks already generated
// keep their old coverage and blend map.
bool TTerrainLayer::SetMaskValue(int32_t X, int32_t Y, uint8_t Value) {
    if (!Inside(X, Y))
        return false;
    Mask[size_t(X)][size_t(Y)] = Value;
    return true;
}

uint8_t TTerrainLayer::GetSmoothedMaskValue(int32_t X, int32_t Y) const {
    const int32_t around[5][2] = {{X, Y}, {X, Y - 1}, {X + 1, Y}, {X, Y + 1}, {X - 1, Y}};
    int32_t sum = 0, count = 0;
    // Neighbours outside the mask are left out of both sum and count, so a corner pixel averages 3
    // values and an edge pixel 4. They do not go through GetMaskValue, whose 255 would brighten
    // the border.
    for (const auto& p : around)
        if (Inside(p[0], p[1])) {
            sum += Mask[size_t(p[0])][size_t(p[1])];
            ++count;
        }
    // Half to even matters for edge pixels, where 4 values are averaged: a sum of 18 is 4.5 and
    // gives 4, a sum of 30 is 7.5 and gives 8.
    return count ? uint8_t(engine::RoundHalfEven(double(sum) / count)) : 0;
}

// ---- the terrain's layer operations

bool TD3DTerrain::CreateDefaultLayer() {
    // Does nothing once any layer exists, so AddLayer and GenerateBlocks can both call it without
    // adding a second base layer.
    if (!Layers.empty())
        return true;
    auto bitmap = MaskBitmap(*this);
    bitmap->Image().fill(Qt::white);
    engine::D3DXMATRIX matrix;
    // Block vertices carry grid coordinates as texture coordinates, and this matrix scales them so
    // the texture repeats RepeatU times over the whole grid. With CellsX 8 and RepeatU 4 the
    // factor is 0.5, and the last vertex, x = 8, lands on 4.
    D3DXMatrixScaling(&matrix, RepeatU / float(CellsX), RepeatV / float(CellsZ), 1);
    Layers.push_back(std::make_unique<TTerrainLayer>(TextureIndex, matrix, *bitmap));
    return true;
}

bool TD3DTerrain::AddLayer(const std::string& TextureName, const std::string& MaskName) {
    if (CellsX < 1 || CellsZ < 1) {
        os::Log("Terrain: a layer needs a built grid (" + TextureName + ")");
        return false;
    }
    // The base layer has to exist first, because index 0 is drawn without a blend map and a new
    // layer there would ignore its mask. It stays in place even if the loading below fails.
    CreateDefaultLayer();
    std::unique_ptr<vcl::TGraphic> picture;
    if (!engine::LoadPicture(picture, MaskName, false, vcl::TColor(0xFF0000)) || !picture || picture->Empty())
        return false;
    auto bitmap = MaskBitmap(*this);
    // Stretching fits a mask picture of any size to 15 pixels per cell, so the layer's coordinates
    // always match the grid's.
    bitmap->Canvas()->StretchDraw(vcl::TRect{0, 0, bitmap->Width(), bitmap->Height()}, picture.get());
    const int32_t texture = Engine ? Engine->GetTexture(TextureName, false, vcl::TColor(0)) : -1;
    if (texture < 0)
        return false;
    // With the identity matrix the texture repeats once per cell, since neighbouring vertices
    // differ by 1 in Tu or Tv.
    engine::D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    Layers.push_back(std::make_unique<TTerrainLayer>(texture, identity, *bitmap));
    HideCoveredPixels();
    return true;
}

// Clears the pixels of each layer that a higher layer hides completely, so blocks where nothing is
// left get no splat for it. Layers are taken from the bottom up: the masks above are still
// unchanged when a lower one is tested against them.
void TD3DTerrain::HideCoveredPixels() {
    for (size_t i = 0; i < Layers.size(); ++i) {
        TTerrainLayer& lower = *Layers[i];
        for (int32_t x = 0; x < lower.Width; ++x)
            for (int32_t y = 0; y < lower.Height; ++y) {
                if (lower.Mask[size_t(x)][size_t(y)] == 0)
                    continue;
                // The smoothed value is used so that a lower layer survives under the soft rim of
                // the one above. A single neighbour of 220 among 255s gives 1240 / 5 = 248, not
                // 255, and the lower pixel stays.
                for (size_t j = i + 1; j < Layers.size(); ++j)
                    if (Layers[j]->Inside(x, y) && Layers[j]->GetSmoothedMaskValue(x, y) == 255) {
                        lower.SetMaskValue(x, y, 0);
                        break;
                    }
            }
    }
}

void TD3DTerrain::ClearLayers() {
    Layers.clear();
    // Blocks store coverage and splats by layer index, which means nothing once the layers are
    // gone.
    FreeBlocks();
}

uint8_t TD3DTerrain::LayerCount() const {
    return uint8_t(Layers.size());
}

bool TD3DTerrain::GenerateBlocks() {
    // The old blocks go before the size check, so a failed call leaves no blocks of an earlier
    // grid behind.
    FreeBlocks();
    if (CellsX < 1 || CellsZ < 1)
        return false;
    // Below four cells on an axis one block spans it.
    const int32_t bx = CellsX < 4 ? CellsX : CellsX / 4, bz = CellsZ < 4 ? CellsZ : CellsZ / 4;
    CreateDefaultLayer();
    // With 8 cells bx is 2 and nx is 4; with 10 cells bx is still 2 and nx is 5; with 3 cells bx
    // is 3 and nx is 1.
    const int32_t nx = CellsX / bx, nz = CellsZ / bz;
    Blocks.resize(size_t(nx));
    for (int32_t i = 0; i < nx; ++i) {
        Blocks[size_t(i)].resize(size_t(nz));
        for (int32_t j = 0; j < nz; ++j) {
            auto block = std::make_unique<TTerrainBlock>();
            block->TerrainIndex = Info.Index;
            // One vertex more than cells on each axis: neighbouring blocks both hold the vertices
            // of their common edge, so no gap opens between them.
            const bool made = block->GenerateBlock(*this, bx * i, bz * j, bx + 1, bz + 1);
            // Stored before the result is checked, so the grid owns a half-made block too. After a
            // failure the rest of the column stays null, which is why the loops over Blocks test
            // each pointer.
            Blocks[size_t(i)][size_t(j)] = std::move(block);
            if (!made)
                return false;
            Blocks[size_t(i)][size_t(j)]->UpdateBounds(WorldMatrix);
        }
    }
    // New blocks start with their bounds hidden, so the remembered setting is applied to them
    // here.
    ShowBlockBounds(BlockBoundsShown);
    return true;
}

void TD3DTerrain::FreeBlocks() {
    Blocks.clear();
}

void TD3DTerrain::ShowBlockBounds(bool Show) {
    BlockBoundsShown = Show;
    for (auto& column : Blocks)
        for (auto& block : column)
            if (block)
                block->ShowBounds(Show);
}

// Reads the engine's texture list without testing Engine or the index; RenderLayers checks both
// before it calls.
IDirect3DTexture9* TD3DTerrain::LayerTexture(const TTerrainLayer& Layer) const {
    engine::TTexture* entry = Engine->Textures[Layer.TextureIndex];
    return entry ? entry->Texture : nullptr;
}

// Returns the number of indices drawn. Layers go from 0 upwards within each block, because each
// splat blends over what the lower ones left.
int32_t TD3DTerrain::RenderLayers() {
    IDirect3DDevice9* device = Device();
    if (!device || !Engine)
        return 0;
    if (SplatStateBlock)
        SplatStateBlock->Apply();
    // A blend map spans its block exactly: wrapping would bleed its far edge into the near one.
    device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetFVF(kTerrainFVF);
    int32_t sum = 0;
    for (auto& column : Blocks)
        for (auto& block : column) {
            if (!block || !block->VertexBuffer || !Engine->IsBoxVisible(block->WorldBox))
                continue;
            device->SetStreamSource(0, block->VertexBuffer, 0, sizeof(TTerrainVertex));
            // Both limits are needed: a layer added after the blocks were generated has no
            // Coverage entry yet and is passed over.
            for (size_t k = 0; k < Layers.size() && k < block->Coverage.size(); ++k) {
                if (block->Coverage[k] <= 0)
                    continue;
                if (!Engine->IsSlotUsed(Engine->Textures, Layers[k]->TextureIndex)) {
                    os::Log("Terrain: layer " + std::to_string(k) + " names texture " +
                            std::to_string(Layers[k]->TextureIndex) + ", which the engine does not hold");
                    continue;
                }
                device->SetTexture(0, LayerTexture(*Layers[k]));
                // The matrix differs per layer, so it is set for each splat. The identity is put
                // back at the end so that later draws do not inherit the last layer's scale.
                device->SetTransform(D3DTS_TEXTURE0, &Layers[k]->TextureMatrix);
                sum += block->RenderSplat(uint8_t(k));
            }
        }
    if (BaseStateBlock)
        BaseStateBlock->Apply();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    engine::D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_TEXTURE0, &identity);
    return sum;
}

// ---- splats and blocks

TTerrainSplat::~TTerrainSplat() {
    ReleaseRef(IndexBuffer);
    ReleaseRef(BlendMap);
}

TTerrainBlock::~TTerrainBlock() {
    Coverage.clear();
    Splats.clear();
    ReleaseRef(VertexBuffer);
    // The cube belongs to the engine's object list, not to the block, and would stay in the scene
    // if it were not removed here.
    ShowBounds(false);
}

bool TTerrainBlock::GenerateBlock(const TD3DTerrain& Terrain, int32_t NewStartX, int32_t NewStartZ,
                                  int32_t NewVertsX, int32_t NewVertsZ) {
    StartX = NewStartX;
    StartZ = NewStartZ;
    VertsX = NewVertsX;
    VertsZ = NewVertsZ;
    CellsX = VertsX - 1;
    CellsZ = VertsZ - 1;
    // Lets the same block be generated again without leaking its earlier buffer.
    ReleaseRef(VertexBuffer);
    IDirect3DDevice9* device = Device();
    if (!device ||
        FAILED(device->CreateVertexBuffer(UINT(VertsX * VertsZ) * sizeof(TTerrainVertex), D3DUSAGE_WRITEONLY,
                                          0, D3DPOOL_MANAGED, &VertexBuffer, nullptr))) {
        engine::ShowMsg("TTerrainBlock.GenerateBlock: CreateVertexBuffer failed");
        return false;
    }
    void* data = nullptr;
    if (FAILED(VertexBuffer->Lock(0, 0, &data, 0))) {
        engine::ShowMsg("TTerrainBlock.GenerateBlock: VertexBuffer.Lock failed");
        return false;
    }
    auto* out = static_cast<TTerrainVertex*>(data);
    // Vertices are written row by row along z, so vertex (column, row) of the block has index row
    // * VertsX + column. GenerateSplatLevel relies on this order.
    for (int32_t z = StartZ; z < StartZ + VertsZ; ++z)
        for (int32_t x = StartX; x < StartX + VertsX; ++x) {
            TTerrainVertex v;
            Terrain.GetVertex(Terrain.VertexIndex(x, z), v);
            v.Tu = float(x);
            v.Tv = float(z);
            // The second coordinate set runs from 0 to 1 across this block and addresses its blend
            // map, while Tu and Tv count cells over the whole grid.
            v.Tu2 = float(x - StartX) / float(CellsX);
            v.Tv2 = float(z - StartZ) / float(CellsZ);
            *out++ = v;
            if (x == StartX && z == StartZ)
                BoxMin = BoxMax = v.Position;
            else
                engine::ExtendBox(BoxMin, BoxMax, v.Position);
        }
    VertexBuffer->Unlock();
    // The order is fixed: CreateSplats reads the coverage counts, and GenerateBlendMaps fills in
    // the splats just made. The first failure stops the chain.
    return CountLayerCoverage(Terrain) && CreateSplats(Terrain) && GenerateBlendMaps(Terrain);
}

bool TTerrainBlock::CountLayerCoverage(const TD3DTerrain& Terrain) {
    Coverage.assign(Terrain.Layers.size(), 0);
    // A block that starts at cell 2 and is 2 cells long covers mask pixels 30 to 59 on that axis.
    for (int32_t y = kPixelsPerCell * StartZ; y < kPixelsPerCell * (StartZ + CellsZ); ++y)
        for (int32_t x = kPixelsPerCell * StartX; x < kPixelsPerCell * (StartX + CellsX); ++x)
            for (size_t k = 0; k < Terrain.Layers.size(); ++k)
                if (Terrain.Layers[k]->GetMaskValue(x, y) != 0)
                    ++Coverage[k];
    return true;
}

bool TTerrainBlock::CreateSplats(const TD3DTerrain& Terrain) {
    Splats.clear();
    // One entry per layer, null where there is no coverage, so the layer number can index Splats
    // directly.
    Splats.resize(Terrain.Layers.size());
    for (size_t k = 0; k < Terrain.Layers.size(); ++k)
        if (Coverage[k] > 0 && !GenerateSplatLevel(Terrain, int32_t(k)))
            return false;
    return true;
}

// One non-zero pixel is enough. The cell is then drawn whole, and the blend map fades out the
// uncovered part.
bool TTerrainBlock::CellCovered(const TTerrainLayer& Layer, int32_t Column, int32_t Row) const {
    const int32_t x0 = kPixelsPerCell * (StartX + Column), y0 = kPixelsPerCell * (StartZ + Row);
    for (int32_t x = x0; x < x0 + kPixelsPerCell; ++x)
        for (int32_t y = y0; y < y0 + kPixelsPerCell; ++y)
            if (Layer.GetMaskValue(x, y) != 0)
                return true;
    return false;
}

bool TTerrainBlock::GenerateSplatLevel(const TD3DTerrain& Terrain, int32_t Layer) {
    auto& splat = Splats[size_t(Layer)];
    splat = std::make_unique<TTerrainSplat>();
    splat->Layer = uint8_t(Layer);
    IDirect3DDevice9* device = Device();
    // The buffer has room for every cell of the block, 6 indices each. Only the first IndexCount
    // entries are filled, and TriangleCount limits the draw to them.
    if (!device ||
        FAILED(device->CreateIndexBuffer(UINT(CellsX * CellsZ * 6) * sizeof(uint16_t), D3DUSAGE_WRITEONLY,
                                         D3DFMT_INDEX16, D3DPOOL_MANAGED, &splat->IndexBuffer, nullptr))) {
        engine::ShowMsg("TTerrainBlock.GenerateSplatLevel: CreateIndexBuffer failed");
        return false;
    }
    void* data = nullptr;
    if (FAILED(splat->IndexBuffer->Lock(0, 0, &data, 0))) {
        engine::ShowMsg("TTerrainBlock.GenerateSplatLevel: IndexBuffer.Lock failed");
        return false;
    }
    auto* out = static_cast<uint16_t*>(data);
    const TTerrainLayer& layer = *Terrain.Layers[size_t(Layer)];
    const int32_t w = VertsX;
    for (int32_t r = 0; r < CellsZ; ++r)
        for (int32_t c = 0; c < CellsX; ++c) {
            if (!CellCovered(layer, c, r))
                continue;
            // Two triangles that share the diagonal from the cell's first corner to the opposite
            // one. With w = 5, r = 1 and c = 2 they are 7, 12, 13 and 7, 13, 8.
            const int32_t quad[6] = {r * w + c, (r + 1) * w + c,     (r + 1) * w + c + 1,
                                     r * w + c, (r + 1) * w + c + 1, r * w + c + 1};
            for (int32_t index : quad)
                out[splat->IndexCount++] = uint16_t(index);
            splat->TriangleCount += 2;
        }
    splat->IndexBuffer->Unlock();
    return true;
}

bool TTerrainBlock::GenerateBlendMaps(const TD3DTerrain& Terrain) {
    IDirect3DDevice9* device = Device();
    for (auto& splat : Splats) {
        if (!splat || splat->Layer == 0)
            continue;
        const int32_t w = kPixelsPerCell * CellsX, h = kPixelsPerCell * CellsZ;
        if (!device || FAILED(device->CreateTexture(UINT(w), UINT(h), 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED,
                                                    &splat->BlendMap, nullptr))) {
            engine::ShowMsg("TTerrainBlock.GenerateBlendMaps: CreateTexture failed");
            return false;
        }
        D3DLOCKED_RECT locked{};
        if (FAILED(splat->BlendMap->LockRect(0, &locked, nullptr, 0))) {
            engine::ShowMsg("TTerrainBlock.GenerateBlendMaps: LockRect failed");
            return false;
        }
        const TTerrainLayer& layer = *Terrain.Layers[splat->Layer];
        auto* bytes = static_cast<uint8_t*>(locked.pBits);
        for (int32_t y = 0; y < h; ++y) {
            // Pitch is in bytes and may exceed w * 2, so each row is located from the byte pointer
            // before it is treated as 16-bit texels.
            auto* row = reinterpret_cast<uint16_t*>(bytes + ptrdiff_t(y) * locked.Pitch);
            for (int32_t x = 0; x < w; ++x) {
                const uint16_t m =
                    layer.GetMaskValue(kPixelsPerCell * StartX + x, kPixelsPerCell * StartZ + y);
                // Only the top four bits of the mask survive, as alpha, and the colour bits are
                // zero. 200 is 0xC8 and becomes 0xC000, an alpha of 12 out of 15.
                row[x] = uint16_t((m << 8) & 0xF000);
            }
        }
        splat->BlendMap->UnlockRect(0);
    }
    return true;
}

// Expects the block's vertex buffer, the layer's texture and its matrix to be set already, as
// RenderLayers does.
int32_t TTerrainBlock::RenderSplat(uint8_t Layer) {
    try {
        if (Layer >= Splats.size() || !Splats[Layer] || Splats[Layer]->TriangleCount <= 0)
            return 0;
        const TTerrainSplat& splat = *Splats[Layer];
        IDirect3DDevice9* device = Device();
        device->SetIndices(splat.IndexBuffer);
        // For layer 0 this is null, which also clears the blend map left on stage 1 by the
        // previous block.
        device->SetTexture(1, splat.BlendMap);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, UINT(VertsX * VertsZ), 0,
                                     UINT(splat.TriangleCount));
        return 3 * splat.TriangleCount;
    } catch (const std::exception&) {
        return 0;
    }
}

void TTerrainBlock::UpdateBounds(const engine::D3DXMATRIX& World) {
    // The bits of k choose min or max per axis: k = 5 takes max x, min y, max z. All eight corners
    // are needed because under a rotation any of them can become the outermost.
    for (int32_t k = 0; k < 8; ++k) {
        const engine::D3DXVECTOR3 corner((k & 1) ? BoxMax.x : BoxMin.x, (k & 2) ? BoxMax.y : BoxMin.y,
                                         (k & 4) ? BoxMax.z : BoxMin.z);
        engine::D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &corner, &World);
        if (k == 0)
            WorldBox.Min = WorldBox.Max = p;
        else
            engine::ExtendBox(WorldBox.Min, WorldBox.Max, p);
    }
    BoundingSphere = engine::BoxToSphere(WorldBox);
    ShowBounds(BoundsShown);
}

void TTerrainBlock::ShowBounds(bool Show) {
    BoundsShown = Show;
    if (!Engine)
        return;
    if (Show) {
        if (BoundsObject == -1) {
            const engine::D3DXVECTOR3 zero(0, 0, 0);
            // Created without size; the fit below gives it its real extent, and the same path
            // refits an existing cube after the bounds change.
            BoundsObject = Engine->CreateCube(zero, zero, zero, 0xFFFFFFFF, false);
            if (engine::TSimpleObj* cube =
                    BoundsObject >= 0 ? Engine->SimpleObjects[BoundsObject] : nullptr) {
                // The cube is only an aid for viewing the bounds, so it must not throw shadows,
                // catch picks or be shaded.
                cube->CastShadow = false;
                cube->Pickable = false;
                cube->SetLighting(false);
            }
        }
        if (engine::TSimpleObj* cube = BoundsObject >= 0 ? Engine->SimpleObjects[BoundsObject] : nullptr)
            FitSimpleObjToBoxRec(cube, WorldBox);
    } else if (BoundsObject >= 0) {
        Engine->RemoveObject(engine::KIND_SIMPLEOBJECT, BoundsObject);
        BoundsObject = -1;
    }
}

} // namespace scene
