// The glyph a button takes from its action's image list, and a glyph's form property.
#pragma once

#include "vcl/actions.h"
#include "vcl/bitmap.h"
#include "vcl/filer.h"

#include <functional>

namespace widgets {

// Whether Action's list has images and its ImageIndex names one of them.
bool HasActionImage(vcl::TCustomAction* Action);
// Image is sized to the list's images, filled with fuchsia (0xFF00FF, the glyph's key
// colour) and the action's image drawn at (0, 0). Only when HasActionImage.
void CopyActionImage(vcl::TCustomAction* Action, vcl::TBitmap& Image);

// "Glyph": the bitmap's BMP image as binary data, written when Stored and the bitmap is
// not empty; Set takes the bitmap read.
void DefineGlyphProperty(vcl::TFiler& Filer, vcl::TBitmap* Glyph, bool Stored,
                         std::function<void(vcl::TBitmap*)> Set);

} // namespace widgets
