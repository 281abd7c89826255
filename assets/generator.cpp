/*
 * Turns manifest entries into file bytes and writes them out. GenerateAll walks the manifest and
 * calls GenerateAsset, which sends sounds, meshes, models, cursors and cube maps to their own
 * encoders and everything else through AssetPicture and an encoder chosen by file extension.
 * Random seeds come from the asset's name, so renaming an entry can change its content.
 */
#include "generator.h"

#include "chess_pieces.h"
#include "environment_pictures.h"
#include "figure_models.h"
#include "files.h"
#include "interface_pictures.h"
#include "mesh_files.h"
#include "noise.h"
#include "scene_models.h"
#include "sound_synth.h"
#include "sprites.h"
#include "surfaces.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace assets {

namespace {

// For a name without a dot, npos + 1 wraps to 0 and the whole name is returned in lower case.
std::string Extension(const std::string& name) {
    std::string ext = name.substr(name.find_last_of('.') + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

Bytes EncodeByName(const std::string& name, const Image& image) {
    const std::string ext = Extension(name);
    if (ext == "jpg")
        return EncodeJpeg(image, 92);
    if (ext == "bmp")
        return EncodeBmp(image);
    if (ext == "tga")
        return EncodeTga(image);
    throw std::logic_error("no picture encoder for " + name);
}

// The size check comes first because the subtraction would wrap round for a text shorter than the
// tail.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

Image AssetPicture(const Asset& a) {
    const uint32_t seed = SeedOf(a.name);
    bool white = true;
    // Figure and scene model skins are looked up by name before the switch, so a match takes
    // precedence over the entry's surface. Other kinds skip both lookups.
    if (const FigureDesign* figure = a.kind == Kind::Texture ? FindSkinDesign(a.name, white) : nullptr)
        return FigureSkin(*figure, white);
    if (const SceneModelDesign* model = a.kind == Kind::Texture ? FindSceneModelSkin(a.name) : nullptr)
        return SceneModelSkin(*model);
    const int w = a.picture.width, h = a.picture.height;
    switch (a.kind) {
    case Kind::Texture:
        return SurfaceTexture(a.surface, w, h, seed);
    case Kind::NormalMap:
        return SurfaceNormalMap(a.surface, w, h, seed);
    case Kind::HeightMap:
        return TerrainHeightMap(a.variant, w);
    case Kind::Sprite: {
        Image sprite = DrawSprite(a.sprite, w, h, seed);
        return a.picture.key == Key::Black ? OnBlack(sprite) : sprite;
    }
    // Lays the faces out for viewing: a width of 64 gives a strip 384 wide. GenerateAsset encodes
    // the six faces directly and does not use this strip.
    case Kind::CubeMap: {
        std::array<Image, 6> faces = EnvironmentCube(a.surface, w, seed);
        Image strip(6 * w, h);
        for (int f = 0; f < 6; ++f)
            strip.Paste(faces[f], f * w, 0);
        return strip;
    }
    case Kind::PieceStrip:
        // From variant 9 on, a strip holds half the pieces, and the name's ending picks which
        // half. The comparison is case-sensitive.
        if (a.variant >= 9)
            return HalfPieceStrip(h, EndsWith(a.name, "w.bmp"), StripStyle(a.variant));
        return PieceStrip(h, StripStyle(a.variant));
    case Kind::PieceStripMask:
        return PieceStripWithMask(a.variant);
    case Kind::Letter:
        return CoordinateLetter(static_cast<char>(a.variant), w);
    case Kind::BoardFrame:
        return BoardFrame(a.variant, w, h);
    case Kind::CheckPicture:
        return CheckPicture(a.variant, w);
    case Kind::Logo:
        return EngineLogo(w);
    case Kind::Glyphs:
        return GlyphStrip(a.variant, w, h);
    case Kind::ListPicture:
        return ListPicture(a.variant, w, h);
    case Kind::Splash:
        return SplashPicture(w, h);
    // x and y are required by the call but dropped here; the cursor's file is made by CursorFile.
    case Kind::Cursor: {
        int x = 0, y = 0;
        return CursorPicture(a.variant, x, y);
    }
    default:
        return {};
    }
}

Bytes GenerateAsset(const Asset& a) {
    if (!a.aliasOf.empty() || a.status != Status::Generated)
        throw std::logic_error(a.name + " is not made by the generator");
    switch (a.kind) {
    case Kind::Sound:
        return EncodeWav(Synthesize(a.voice, SeedOf(a.name)));
    case Kind::Music:
        return ComposeTheme(SeedOf(a.name));
    case Kind::Cursor:
        return CursorFile(a.variant);
    case Kind::CubeMap:
        return EncodeDdsCube(EnvironmentCube(a.surface, a.picture.width, SeedOf(a.name)));
    case Kind::Mesh:
        return MeshFileBytes(GeneratedMesh(a.name));
    // Names without a figure design are taken to be scene models.
    case Kind::Model:
        return FindFigureDesign(a.name) ? FigureModelBytes(a.name) : SceneModelBytes(a.name);
    default:
        return EncodeByName(a.name, AssetPicture(a));
    }
}

void GenerateAll(const std::filesystem::path& programFolder,
                 const std::function<void(const std::string&)>& onWritten) {
    for (const Asset& a : Manifest()) {
        // The same test as the guard in GenerateAsset, so aliases and entries from elsewhere are
        // skipped instead of throwing.
        if (!a.aliasOf.empty() || a.status != Status::Generated)
            continue;
        // An exception ends the loop here; files already written stay in place, and onWritten
        // hears only of finished ones.
        WriteFile(programFolder / RelativePath(a), GenerateAsset(a));
        if (onWritten)
            onWritten(RelativePath(a));
    }
}

} // namespace assets
