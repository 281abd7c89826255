/*
 * Passes lines of text to the font, through the sprite only between a successful Begin and the
 * next End, and without a sprite otherwise.
 */
#include "dxut_text_helper.h"

namespace d3d {

CDXUTTextHelper::CDXUTTextHelper(ID3DXFont* pFont, ID3DXSprite* pSprite, int nLineHeight)
    : font_(pFont), sprite_(pSprite), lineHeight_(nLineHeight) {}

void CDXUTTextHelper::Begin() {
    if (sprite_ && !inBatch_)
        inBatch_ = SUCCEEDED(sprite_->Begin(D3DXSPRITE_ALPHABLEND));
}

void CDXUTTextHelper::SetInsertionPos(int x, int y) {
    x_ = x;
    y_ = y;
}

void CDXUTTextHelper::SetForegroundColor(D3DXCOLOR clr) {
    colour_ = static_cast<D3DCOLOR>(clr);
}

HRESULT CDXUTTextHelper::DrawTextLine(const std::string& text) {
    if (!font_)
        return E_FAIL;
    RECT rect{x_, y_, 0, 0};
    const INT drawn =
        font_->DrawTextA(inBatch_ ? sprite_ : nullptr, text.c_str(), -1, &rect, DT_NOCLIP, colour_);
    // The point moves even when the font drew nothing, so the lines after it keep their places.
    y_ += lineHeight_;
    return drawn == 0 && !text.empty() ? E_FAIL : S_OK;
}

void CDXUTTextHelper::End() {
    if (inBatch_)
        sprite_->End();
    inBatch_ = false;
}

} // namespace d3d
