// The glyph textures of one font: characters are rasterised on first use and packed in
// rows into square A8R8G8B8 pages (white, coverage as alpha) in the managed pool.
#pragma once

#include "d3dx_font.h"

#include <map>

namespace d3d {

struct TGlyphEntry {
    int Page = -1; // -1: nothing to draw (a space)
    RECT Source{}; // the glyph's texels in its page
    int Left = 0;  // as TGlyph
    int Top = 0;
    int Advance = 0;
};

class TGlyphAtlas {
public:
    TGlyphAtlas(IDirect3DDevice9* device, IGlyphSource& source);
    ~TGlyphAtlas();
    TGlyphAtlas(const TGlyphAtlas&) = delete;
    TGlyphAtlas& operator=(const TGlyphAtlas&) = delete;

    // The glyph of the character, rasterised and packed on first use. A glyph that cannot
    // be stored (no texture) is kept as an advance without texels and logged once.
    const TGlyphEntry& Glyph(char32_t character);
    IDirect3DTexture9* Page(int index) const { return pages_[static_cast<size_t>(index)]; }

private:
    // Finds room for a width x height block (one texel of spacing around it), opening a new
    // page when the current one is full. False when no page can be made.
    bool Place(int width, int height, int& page, int& x, int& y);
    bool Upload(const TGlyph& glyph, int page, int x, int y);

    IDirect3DDevice9* device_;
    IGlyphSource& source_;
    std::map<char32_t, TGlyphEntry> glyphs_;
    std::vector<IDirect3DTexture9*> pages_;
    int pageSize_ = 256;
    int maxPageSize_ = 256;
    int cursorX_ = 0, cursorY_ = 0, rowHeight_ = 0;
    bool reportedFailure_ = false;
};

} // namespace d3d
