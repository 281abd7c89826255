// JPEG encoding of the generator's pictures, through the device layer's encoder.
#include "picture_files.h"

#include "d3d/picture.h"

namespace assets {

Bytes EncodeJpeg(const Image& image, int quality) {
    return d3d::EncodeJpeg(static_cast<d3d::UINT>(image.Width()), static_cast<d3d::UINT>(image.Height()),
                           quality, [&](d3d::UINT x, d3d::UINT y) {
                               const Pixel& p = image.At(static_cast<int>(x), static_cast<int>(y));
                               return d3d::D3DCOLOR_XRGB(p.r, p.g, p.b);
                           });
}

} // namespace assets
