// The game's own picture decoders (platform/d3d) read the generated files back, so the
// generator checks its output with exactly the code the game loads it with.
#include "picture_files.h"

#include "d3d/picture.h"

#include <algorithm>
#include <cctype>

namespace assets {

namespace {

// The decoder's file format for a name's extension, or -1 for an extension no decoder has.
int FileFormatOf(const std::string& fileName) {
    std::string ext = fileName.substr(fileName.find_last_of('.') + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "bmp")
        return d3d::D3DXIFF_BMP;
    if (ext == "tga")
        return d3d::D3DXIFF_TGA;
    if (ext == "jpg" || ext == "jpeg")
        return d3d::D3DXIFF_JPG;
    if (ext == "dds")
        return d3d::D3DXIFF_DDS;
    return -1;
}

} // namespace

DecodeResult DecodePicture(const std::string& fileName, const Bytes& data) {
    DecodeResult result;
    const int expected = FileFormatOf(fileName);
    if (expected < 0) {
        result.error = "no picture decoder for " + fileName;
        return result;
    }
    const d3d::TPictureResult decoded = d3d::DecodePicture(data);
    if (!decoded.Ok()) {
        result.error = decoded.Error;
        return result;
    }
    const d3d::TPicture& picture = decoded.Picture;
    if (static_cast<int>(picture.Info.ImageFileFormat) != expected) {
        result.error = fileName + " holds a picture of another format than its name says";
        return result;
    }
    // The faces of a cube map side by side, level 0 only.
    const int w = static_cast<int>(picture.Info.Width), h = static_cast<int>(picture.Info.Height);
    result.faces = static_cast<int>(picture.Faces);
    result.HasAlpha = picture.HasAlpha;
    result.image = Image(w * result.faces, h);
    for (int f = 0; f < result.faces; ++f)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const d3d::D3DCOLOR c = picture.Image(static_cast<d3d::UINT>(f), 0).At(x, y);
                result.image.At(f * w + x, y) = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                                 static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)};
            }
    return result;
}

} // namespace assets
