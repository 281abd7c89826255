// Heads-up screen texts: made, reused by position, kept clear of each other, hidden.
#include "engine.h"
#include "text_bitmap.h"

#include "vcl/bitmap.h"

#include <algorithm>
#include <bit>

namespace engine {

namespace {

// Makes heads-up texts and keeps them in the Sprites list next to ordinary sprites, told apart by
// dynamic_cast. With Replace on, a text at the same position is rewritten in place, and a new one
// is pushed down until it is clear of the other readable texts. Hiding a text starts its fade-out;
// RenderOverlay empties the slot once the sprite is finished.
constexpr int32_t kStepDown = 10;
constexpr uint32_t kShownAlphaByte = 150; // texts fainter than this may be covered

// Compares bit patterns with no tolerance, so 0.0 and -0.0 are different positions.
bool SamePosition(const D3DXVECTOR2& A, const D3DXVECTOR2& B) {
    return std::bit_cast<uint32_t>(A.x) == std::bit_cast<uint32_t>(B.x) &&
           std::bit_cast<uint32_t>(A.y) == std::bit_cast<uint32_t>(B.y);
}

// Edges that merely touch do not count: for 0 to 10 and 10 to 20 the test is 10 < 10, which is
// false.
bool Intersect(const TFloatRect& A, const TFloatRect& B) {
    return std::max(A.MinX, B.MinX) < std::min(A.MaxX, B.MaxX) &&
           std::max(A.MinY, B.MinY) < std::min(A.MaxY, B.MaxY);
}

// A fade towards 1 or 0 by the sign of Rate; none for 0.
void AddRateFade(TD3DSprite& Sprite, float Rate, float Delay) {
    if (Rate > 0)
        Sprite.AddFade(false, Rate, 1.0f, Delay);
    else if (Rate < 0)
        Sprite.AddFade(false, Rate, 0.0f, Delay);
}

} // namespace

int32_t TEngine::CreateScreenText(const std::string& FontName, const std::string& Text, int32_t FontSize,
                                  uint32_t Colour, const D3DXVECTOR2& Position, int32_t OutlineWidth,
                                  int32_t Delay, uint8_t Alignment, float Alpha, float FadeRate,
                                  const TTextPicture* Picture, uint32_t OutlineColour, bool Replace) {
    TTextInfo info =
        TextInfoOf(Text, FontName, FontSize, Colour, std::clamp(OutlineWidth, -5, 5), OutlineColour);
    info.Alignment = Alignment;
    if (Replace) {
        Alpha = std::min(Alpha, 1.0f);
        for (int32_t i = 0; i < Sprites.Count(); ++i) {
            auto* shown = dynamic_cast<TScreenText*>(Sprites[i]);
            if (!shown || !SamePosition(shown->Position, Position))
                continue;
            // Old fades are cleared so that they cannot act on the new content. The index stays
            // the same, and nothing is logged because no object was made.
            shown->SetText(Text, Picture, &info);
            shown->ClearFades(-1);
            AddRateFade(*shown, FadeRate, float(Delay));
            return i;
        }
    }
    if (FontName.empty() || FontSize < 1)
        return -1;
    if (!DXSpriteObject)
        DXSpriteObject = std::make_unique<TDXSprite>(Device);
    vcl::TBitmap bitmap;
    bitmap.SetPixelFormat(vcl::TPixelFormat::pf16bit);
    // The bitmap is made before a slot is taken, so a failure leaves the list untouched. Here it
    // only supplies the text's width and height.
    if (!MakeTxtBmp(info, bitmap, -1, -1))
        return -1;

    const int32_t index = Sprites.TakeSlot();
    auto text = std::make_unique<TScreenText>(index, Position, Alignment, WithAlpha(0x00FFFFFF, Alpha));
    TScreenText& shown = *text;
    Sprites.Put(index, std::move(text));
    shown.TextInfo = info;
    shown.TextWidth = bitmap.Width();
    shown.TextHeight = bitmap.Height();
    shown.SetText(Text, Picture, nullptr);
    shown.AddFade(false, 4.0f, Alpha, 0.0f);
    // A negative Delay leaves out this second fade, and the text keeps the alpha it faded in to.
    if (Delay >= 0)
        AddRateFade(shown, FadeRate, float(Delay));

    if (Replace) {
        d3d::D3DVIEWPORT9 viewport{};
        GetViewport(viewport);
        // Each overlap found in a round adds 10 to y, so two overlaps at y = 100 lead to 120, and
        // another round checks the new place. A text that would leave the bottom of the viewport
        // goes back to the requested position and accepts the overlap.
        for (bool moved = true; moved;) {
            moved = false;
            const TFloatRect mine = shown.GetScreenRect();
            for (int32_t i = 0; i < Sprites.Count(); ++i) {
                auto* other = dynamic_cast<TScreenText*>(Sprites[i]);
                if (i == index || !other || !other->Visible || (other->Colour >> 24) <= kShownAlphaByte ||
                    other->TextInfo.Text == Text || !Intersect(mine, other->GetScreenRect()))
                    continue;
                shown.Position.y += kStepDown;
                moved = true;
            }
            if (moved && shown.Position.y > float(viewport.Height)) {
                shown.Position = Position;
                break;
            }
        }
    }
    LogObject(KIND_SPRITE, index);
    LastObjectIndex = index;
    return index;
}

bool TEngine::HideScreenText(int32_t Index) {
    // Only a screen text can fade out and end itself; any other sprite is left alone.
    auto* text = dynamic_cast<TScreenText*>(Sprites[Index]);
    if (!text)
        return false;
    text->FadeOut();
    return true;
}

} // namespace engine
