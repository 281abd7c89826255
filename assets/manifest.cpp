/*
 * Builds the list of assets once and answers lookups in it. The row helpers make single entries,
 * the more special ones by adjusting what a general one returns. Manifest gathers the entries
 * group by group and then completes them in two passes, first the package flag and then the
 * aliases. FindAsset searches that finished list, so its pointers stay valid until the program
 * ends.
 */
#include "manifest.h"

#include "manifest_rows.h"

#include <algorithm>
#include <cctype>

namespace assets {

namespace {

std::string Lower(std::string text) {
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The length test has to come first: with a text shorter than the tail the unsigned
    // subtraction would wrap.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

namespace rows {

Asset Entry(const std::string& folder, const std::string& name, Kind kind, const std::string& use) {
    Asset a;
    a.folder = folder;
    a.name = name;
    a.kind = kind;
    a.use = use;
    return a;
}

Asset Picture(const std::string& folder, const std::string& name, Kind kind, int width, int height, Key key,
              int variant, const std::string& use) {
    Asset a = Entry(folder, name, kind, use);
    a.picture = {width, height, false, key, false};
    a.variant = variant;
    return a;
}

Asset Texture(const std::string& name, Recipe recipe, const std::string& use, int size) {
    Asset a = Picture("Textures", name, Kind::Texture, size, size, Key::None, 0, use);
    a.picture.tileable = true;
    a.surface = recipe;
    return a;
}

// Sharing Texture keeps the recipe and size handling the same for a surface and its normal map;
// the kind alone tells them apart.
Asset Normal(const std::string& name, Recipe recipe, const std::string& use, int size) {
    Asset a = Texture(name, recipe, use, size);
    a.kind = Kind::NormalMap;
    return a;
}

Asset SpriteFile(const std::string& name, Sprite kind, uint32_t tint, const std::string& use, int size) {
    // JPEG has no alpha channel, so such a sprite marks its empty parts by the black key, and
    // other formats carry alpha. The name is lowered first, so "A.JPG" is keyed too.
    const bool keyed = EndsWith(Lower(name), ".jpg");
    Asset a = Picture("Textures", name, Kind::Sprite, size, size, keyed ? Key::Black : Key::None, 0, use);
    a.picture.alpha = !keyed;
    a.sprite = {kind, tint};
    return a;
}

Asset Skin(const std::string& name, Recipe recipe, const std::string& use) {
    Asset a = Texture(name, recipe, use);
    a.picture.tileable = false; // a skin is wrapped by the model's own mapping
    return a;
}

Asset Alias(const std::string& folder, const std::string& name, const std::string& of,
            const std::string& use) {
    Asset a = Entry(folder, name, Kind::Texture, use);
    a.aliasOf = of; // kind and status are taken from the entry named
    return a;
}

Asset Later(const std::string& folder, const std::string& name, Kind kind, Status status,
            const std::string& use) {
    Asset a = Entry(folder, name, kind, use);
    a.status = status;
    return a;
}

} // namespace rows

// The static list is filled on the first call, and later calls return the same vector. The order
// of the Add calls is the order of the entries, which decides the first match in FindAsset.
const std::vector<Asset>& Manifest() {
    static const std::vector<Asset> list = [] {
        std::vector<Asset> all;
        AddBoardAndPieceTextures(all);
        AddSceneTextures(all);
        AddSpritesAndSkins(all);
        AddInterfacePictures(all);
        AddSounds(all);
        AddModelsAndPendingFiles(all);
        // Pictures, meshes and models are also searched for in the package; sounds, music,
        // effects, help pages and program resources only in their folders.
        for (Asset& a : all)
            a.inPackage = a.folder == "Textures" || (a.folder == "Data" && a.kind != Kind::Package);
        // An alias takes the kind of the entry it names.
        for (Asset& a : all)
            if (!a.aliasOf.empty())
                for (const Asset& target : all)
                    if (target.name == a.aliasOf && target.aliasOf.empty()) {
                        // Names are compared with exact case here, unlike in FindAsset. A target
                        // that is itself an alias is passed over, so chains aren't followed, and
                        // an alias without a match keeps the Texture kind from Alias.
                        a.kind = target.kind;
                        a.status = target.status;
                    }
        return all;
    }();
    return list;
}

// Both names are lowered, so case doesn't matter. The first match wins, and an unknown name gives
// nullptr, which callers must check.
const Asset* FindAsset(const std::string& name) {
    const std::string wanted = Lower(name);
    for (const Asset& a : Manifest())
        if (Lower(a.name) == wanted)
            return &a;
    return nullptr;
}

std::string RelativePath(const Asset& asset) {
    // An empty folder gives the bare name, without a leading slash.
    return asset.folder.empty() ? asset.name : asset.folder + "/" + asset.name;
}

const char* KindName(Kind kind) {
    // There is no default label, so a compiler can warn when a new Kind lacks its name; "?" covers
    // values outside the enumeration.
    switch (kind) {
    case Kind::Texture:
        return "texture";
    case Kind::NormalMap:
        return "normal map";
    case Kind::HeightMap:
        return "height map";
    case Kind::Sprite:
        return "sprite";
    case Kind::CubeMap:
        return "cube map";
    case Kind::PieceStrip:
        return "piece strip";
    case Kind::PieceStripMask:
        return "piece strip with mask";
    case Kind::Letter:
        return "letter";
    case Kind::BoardFrame:
        return "board frame";
    case Kind::CheckPicture:
        return "check picture";
    case Kind::Logo:
        return "logo";
    case Kind::Cursor:
        return "cursor";
    case Kind::Glyphs:
        return "glyphs";
    case Kind::ListPicture:
        return "bitmap list item";
    case Kind::Splash:
        return "splash picture";
    case Kind::Sound:
        return "sound";
    case Kind::Music:
        return "music";
    case Kind::Mesh:
        return "mesh";
    case Kind::Model:
        return "MD2 model";
    case Kind::Effect:
        return "effect file";
    case Kind::HelpPage:
        return "help page";
    case Kind::Package:
        return "package";
    }
    return "?";
}

} // namespace assets
