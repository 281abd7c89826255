// Builders of manifest rows, shared by the files that list the families of assets.
#pragma once

#include "manifest.h"

namespace assets::rows {

// A bare entry: folder, name, kind and use.
Asset Entry(const std::string& folder, const std::string& name, Kind kind, const std::string& use);
// A picture of a fixed size, with the colour its loader keys on and a kind-specific variant.
Asset Picture(const std::string& folder, const std::string& name, Kind kind, int width, int height, Key key,
              int variant, const std::string& use);

// A tileable surface picture in "Textures".
Asset Texture(const std::string& name, Recipe recipe, const std::string& use, int size = 256);
// A tileable tangent-space normal map in "Textures", from the height of the recipe.
Asset Normal(const std::string& name, Recipe recipe, const std::string& use, int size = 256);
// A particle picture in "Textures": ".jpg" is keyed on black, ".tga" carries alpha.
Asset SpriteFile(const std::string& name, Sprite kind, uint32_t tint, const std::string& use, int size = 64);
// A skin of an MD2 model in "Textures" (the game looks skins up like textures).
Asset Skin(const std::string& name, Recipe recipe, const std::string& use);
// A second spelling of an entry that is already listed.
Asset Alias(const std::string& folder, const std::string& name, const std::string& of,
            const std::string& use);
// A file that a later step of the project makes, or that the game does without.
Asset Later(const std::string& folder, const std::string& name, Kind kind, Status status,
            const std::string& use);

} // namespace assets::rows
