// Little-endian reads and the refusal helper the picture decoders share.
#pragma once

#include "picture.h"

namespace d3d {

inline uint32_t ReadU16(TByteSpan d, size_t at) {
    return d[at] | (d[at + 1] << 8);
}
inline uint32_t ReadU32(TByteSpan d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

inline TPictureResult Refuse(std::string why) {
    TPictureResult r;
    r.Error = std::move(why);
    return r;
}

inline bool PlausibleSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// A picture of one face and one level of the given size, every pixel opaque black.
TPicture SingleImagePicture(D3DXIMAGE_FILEFORMAT file, D3DFORMAT format, UINT width, UINT height);

// A channel under a bit mask scaled to 8 bits (0 for an empty mask).
uint8_t MaskedChannel(uint32_t pixel, uint32_t mask);

} // namespace d3d
