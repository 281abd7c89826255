// The piece pictures of the 2D board: the built-in sets (files "Data/Figuren/<name>.bmp" in
// the program folder) and user strips. Both are 12 cells of F x 2F: the piece in the upper
// F rows and its coverage mask (white = piece) in the lower F rows. They are turned into a
// strip of 12 cells of F x F whose uncovered pixels hold the key colour.
#pragma once

#include "vcl/bitmap.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rules {

enum class TFigurenset {
    User,
    F32,
    WinboardF21,
    WinboardF25,
    WinboardF29,
    WinboardF33,
    WinboardF37,
    WinboardF40,
    WinboardF45,
    WinboardF49,
    WinboardF54,
    WinboardF58,
    WinboardF64,
    WinboardF72,
    WinboardF80
};

// Pure blue: the transparent colour of every piece strip.
constexpr vcl::TColor StripKeyColour = 0xFF0000;

// "WinboardF33"; empty for User.
std::string FigurenSetName(TFigurenset Set);
// The picture cell size F of a built-in set; 0 for User.
int32_t FigurenCellSize(TFigurenset Set);

// The half height of a picture-and-mask strip of Height rows: Height / 2 rounded to the
// nearest integer, halves to even.
int32_t StripHalfHeight(int32_t Height);
// Whether a strip of Width x Height pixels holds 12 usable cells (10 <= half height <= 100,
// Width >= 12 x half height).
bool IsValidStripSize(int32_t Width, int32_t Height);

// The keyed strip (Width x half height) of a picture-and-mask strip: pixels whose mask is
// dark take StripKeyColour. Source must have a valid size.
void KeyStripByMask(const vcl::TBitmap& Source, vcl::TBitmap& Keyed);

// Loads the built-in set's file from the program folder (found without regard to case) as
// a keyed strip; nullptr when the file is missing or not a valid strip (logged).
std::unique_ptr<vcl::TBitmap> LoadBuiltInStrip(TFigurenset Set);

} // namespace rules
