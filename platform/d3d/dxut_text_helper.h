// The utility framework's text helper: lines of text drawn one below the other from an
// insertion point, through one font and, when given, one sprite batch.
#pragma once

#include "d3dx_font.h"

#include <string>

namespace d3d {

class CDXUTTextHelper {
public:
    // Font and sprite stay the caller's; either may be nullptr (no font: nothing is drawn).
    CDXUTTextHelper(ID3DXFont* pFont, ID3DXSprite* pSprite, int nLineHeight);

    // Opens the sprite's batch (alpha blended), when there is a sprite.
    void Begin();
    void SetInsertionPos(int x, int y);
    void SetForegroundColor(D3DXCOLOR clr);
    // Draws the text at the insertion point without clipping and moves the point down one
    // line. E_FAIL when there is no font or the font drew nothing.
    HRESULT DrawTextLine(const std::string& text);
    // Ends the sprite's batch, drawing what it holds.
    void End();

private:
    ID3DXFont* font_;
    ID3DXSprite* sprite_;
    int lineHeight_;
    int x_ = 0, y_ = 0;
    D3DCOLOR colour_ = 0xFFFFFFFF;
    bool inBatch_ = false;
};

} // namespace d3d
