// A small stroke font for the board coordinates (digits 1-8 and letters A-H) and the
// program's name, drawn as round-capped lines so it renders cleanly at any size.
#pragma once

#include "vector_shapes.h"

#include <vector>

namespace assets {

// The strokes of a character in a 10 x 14 box (y down); empty for characters it lacks.
std::vector<Polyline> GlyphStrokes(char c);

// Distance from (x, y) to the character drawn with its box at (left, top) and the given
// height; the font's units are scaled to that height.
float DistanceToGlyph(char c, float left, float top, float height, float x, float y);

} // namespace assets
