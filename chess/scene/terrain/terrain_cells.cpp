// The terrain's cells: finding them, their points, boxes and textures, and the marks.
#include "d3d_terrain.h"

#include "engine/engine.h"
#include "engine/global_math.h"
#include "engine/global_mesh.h"

#include <cmath>

namespace scene {

using engine::Engine;

namespace {

// Trunc((Offset) / Size) clamped into 0 .. Count - 1, safe for any float.
int32_t CellIndex(float Offset, float Size, int32_t Count) {
    // The range is checked while the value is still a float, because converting one that does not
    // fit an int32_t is undefined. With size 10 and 4 cells, 27 gives 2, 45 gives 3, and a
    // negative offset or NaN gives 0.
    const float t = std::trunc(Offset / Size);
    if (!(t >= 0))
        return 0;
    return t >= float(Count) ? Count - 1 : int32_t(t);
}

// The corner texture coordinates (u0, v0, u1, v1, u2, v2, u3, v3) of a rotation.
std::array<float, 8> RotatedMapping(int16_t Angle) {
    // 90 and -270 are the same quarter turn, as are 270 and -90, so they share a mapping.
    switch (Angle) {
    case 90:
    case -270:
        return {0, 0, 1, 0, 0, 1, 1, 1};
    case 180:
        return {1, 0, 1, 1, 0, 0, 0, 1};
    case 270:
    case -90:
        return {1, 1, 0, 1, 1, 0, 0, 0};
    default:
        return {0, 1, 0, 0, 1, 1, 1, 0};
    }
}

} // namespace

TPos TD3DTerrain::CellAt(float X, float Z) const {
    // A point outside the grid gets the nearest border cell, so callers that care must test the
    // position themselves. Rows count against Z: with 8 rows of size 10 and the terrain at z 0, Z
    // 25 lies in the third strip from the low end, which is row 5.
    if (CellsX < 1 || CellsZ < 1)
        return TPos{};
    return TPos{CellIndex(X - Position.x, CellSizeX, CellsX),
                (CellsZ - 1) - CellIndex(Z - Position.z, CellSizeZ, CellsZ)};
}

D3DXVECTOR3 TD3DTerrain::CellPoint(const TPos& Cell, uint8_t Anchor) {
    if (!InGrid(Cell))
        return Position;
    D3DXVECTOR3 min = CellOf(Cell).LocalBox.Min, max = CellOf(Cell).LocalBox.Max;
    TransformPoint(min);
    TransformPoint(max);
    const float midX = min.x + (max.x - min.x) / 2, midZ = min.z + (max.z - min.z) / 2;
    // Starts at the middle of the cell; the anchors below move the point to the middle of one
    // edge.
    D3DXVECTOR3 p(midX, min.y, midZ);
    switch (Anchor) {
    case 4:
        p.x = min.x;
        break;
    case 8:
        p.x = max.x;
        break;
    case 12:
        p.z = min.z;
        break;
    case 13:
        p.z = max.z;
        break;
    default:
        break;
    }
    // The result can be ignored: on failure GetHeight leaves p.y as it was, at the bottom of the
    // cell's box.
    GetHeight(p.y, p.x, p.z);
    return p;
}

engine::TFloatRect TD3DTerrain::GetCellRect(const TPos& Cell) const {
    if (!InGrid(Cell))
        return engine::TFloatRect{};
    const TBoundBox& box = CellOf(Cell).WorldBox;
    return engine::MakeRectF(box.Min.x, box.Max.x, box.Min.z, box.Max.z);
}

TBoundBox TD3DTerrain::GetCellBox(const TPos& Cell) const {
    return InGrid(Cell) ? CellOf(Cell).WorldBox : TBoundBox{};
}

void TD3DTerrain::SetCellTextures(const TPos& Cell, int32_t NewMaterial, int32_t Texture, int32_t Texture2,
                                  int32_t Texture3, int32_t Texture4, int32_t Texture5, int8_t Tag) {
    if (!InGrid(Cell))
        return;
    TTerrainCell& cell = CellOf(Cell);
    cell.Material = NewMaterial;
    cell.Texture = Texture;
    cell.Texture2 = Texture2;
    cell.Texture3 = Texture3;
    cell.Texture4 = Texture4;
    cell.Texture5 = Texture5;
    cell.Tag = Tag;
    // Nothing is rebuilt here, so changing many cells in a row only raises the same two flags
    // again.
    CellSortDirty = true;
    IndexListDirty = true;
}

void TD3DTerrain::SetCellTextureRotation(const TPos& Cell, int16_t Angle) {
    if (!InGrid(Cell))
        return;
    TTerrainCell& cell = CellOf(Cell);
    cell.Rotation = Angle;
    const std::array<float, 8> uv = RotatedMapping(Angle);
    auto& c = cell.Corners;
    for (size_t k = 0; k < 4; ++k) {
        c[k].U = uv[2 * k];
        c[k].V = uv[2 * k + 1];
    }
    // Tangents follow the direction of the texture coordinates, so they can only be worked out
    // after the loop above has stored the new ones.
    auto tangent = [&](size_t A, size_t B, size_t C, float* Out) {
        const D3DXVECTOR3 n = (c[A].Normal + c[B].Normal + c[C].Normal) * 0.33333334f;
        engine::TriangleTangent(c[A].Position, c[B].Position, c[C].Position, c[A].U, c[A].V, c[B].U, c[B].V,
                                c[C].U, c[C].V, n, Out);
    };
    float t[4];
    tangent(0, 1, 2, t);
    // Corners 1 and 2 belong to both triangles and keep the tangent of the first; only corner 3
    // takes that of the second.
    for (size_t k = 0; k < 3; ++k)
        std::copy(t, t + 4, c[k].Tangent);
    tangent(1, 3, 2, c[3].Tangent);
}

// ---- marks

void TD3DTerrain::EndMarkEffect(TTerrainCell& Cell) {
    if (Cell.MarkEffect < 0)
        return;
    if (Engine)
        if (engine::TParticlesystem* effect = Engine->ParticleSystems[Cell.MarkEffect])
            effect->EndMode = 1; // renews nothing, dies out and is removed
    // The index is dropped at once, so this cell can neither move the dying effect nor end it
    // twice.
    Cell.MarkEffect = -1;
}

void TD3DTerrain::StartMarkEffect(TTerrainCell& Cell) {
    // An effect the cell already has is not ended here. Callers run EndMarkEffect first, or its
    // index would be overwritten and the old effect left running.
    if (!Engine || MarkEffectKind == 0)
        return;
    // The effect is made at the origin and then moved; if none could be made, a negative index
    // turns the move into a no-op.
    Cell.MarkEffect = Engine->CreateParticleEffect(D3DXVECTOR3(0, 0, 0), MarkEffectKind, 0, nullptr, -1.0f);
    PlaceMarkEffect(Cell);
}

void TD3DTerrain::PlaceMarkEffect(const TTerrainCell& Cell) {
    if (Cell.MarkEffect < 0 || !Engine)
        return;
    if (engine::TParticlesystem* effect = Engine->ParticleSystems[Cell.MarkEffect]) {
        // Stands the effect over the middle of the cell at the lowest height of its box, so
        // WorldBox must be current.
        const TBoundBox& box = Cell.WorldBox;
        effect->SetPosition(D3DXVECTOR3((box.Min.x + box.Max.x) / 2, box.Min.y, (box.Min.z + box.Max.z) / 2));
    }
}

void TD3DTerrain::MarkCell(const TPos& Cell) {
    if (!InGrid(Cell))
        return;
    TTerrainCell& cell = CellOf(Cell);
    cell.Marked = true;
    if (MarkEffectKind != 0) {
        // Marking a marked cell again restarts its effect instead of adding a second one.
        EndMarkEffect(cell);
        StartMarkEffect(cell);
    }
    CellSortDirty = true;
}

void TD3DTerrain::MarkCell2(const TPos& Cell) {
    if (!InGrid(Cell))
        return;
    CellOf(Cell).Mark2 = 1;
    // A fresh mark shows for a whole second before it blinks: the blink's clock starts again
    // with it (a clock left standing since the terrain was made would hide it at once).
    BlinkOn = true;
    LastBlinkTime = BlinkClock();
}

void TD3DTerrain::ClearMarks() {
    ForEachCell([&](TTerrainCell& cell) {
        cell.Marked = false;
        cell.Mark2 = 0;
    });
    // With each Marked flag already cleared, this ends the running effects and starts none.
    RebuildMarkEffects();
    CellSortDirty = true;
}

void TD3DTerrain::SetMarkEffect(uint8_t Kind) {
    if (Kind == MarkEffectKind)
        return;
    // Must be set before the rebuild, since StartMarkEffect reads it. Kind 0 ends the effects
    // without starting others.
    MarkEffectKind = Kind;
    RebuildMarkEffects();
    CellSortDirty = true;
}

void TD3DTerrain::RebuildMarkEffects() {
    ForEachCell([&](TTerrainCell& cell) {
        EndMarkEffect(cell);
        if (cell.Marked)
            StartMarkEffect(cell);
    });
}

float TD3DTerrain::BlinkClock() const {
    return Engine ? float(Engine->EngineTime) : 0;
}

void TD3DTerrain::Update() {
    engine::TRenderobject::Update();
    const float now = BlinkClock();
    // The clock restarts from the current time, not from the missed deadline, so a long frame
    // causes one flip rather than several. After a flip at 10.0, a frame at 10.98 does nothing,
    // one at 11.02 flips, and the next flip comes after 12.02.
    if (!BlinkOn || now - LastBlinkTime <= 1.0f)
        return;
    LastBlinkTime = now;
    // Negation swings a set Mark2 between 1 and -1, while 0 stays 0, so a cell without the second
    // mark is unaffected.
    for (auto& column : Cells)
        for (TTerrainCell& cell : column)
            if (cell.Marked)
                cell.Mark2 = -cell.Mark2;
    CellSortDirty = true;
}

} // namespace scene
