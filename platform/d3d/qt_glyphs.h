// Glyphs for the text drawer, rasterised by Qt Gui from the installed fonts; faces the
// game names are mapped to their stand-ins ("Arial" -> Liberation Sans).
#pragma once

#include "d3dx_font.h"

namespace d3d {

// Installs the Qt glyph source for every later D3DXCreateFontA. Fonts need a
// QGuiApplication; without one, font creation is refused (logged).
void UseQtGlyphs();

// The Qt glyph source for one font description (nullptr without a QGuiApplication).
std::unique_ptr<IGlyphSource> CreateQtGlyphSource(const D3DXFONT_DESCA& desc);

} // namespace d3d
