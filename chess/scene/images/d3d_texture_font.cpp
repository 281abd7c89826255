/*
 * Draws text in screen space from a picture holding a 16 x 16 grid of glyphs. OnResetDevice, also
 * called by the constructor, creates the vertex buffer and state blocks and breaks the text into
 * lines; Render turns those lines into textured triangles, batch by batch. OnLostDevice drops all
 * of that, so nothing is drawn until OnResetDevice has succeeded again. Update only shifts the
 * position, while Render also decides when an expiring text is finished.
 */
#include "d3d_texture_font.h"

#include "scene/scene_device.h"

#include "os/log.h"

#include <algorithm>
#include <cstring>

namespace scene {

using namespace d3d;

namespace {

constexpr uint32_t kBufferVertices = 300;
// A glyph takes 6 vertices, so this is 49 glyphs. It must stay a multiple of 6 and within
// kBufferVertices, as the fill level is tested only after a glyph is written.
constexpr uint32_t kBatchVertices = 294; // a batch is drawn once it holds this many
constexpr float kGlyphZ = 0.2f;
constexpr int32_t kGlyphCells = 16;
// Starting value of MaxY. It is negative, so an expiring text with no characters finishes at its
// first completed Render.
constexpr float kLowestBeforeDraw = -1000;

void AppendGlyph(engine::TScreenVertex* To, float X, float Y, float W, float H, const TGlyphCoords& G,
                 D3DCOLOR Color) {
    const auto v = [&](float Vx, float Vy, float U, float V) {
        return engine::TScreenVertex{Vx, Vy, kGlyphZ, 1, Color, U, V};
    };
    // Both triangles run clockwise on the screen; the other winding would be removed by the
    // D3DCULL_CCW state.
    To[0] = v(X, Y + H, G.U1, G.V2);
    To[1] = v(X, Y, G.U1, G.V1);
    To[2] = v(X + W, Y + H, G.U2, G.V2);
    To[3] = v(X + W, Y, G.U2, G.V1);
    To[4] = v(X + W, Y + H, G.U2, G.V2);
    To[5] = v(X, Y, G.U1, G.V1);
}

} // namespace

// Code 65 lies in column 1, row 4: U 0.0625 to 0.125, V 0.25 to 0.31125. The factor 0.98 leaves
// out the lowest 2 percent of the cell, which keeps the glyph clear of the row below.
TGlyphCoords GetGlyphCoords(uint8_t Code) {
    const float column = float(Code % kGlyphCells), row = float(Code / kGlyphCells);
    return {column / kGlyphCells, row / kGlyphCells, (column + 1) / kGlyphCells, (row + 0.98f) / kGlyphCells};
}

TD3DTextureFont::TD3DTextureFont(const std::string& FontTextureName, const std::string& Text,
                                 const engine::D3DXVECTOR3& Position, D3DCOLOR ColorKey, bool AutoExpire,
                                 int32_t Lifetime, bool Centred)
    : FontTextureName(FontTextureName), ColorKey(ColorKey), Flags(Centred ? FONT_CENTRED : 0),
      AutoExpire(AutoExpire), Text(Text), X(Position.x), Y(Position.y), Lifetime(Lifetime) {
    if (!LoadFontPicture()) {
        os::Log("Can not create Texture Font: the picture \"" + FontTextureName + "\" did not load");
        return;
    }
    GlyphsBuilt = OnResetDevice() == S_OK;
}

TD3DTextureFont::~TD3DTextureFont() {
    // The buffer and the blocks go first, then the one use of the picture that LoadFontPicture
    // took.
    OnLostDevice();
    if (FontTexture >= 0 && engine::Engine)
        engine::Engine->ReleaseResource(engine::KIND_TEXTURE, FontTexture);
}

bool TD3DTextureFont::LoadFontPicture() {
    if (!engine::Engine)
        return false;
    // One use of the picture per text, however often the device is reset.
    if (FontTexture < 0 || !engine::Engine->Textures.IsUsed(FontTexture))
        FontTexture = engine::Engine->GetTexture(FontTextureName, true, vcl::TColor(ColorKey));
    const engine::TTexture* texture = engine::Engine->Textures[FontTexture];
    if (!texture)
        return false;
    // Glyph sizes and the line layout are computed from these, so they are read again at each
    // reset.
    TextureWidth = int32_t(texture->ImageInfo.Width);
    TextureHeight = int32_t(texture->ImageInfo.Height);
    return true;
}

void TD3DTextureFont::SetVelocity(float VX, float VY) {
    VelocityX = VX;
    VelocityY = VY;
    Moving = VX != 0 || VY != 0;
}

// Render reads Y anew each frame, but takes the x of a centred line from the last layout.
void TD3DTextureFont::Update() {
    if (!Moving || !engine::Engine)
        return;
    X += VelocityX * engine::Engine->FrameTime;
    Y += VelocityY * engine::Engine->FrameTime;
}

engine::HRESULT TD3DTextureFont::OnResetDevice() {
    IDirect3DDevice9* device = Device();
    if (!device || !LoadFontPicture())
        return E_FAIL;
    // Releasing first lets this run again without an OnLostDevice in between and leak nothing.
    ReleaseRef(VertexBuffer);
    if (FAILED(device->CreateVertexBuffer(kBufferVertices * sizeof(engine::TScreenVertex),
                                          D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, engine::FVF_ScreenVertex,
                                          D3DPOOL_DEFAULT, &VertexBuffer))) {
        VertexBuffer = nullptr;
        return E_FAIL;
    }
    ReleaseRef(RestoreBlock);
    ReleaseRef(ApplyBlock);
    RecordStateBlockPair(RestoreBlock, ApplyBlock,
                         [this](IDirect3DDevice9& Device) { RecordStates(Device); });
    D3DVIEWPORT9 viewport{};
    engine::Engine->GetViewport(viewport);
    // Must equal the step Render makes after each glyph, or lines would break at other widths than
    // they are drawn. A picture 256 wide with GlyphAdvance 0.5 gives 8 pixels.
    const float advance = float(TextureWidth) * GlyphAdvance / kGlyphCells;
    Lines = LayOutFontLines(Text, X, advance, int32_t(viewport.Width), (Flags & FONT_CENTRED) != 0);
    // The lifetime counts from here, so a device reset starts it afresh.
    LaidOutAt = engine::Engine->EngineTime;
    return S_OK;
}

// Direct3D 9 refuses to reset a device while default-pool buffers or state blocks are still held.
void TD3DTextureFont::OnLostDevice() {
    ReleaseRef(VertexBuffer);
    ReleaseRef(RestoreBlock);
    ReleaseRef(ApplyBlock);
    Lines.clear();
}

void TD3DTextureFont::RecordStates(IDirect3DDevice9& Device) const {
    Device.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The colour itself acts as the coverage: black texels leave the background unchanged and
    // white ones replace it. A source of 0.5 over a background of 1 gives 0.25 + 0.5 = 0.75.
    Device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    Device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    Device.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    Device.SetRenderState(D3DRS_ALPHAREF, 8);
    Device.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    Device.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    Device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    Device.SetRenderState(D3DRS_STENCILENABLE, FALSE);
    Device.SetRenderState(D3DRS_CLIPPING, TRUE);
    Device.SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
    Device.SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    Device.SetRenderState(D3DRS_FOGENABLE, FALSE);
    Device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    Device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    Device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    Device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    Device.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    Device.SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    // Point sampling is the default; Render overrides it for FONT_SMOOTH, and the restore block
    // undoes that too, as these states belong to it.
    Device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    Device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    Device.SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    Device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Device.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void TD3DTextureFont::DrawBatch(IDirect3DDevice9& Device, uint32_t Count) {
    if (Count > 0)
        Device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, Count / 3);
}

void TD3DTextureFont::Render() {
    IDirect3DDevice9* device = Device();
    const engine::TTexture* font = engine::Engine ? engine::Engine->Textures[FontTexture] : nullptr;
    if (!device || !VertexBuffer || !font)
        return;
    MaxY = kLowestBeforeDraw;
    if (RestoreBlock)
        RestoreBlock->Capture();
    if (ApplyBlock)
        ApplyBlock->Apply();
    // Depth states and the texture are not among the recorded states, so Render sets them by hand
    // and at the end turns depth on and clears the texture itself.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetTexture(0, font->Texture);
    device->SetFVF(engine::FVF_ScreenVertex);
    device->SetStreamSource(0, VertexBuffer, 0, sizeof(engine::TScreenVertex));
    if (Flags & FONT_SMOOTH) {
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    }
    const bool centred = (Flags & FONT_CENTRED) != 0;
    void* locked = nullptr;
    // A failed lock leaves vertices null: the loop ends or never starts, count is 0, and the
    // device states are still put back. Discarding hands out fresh memory while the previous batch
    // may still be in use by the GPU.
    if (FAILED(VertexBuffer->Lock(0, 0, &locked, D3DLOCK_DISCARD)))
        locked = nullptr;
    auto* vertices = static_cast<engine::TScreenVertex*>(locked);
    uint32_t count = 0;
    float x = X, y = Y;
    size_t line = 0;
    for (size_t j = 0; j < Text.size() && vertices; ++j) {
        // Unsigned, because a negative char would point outside the glyph grid.
        const uint8_t code = uint8_t(Text[j]);
        if (code < 10)
            continue;
        const TGlyphCoords g = GetGlyphCoords(code);
        const float w = (g.U2 - g.U1) * float(TextureWidth), h = (g.V2 - g.V1) * float(TextureHeight);
        // Lines must be in order of Start, since only the next one is compared. The character at a
        // later line's start is consumed by the break and not drawn; the one at index 0 is drawn.
        if (line < Lines.size() && Lines[line].Start == int32_t(j)) {
            x = centred ? float(Lines[line].X) : X;
            ++line;
            if (j > 0) {
                y += h * LineSpacing;
                continue;
            }
        }
        // Spaces count as well; the value is the top edge of the lowest row reached.
        MaxY = std::max(MaxY, y);
        if (code != ' ') {
            AppendGlyph(vertices + count, x, y, w, h, g, Color);
            count += 6;
            // The full batch is drawn at once and the buffer filled again from its beginning, so
            // the text may be of any length.
            if (count >= kBatchVertices) {
                VertexBuffer->Unlock();
                DrawBatch(*device, count);
                count = 0;
                if (FAILED(VertexBuffer->Lock(0, 0, &locked, D3DLOCK_DISCARD)))
                    locked = nullptr;
                vertices = static_cast<engine::TScreenVertex*>(locked);
            }
        }
        x += w * GlyphAdvance;
    }
    if (vertices)
        VertexBuffer->Unlock();
    DrawBatch(*device, count);
    if (RestoreBlock)
        RestoreBlock->Apply();
    device->SetTexture(0, nullptr);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // Finished once even the lowest row starts above the top of the screen, or when the time is
    // up; a Lifetime of 0 or less sets no time limit. Laid out at 1000 with Lifetime 3000, it ends
    // at the first Render after 4000.
    if (AutoExpire && (MaxY < 0 || (Lifetime > 0 && engine::Engine->EngineTime - LaidOutAt > Lifetime)))
        Finished = true;
}

} // namespace scene
