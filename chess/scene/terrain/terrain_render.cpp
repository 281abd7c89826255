// A plain fixed-function draw of the terrain: the main grid from its visible list, then the
// cell overlay batch by batch with each batch's texture and material.
#include "d3d_terrain.h"

#include "engine/engine.h"
#include "os/log.h"
#include "scene/scene_device.h"

namespace scene {

using namespace d3d;
using engine::Engine;

namespace {

void SetVertexFormat(IDirect3DDevice9* Device, bool Tangents, IDirect3DVertexDeclaration9* Declaration) {
    if (Tangents)
        Device->SetVertexDeclaration(Declaration);
    else
        Device->SetFVF(kTerrainFVF);
}

} // namespace

int32_t TD3DTerrain::Render() {
    IDirect3DDevice9* device = Device();
    if (!device || !Engine || !VertexBuffer || !IndexBuffer)
        return 0;
    int32_t primitives = 0;
    try {
        if (QuadTree || IndexListDirty)
            BuildVisibleIndexList();
        device->SetTransform(D3DTS_WORLD, &WorldMatrix);
        if (DrawnIndexCount > 0) {
            device->SetMaterial(&TerrainMaterial);
            Engine->ApplyTexture(0, TextureIndex);
            if (TextureIndex < 0)
                device->SetTexture(0, nullptr);
            SetVertexFormat(device, VertexStride == 52, VertexDecl);
            device->SetStreamSource(0, VertexBuffer, 0, UINT(VertexStride));
            device->SetIndices(IndexBuffer);
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(DrawMinVertex),
                                         UINT(DrawMaxVertex - DrawMinVertex + 1), 0,
                                         UINT(DrawnIndexCount / 3));
            primitives += DrawnIndexCount / 3;
        }
        if (CellSortDirty)
            BuildCellSortList();
        if (CellBatchesDirty || QuadTree)
            BuildCellDrawList();
        if (!RenderCells)
            return primitives;
        const UINT stride = HasNormalMap ? 52 : 44;
        SetVertexFormat(device, HasNormalMap, VertexDecl);
        device->SetStreamSource(0, CellVertexBuffer, 0, stride);
        device->SetIndices(CellIndexBuffer);
        for (const TCellBatch& batch : CellBatches) {
            const TCellSortEntry& entry = CellSortList[size_t(batch.SortIndex)];
            const TTerrainCell& cell = CellOf(TPos{entry.X, entry.Y});
            const bool marked = cell.Marked && cell.Mark2 >= 0 && MarkEffectKind == 0;
            if (cell.Texture < 0 && !marked)
                continue;
            if (marked)
                device->SetMaterial(&MarkMaterial);
            else if (cell.Material < 0 || !Engine->ApplyMaterial(cell.Material))
                device->SetMaterial(&CellMaterial);
            Engine->ApplyTexture(0, cell.Texture);
            if (cell.Texture < 0)
                device->SetTexture(0, nullptr);
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(batch.MinVertex),
                                         UINT(batch.MaxVertex - batch.MinVertex + 1), UINT(batch.StartIndex),
                                         UINT(batch.IndexCount / 3));
            primitives += batch.IndexCount / 3;
        }
    } catch (const std::exception& e) {
        os::Log(std::string("Terrain: ") + e.what());
    }
    return primitives;
}

} // namespace scene
