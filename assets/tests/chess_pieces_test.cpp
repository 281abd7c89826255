#include "assets/chess_pieces.h"
#include "assets/interface_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace assets {
namespace {

bool IsKey(Pixel p) {
    return p == StripKey;
}

// A pixel that is neither the key nor free of its blue: the fringe keyed drawing must avoid.
bool IsBlueFringe(Pixel p) {
    return !IsKey(p) && p.b > p.r + 60 && p.b > p.g + 60;
}

struct CellStats {
    int covered = 0;
    float brightness = 0; // mean over covered pixels
};

CellStats Stats(const Image& strip, int cell, int index) {
    CellStats s;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x) {
            Pixel p = strip.At(index * cell + x, y);
            if (IsKey(p))
                continue;
            ++s.covered;
            s.brightness += (p.r + p.g + p.b) / 3.0f;
        }
    if (s.covered > 0)
        s.brightness /= static_cast<float>(s.covered);
    return s;
}

// Mean brightness of a piece, weighted by its coverage.
float Brightness(const Image& piece) {
    float sum = 0, weight = 0;
    for (const Pixel& p : piece.Pixels()) {
        sum += (p.r + p.g + p.b) / 3.0f * p.a;
        weight += p.a;
    }
    return sum / weight;
}

class StripSizes : public testing::TestWithParam<int> {};

TEST_P(StripSizes, TwelveReadablePiecesOnTheKey) {
    const int cell = GetParam();
    const Image strip = PieceStrip(cell);
    ASSERT_EQ(strip.Width(), 12 * cell);
    ASSERT_EQ(strip.Height(), cell);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        CellStats s = Stats(strip, cell, i);
        // Each piece covers a fair part of its cell and leaves the corners to the key.
        EXPECT_GT(s.covered, cell * cell / 8);
        EXPECT_LT(s.covered, cell * cell * 3 / 4);
        EXPECT_TRUE(IsKey(strip.At(i * cell, 0)));
        EXPECT_TRUE(IsKey(strip.At(i * cell + cell - 1, 0)));
    }
    // A white piece is clearly lighter than the black piece of the same type, outline and all.
    for (int t = 0; t < 6; ++t)
        EXPECT_GT(Brightness(DrawPiece(PieceType(t), true, cell)),
                  Brightness(DrawPiece(PieceType(t), false, cell)) + 60)
            << "type " << t;
    for (const Pixel& p : strip.Pixels())
        ASSERT_FALSE(IsBlueFringe(p));
}

INSTANTIATE_TEST_SUITE_P(BoardSizes, StripSizes, testing::Values(21, 32, 45, 64, 80));

// Median brightness 0..255 of the covered pixels of cells First..First+5 of a strip.
int MedianBrightness(const Image& strip, int cell, int first) {
    std::vector<int> values;
    for (int i = first; i < first + 6; ++i)
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                if (const Pixel p = strip.At(i * cell + x, y); !IsKey(p))
                    values.push_back((299 * p.r + 587 * p.g + 114 * p.b) / 1000);
    std::nth_element(values.begin(), values.begin() + std::ssize(values) / 2, values.end());
    return values[values.size() / 2];
}

// Every material's and family's 2D pieces: white reads as white, black as black.
TEST(ChessPieces, EveryStripStyleKeepsWhiteLightAndBlackDark) {
    const int cell = 64;
    for (int style = 0; style <= 12; ++style) {
        SCOPED_TRACE(style);
        const Image strip = PieceStrip(cell, StripStyle(style));
        const int white = MedianBrightness(strip, cell, 0), black = MedianBrightness(strip, cell, 6);
        SCOPED_TRACE(testing::Message() << "white " << white << ", black " << black);
        EXPECT_GE(white, 140);
        EXPECT_LE(black, 90);
        EXPECT_GE(white - black, 80);
    }
}

TEST(ChessPieces, TheSixShapesDiffer) {
    const int size = 40;
    std::vector<Image> pieces;
    for (int t = 0; t < 6; ++t)
        pieces.push_back(DrawPiece(static_cast<PieceType>(t), true, size));
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) {
            int differing = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    differing += (pieces[a].At(x, y).a > 127) != (pieces[b].At(x, y).a > 127);
            EXPECT_GT(differing, size * size / 25) << "pieces " << a << " and " << b;
        }
}

TEST(ChessPieces, MaskHalfCoversExactlyThePicture) {
    const int cell = 33;
    const Image strip = PieceStripWithMask(cell);
    ASSERT_EQ(strip.Height(), 2 * cell);
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < 12 * cell; ++x) {
            Pixel mask = strip.At(x, cell + y);
            ASSERT_EQ(mask.r, mask.g);
            // Keyed pixels are those the mask covers by less than a quarter.
            if (IsKey(strip.At(x, y)))
                ASSERT_LT(mask.r, 64) << x << "," << y;
            else
                ASSERT_GE(mask.r, 63) << x << "," << y;
        }
}

TEST(ChessPieces, HalfStripsHoldOneSide) {
    const Image white = HalfPieceStrip(30, true), black = HalfPieceStrip(30, false);
    ASSERT_EQ(white.Width(), 180);
    for (int i = 0; i < 6; ++i)
        EXPECT_GT(Stats(white, 30, i).brightness, Stats(black, 30, i).brightness + 40) << "type " << i;
}

TEST(InterfacePictures, CursorFileCarriesItsHotSpotAndMask) {
    int hotX = 0, hotY = 0;
    const Image picture = CursorPicture(1, hotX, hotY);
    const Bytes file = CursorFile(1);
    ASSERT_GE(file.size(), 22u + 40 + 32 * 32 * 4 + 32 * 4);
    EXPECT_EQ(file[2], 2); // a cursor, not an icon
    EXPECT_EQ(file[10] | (file[11] << 8), hotX);
    EXPECT_EQ(file[12] | (file[13] << 8), hotY);
    // The hot spot of the pointing hand is on the finger, which is drawn.
    EXPECT_GT(picture.At(hotX, hotY + 1).a, 128);
    EXPECT_EQ(picture.At(0, 31).a, 0);
}

TEST(InterfacePictures, BoardFrameOrdersTheCoordinatesBySide) {
    // The left frame with white below shows "8" at the top; with black below "1" there.
    const Image whiteBelow = BoardFrame(0, 40, 600), blackBelow = BoardFrame(2, 40, 600);
    auto lightPixels = [](const Image& image, int top) {
        int n = 0;
        for (int y = top; y < top + 65; ++y)
            for (int x = 0; x < 40; ++x)
                n += image.At(x, y).r > 200;
        return n;
    };
    // "8" has more ink than "1".
    EXPECT_GT(lightPixels(whiteBelow, 40), lightPixels(blackBelow, 40));
    EXPECT_LT(lightPixels(whiteBelow, 40 + 7 * 65), lightPixels(blackBelow, 40 + 7 * 65));
}

} // namespace
} // namespace assets
