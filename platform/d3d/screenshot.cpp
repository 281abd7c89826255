#include "screenshot.h"

#include <QImage>
#include <QString>

namespace d3d {

bool SaveScreenshotPng(TGLDevice& device, IDirect3DSurface9* surface, const std::string& path,
                       std::string& error) {
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    if (FAILED(device.ReadPixels(surface, pixels, width, height))) {
        error = "the surface is not a render target";
        return false;
    }
    // The pixels are 0xAARRGGBB, top row first: the layout of QImage's ARGB32.
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), int(width), int(height), int(width * 4),
                       QImage::Format_ARGB32);
    if (!image.save(QString::fromStdString(path), "PNG")) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace d3d
