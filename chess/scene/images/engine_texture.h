// The engine's textures as the image classes read them.
#pragma once

#include "engine/engine.h"

namespace scene {

// The entry at Index when it holds a device texture; nullptr otherwise (or without an engine).
inline const engine::TTexture* LoadedTexture(int32_t Index) {
    const engine::TTexture* texture = engine::Engine ? engine::Engine->Textures[Index] : nullptr;
    return texture && texture->Texture ? texture : nullptr;
}

inline d3d::IDirect3DTexture9* TextureOf(int32_t Index) {
    const engine::TTexture* texture = LoadedTexture(Index);
    return texture ? texture->Texture : nullptr;
}

} // namespace scene
