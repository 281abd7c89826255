// TScreenText: a heads-up text rendered into one texture of the engine, with an optional
// picture beside it.
#include "d3d_screen.h"

#include "engine.h"
#include "vcl/bitmap.h"

#include <algorithm>

namespace engine {

namespace {

// Fills a new bitmap like Text (pixel format, transparent ground) with the picture at its
// size.
void DrawPictureOn(vcl::TBitmap& Target, vcl::TBitmap& Text, vcl::TGraphic& Picture) {
    Target.SetPixelFormat(Text.PixelFormat());
    Target.Canvas()->Brush()->SetColor(Text.TransparentColor());
    Target.SetSize(Picture.Width(), Picture.Height());
    Target.Canvas()->FillRect({0, 0, Picture.Width(), Picture.Height()});
    Target.Canvas()->Draw(0, 0, &Picture);
}

// Grows Bitmap by (dW, dH) and raises each side to at least the given minimum.
void Grow(vcl::TBitmap& Bitmap, int32_t dW, int32_t dH, int32_t MinWidth, int32_t MinHeight) {
    Bitmap.SetSize(std::max(Bitmap.Width() + dW, MinWidth), std::max(Bitmap.Height() + dH, MinHeight));
}

// The text bitmap with the picture beside it (Placement 4 left, 8 right, 13 above, else
// below); halves of the differences round towards zero. Text keeps its transparency.
void PlacePicture(vcl::TBitmap& Text, const TTextPicture& Picture) {
    vcl::TGraphic& graphic = *Picture.Graphic;
    const int32_t tw = Text.Width(), th = Text.Height();
    const int32_t pw = graphic.Width(), ph = graphic.Height();
    const vcl::TColor ground = Text.TransparentColor();
    vcl::TBitmap picture;
    DrawPictureOn(picture, Text, graphic);
    switch (Picture.Placement) {
    case 4:
        Grow(picture, tw, 0, 0, th);
        picture.Canvas()->Draw(pw, (picture.Height() - th) / 2, &Text);
        Text.Assign(&picture);
        break;
    case 8:
        Grow(Text, pw, 0, 0, ph);
        Text.Canvas()->Draw(Text.Width() - pw, (Text.Height() - ph) / 2, &graphic);
        break;
    case 13:
        Grow(picture, 0, th, tw, 0);
        picture.Canvas()->Draw((picture.Width() - tw) / 2, ph, &Text);
        Text.Assign(&picture);
        break;
    default:
        Grow(Text, 0, ph, pw, 0);
        Text.Canvas()->Draw((Text.Width() - pw) / 2, Text.Height() - ph, &graphic);
        break;
    }
    Text.SetTransparentColor(ground);
    Text.SetTransparent(true);
}

} // namespace

TScreenText::TScreenText(int32_t Index, const D3DXVECTOR2& Position, uint8_t Alignment, D3DCOLOR Colour)
    : TD3DSprite(Index, Position, D3DXVECTOR2(1, 1), Alignment, Colour) {}

TScreenText::~TScreenText() {
    // Only this text draws its texture: the name carries the sprite's slot and its text.
    if (Engine && TextInfo.TextureIndex >= 0)
        Engine->ReleaseResource(KIND_TEXTURE, TextInfo.TextureIndex);
}

void TScreenText::AfterRender() {
    if ((Colour >> 24) == 0 && Fades.empty())
        Finished = true;
}

TFloatRect TScreenText::GetScreenRect() {
    return RectOfSize(TextWidth, TextHeight);
}

void TScreenText::FadeOut() {
    ClearFades(-1);
    AddFade(false, 2.0f, 0.0f, 0.0f);
}

void TScreenText::SetText(const std::string& Text, const TTextPicture* Picture, const TTextInfo* NewInfo) {
    if (Text == TextInfo.Text && TextInfo.TextureIndex != -1 && !NewInfo)
        return;
    if (!Engine)
        return;
    const int32_t oldTexture = TextInfo.TextureIndex;
    if (NewInfo)
        TextInfo = *NewInfo;
    TextInfo.Text = Text;
    vcl::TBitmap bitmap;
    bitmap.SetPixelFormat(vcl::TPixelFormat::pf16bit);
    Engine->MakeTxtBmp(TextInfo, bitmap, -1, -1);
    if (Picture && Picture->Graphic && !Picture->Graphic->Empty())
        PlacePicture(bitmap, *Picture);
    // The picture sits in its power-of-two texture at the sprite's anchor.
    TextInfo.TextureIndex =
        Engine->GetTextureFromBitmap(&bitmap, Text + "TxtIdx:" + std::to_string(Info.Index), true,
                                     bitmap.TransparentColor(), true, Alignment, oldTexture);
    Colour = WithAlpha(Colour, Alpha);
    TextWidth = bitmap.Width();
    TextHeight = bitmap.Height();
    if (Animations.empty())
        AddAnimation(TextInfo.TextureIndex, 0, 1, 1, 1, 1);
    for (const auto& animation : Animations) {
        animation->SetTexture(int16_t(TextInfo.TextureIndex));
        animation->UpdateFrameSize();
        FrameWidth = animation->FrameWidth;
        FrameHeight = animation->FrameHeight;
    }
    SetScale(Scale);
}

} // namespace engine
