// A text written on the screen with a bitmap font: a picture of 256 glyphs in a 16 x 16 grid
// (glyph n in column n mod 16, row n div 16). The text wraps at spaces to the viewport, may
// centre its lines and move, and expires once it has left the top of the screen or outlived
// its lifetime.
#pragma once

#include "font_layout.h"

#include "engine/scene_classes.h"

#include <string>
#include <vector>

namespace scene {

// Bits of TD3DTextureFont::Flags.
enum : uint8_t { FONT_CENTRED = 0x01, FONT_SMOOTH = 0x04 };

// The texture coordinates of a glyph cell; the cell's last 2 % of height is left out.
struct TGlyphCoords {
    float U1, V1, U2, V2;
};
TGlyphCoords GetGlyphCoords(uint8_t Code);

class TD3DTextureFont : public engine::TD3DTextureFont {
public:
    // Loads the font picture (keyed on ColorKey) and lays the text out. A picture that does
    // not load is logged and leaves GlyphsBuilt false, which the engine's factory refuses.
    TD3DTextureFont(const std::string& FontTextureName, const std::string& Text,
                    const engine::D3DXVECTOR3& Position, d3d::D3DCOLOR ColorKey, bool AutoExpire,
                    int32_t Lifetime, bool Centred);
    // Gives back the use of the font picture.
    ~TD3DTextureFont() override;

    // Moves the text by its velocity.
    void Update() override;
    // Draws the glyphs in batches of at most 294 vertices; with AutoExpire sets Finished when
    // every line lies above the screen or the lifetime is over.
    void Render() override;
    // Releases the vertex buffer and the state blocks and forgets the layout.
    void OnLostDevice() override;
    // The font picture (its use taken once per text), the buffer and the state blocks, then a
    // new layout, which restarts the lifetime. E_FAIL without picture or buffer.
    engine::HRESULT OnResetDevice() override;
    // Pixels per second; a text with a velocity moves.
    void SetVelocity(float X, float Y);

    std::string FontTextureName;
    d3d::D3DCOLOR ColorKey = 0;
    uint8_t Flags = 0;
    int32_t TextureWidth = 0, TextureHeight = 0;
    float GlyphAdvance = 0.5f; // of a cell's width
    float LineSpacing = 1.0f;  // cell heights
    bool AutoExpire = false;
    d3d::D3DCOLOR Color = 0xFFFFFFFF;
    int32_t FontTexture = -1;
    std::string Text;
    float X = 0, Y = 0;
    bool Moving = false;
    float VelocityX = 0, VelocityY = 0;
    std::vector<TFontLine> Lines;
    int32_t Lifetime = 0; // seconds; 0 or less: none
    double LaidOutAt = 0; // the engine's time
    float MaxY = 0;       // the lowest line drawn last

private:
    bool LoadFontPicture();
    void RecordStates(d3d::IDirect3DDevice9& Device) const;
    // Draws Count vertices of the buffer as triangles.
    static void DrawBatch(d3d::IDirect3DDevice9& Device, uint32_t Count);

    d3d::IDirect3DVertexBuffer9* VertexBuffer = nullptr;
    d3d::IDirect3DStateBlock9* RestoreBlock = nullptr;
    d3d::IDirect3DStateBlock9* ApplyBlock = nullptr;
};

} // namespace scene
