// Squares, board codes and the lookups of pieces.
#include "game/pieces/figur_lookup.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

TEST(PickLookupTest, SquaresTurnIntoBoardIndicesAndBack) {
    struct Case {
        rules::TPos Square;
        uint8_t Index;
    };
    // The index is 21 + X + 10 * (7 - Y): e2 gives 21 + 4 + 10 = 35, and (-1, -1) gives 21 - 1 +
    // 80 = 100. (-30, 7) would be -9 and (300, 0) would be 391; neither fits a byte, so both give
    // 0.
    const Case cases[] = {
        {{0, 7}, 21},    // a1
        {{7, 0}, 98},    // h8
        {{4, 6}, 35},    // e2
        {{-1, -1}, 100}, // no square: a border square
        {{-30, 7}, 0},   // below 0
        {{300, 0}, 0},   // above 255
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SquareToBoardIndex(c.Square), c.Index) << c.Square.X << "," << c.Square.Y;
        // Only the cases on the board are turned back.
        if (c.Index >= 21 && c.Index <= 98) {
            EXPECT_EQ(BoardIndexToSquare(c.Index), c.Square);
        }
    }
}

TEST(PickLookupTest, BoardCodesAndPieceTypes) {
    for (int32_t code = 1; code <= 6; ++code) {
        EXPECT_EQ(BoardCodeToFigurType(code), code - 1);
        EXPECT_EQ(BoardCodeToFigurType(-code), code - 1);
        EXPECT_EQ(FigurTypeToBoardCode(uint8_t(code - 1), 1), code);
        EXPECT_EQ(FigurTypeToBoardCode(uint8_t(code - 1), -1), -code);
        EXPECT_EQ(FigurTypeToBoardCode(uint8_t(code - 1), 0), -code); // any colour but white
    }
    // 6 stands for no piece type, and the last check turns it back into code 0.
    for (int32_t code : {0, 7, -7, 100})
        EXPECT_EQ(BoardCodeToFigurType(code), 6);
    EXPECT_EQ(FigurTypeToBoardCode(6, 1), 0);
}

} // namespace
} // namespace game::testing
