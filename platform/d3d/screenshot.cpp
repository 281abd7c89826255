/*
 * Reads a surface's pixels back from the device, encodes them as PNG in memory and writes the
 * result to a file, reporting the first step that fails through the error text.
 */
#include "screenshot.h"

#include "os/files.h"
#include "os/os_error.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace d3d {

bool SaveScreenshotPng(TGLDevice& device, IDirect3DSurface9* surface, const std::string& path,
                       std::string& error) {
    // The QImage below borrows this memory without copying it, so the vector must outlive the
    // image and keep its size.
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    if (FAILED(device.ReadPixels(surface, pixels, width, height))) {
        error = "the surface is not a render target";
        return false;
    }
    // The pixels are 0xAARRGGBB, top row first: the layout of QImage's ARGB32.
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), int(width), int(height), int(width * 4),
                       QImage::Format_ARGB32);
    // Encoding goes to memory first, so a failed encode never touches the file.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        error = "cannot encode " + path;
        return false;
    }
    try {
        os::WriteFileAtomically(path, {png.constData(), static_cast<size_t>(png.size())});
    } catch (const os::OsError& e) {
        error = e.what();
        return false;
    }
    return true;
}

} // namespace d3d
