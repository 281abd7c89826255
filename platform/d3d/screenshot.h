// Frames saved as pictures, for tests and tools.
#pragma once

#include "gl_device.h"

#include <string>

namespace d3d {

// Writes the render-target surface (the back buffer when nullptr) as a PNG file; false with
// the reason when it cannot be read or written.
bool SaveScreenshotPng(TGLDevice& device, IDirect3DSurface9* surface, const std::string& path,
                       std::string& error);

} // namespace d3d
