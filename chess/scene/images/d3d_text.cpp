/*
 * Keeps a text's picture in one engine texture slot and shows it on an image quad. The constructor
 * sets up the quad and calls SetText, which has the words drawn into a bitmap and then creates the
 * texture or replaces its picture. TextureIndex and the unique name together tell whether the slot
 * is still this text's, which is checked before an existing slot is replaced or removed.
 */
#include "d3d_text.h"

#include "engine/engine.h"
#include "vcl/bitmap.h"

#include <atomic>

namespace scene {

namespace {

constexpr float kTextQuadSize = 0.5f;
constexpr uint8_t kTextTag = 2;
constexpr int32_t kTextPictureSize = 128;

// A name no other text's texture has.
std::string NewTextureName() {
    // Atomic, so texts made on different threads still get different numbers.
    static std::atomic<uint64_t> serial{0};
    return "3D text #" + std::to_string(++serial);
}

} // namespace

TD3DText::TD3DText(int32_t Index, const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation,
                   const engine::TTextInfo& TextInfo, bool Lighting, uint8_t Billboard, D3DCOLOR Color,
                   uint8_t Alignment)
    : engine::TD3DImage(Index, engine::KIND_D3DTEXT),
      TD3DImage(Index, kTextQuadSize, kTextQuadSize, Position, Rotation, kTextTag, Lighting,
                Billboard == BILLBOARD_NONE, Billboard, Color, BLEND_ADDITIVE, Alignment,
                engine::KIND_D3DTEXT),
      TextInfo(TextInfo), textureName_(NewTextureName()) {
    Pickable = false;
    SetText(TextInfo.Text);
}

TD3DText::~TD3DText() {
    if (TextureIndex >= 0 && OwnsTextureSlot())
        engine::Engine->RemoveObject(engine::KIND_TEXTURE, TextureIndex);
}

// The index alone proves nothing, since a freed slot can hold another texture; the name settles
// it. Callers rule out a negative TextureIndex first.
bool TD3DText::OwnsTextureSlot() const {
    const engine::TTexture* texture = engine::Engine ? engine::Engine->Textures[TextureIndex] : nullptr;
    return texture && texture->Name == textureName_;
}

void TD3DText::SetText(const std::string& Text) {
    if (!engine::Engine)
        return;
    vcl::TBitmap bitmap;
    bitmap.SetPixelFormat(vcl::TPixelFormat::pf16bit);
    TextInfo.Text = Text;
    engine::Engine->MakeTxtBmp(TextInfo, bitmap, kTextPictureSize, kTextPictureSize);
    if (TextureIndex < 0) {
        SetTexture(engine::Engine->GetTextureFromBitmap(&bitmap, textureName_, true, 0, false,
                                                        TextInfo.Alignment, -1));
    } else if (OwnsTextureSlot()) {
        engine::Engine->ReplaceTextureBitmap(&bitmap, textureName_, int16_t(TextureIndex), false,
                                             vcl::TColor(-1));
    } else {
        // The texture went meanwhile: none until the next text.
        TextureIndex = -1;
    }
    // Keeps the copy in TextInfo equal to the slot in use, -1 included.
    TextInfo.TextureIndex = TextureIndex;
}

} // namespace scene
