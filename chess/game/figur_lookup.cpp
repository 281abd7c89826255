/*
 * Converts squares and piece types to and from a board numbering ten fields wide, by arithmetic
 * alone.
 */
#include "figur_lookup.h"

namespace game {

uint8_t SquareToBoardIndex(const rules::TPos& Square) {
    // Square (0, 0) gives 7 * 10 + 0 + 21 = 91, and (7, 7) gives 28.
    const int64_t index = int64_t(7 - Square.Y) * 10 + Square.X + 21;
    return index < 0 || index > 255 ? 0 : uint8_t(index);
}

rules::TPos BoardIndexToSquare(int32_t Index) {
    return rules::TPos{Index % 10 - 1, 9 - Index / 10};
}

uint8_t BoardCodeToFigurType(int32_t Code) {
    const int32_t type = Code < 0 ? -Code : Code;
    // Both signs give the same type; 6 means no piece.
    return type >= rules::Pawn && type <= rules::King ? uint8_t(type - 1) : 6;
}

int32_t FigurTypeToBoardCode(uint8_t FigurType, int16_t Colour) {
    if (FigurType > 5)
        return 0;
    return Colour == 1 ? FigurType + 1 : -(FigurType + 1);
}

} // namespace game
