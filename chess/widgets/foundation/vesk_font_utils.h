// Font tests. Each measures on the screen's device context (or the canvas's own), which
// is given back in every case.
#pragma once

#include "vcl/canvas.h"
#include "vcl/graphics_objects.h"

#include <cstdint>

namespace widgets {

// Whether the font is a TrueType font (it can be rotated); false for nullptr.
bool IsTrueTypeFont(vcl::TFont* Font);
// The same test on the canvas's current font.
bool IsTrueTypeCanvas(vcl::TCanvas* Canvas);
// The height of the text "Wq" in the font; 0 when it cannot be measured.
int32_t FontTextHeight(vcl::TFont* Font);

} // namespace widgets
