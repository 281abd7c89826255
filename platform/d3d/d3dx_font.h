// The text drawer: lines of text drawn as sprites from glyph textures that each font
// fills as characters are first used. Glyphs come from a glyph source that the program
// installs (the Qt one in d3d_qt: UseQtGlyphs), so this layer needs no display.
#pragma once

#include "d3dx_sprite.h"

#include <functional>
#include <memory>
#include <vector>

namespace d3d {

using CHAR = char;
using LPCSTR = const char*;

struct D3DXFONT_DESCA {
    INT Height = 0; // > 0: cell height (ascent + descent); < 0: character height; pixels
    UINT Width = 0;
    UINT Weight = 0; // 400 normal, 700 bold
    UINT MipLevels = 1;
    BOOL Italic = FALSE;
    BYTE CharSet = 0;
    BYTE OutputPrecision = 0;
    BYTE Quality = 0;
    BYTE PitchAndFamily = 0;
    CHAR FaceName[32] = {};
};

constexpr BYTE DEFAULT_CHARSET = 1;

// DrawTextA formats.
constexpr DWORD DT_TOP = 0x0;
constexpr DWORD DT_LEFT = 0x0;
constexpr DWORD DT_CENTER = 0x1;
constexpr DWORD DT_RIGHT = 0x2;
constexpr DWORD DT_VCENTER = 0x4;
constexpr DWORD DT_BOTTOM = 0x8;
constexpr DWORD DT_SINGLELINE = 0x20;
constexpr DWORD DT_NOCLIP = 0x100;
constexpr DWORD DT_CALCRECT = 0x400;

class ID3DXFont : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual HRESULT GetDescA(D3DXFONT_DESCA* pDesc) = 0;
    // Draws at most Count bytes of UTF-8 text (-1: all; a zero byte ends it early) in
    // pRect, each glyph modulating Color. Lines break at LF (CR LF counts as one) unless
    // DT_SINGLELINE. Each line is placed left, centred or right in the rectangle; the block
    // of lines at its top, middle (DT_VCENTER) or bottom (DT_BOTTOM). Glyphs are clipped to
    // the rectangle unless DT_NOCLIP. DT_CALCRECT draws nothing and sets pRect's right and
    // bottom to the text's extent. With pSprite the glyphs join that sprite's batch (the
    // caller is between its Begin and End); without, the font draws through a sprite of its
    // own. Returns the height of the text in pixels; 0 for no rectangle or a failed draw.
    virtual INT DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, INT Count, RECT* pRect, DWORD Format,
                          D3DCOLOR Color) = 0;
    // The glyph textures live in the managed pool and survive a reset; the font's own
    // sprite gives up its state blocks here.
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

// Creates a font. Without an installed glyph source: D3DERR_NOTAVAILABLE (logged).
HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels,
                        BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality,
                        DWORD PitchAndFamily, LPCSTR pFaceName, ID3DXFont** ppFont);

// One rasterised character: an 8-bit coverage bitmap placed relative to the pen.
struct TGlyph {
    int Width = 0, Height = 0;
    int Left = 0; // bitmap's left edge from the pen position
    int Top = 0;  // bitmap's top edge from the line's top
    int Advance = 0;
    std::vector<uint8_t> Coverage; // Width x Height, row 0 at the top
};

// Rasterises the characters of one font.
class IGlyphSource {
public:
    virtual ~IGlyphSource() = default;
    // Distance in pixels from one line's top to the next one's.
    virtual int LineHeight() const = 0;
    virtual TGlyph Render(char32_t character) = 0;
};

// Makes the glyph source for a font description; nullptr when it cannot.
using TGlyphSourceFactory = std::function<std::unique_ptr<IGlyphSource>(const D3DXFONT_DESCA&)>;
// Installs the factory every later D3DXCreateFontA uses; an empty one uninstalls it.
void SetGlyphSourceFactory(TGlyphSourceFactory factory);

} // namespace d3d
