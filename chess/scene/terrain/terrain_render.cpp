// Drawing the terrain: the main grid from its visible list and the cell overlay, through the
// terrain's first effect or with the fixed pipeline (whose grid the layer pass replaces once
// blocks exist); the two state blocks; the quad of one cell.
#include "d3d_terrain.h"

#include "engine/engine.h"
#include "os/log.h"
#include "scene/scene_device.h"

#include <stdexcept>

namespace scene {

using namespace d3d;
using engine::Engine;

namespace {

// The bit is tested against the engine's RenderFlags: while it is set, Render passes over the
// terrain's effect and draws with the fixed pipeline.
constexpr uint8_t kEffectsOff = 32;
constexpr UINT kCornerStride = sizeof(TTangentVertex);

// Sets both texture directions on samplers 0 and 1, so the two stages always share one address
// mode.
void SetAddress(IDirect3DDevice9* Device, DWORD Mode) {
    for (DWORD sampler = 0; sampler < 2; ++sampler) {
        Device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, Mode);
        Device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, Mode);
    }
}

void SetColourStage(IDirect3DDevice9* Device, DWORD Stage, DWORD Op, DWORD Arg1, DWORD Arg2) {
    Device->SetTextureStageState(Stage, D3DTSS_COLOROP, Op);
    Device->SetTextureStageState(Stage, D3DTSS_COLORARG1, Arg1);
    Device->SetTextureStageState(Stage, D3DTSS_COLORARG2, Arg2);
}

// The engine's texture at Index; a slot it does not hold is an error of the caller's data.
IDirect3DTexture9* EngineTexture(int32_t Index) {
    if (!Engine->IsSlotUsed(Engine->Textures, Index))
        throw std::out_of_range("texture " + std::to_string(Index) + " is not in the engine's list");
    return Engine->Textures[Index]->Texture;
}

// EngineTexture is called here only for its check: it throws on an unused slot before the engine
// is asked to bind anything.
void ApplyEngineTexture(DWORD Stage, int32_t Index) {
    EngineTexture(Index);
    Engine->ApplyTexture(int32_t(Stage), Index);
}

IDirect3DCubeTexture9* EngineCubeMap(int32_t Index) {
    if (!Engine->IsSlotUsed(Engine->CubeMaps, Index))
        throw std::out_of_range("cube map " + std::to_string(Index) + " is not in the engine's list");
    return Engine->CubeMaps[Index]->CubeTexture;
}

// A material alone is not enough here, and a mark counts only through Mark2. A marked cell with
// Mark2 at -1 and no Texture, Texture2 or Texture5 gives false.
bool DrawsWithEffect(const TTerrainCell& Cell) {
    return Cell.Texture >= 0 || Cell.Texture2 >= 0 || Cell.Texture5 >= 0 || (Cell.Marked && Cell.Mark2 >= 0);
}

} // namespace

// ---- state blocks and device loss

void TD3DTerrain::CreateStateBlocks() {
    // The old blocks go before the device is tested, so without a device both pointers end up
    // empty and no stale block can be applied.
    IDirect3DDevice9* device = Device();
    ReleaseRef(BaseStateBlock);
    ReleaseRef(SplatStateBlock);
    if (!device)
        return;
    // Between BeginStateBlock and EndStateBlock the device records the calls instead of carrying
    // them out; they take effect when the block is applied. A state that drawing code changes
    // comes back through RestoreStates only if it is recorded here or set there directly.
    device->BeginStateBlock();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    SetAddress(device, D3DTADDRESS_WRAP);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    device->SetRenderState(D3DRS_ZENABLE, 1);
    SetColourStage(device, 0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
    SetColourStage(device, 1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
    device->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // The disabled stage ends the texture cascade, so only stages 0 and 1 contribute to the
    // colour.
    device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->EndStateBlock(&BaseStateBlock);

    // This block blends one texture over what is already drawn. Stage 0 makes the colour from its
    // texture and the diffuse colour; stage 1 passes that colour on and takes alpha from its own
    // texture. With a mask alpha of 0.25 the pixel gets 25% of the new colour and keeps 75% of the
    // old.
    device->BeginStateBlock();
    SetAddress(device, D3DTADDRESS_WRAP);
    device->SetRenderState(D3DRS_ZENABLE, 1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    SetColourStage(device, 0, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device->EndStateBlock(&SplatStateBlock);
}

// A Direct3D 9 device cannot be reset while state blocks on it are still held, so both are
// released here and recorded again in OnResetDevice.
HRESULT TD3DTerrain::OnLostDevice() {
    ReleaseRef(BaseStateBlock);
    ReleaseRef(SplatStateBlock);
    return 0;
}

HRESULT TD3DTerrain::OnResetDevice() {
    CreateStateBlocks();
    return 0;
}

// ---- effects

bool TD3DTerrain::AddEffect(uint8_t EffectType, const std::string& Name) {
    // The base class changes the list first, because the buffers made afterwards take their vertex
    // size from the effects then in it.
    const bool added = engine::TRenderobject::AddEffect(EffectType, Name);
    FollowVertexSize(VertexBuffer || IndexBuffer);
    return added;
}

void TD3DTerrain::ClearEffects() {
    engine::TRenderobject::ClearEffects();
    FollowVertexSize(VertexBuffer || CellVertexBuffer);
}

// Brings the buffers in line with the changed effects. A failed rebuild is logged and not passed
// on, so the effect change itself stands. The cell buffer is dropped in either case;
// DrawCellsFixed makes it again when it finds it absent, and the dirty flag has the batches listed
// anew.
void TD3DTerrain::FollowVertexSize(bool Rebuild) {
    try {
        if (Rebuild)
            CreateBuffers();
    } catch (const std::exception& e) {
        os::Log(std::string("Terrain: the buffers could not follow the effects: ") + e.what());
    }
    ReleaseRef(CellVertexBuffer);
    CellBatchesDirty = true;
}

// ---- drawing

void TD3DTerrain::SetVertexLayout(bool Tangents) {
    // Declaration and FVF replace each other on the device, so the layout has to be chosen again
    // whenever the vertex format of the next draw may differ.
    if (Tangents)
        Device()->SetVertexDeclaration(VertexDecl);
    else
        Device()->SetFVF(kTerrainFVF);
}

// Draws the four corners as a strip of two triangles, from VertexBase in the cell buffer or
// straight from memory. For the buffered case the caller must already have set stream 0 and the
// vertex layout; this method sets neither.
void TD3DTerrain::DrawCellQuad(const TTerrainCell& Cell) {
    if (CellVertexBuffer && IndexBuffer)
        Device()->DrawPrimitive(D3DPT_TRIANGLESTRIP, UINT(Cell.VertexBase), 2);
    else
        Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Cell.Corners.data(), kCornerStride);
    DrawnIndexCount += 4;
}

// Returns 0 when there is nothing to draw or no device, -1 when the terrain is hidden, and
// otherwise the count of indices drawn. DrawnIndexCount has two uses: it first holds the length of
// the visible list, which the grid draw reads, and then grows with each cell. The grid must
// therefore be drawn before the cells.
int32_t TD3DTerrain::Render() {
    DrawnIndexCount = 0;
    if (Vertices.empty()) // nothing built yet
        return 0;
    if (!Visible || !IsVisible())
        return -1;
    if (!Device() || !Engine)
        return 0;
    int32_t layerCount = 0, result = 0;
    try {
        Device()->SetTransform(D3DTS_WORLD, &WorldMatrix);
        // The count starts each frame at 0; an unchanged list keeps its length.
        if (QuadTree || IndexListDirty || PatchStates() != ListedPatchStates)
            BuildVisibleIndexList();
        else
            DrawnIndexCount = ListedIndexCount;
        // The fixed pipeline runs unless the effect path reports that it drew. Effects switched
        // off, an empty effect slot or a file without a loaded effect all end up there.
        bool fallback = true;
        if (!Effects.empty() && !(Engine->RenderFlags & kEffectsOff))
            if (engine::TEffectFile* file = Engine->EffectFiles[Effects.front()])
                fallback = !RenderWithEffect(*file);
        if (fallback)
            layerCount = RenderFixed();
        result = DrawnIndexCount;
    } catch (const std::exception& e) {
        os::Log(std::string("Exception in Terrain.Render: \rEffect=") + (Effects.empty() ? "False" : "True") +
                ", QuadTree=" + (QuadTree ? "True" : "False") +
                "\rAnzVertices: " + std::to_string(VertexCount) +
                " AnzIndizes: " + std::to_string(DrawnIndexCount) + " (" + e.what() + ")");
        result = layerCount;
    }
    // Restored on every path: what the terrain set must not reach the next object.
    RestoreStates();
    return result;
}

// The base block holds no texture bindings, so those are cleared by hand. Blending is switched off
// directly as well, which still works when the block could not be made.
void TD3DTerrain::RestoreStates() {
    IDirect3DDevice9* device = Device();
    if (BaseStateBlock)
        BaseStateBlock->Apply();
    device->SetTexture(0, nullptr);
    device->SetTexture(1, nullptr);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

// ---- the effect path

bool TD3DTerrain::RenderWithEffect(engine::TEffectFile& File) {
    if (!File.Effect)
        return false;
    ID3DXEffect& effect = *File.Effect;
    PrepareEffectParams();
    engine::TEffectParams& params = engine::EffectParams;
    params.Material = TerrainMaterial;
    const D3DXHANDLE technique = effect.GetTechniqueByName(params.EffectName.c_str());
    bool drew = false;
    if (TextureIndex >= 0) {
        DrawGridWithEffect(effect, technique, params, File);
        drew = true;
    }
    // The cell pass is entered for a quad tree even when cells are not shown, because its unsorted
    // loop also clears the InList flags.
    if (RenderCells || QuadTree)
        drew = DrawCellsWithEffect(effect, technique, params, File) || drew;
    return drew;
}

void TD3DTerrain::DrawGridWithEffect(ID3DXEffect& Effect, D3DXHANDLE Technique, engine::TEffectParams& Params,
                                     engine::TEffectFile& File) {
    // The layout and parameters are set before Begin, and a failed Begin returns at once because
    // there is then no End to match it.
    SetVertexLayout(HasNormalMap);
    Engine->ApplyEffectParams(Params, File.GetParams(), false);
    UINT passes = 0;
    if (FAILED(Effect.SetTechnique(Technique)) || FAILED(Effect.Begin(&passes, 0)))
        return;
    if (!VertexBuffer || !IndexBuffer)
        DrawnIndexCount = 0;
    const size_t runs = DrawnIndexCount > 0 ? GridRuns.size() : 0;
    for (UINT p = 0; p < passes; ++p) {
        // Each run with its lights: one the run's patches lie beyond reaches the effect as off,
        // and the effect's program leaves it out.
        for (size_t r = 0; r < runs; ++r) {
            const TGridRun& run = GridRuns[r];
            // Parameters are applied again only when the value changes between runs, and before
            // BeginPass, which carries them to the device. Starting from 0, runs with the values
            // 0, 2, 2 cost one update in the first pass; a second pass costs two, since it starts
            // with the 2 left over.
            if (run.LightsOutOfReach != Params.LightsOutOfReach) {
                Params.LightsOutOfReach = run.LightsOutOfReach;
                Engine->ApplyEffectParams(Params, File.GetParams(), false);
            }
            if (FAILED(Effect.BeginPass(p)))
                continue;
            Device()->SetStreamSource(0, VertexBuffer, 0, UINT(VertexStride));
            Device()->SetIndices(IndexBuffer);
            // The vertex range is inclusive, hence the +1: vertices 100 to 163 make 64, and 96
            // indices make 32 triangles.
            Device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(run.MinVertex),
                                           UINT(run.MaxVertex - run.MinVertex + 1), UINT(run.StartIndex),
                                           UINT(run.IndexCount / 3));
            Effect.EndPass();
        }
    }
    Effect.End();
    // The effect is shared: what comes next sees every light again.
    if (Params.LightsOutOfReach != 0) {
        Params.LightsOutOfReach = 0;
        Engine->ApplyEffectParams(Params, File.GetParams(), false);
    }
}

// The parameter object is shared by all cells, so each of these fields is written every time, even
// with -1; otherwise a cell would keep the maps of the one before it. The material and the lights
// are left to the caller.
void TD3DTerrain::SetCellParams(const TTerrainCell& Cell, engine::TEffectParams& Params) const {
    Params.TextureIndex = Cell.Texture;
    Params.NormalMapIndex = Cell.Texture2;
    Params.ProjectorIndex = -1;
    Params.HeightMapIndex = Cell.Texture3;
    Params.EnvMapIndex = Cell.Texture4;
    Params.Pairs[0] = {ParallaxScale, ParallaxBias};
}

// A negative index or an unused engine slot falls back to the terrain's common cell material
// instead of raising an error, unlike a missing texture.
const D3DMATERIAL9& TD3DTerrain::CellMaterialOf(const TTerrainCell& Cell) const {
    if (Cell.Material >= 0 && Engine->IsSlotUsed(Engine->Materials, Cell.Material))
        return Engine->Materials[Cell.Material]->Material;
    return CellMaterial;
}

bool TD3DTerrain::DrawCellsWithEffect(ID3DXEffect& Effect, D3DXHANDLE Technique,
                                      engine::TEffectParams& Params, engine::TEffectFile& File) {
    SetVertexLayout(HasNormalMap);
    const UINT stride = HasNormalMap ? 52 : 44;
    if (RenderCells) {
        // The sort list has to be current before the loops below, as both find their cells through
        // it.
        if (CellSortEnabled && CellSortDirty)
            BuildCellSortList();
        Device()->SetStreamSource(0, CellVertexBuffer, 0, UINT(VertexStride));
        Device()->SetIndices(nullptr);
    }
    Engine->ApplyEffectParams(Params, File.GetParams(), false);
    UINT passes = 0;
    if (FAILED(Effect.SetTechnique(Technique)) || FAILED(Effect.Begin(&passes, 0)))
        return false;
    bool drew = false;
    if (CellSortEnabled) {
        // With a quad tree the visible cells can change from frame to frame, so the batches are
        // listed again even when nothing has marked them dirty.
        if (CellBatchesDirty || QuadTree)
            BuildCellDrawList();
        for (const TCellBatch& batch : CellBatches) {
            // One cell, the one at SortIndex, supplies the textures, mark and material for its
            // whole batch, so cells that differ in these must not share a batch.
            const TCellSortEntry& entry = CellSortList[size_t(batch.SortIndex)];
            TTerrainCell& cell = CellOf(TPos{entry.X, entry.Y});
            if (!RenderCells || !DrawsWithEffect(cell))
                continue;
            SetCellParams(cell, Params);
            if (cell.Marked && (cell.Mark2 >= 0 || cell.MarkEffect >= 0)) {
                if (MarkEffectKind != 0)
                    PlaceMarkEffect(cell);
                else
                    Params.Material = MarkMaterial;
            } else {
                Params.Material = CellMaterialOf(cell);
            }
            Params.LightsOutOfReach = LightsOutOfReach(batch.WorldBox);
            // The effect is begun already (a second Begin would fail): the new values reach
            // the device with each BeginPass.
            Engine->ApplyEffectParams(Params, File.GetParams(), false);
            for (UINT p = 0; p < passes; ++p) {
                if (SUCCEEDED(Effect.BeginPass(p))) {
                    Device()->SetStreamSource(0, CellVertexBuffer, 0, stride);
                    Device()->SetIndices(CellIndexBuffer);
                    Device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(batch.MinVertex),
                                                   UINT(batch.MaxVertex - batch.MinVertex + 1),
                                                   UINT(batch.StartIndex), UINT(batch.IndexCount / 3));
                    Effect.EndPass();
                }
                // Counted once per pass: a batch of 60 indices drawn in two passes adds 120.
                DrawnIndexCount += batch.IndexCount;
            }
            drew = true;
        }
    } else {
        for (const TCellSortEntry& entry : CellSortList) {
            TTerrainCell& cell = CellOf(TPos{entry.X, entry.Y});
            // The flag is read before it is cleared, and cleared before any cell is skipped. A
            // flag left set would make the cell count as visible in the next frame.
            const bool listed = !QuadTree || cell.InList;
            cell.InList = false;
            if (!RenderCells || !listed || !(cell.Material >= 0 || DrawsWithEffect(cell) || cell.Marked))
                continue;
            SetCellParams(cell, Params);
            Params.Material = (cell.Marked && cell.Mark2 >= 0) ? MarkMaterial : CellMaterialOf(cell);
            Params.LightsOutOfReach = LightsOutOfReach(cell.WorldBox);
            Engine->ApplyEffectParams(Params, File.GetParams(), false);
            for (UINT p = 0; p < passes; ++p)
                if (SUCCEEDED(Effect.BeginPass(p))) {
                    DrawCellQuad(cell);
                    // DrawCellQuad has already added 4, so each pass of a cell counts 10, as in
                    // the fixed pipeline.
                    DrawnIndexCount += 6;
                    Effect.EndPass();
                }
            drew = true;
        }
    }
    Effect.End();
    if (Params.LightsOutOfReach != 0) {
        Params.LightsOutOfReach = 0;
        Engine->ApplyEffectParams(Params, File.GetParams(), false);
    }
    return drew;
}

// ---- the fixed pipeline

int32_t TD3DTerrain::RenderFixed() {
    Device()->SetMaterial(&TerrainMaterial);
    int32_t layerCount = 0;
    if (!Blocks.empty())
        layerCount = RenderLayers();
    else
        DrawGridFixed();
    // DrawCellsFixed clears the InList flags as it goes. When cells are not shown the flags are
    // cleared here instead, so none carries over into the next frame.
    if (RenderCells)
        DrawCellsFixed();
    else if (QuadTree)
        ForEachCell([](TTerrainCell& cell) { cell.InList = false; });
    return layerCount;
}

void TD3DTerrain::DrawGridFixed() {
    IDirect3DDevice9* device = Device();
    if (TextureIndex < 0) {
        device->SetTexture(0, nullptr);
        return;
    }
    SetVertexLayout(HasNormalMap);
    device->SetTexture(0, EngineTexture(TextureIndex));
    // Clamping is not undone here; the base block brings wrapping back when RestoreStates applies
    // it.
    SetAddress(device, D3DTADDRESS_CLAMP);
    if (!VertexBuffer || !IndexBuffer) {
        // The count still holds the visible list's length; it is zeroed so that Render does not
        // report indices that were never drawn.
        DrawnIndexCount = 0;
        return;
    }
    device->SetStreamSource(0, VertexBuffer, 0, UINT(VertexStride));
    device->SetIndices(IndexBuffer);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(DrawMinVertex),
                                 UINT(DrawMaxVertex - DrawMinVertex + 1), 0, UINT(DrawnIndexCount / 3));
}

void TD3DTerrain::DrawCellsFixed() {
    if (CellSortEnabled && CellSortDirty)
        BuildCellSortList();
    // With the main buffers made, the cells draw from their own buffer too.
    if (IndexBuffer && !CellVertexBuffer)
        CreateCellBuffers();
    const bool buffered = CellVertexBuffer && IndexBuffer;
    // 44-byte vertices in the cell buffer are plain terrain vertices; the quads drawn from the
    // corners in memory are tangent vertices.
    SetVertexLayout(!buffered || VertexStride == 52);
    Device()->SetStreamSource(0, CellVertexBuffer, 0, UINT(VertexStride));
    Device()->SetIndices(nullptr);
    std::vector<TTerrainCell*> drawn;
    // The cells to draw are gathered first, in sort order, because both the index list and the
    // merging of runs need the complete sequence.
    for (const TCellSortEntry& entry : CellSortList) {
        TTerrainCell& cell = CellOf(TPos{entry.X, entry.Y});
        const bool listed = !QuadTree || cell.InList;
        cell.InList = false;
        if (listed && (cell.Material >= 0 || cell.Texture >= 0 || cell.Texture5 >= 0 || cell.Marked))
            drawn.push_back(&cell);
    }
    std::array<int32_t, 5> stageMemory;
    // -1 means the stage's texture is unknown. It never matches a real request, since only indices
    // of 0 or more are asked for, so the first use of a stage always binds.
    stageMemory.fill(-1);
    std::vector<int32_t> bases;
    for (const TTerrainCell* cell : drawn)
        bases.push_back(cell->VertexBase);
    // If the cells are not buffered or the index list cannot be made, they are drawn one at a time
    // with the same states and the same count.
    if (!buffered || !ListFixedCells(bases)) {
        for (const TTerrainCell* cell : drawn)
            DrawCellFixed(*cell, stageMemory);
        return;
    }
    Device()->SetIndices(FixedCellIndexBuffer);
    // The sorted cells come in runs of one texture: each run whose cells set the same states
    // is one draw, in the order the cells would have been drawn one by one.
    const auto sameStates = [](const TTerrainCell& A, const TTerrainCell& B) {
        // Cells marked through Mark2 all take MarkMaterial, so their own materials need not match.
        // Every field that ApplyCellFixedStates reads must be compared here, or a run would be
        // drawn with the wrong state for some of its cells.
        const bool markA = A.Marked && A.Mark2 >= 0, markB = B.Marked && B.Mark2 >= 0;
        return markA == markB && (markA || A.Material == B.Material) && A.Texture == B.Texture &&
               A.Texture4 == B.Texture4 && A.Texture5 == B.Texture5;
    };
    for (size_t start = 0; start < drawn.size();) {
        size_t end = start + 1;
        // A cell owns four consecutive vertices from VertexBase. The cells of a run need not lie
        // in order in the buffer, so the range is widened cell by cell.
        int32_t minVertex = drawn[start]->VertexBase, maxVertex = minVertex + 3;
        for (; end < drawn.size() && sameStates(*drawn[start], *drawn[end]); ++end) {
            minVertex = std::min(minVertex, drawn[end]->VertexBase);
            maxVertex = std::max(maxVertex, drawn[end]->VertexBase + 3);
        }
        ApplyCellFixedStates(*drawn[start], stageMemory);
        // The index list holds six indices per cell in the order of drawn. A run from cell 3 up to
        // but not including 6 starts at index 18, draws 6 triangles and adds 30 to the count.
        Device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(minVertex),
                                       UINT(maxVertex - minVertex + 1), UINT(start * 6),
                                       UINT((end - start) * 2));
        // Counted as the cells drawn one by one count: 4 for the quad and 6 for the cell.
        DrawnIndexCount += int32_t(end - start) * 10;
        start = end;
    }
}

void TD3DTerrain::DrawCellFixed(const TTerrainCell& Cell, std::array<int32_t, 5>& StageMemory) {
    ApplyCellFixedStates(Cell, StageMemory);
    DrawCellQuad(Cell);
    DrawnIndexCount += 6;
}

// Sets material and textures for one cell, packing the textures it has into consecutive stages
// from 0. StageMemory carries the bound indices from cell to cell to spare repeated binding, so
// whoever changes a stage's texture in another way must reset its entry to -1.
void TD3DTerrain::ApplyCellFixedStates(const TTerrainCell& Cell, std::array<int32_t, 5>& StageMemory) {
    IDirect3DDevice9* device = Device();
    if (Cell.Marked && Cell.Mark2 >= 0)
        device->SetMaterial(&MarkMaterial);
    else if (!Engine->ApplyMaterial(Cell.Material))
        device->SetMaterial(&TerrainMaterial);
    DWORD s = 0;
    auto setTexture = [&](int32_t Index) {
        if (StageMemory[s] != Index) {
            ApplyEngineTexture(s, Index);
            StageMemory[s] = Index;
        }
        ++s;
    };
    if (Cell.Texture >= 0)
        setTexture(Cell.Texture);
    if (Cell.Texture4 >= 0) {
        // A cube map is bound directly and its index comes from a different list, so the stage is
        // recorded as unknown; a 2D texture with the same number would otherwise be taken as
        // already bound.
        device->SetTexture(s, EngineCubeMap(Cell.Texture4));
        device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
        device->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
        SetColourStage(device, s, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT);
        StageMemory[s] = -1;
        ++s;
    }
    // Clears what earlier cells left in the next two stages, before Texture5 takes the first of
    // them. With Texture 7, no Texture4 and Texture5 9, stage 0 holds 7, stages 1 and 2 are
    // emptied, and stage 1 then gets 9. The reset entries make sure that 9 is really bound, even
    // if it was there before.
    for (DWORD k = s; k < s + 2 && k < StageMemory.size(); ++k) {
        device->SetTexture(k, nullptr);
        StageMemory[k] = -1;
    }
    if (Cell.Texture5 >= 0)
        setTexture(Cell.Texture5);
    if (s == 0)
        device->SetTexture(0, nullptr);
}

} // namespace scene
