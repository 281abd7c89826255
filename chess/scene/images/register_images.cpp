/*
 * Fills the engine's table of scene factories with lambdas that build the classes of this
 * namespace, so that a caller holding the table can create them without knowing their types. The
 * lambdas take plain values and turn them into what the constructors expect, such as bytes into
 * bools and signed colours into D3DCOLOR. Until RegisterImageClasses has run, the entries it sets
 * do not lead to these classes.
 */
#include "animation.h"
#include "d2d_text.h"
#include "d3d_image.h"
#include "d3d_text.h"
#include "d3d_texture_font.h"
#include "image_array.h"
#include "scene/scene_registration.h"

#include "engine/scene_factories.h"

#include <algorithm>
#include <memory>

namespace scene {

void RegisterImageClasses() {
    using engine::D3DXVECTOR3;
    using V3 = const D3DXVECTOR3&;
    engine::TSceneFactories& t = engine::SceneFactories();
    // A refused animation (a picture that did not load) leaves the sprite without it.
    t.Animation = [](int32_t Texture, int16_t FrameCount, int16_t Columns,
                     int16_t Rows) -> std::unique_ptr<engine::TAnimation> {
        return TAnimation::Make(Texture, FrameCount, Columns, Rows);
    };
    t.D3DImage = [](int32_t Index, float Width, float Height, V3 Position, V3 Rotation, uint8_t Tag,
                    uint8_t Lighting, uint8_t TwoSided, uint8_t Billboard, int32_t Colour, uint8_t BlendMode,
                    uint8_t Alignment, uint8_t Kind) {
        // The signed colour keeps its 32 bits on the way to the unsigned D3DCOLOR: -1 becomes
        // 0xFFFFFFFF. Billboard stays a byte here, while D2DText below turns it into a bool.
        return std::make_unique<TD3DImage>(Index, Width, Height, Position, Rotation, Tag, Lighting != 0,
                                           TwoSided != 0, Billboard, D3DCOLOR(Colour), BlendMode, Alignment,
                                           Kind);
    };
    t.D2DText = [](const std::string& FontSpec, V3 Anchor, float SizeX, float SizeY, uint8_t ScreenFixed,
                   uint8_t Billboard, uint8_t Alignment, int32_t Alpha) {
        // Alpha is clamped before it is narrowed, as a byte would wrap: 300 gives 255 here, but
        // would give 44 without the clamp.
        return std::make_unique<TD2DText>(FontSpec, Anchor, SizeX, SizeY, ScreenFixed != 0, Billboard != 0,
                                          Alignment, uint8_t(std::clamp(Alpha, 0, 255)));
    };
    t.ImageArray = [](int32_t Index, V3 AreaMin, V3 AreaMax, V3 SwayVelocity, int32_t CountX, int32_t CountZ,
                      const engine::D3DXVECTOR2& Size, uint8_t Flags, const std::string& TextureName,
                      int32_t Colour, int32_t FadeRange) {
        return std::make_unique<TImageArray>(Index, AreaMin, AreaMax, SwayVelocity, CountX, CountZ, Size,
                                             Flags, TextureName, D3DCOLOR(Colour), float(FadeRange));
    };
    // The four values: the colour key, AutoExpire, the lifetime in seconds, Centred.
    t.D3DTextureFont = [](const std::string& Picture, const std::string& Text, V3 Position, float ColorKey,
                          float AutoExpire, float Lifetime, float Centred) {
        // The key goes through int64_t because a colour such as 0xFF000000 (4278190080) does not
        // fit int32_t, and a negative float has no defined conversion to an unsigned type.
        // Lifetime drops its fraction: 2.9 becomes 2.
        return std::make_unique<TD3DTextureFont>(Picture, Text, Position, D3DCOLOR(int64_t(ColorKey)),
                                                 AutoExpire != 0, int32_t(Lifetime), Centred != 0);
    };
    t.D3DText = [](int32_t Index, V3 Position, V3 Rotation, const engine::TTextInfo& Info, uint8_t Lighting,
                   uint8_t Billboard, D3DCOLOR Colour, uint8_t Alignment) {
        return std::make_unique<TD3DText>(Index, Position, Rotation, Info, Lighting != 0, Billboard, Colour,
                                          Alignment);
    };
}

} // namespace scene
