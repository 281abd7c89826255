/*
 * Chooses a decoder for a picture file from its leading bytes, and holds two helpers for decoders:
 * one builds the opaque black picture they fill, the other scales a masked channel to a byte.
 */
#include "picture_bytes.h"

#include <bit>

namespace d3d {

TPicture SingleImagePicture(D3DXIMAGE_FILEFORMAT file, D3DFORMAT format, UINT width, UINT height) {
    TPicture picture;
    picture.Info = {width, height, 1, 1, format, D3DRTYPE_TEXTURE, file};
    TPictureImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.assign(static_cast<size_t>(width) * height, 0xFF000000);
    picture.Images.push_back(std::move(image));
    return picture;
}

uint8_t MaskedChannel(uint32_t pixel, uint32_t mask) {
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    // With mask 0x07E0 the shift is 5 and max is 63, so a field of 32 gives 32 * 255 / 63 = 129.
    // The 64-bit max widens the product, which would overflow 32 bits under a wide mask.
    const uint64_t max = mask >> shift;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

TPictureResult DecodePicture(TByteSpan data) {
    if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
        return DecodeBmp(data);
    if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        return DecodeJpeg(data);
    if (data.size() >= 4 && data[0] == 'D' && data[1] == 'D' && data[2] == 'S' && data[3] == ' ')
        return DecodeDds(data);
    if (data.empty())
        return Refuse("the file is empty");
    TPictureResult tga = DecodeTga(data);
    if (!tga.Ok())
        tga.Error = "not a BMP, JPEG or DDS file, and as TGA: " + tga.Error;
    return tga;
}

} // namespace d3d
