// A text in the scene: an additive image quad whose texture is the text drawn into a
// 128 x 128 picture by the engine. Every text owns its texture under a name of its own, so
// two texts with the same words never share or remove each other's picture.
#pragma once

#include "d3d_image.h"

#include <string>

namespace scene {

class TD3DText : public TD3DImage, public engine::TD3DText {
public:
    // A 0.5 x 0.5 additive quad of KIND_D3DTEXT (two-sided only without a billboard), not
    // pickable, showing TextInfo.Text; any ARGB colour is taken.
    TD3DText(int32_t Index, const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation,
             const engine::TTextInfo& TextInfo, bool Lighting, uint8_t Billboard, D3DCOLOR Color,
             uint8_t Alignment);
    // Removes the text's texture from the engine while its slot still holds it.
    ~TD3DText() override;

    // Draws Text into the texture: the first time (or after the texture went) a new texture,
    // afterwards the same one with the new picture.
    void SetText(const std::string& Text) override;
    // The name the text's texture goes by in the engine's list.
    const std::string& TextureName() const { return textureName_; }

    engine::TTextInfo TextInfo;

private:
    // Whether the engine's slot TextureIndex still holds this text's texture.
    bool OwnsTextureSlot() const;

    std::string textureName_;
};

} // namespace scene
