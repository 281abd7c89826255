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

// Looks of the 2D pieces: one per piece material strip (0..8) and per animated family (9..12).
PieceStyle StripStyle(int variant) {
    struct Row {
        uint32_t whiteFill, whiteLine, blackFill, blackLine, blackDetail;
    };
    static const Row rows[] = {
        {0xF4F0E6, 0x141414, 0x2A2624, 0x000000, 0xE8E4DC}, // classical
        {0xEBCB94, 0x3A2410, 0x5E3618, 0x1A0C04, 0xEBCB94}, // wood
        {0xC8CCD2, 0x202428, 0x3A3E44, 0x0A0C0E, 0xC8CCD2}, // iron
        {0xF2F4F6, 0x4A525A, 0x707880, 0x1E2226, 0xF2F4F6}, // silver
        {0xF4D470, 0x5A3A08, 0x8A5A18, 0x2A1804, 0xF4D470}, // gold
        {0xF6F2EC, 0x3A3640, 0x4E4A54, 0x141218, 0xE6E2DC}, // marble
        {0xDAD2C6, 0x2E2A26, 0x5A5652, 0x181614, 0xDAD2C6}, // stone
        {0xDCEEF6, 0x2E4E5E, 0x46586A, 0x101A22, 0xDCEEF6}, // tinted glass
        {0xF4C464, 0x5A3A08, 0x3454C4, 0x0A1440, 0xD8E0FF}, // coloured glass
        {0xCCE4A4, 0x24380E, 0x8A2424, 0x2A0606, 0xF0C8A0}, // fantasy
        {0xECDCB4, 0x3A2A14, 0x54382A, 0x180C06, 0xECDCB4}, // medieval
        {0xC4EAFF, 0x14364A, 0x32445C, 0x060C16, 0x70E0FF}, // science fiction
        {0xE4E4D4, 0x2A2A22, 0x441A1A, 0x140404, 0xD8C8A8}, // horror
    };
    const Row& r = rows[std::clamp(variant, 0, 12)];
    return {r.whiteFill, r.whiteLine, r.blackFill, r.blackLine, r.blackDetail};
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

Image AssetPicture(const Asset& a) {
    const uint32_t seed = SeedOf(a.name);
    bool white = true;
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
    case Kind::CubeMap: {
        std::array<Image, 6> faces = EnvironmentCube(a.surface, w, seed);
        Image strip(6 * w, h);
        for (int f = 0; f < 6; ++f)
            strip.Paste(faces[f], f * w, 0);
        return strip;
    }
    case Kind::PieceStrip:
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
    case Kind::Model:
        return FindFigureDesign(a.name) ? FigureModelBytes(a.name) : SceneModelBytes(a.name);
    default:
        return EncodeByName(a.name, AssetPicture(a));
    }
}

void GenerateAll(const std::filesystem::path& programFolder,
                 const std::function<void(const std::string&)>& onWritten) {
    for (const Asset& a : Manifest()) {
        if (!a.aliasOf.empty() || a.status != Status::Generated)
            continue;
        WriteFile(programFolder / RelativePath(a), GenerateAsset(a));
        if (onWritten)
            onWritten(RelativePath(a));
    }
}

} // namespace assets
