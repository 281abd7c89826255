// The text drawer over a glyph atlas and the sprite drawer.
#include "d3dx_font.h"
#include "d3dx_object.h"
#include "glyph_atlas.h"

#include "os/log.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>

namespace d3d {

namespace {

// Guards the installed factory, which SetGlyphSourceFactory may replace while another thread
// creates a font.
std::mutex factoryMutex;
// A function-local static is built on first use, so a factory can be installed even from another
// file's static initialiser.
TGlyphSourceFactory& Factory() {
    static TGlyphSourceFactory factory;
    return factory;
}

// UTF-8 into code points; a byte that does not start a valid sequence stands for itself
// (Latin-1), so no text is lost.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int extra = byte >= 0xF0 && byte < 0xF5   ? 3
                          : byte >= 0xE0                ? 2
                          : byte >= 0xC2 && byte < 0xE0 ? 1
                                                        : 0;
        // Keeps the payload bits of the lead byte; the loop below appends six more per
        // continuation byte. For C3 A9 this starts with 3, and (3 << 6) | 0x29 gives E9.
        char32_t code = extra == 3 ? byte & 0x07 : extra == 2 ? byte & 0x0F : byte & 0x1F;
        // ASCII also takes the invalid path, where the byte is pushed unchanged as its own code
        // point.
        bool valid = extra > 0;
        for (int k = 1; valid && k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (valid) {
            out.push_back(code);
            i += static_cast<size_t>(extra) + 1;
        } else {
            out.push_back(byte);
            // Only the lead byte is consumed, so the bytes after a broken sequence are decoded
            // afresh and none is skipped.
            ++i;
        }
    }
    return out;
}

// Returns at least one line, even for empty text. CR LF counts as one break, and a break at the
// end leaves an empty last line: "a\r\nb\n" gives "a", "b" and "". With singleLine the breaks are
// dropped without a space, so "a\nb" becomes "ab".
std::vector<std::u32string> SplitLines(const std::u32string& text, bool singleLine) {
    std::vector<std::u32string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (!singleLine && (c == U'\n' || c == U'\r')) {
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            lines.emplace_back();
        } else if (c != U'\r' && c != U'\n') {
            lines.back().push_back(c);
        }
    }
    return lines;
}

class TFont final : public TD3DXObject<ID3DXFont> {
public:
    // Takes over the caller's reference to the sprite, which the destructor releases.
    TFont(IDirect3DDevice9* device, const D3DXFONT_DESCA& desc, std::unique_ptr<IGlyphSource> source,
          ID3DXSprite* sprite)
        : TD3DXObject(device), desc_(desc), source_(std::move(source)), atlas_(device, *source_),
          sprite_(sprite) {}
    ~TFont() override { sprite_->Release(); }

    HRESULT GetDescA(D3DXFONT_DESCA* pDesc) override {
        if (!pDesc)
            return D3DERR_INVALIDCALL;
        *pDesc = desc_;
        return S_OK;
    }

    // Measures all lines first, then either reports the size or places and draws the glyphs
    // through a sprite. Returns the text height, or 0 when there is nothing to draw or the font's
    // own sprite fails.
    INT DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, INT Count, RECT* pRect, DWORD Format,
                  D3DCOLOR Color) override {
        if (!pRect || !pString)
            return 0;
        // A negative Count means the text runs to its terminator; otherwise Count is an upper
        // limit, and an earlier terminator still ends the text.
        const size_t length = Count < 0 ? std::strlen(pString) : strnlen(pString, static_cast<size_t>(Count));
        const auto lines = SplitLines(DecodeUtf8(std::string_view(pString, length)), Format & DT_SINGLELINE);
        const int lineHeight = source_->LineHeight();
        // Empty text needs its own case because SplitLines still returns one line for it.
        const int height = length == 0 ? 0 : lineHeight * static_cast<int>(lines.size());
        std::vector<int> widths;
        for (const std::u32string& line : lines) {
            int width = 0;
            for (char32_t c : line)
                width += atlas_.Glyph(c).Advance;
            widths.push_back(width);
        }
        // Only the right and bottom edges are rewritten, and nothing is drawn.
        if (Format & DT_CALCRECT) {
            pRect->right = pRect->left + (length == 0 ? 0 : *std::max_element(widths.begin(), widths.end()));
            pRect->bottom = pRect->top + height;
            return height;
        }
        if (length == 0)
            return 0;
        // A caller's sprite must already be between its Begin and End, since only the font's own
        // sprite is begun and ended here.
        ID3DXSprite* sprite = pSprite ? pSprite : sprite_;
        if (!pSprite && FAILED(sprite_->Begin(D3DXSPRITE_ALPHABLEND)))
            return 0;
        int lineTop = pRect->top;
        // DT_VCENTER wins over DT_BOTTOM when both are set. For a rectangle from 10 to 110 and
        // text 40 high, the first line starts at 10 + (100 - 40) / 2 = 40.
        if (Format & DT_VCENTER)
            lineTop += (pRect->bottom - pRect->top - height) / 2;
        else if (Format & DT_BOTTOM)
            lineTop = pRect->bottom - height;
        for (size_t i = 0; i < lines.size(); ++i, lineTop += lineHeight) {
            // Each line is aligned by its own width: a 30-wide line centred in 0..100 starts at
            // 35. DT_CENTER wins over DT_RIGHT.
            int pen = pRect->left;
            if (Format & DT_CENTER)
                pen += (pRect->right - pRect->left - widths[i]) / 2;
            else if (Format & DT_RIGHT)
                pen = pRect->right - widths[i];
            for (char32_t c : lines[i]) {
                const TGlyphEntry& glyph = atlas_.Glyph(c);
                DrawGlyph(sprite, glyph, pen, lineTop, *pRect, !(Format & DT_NOCLIP), Color);
                pen += glyph.Advance;
            }
        }
        if (!pSprite && FAILED(sprite_->End()))
            return 0;
        return height;
    }

    // Device loss and reset reach only the font's own sprite; a sprite passed to DrawTextA is left
    // to its owner.
    HRESULT OnLostDevice() override { return sprite_->OnLostDevice(); }
    HRESULT OnResetDevice() override { return sprite_->OnResetDevice(); }

private:
    void DrawGlyph(ID3DXSprite* sprite, const TGlyphEntry& glyph, int pen, int lineTop, const RECT& clip,
                   bool clipped, D3DCOLOR colour) {
        // A negative page means there is no image to draw; DrawTextA still advances the pen past
        // the glyph.
        if (glyph.Page < 0)
            return;
        RECT source = glyph.Source;
        LONG x = pen + glyph.Left, y = lineTop + glyph.Top;
        if (clipped) { // trim the glyph's texels to the part inside the rectangle
            // The cuts are in texels, as glyphs are drawn unscaled. A 10-wide glyph at x = -3 with
            // clip.left = 0 loses 3 texels: the source starts 3 further right and x becomes 0, so
            // the visible part does not shift.
            const LONG cutLeft = std::max<LONG>(0, clip.left - x), cutTop = std::max<LONG>(0, clip.top - y);
            const LONG width = source.right - source.left, height = source.bottom - source.top;
            const LONG cutRight = std::max<LONG>(0, x + width - clip.right);
            const LONG cutBottom = std::max<LONG>(0, y + height - clip.bottom);
            // Nothing of the glyph is left inside the rectangle.
            if (cutLeft + cutRight >= width || cutTop + cutBottom >= height)
                return;
            source = {source.left + cutLeft, source.top + cutTop, source.right - cutRight,
                      source.bottom - cutBottom};
            x += cutLeft;
            y += cutTop;
        }
        const D3DXVECTOR3 position(static_cast<float>(x), static_cast<float>(y), 0);
        sprite->Draw(atlas_.Page(glyph.Page), &source, nullptr, &position, colour);
    }

    D3DXFONT_DESCA desc_;
    // Must stay declared before atlas_, which is constructed from it and must be destroyed first.
    std::unique_ptr<IGlyphSource> source_;
    TGlyphAtlas atlas_;
    ID3DXSprite* sprite_;
};

} // namespace

void SetGlyphSourceFactory(TGlyphSourceFactory factory) {
    std::lock_guard lock(factoryMutex);
    Factory() = std::move(factory);
}

HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels,
                        BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality,
                        DWORD PitchAndFamily, LPCSTR pFaceName, ID3DXFont** ppFont) {
    if (!pDevice || !ppFont)
        return D3DERR_INVALIDCALL;
    *ppFont = nullptr;
    D3DXFONT_DESCA desc;
    desc.Height = Height;
    desc.Width = Width;
    desc.Weight = Weight;
    desc.MipLevels = MipLevels;
    desc.Italic = Italic;
    desc.CharSet = static_cast<BYTE>(CharSet);
    desc.OutputPrecision = static_cast<BYTE>(OutputPrecision);
    desc.Quality = static_cast<BYTE>(Quality);
    desc.PitchAndFamily = static_cast<BYTE>(PitchAndFamily);
    if (pFaceName)
        std::strncpy(desc.FaceName, pFaceName, sizeof(desc.FaceName) - 1);
    // The factory is copied under the lock and called after it is released, so a slow factory, or
    // one that installs another, does not block or deadlock on the mutex.
    TGlyphSourceFactory factory;
    {
        std::lock_guard lock(factoryMutex);
        factory = Factory();
    }
    std::unique_ptr<IGlyphSource> source = factory ? factory(desc) : nullptr;
    if (!source) {
        os::Log(std::string("font '") + desc.FaceName +
                "' not made: " + (factory ? "the glyph source refused it" : "no glyph source is installed"));
        return D3DERR_NOTAVAILABLE;
    }
    // The reference made here passes to the new TFont. If creation fails, the glyph source is
    // freed by its unique_ptr and *ppFont stays null.
    ID3DXSprite* sprite = nullptr;
    if (HRESULT hr = D3DXCreateSprite(pDevice, &sprite); FAILED(hr))
        return hr;
    *ppFont = new TFont(pDevice, desc, std::move(source), sprite);
    return S_OK;
}

} // namespace d3d
