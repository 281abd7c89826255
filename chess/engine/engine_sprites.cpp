// The factories of flat and text objects: screen sprites and the screen fade, images and
// image arrays, letter-picture, 3D and texture-font texts.
#include "engine.h"
#include "factory_slots.h"
#include "text_bitmap.h"

#include "os/log.h"
#include "vcl/bitmap.h"

namespace engine {

namespace {

// Builds sprites, images and text objects and puts them into the engine's lists. The factories
// share one course: refuse unusable input, place the object, give it its pictures or settings, log
// it and note its index in LastObjectIndex; -1 means nothing was made. Sprites take their slot
// directly, while images and the texts here go through PlaceNew with a constructor from
// SceneFactories. The screen fade is a single sprite outside the lists.
constexpr int32_t kFadeSpriteIndex = -100;
constexpr float kFadeSpriteScale = 100;

// One still frame of an engine texture.
int32_t AddStillFrame(TD3DSprite& Sprite, int32_t Texture) {
    return Sprite.AddAnimation(Texture, 0, 1, 1, 1, 1);
}

void AddAnimationOf(TD3DSprite& Sprite, const TAnimInfo& Picture, int32_t Texture) {
    Sprite.AddAnimation(Texture, Picture.PlayMode, Picture.Speed, Picture.FrameCount, Picture.Columns,
                        Picture.Rows);
}

} // namespace

// ---- screen sprites and the screen fade

int32_t TEngine::CreateSprite(const D3DXVECTOR2& Position, const D3DXVECTOR2& Scale,
                              const TArrAnimInfo& Pictures, uint8_t Alignment, D3DCOLOR Colour) {
    if (Pictures.empty())
        return -1;
    // Made on first use and then kept for later sprites and screen texts.
    if (!DXSpriteObject)
        DXSpriteObject = std::make_unique<TDXSprite>(Device);
    // The constructor needs the index, so the slot is taken first. The sprite enters the list only
    // after all its pictures have been added.
    const int32_t index = Sprites.TakeSlot();
    auto sprite = std::make_unique<TD3DSprite>(index, Position, Scale, Alignment, Colour);
    for (const TAnimInfo& picture : Pictures) {
        // Each picture object gets a texture of its own: the serial keeps the names apart.
        const int32_t texture =
            picture.Bitmap
                ? GetTextureFromBitmap(picture.Bitmap, "Sprite(" + std::to_string(NextSerial()) + ")",
                                       picture.ColourKeyed, picture.ColourKey, false, 1, -1)
                : GetTexture(picture.TextureName, picture.ColourKeyed, picture.ColourKey);
        AddAnimationOf(*sprite, picture, texture);
    }
    Sprites.Put(index, std::move(sprite));
    LogObject(KIND_SPRITE, index);
    LastObjectIndex = index;
    return index;
}

int32_t TEngine::CreateSpriteFromGraphic(vcl::TBitmap* Graphic, const D3DXVECTOR2& Position,
                                         const D3DXVECTOR2& Scale, uint8_t Alignment, D3DCOLOR Colour) {
    TAnimInfo picture;
    // A plain graphic is an animation of one frame in a grid of one column and one row; the fields
    // not set here keep their defaults.
    picture.FrameCount = picture.Columns = picture.Rows = 1;
    picture.Bitmap = Graphic;
    return CreateSprite(Position, Scale, {picture}, Alignment, Colour);
}

// Replaces a running fade. A positive Rate starts at alpha 0 and darkens the screen towards 1;
// zero or a negative Rate starts opaque and clears towards 0. RenderOverlay updates the sprite and
// drops it when finished.
void TEngine::StartScreenFade(D3DCOLOR Colour, float Rate) {
    FadeSprite.reset();
    const D3DCOLOR colour = WithAlpha(Colour, Rate > 0 ? 0 : 1);
    FadeSprite = std::make_unique<TD3DSprite>(kFadeSpriteIndex, D3DXVECTOR2(0, 0),
                                              D3DXVECTOR2(kFadeSpriteScale, kFadeSpriteScale), 5, colour);
    AddStillFrame(*FadeSprite, GetTexture("black.jpg", false, -1));
    if (Rate > 0)
        FadeSprite->AddFade(false, Rate, 1.0f, 0);
    else
        FadeSprite->AddFade(true, Rate, 0.0f, 0);
}

// Gives 1 when no fade exists, so the value alone does not tell a fully covered screen from one
// without a fade.
float TEngine::GetScreenFade() const {
    return FadeSprite ? FadeSprite->GetAlpha() : 1.0f;
}

// ---- images and image arrays

int32_t TEngine::PlaceImage(const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation,
                            const TArrAnimInfo& Pictures, float Width, float Height,
                            const std::array<uint8_t, 7>& B, int32_t RepeatU, int32_t RepeatV, int32_t I3,
                            const std::function<int32_t(const TAnimInfo&, int32_t Slot)>& Texture) {
    if (Pictures.empty())
        return -1;
    const int32_t index = PlaceNew(Images, [&](int32_t slot) {
        // B holds the flags in the order of the public factories: B1 to B4, Pickable, B6, B7. The
        // constructor wants them in another order, 0, 2, 3, 1 and, after I3, 6 and 5, so the
        // indexes must not be sorted. B[4] is not passed but set as Pickable below.
        return Construct(SceneFactories().D3DImage, "TD3DImage", slot, Width, Height, Position, Rotation,
                         B[0], B[2], B[3], B[1], I3, B[6], B[5], uint8_t(KIND_IMAGE));
    });
    if (index < 0)
        return -1;
    TD3DImage& image = *Images[index];
    image.SetTextureRepeat(float(RepeatU), float(RepeatV));
    image.Pickable = B[4] != 0;
    // The textures are fetched only now, because the callback may need the slot number for the
    // texture's name.
    for (const TAnimInfo& picture : Pictures)
        image.AddAnimation(Texture(picture, index), picture.PlayMode, picture.Speed, picture.FrameCount,
                           picture.Columns, picture.Rows);
    LogObject(KIND_IMAGE, index);
    LastObjectIndex = index;
    return index;
}

int32_t TEngine::CreateImage(const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation,
                             const TArrAnimInfo& Pictures, float Width, float Height, uint8_t B1, uint8_t B2,
                             uint8_t B3, uint8_t B4, bool Pickable, uint8_t B6, uint8_t B7, int32_t RepeatU,
                             int32_t RepeatV, int32_t I3) {
    // Both image factories differ only in the callback that finds a texture; this one always goes
    // by name and ignores the slot.
    return PlaceImage(Position, Rotation, Pictures, Width, Height, {B1, B2, B3, B4, Pickable, B6, B7},
                      RepeatU, RepeatV, I3, [this](const TAnimInfo& picture, int32_t) {
                          return GetTexture(picture.TextureName, picture.ColourKeyed, picture.ColourKey);
                      });
}

int32_t TEngine::CreateImageFromBitmap(const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation,
                                       const TAnimInfo& Picture, float Width, float Height, uint8_t B1,
                                       uint8_t B2, uint8_t B3, uint8_t B4, bool Pickable, uint8_t B6,
                                       uint8_t B7, int32_t RepeatU, int32_t RepeatV, int32_t I3) {
    return PlaceImage(Position, Rotation, {Picture}, Width, Height, {B1, B2, B3, B4, Pickable, B6, B7},
                      RepeatU, RepeatV, I3, [this](const TAnimInfo& picture, int32_t slot) {
                          // A picture without a bitmap falls back to its texture name. With one,
                          // slot 7 and serial 42 give the name Img7(42).
                          if (!picture.Bitmap)
                              return GetTexture(picture.TextureName, picture.ColourKeyed, picture.ColourKey);
                          // The serial keeps a later image in the same slot from the
                          // picture of the one before.
                          return GetTextureFromBitmap(picture.Bitmap,
                                                      "Img" + std::to_string(slot) + "(" +
                                                          std::to_string(NextSerial()) + ")",
                                                      picture.ColourKeyed, picture.ColourKey, false, 1, -1);
                      });
}

int32_t TEngine::CreateImageArray(const D3DXVECTOR3& CornerA, const D3DXVECTOR3& CornerB,
                                  const D3DXVECTOR3& V, int32_t J1, int32_t J2, const D3DXVECTOR2& Pair,
                                  uint8_t Flag, const std::string& TextureName, int32_t J3,
                                  float BillboardWidth, float BillboardHeight, int32_t J4) {
    const int32_t index = PlaceNew(ImageArrays, [&](int32_t slot) {
        return Construct(SceneFactories().ImageArray, "TImageArray", slot, CornerA, CornerB, V, J1, J2, Pair,
                         Flag, TextureName, J3, J4);
    });
    if (index < 0)
        return -1;
    // The constructor does not receive the billboard size, so it has to be set before the array is
    // used.
    ImageArrays[index]->SetImageSize(BillboardWidth, BillboardHeight);
    LogObject(KIND_IMAGEARRAY, index);
    LastObjectIndex = index;
    return index;
}

// ---- texts

int32_t TEngine::CreateD2DText(const std::string& Text, const D3DXVECTOR3& Position, float F1, float F2,
                               uint8_t C1, uint8_t C2, bool DrawIn3D, const std::string& FontSpec, uint8_t C5,
                               uint8_t C6, int32_t K) {
    // The slot number is ignored, since this constructor takes no index.
    const int32_t index = PlaceNew(D2DTexts, [&](int32_t) {
        return Construct(SceneFactories().D2DText, "TD2DText", FontSpec, Position, F1, F2, C1, C2, C6, K);
    });
    if (index < 0)
        return -1;
    TD2DText& text = *D2DTexts[index];
    text.SetDrawIn3D(DrawIn3D);
    text.SetText(Text);
    // C5 does not go to the constructor; any value but 0 sets this flag.
    text.RemoveWhenHidden = C5 != 0;
    LogObject(KIND_D2DTEXT, index);
    LastObjectIndex = index;
    return index;
}

int32_t TEngine::CreateD3DText(const std::string& FontName, const std::string& Text, int32_t Size,
                               uint32_t Colour, const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation,
                               int32_t OutlineWidth, uint8_t Mode, uint8_t Lighting, uint8_t B, uint8_t Alpha,
                               uint32_t OutlineColour) {
    if (FontName.empty() || Size < 1)
        return -1;
    // The outline width is passed on as given, whereas CreateScreenText limits it to -5 to 5.
    const TTextInfo info = TextInfoOf(Text, FontName, Size, Colour, OutlineWidth, OutlineColour);
    const int32_t index = PlaceNew(D3DTexts, [&](int32_t slot) {
        return Construct(SceneFactories().D3DText, "TD3DText", slot, Position, Rotation, info, Lighting, Mode,
                         D3DCOLOR(Colour), B);
    });
    if (index < 0)
        return -1;
    // Alpha counts transparency here: 0 gives 1.0, fully opaque, 51 gives 0.8 and 255 gives 0.
    D3DTexts[index]->SetAlpha(1.0f - float(Alpha) / 255.0f);
    LogObject(KIND_D3DTEXT, index);
    LastObjectIndex = index;
    return index;
}

int32_t TEngine::CreateTextureFont(const std::string& FontPicture, const std::string& Text,
                                   const D3DXVECTOR3& Position, float T1, float T2, float T3) {
    const int32_t index = PlaceNew(TextureFonts, [&](int32_t) {
        return Construct(SceneFactories().D3DTextureFont, "TD3DTextureFont", FontPicture, Text, Position,
                         0.0f, T1, T2, T3);
    });
    if (index < 0)
        return -1;
    // Whether the picture yields glyphs is known only once the object exists, so a failed text is
    // taken out of its slot again. This happens before LogObject and LastObjectIndex, so neither
    // ever refers to it, and Put is called directly, which leaves OnObjectRemoved silent.
    if (!TextureFonts[index]->GlyphsBuilt) {
        os::Log("3D engine: the font picture \"" + FontPicture + "\" gave no glyphs; the text is not shown");
        TextureFonts.Put(index, nullptr);
        return -1;
    }
    LogObject(KIND_TEXTUREFONT, index);
    LastObjectIndex = index;
    return index;
}

} // namespace engine
