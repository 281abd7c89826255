// The gallery's contact sheets: each draws one family of the library's looks on a bitmap.
#pragma once

#include "vcl/bitmap.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace widgets::gallery {

struct Sheet {
    std::string name; // the PNG's file name without extension
    std::function<std::unique_ptr<vcl::TBitmap>()> draw;
};

std::vector<Sheet> AllSheets();

// The button faces and the glyph-text layouts (gallery_button_faces.cpp).
std::unique_ptr<vcl::TBitmap> ButtonFaces();
std::unique_ptr<vcl::TBitmap> GlyphTextLayouts();

} // namespace widgets::gallery
