/*
 * Renders each character once, on first request, and packs its pixels into texture pages from left
 * to right in rows. Glyph gets the bitmap from source_, Place reserves room at the cursor and
 * opens rows and pages as needed, and Upload writes the pixels there. The cursor and row height
 * describe the last page only, so earlier pages are not filled further.
 */
#include "glyph_atlas.h"

#include "os/log.h"

#include <algorithm>
#include <bit>

namespace d3d {

TGlyphAtlas::TGlyphAtlas(IDirect3DDevice9* device, IGlyphSource& source) : device_(device), source_(source) {
    D3DCAPS9 caps{};
    if (SUCCEEDED(device_->GetDeviceCaps(&caps)) && caps.MaxTextureWidth && caps.MaxTextureHeight)
        maxPageSize_ = static_cast<int>(std::min(caps.MaxTextureWidth, caps.MaxTextureHeight));
    // Large fonts get pages that hold a few rows of their glyphs.
    const UINT wanted = std::bit_ceil(static_cast<UINT>(std::max(1, source_.LineHeight())) * 4);
    // A line height of 100 asks for 400, rounded up to 512; one of 40 ends at 256. The inner min
    // keeps the lower bound from passing the upper one, which std::clamp requires.
    pageSize_ = std::clamp(static_cast<int>(wanted), std::min(256, maxPageSize_), maxPageSize_);
}

TGlyphAtlas::~TGlyphAtlas() {
    for (IDirect3DTexture9* page : pages_)
        page->Release();
}

const TGlyphEntry& TGlyphAtlas::Glyph(char32_t character) {
    if (const auto found = glyphs_.find(character); found != glyphs_.end())
        return found->second;
    const TGlyph glyph = source_.Render(character);
    // Page -1 marks a glyph with nothing to draw, such as a space. It is cached as well, so its
    // advance stays available and a failed glyph is not tried again.
    TGlyphEntry entry{-1, {}, glyph.Left, glyph.Top, glyph.Advance};
    // Upload indexes Coverage by width and height, so a bitmap of any other size must not reach
    // it.
    const bool hasTexels = glyph.Width > 0 && glyph.Height > 0 &&
                           glyph.Coverage.size() == static_cast<size_t>(glyph.Width) * glyph.Height;
    int page = 0, x = 0, y = 0;
    if (hasTexels && Place(glyph.Width, glyph.Height, page, x, y) && Upload(glyph, page, x, y)) {
        entry.Page = page;
        entry.Source = {x, y, x + glyph.Width, y + glyph.Height};
    } else if (hasTexels && !reportedFailure_) {
        reportedFailure_ = true;
        os::Log("font: a glyph of " + std::to_string(glyph.Width) + " x " + std::to_string(glyph.Height) +
                " pixels found no room in a glyph texture; such glyphs stay blank");
    }
    return glyphs_.emplace(character, entry).first->second;
}

bool TGlyphAtlas::Place(int width, int height, int& page, int& x, int& y) {
    // One spare column and row keep neighbours apart. On a 256 page a glyph 20 wide takes 21, so
    // twelve fill 252 and the thirteenth starts a new row.
    const int w = width + 1, h = height + 1;
    if (w > pageSize_ || h > pageSize_)
        return false;
    if (!pages_.empty() && cursorX_ + w > pageSize_) { // next row
        cursorX_ = 0;
        cursorY_ += rowHeight_;
        rowHeight_ = 0;
    }
    // This check comes after the row step because moving down may be what runs off the page.
    if (pages_.empty() || cursorY_ + h > pageSize_) { // next page
        IDirect3DTexture9* texture = nullptr;
        if (FAILED(device_->CreateTexture(pageSize_, pageSize_, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                          &texture)))
            return false;
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
            // Glyph uploads do not write the spare texels, so the page is cleared to transparent
            // first. Rows are stepped by Pitch, which may exceed the row's own bytes.
            for (int row = 0; row < pageSize_; ++row)
                std::fill_n(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(row) * locked.Pitch,
                            pageSize_ * 4, uint8_t{0});
            texture->UnlockRect(0);
        }
        pages_.push_back(texture);
        cursorX_ = cursorY_ = rowHeight_ = 0;
    }
    page = static_cast<int>(pages_.size()) - 1;
    x = cursorX_;
    y = cursorY_;
    cursorX_ += w;
    rowHeight_ = std::max(rowHeight_, h);
    return true;
}

bool TGlyphAtlas::Upload(const TGlyph& glyph, int page, int x, int y) {
    IDirect3DTexture9* texture = pages_[static_cast<size_t>(page)];
    const RECT area{x, y, x + glyph.Width, y + glyph.Height};
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, &area, 0)))
        return false;
    // With a rectangle locked, pBits points at its top left texel, so rows and columns count from
    // 0. Coverage becomes the alpha of a white texel: 128 gives 0x80FFFFFF.
    for (int row = 0; row < glyph.Height; ++row) {
        auto* out = reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) +
                                                static_cast<size_t>(row) * locked.Pitch);
        for (int column = 0; column < glyph.Width; ++column)
            out[column] = (D3DCOLOR{glyph.Coverage[static_cast<size_t>(row) * glyph.Width + column]} << 24) |
                          0x00FFFFFF;
    }
    texture->UnlockRect(0);
    return true;
}

} // namespace d3d
