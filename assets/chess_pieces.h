// The 2D chess pieces: six vector designs (pawn, rook, bishop, knight, queen, king) drawn
// in a white and a black style at any size, and the strips of twelve pictures that the 2D
// board cuts its pieces from (white pawn, rook, bishop, knight, queen, king, then black).
#pragma once

#include "image.h"

#include <cstdint>

namespace assets {

enum class PieceType : uint8_t { Pawn, Rook, Bishop, Knight, Queen, King };

// Colours of one style of the twelve pieces.
struct PieceStyle {
    uint32_t whiteFill = 0xF4F0E6; // 0xRRGGBB
    uint32_t whiteLine = 0x141414;
    uint32_t blackFill = 0x2A2624;
    uint32_t blackLine = 0x000000;
    uint32_t blackDetail = 0xE8E4DC; // inner lines of the black pieces
};

// Looks of the 2D pieces: one per piece material strip (0..8) and per animated family
// (9..12); other numbers take the nearest.
PieceStyle StripStyle(int variant);

// One piece of size x size pixels with straight alpha (transparent around it).
Image DrawPiece(PieceType type, bool white, int size, const PieceStyle& style = {});

// The framework's transparent colour of piece strips: pure blue.
constexpr Pixel StripKey{0, 0, 255, 255};

// A picture with straight alpha flattened onto the key colour: coverage below a quarter
// becomes the key, the rest is blended towards a mid grey by its coverage, so the keyed
// picture keeps smooth edges on light and dark backgrounds alike.
Image FlattenOnKey(const Image& picture);

// Twelve pieces side by side, each cell x cell, flattened onto the key colour.
Image PieceStrip(int cell, const PieceStyle& style = {});

// The built-in strips of the 2D board: 12 cells of cell x 2 cell. The upper half of each
// cell is the picture as in PieceStrip, the lower half its coverage mask (white where the
// piece is), for drawing with true alpha.
Image PieceStripWithMask(int cell, const PieceStyle& style = {});

// The six pieces of one side (pawn to king), cell x cell each, flattened onto the key.
Image HalfPieceStrip(int cell, bool white, const PieceStyle& style = {});

} // namespace assets
