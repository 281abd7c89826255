// Where the lines of a bitmap-font text begin: wrapping at spaces to the viewport's width,
// breaking at line feeds, each line centred or at the text's left edge.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scene {

struct TFontLine {
    int32_t X = 0;     // the line's left edge in pixels, never negative
    int32_t Start = 0; // the index of the character that begins it (a space or line feed after the first)
};

// The lines of Text written from pen position Left, each character advancing by Advance
// pixels, in a viewport Width pixels wide. A word that does not fit is carried to a new
// line at the space before it; a word without such a space is not broken.
std::vector<TFontLine> LayOutFontLines(const std::string& Text, float Left, float Advance, int32_t Width,
                                       bool Centred);

} // namespace scene
