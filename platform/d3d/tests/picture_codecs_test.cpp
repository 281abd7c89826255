/*
 * Checks the picture decoders by writing small known pictures to file bytes with the test writers,
 * decoding those bytes and comparing pixels, format and alpha with what went in. SamePixels does
 * most of the comparing and uses ChannelDistance to allow for formats that lose precision.
 * Block-compressed data is checked against colours worked out by hand, since its blocks are given
 * as bytes. The last test damages valid files and checks that decoding fails with a fitting
 * reason. Results are asserted to be Ok before their pictures are examined.
 */
#include "d3d_testing/picture_writers.h"

#include "d3d/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace d3d {
namespace {

// A picture of few colours for the palette depths: colour (x + 2y) mod count.
TestPicture FewColours(UINT width, UINT height, UINT count) {
    // The sixteen entries set the limit: count must lie between 1 and 16, since 0 would divide by
    // zero and more would read past the table.
    const D3DCOLOR colours[] = {0xFF102030, 0xFFF0E0D0, 0xFF00FF00, 0xFF0000FF, 0xFFFF0000, 0xFF808080,
                                0xFF123456, 0xFFABCDEF, 0xFF200000, 0xFF002000, 0xFF000020, 0xFF777700,
                                0xFF007777, 0xFF770077, 0xFFFFFFFF, 0xFF000000};
    TestPicture p{width, height, {}};
    // Pixels are stored row by row from the top. With count 5, the pixel at x 3, y 1 gets entry (3
    // + 2) mod 5 = 0.
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            p.pixels.push_back(colours[(x + 2 * y) % count]);
    return p;
}

// Gives the largest difference in a single channel, alpha included, not the sum. For 0xFF102030
// and 0xFF10282F the channels differ by 0, 0, 8 and 1, so the result is 8. The channels become int
// before the subtraction because an unsigned one would wrap below zero.
int ChannelDistance(D3DCOLOR a, D3DCOLOR b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(
            worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

// Every pixel of the decoded level 0 within tolerance of the expected picture.
testing::AssertionResult SamePixels(const TPicture& decoded, const TestPicture& expected, int tolerance,
                                    D3DCOLOR alphaMask = 0xFF000000) {
    const TPictureImage& image = decoded.Image(0, 0);
    // The sizes must agree before the loops run, since they walk the expected size and would
    // otherwise read outside a smaller decoded image.
    if (image.Width != expected.width || image.Height != expected.height)
        return testing::AssertionFailure() << "size " << image.Width << " x " << image.Height;
    for (UINT y = 0; y < expected.height; ++y)
        for (UINT x = 0; x < expected.width; ++x) {
            // With a mask of 0 the expected alpha is forced to 0xFF, for formats that store none.
            // With 0xFF000000 nothing is added and the picture's own alpha must come back.
            const D3DCOLOR want = expected.At(x, y) | (~alphaMask & 0xFF000000);
            if (ChannelDistance(image.At(x, y), want) > tolerance)
                return testing::AssertionFailure()
                       << std::hex << "pixel (" << std::dec << x << ", " << y << ") is 0x" << std::hex
                       << image.At(x, y) << ", expected 0x" << want;
        }
    return testing::AssertionSuccess();
}

TEST(PictureCodecs, BmpEveryDepthRunLengthAndRowOrder) {
    // The odd widths make rows end partway through their storage: 9 pixels of 1 bit need two
    // bytes, and 5 pixels of 24 bits take 15 bytes, padded to 16. The 5 x 3 picture has at most 15
    // colours, so it fits an 8-bit palette.
    const TestPicture two = FewColours(9, 3, 2), sixteen = FewColours(7, 5, 16), many = Pattern(5, 3, false);
    struct Case {
        const char* what;
        TestPicture picture;
        Bytes file;
        D3DFORMAT format;
        int tolerance; // 16 bits keep 5 bits per channel
    } cases[] = {
        {"1 bit", two, WriteBmp(two, 1), D3DFMT_P8, 0},
        {"4 bits", sixteen, WriteBmp(sixteen, 4), D3DFMT_P8, 0},
        {"8 bits", many, WriteBmp(many, 8), D3DFMT_P8, 0},
        {"4 bits run-length", sixteen, WriteBmp(sixteen, 4, true), D3DFMT_P8, 0},
        {"8 bits run-length", many, WriteBmp(many, 8, true), D3DFMT_P8, 0},
        {"16 bits", many, WriteBmp(many, 16), D3DFMT_X1R5G5B5, 8},
        {"24 bits", many, WriteBmp(many, 24), D3DFMT_R8G8B8, 0},
        {"24 bits top-down", many, WriteBmp(many, 24, false, true), D3DFMT_R8G8B8, 0},
        {"32 bits", many, WriteBmp(many, 32), D3DFMT_X8R8G8B8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TPictureResult r = DecodePicture(c.file);
        ASSERT_TRUE(r.Ok()) << r.Error;
        EXPECT_EQ(r.Picture.Info.Format, c.format);
        EXPECT_EQ(r.Picture.Info.ImageFileFormat, D3DXIFF_BMP);
        // No case reports alpha, not even 32 bits, whose format is X8R8G8B8.
        EXPECT_FALSE(r.Picture.HasAlpha);
        EXPECT_TRUE(SamePixels(r.Picture, c.picture, c.tolerance));
    }
}

TEST(PictureCodecs, TgaEveryDepthBothOriginsPlainAndRunLength) {
    const TestPicture colour = Pattern(6, 4, true), few = FewColours(6, 4, 5);
    TestPicture grey = colour;
    // Each grey is the green channel of the coloured picture, copied to all three channels with
    // full alpha, so 8 bits per pixel are enough to restore it exactly.
    for (D3DCOLOR& c : grey.pixels) {
        const uint32_t g = (c >> 8) & 0xFF;
        c = D3DCOLOR_XRGB(g, g, g);
    }
    struct Case {
        const char* what;
        const TestPicture& picture;
        int bits;
        TgaKind kind;
        D3DFORMAT format;
        bool alpha;
        D3DCOLOR alphaMask; // alpha bits the file keeps
        int tolerance;
    } cases[] = {
        {"32 bits", colour, 32, TgaKind::TrueColour, D3DFMT_A8R8G8B8, true, 0xFF000000, 0},
        {"24 bits", colour, 24, TgaKind::TrueColour, D3DFMT_R8G8B8, false, 0, 0},
        {"16 bits", colour, 16, TgaKind::TrueColour, D3DFMT_A1R5G5B5, true, 0x80000000, 8},
        {"8-bit grey", grey, 8, TgaKind::Grey, D3DFMT_L8, false, 0, 0},
        {"8-bit colour map", few, 8, TgaKind::ColourMapped, D3DFMT_P8, true, 0xFF000000, 0},
    };
    // Five kinds, each plain and run-length and with both origins, make 20 files. The expected
    // picture is the same for all four variants of a kind, so neither packing nor row order may
    // show in the result.
    for (const Case& c : cases)
        for (bool rle : {false, true})
            for (bool topDown : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (rle ? ", run-length" : "") +
                             (topDown ? ", top-left origin" : ""));
                const TPictureResult r = DecodeTga(WriteTga(c.picture, c.bits, c.kind, rle, topDown));
                ASSERT_TRUE(r.Ok()) << r.Error;
                EXPECT_EQ(r.Picture.Info.Format, c.format);
                EXPECT_EQ(r.Picture.HasAlpha, c.alpha);
                TestPicture expected = c.picture;
                // For example, alpha 0x7F becomes 0 and 0x80 becomes 0xFF.
                if (c.alphaMask == 0x80000000) // one alpha bit: set from the top bit
                    for (D3DCOLOR& p : expected.pixels)
                        p = (p & 0x00FFFFFF) | ((p >> 31) ? 0xFF000000 : 0);
                // The 16-bit case passes the full mask as well, because its expected alpha has
                // just been reduced to 0 or 0xFF. Only a mask of 0 asks for opaque pixels.
                EXPECT_TRUE(SamePixels(r.Picture, expected, c.tolerance, c.alphaMask ? 0xFF000000 : 0));
            }
}

TEST(PictureCodecs, JpegStaysCloseToTheOriginal) {
    TestPicture smooth{16, 16, {}};
    for (UINT y = 0; y < 16; ++y)
        for (UINT x = 0; x < 16; ++x)
            smooth.pixels.push_back(D3DCOLOR_XRGB(x * 16, y * 16, 128));
    const TPictureResult r = DecodePicture(WriteJpeg(smooth));
    ASSERT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(r.Picture.Info.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(r.Picture.Info.ImageFileFormat, D3DXIFF_JPG);
    EXPECT_TRUE(SamePixels(r.Picture, smooth, 10)); // a smooth gradient loses little at quality 95
}

TEST(PictureCodecs, DdsUncompressedFormatsWithStoredMips) {
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8}) {
        SCOPED_TRACE(format);
        // Each stored level has a picture of its own size, half the one before in both directions,
        // as a mip chain requires.
        const std::vector<TestPicture> levels = {Pattern(8, 4, true), Pattern(4, 2, true),
                                                 Pattern(2, 1, true)};
        const TPictureResult r = DecodePicture(WriteDds(levels, 1, 3, format));
        ASSERT_TRUE(r.Ok()) << r.Error;
        const D3DXIMAGE_INFO& info = r.Picture.Info;
        EXPECT_EQ(info.Format, format);
        EXPECT_EQ(info.MipLevels, 3u);
        EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
        EXPECT_EQ(r.Picture.HasAlpha, format == D3DFMT_A8R8G8B8);
        const D3DCOLOR keep = format == D3DFMT_A8R8G8B8 ? 0xFF000000 : 0;
        // SamePixels looks at level 0 only, so a pixel of the last level is compared directly. The
        // width is asserted first because x = 1 must exist.
        ASSERT_EQ(r.Picture.Image(0, 2).Width, 2u);
        EXPECT_EQ(r.Picture.Image(0, 2).At(1, 0), levels[2].At(1, 0) | (~keep & 0xFF000000));
        EXPECT_TRUE(SamePixels(r.Picture, levels[0], 0, keep));
    }
}

TEST(PictureCodecs, DdsCubeMapKeepsItsFacesInOrder) {
    std::vector<TestPicture> images;
    // The images go in face by face, and within a face from the largest level to the smallest. Red
    // encodes the face and green the size, so all 18 images differ and a swapped face or level
    // shows up.
    for (UINT face = 0; face < 6; ++face)
        for (UINT size : {4u, 2u, 1u})
            images.push_back(
                {size, size, std::vector<D3DCOLOR>(size * size, D3DCOLOR_XRGB(face * 40, size, 7))});
    const TPictureResult r = DecodePicture(WriteDds(images, 6, 3, D3DFMT_X8R8G8B8));
    ASSERT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(r.Picture.Faces, 6u);
    EXPECT_EQ(r.Picture.Info.ResourceType, D3DRTYPE_CUBETEXTURE);
    for (UINT face = 0; face < 6; ++face)
        for (UINT level = 0; level < 3; ++level)
            EXPECT_EQ(r.Picture.Image(face, level).At(0, 0), D3DCOLOR_XRGB(face * 40, 4 >> level, 7))
                << "face " << face << " level " << level;
}

TEST(PictureCodecs, DxtBlocksDecodeToTheirColoursAndAlpha) {
    // Colour end points red (565: F800) and blue (001F); indexes 0, 1, 2, 3 along each row.
    const Bytes fourColours = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    // The same end points in reverse order, each stored low byte first: 0x001F, then 0xF800. The
    // order selects the mode, as a first value not above the second leaves three colours and a
    // transparent index.
    const Bytes threeColours = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
    D3DCOLOR out[16];
    DecodeDxtBlock(D3DFMT_DXT1, fourColours.data(), out);
    EXPECT_EQ(out[0], 0xFFFF0000u);
    EXPECT_EQ(out[1], 0xFF0000FFu);
    // Index 2 is two thirds of the first end point and one third of the second: red 170 (AA), blue
    // 85 (55). Index 3 has the weights the other way round.
    EXPECT_EQ(out[2], 0xFFAA0055u);
    EXPECT_EQ(out[3], 0xFF5500AAu);
    DecodeDxtBlock(D3DFMT_DXT1, threeColours.data(), out); // first end point not above the second
    // In this mode index 2 is the midpoint, 255 / 2 = 127 (7F) for both red and blue.
    EXPECT_EQ(out[2], 0xFF7F007Fu);
    EXPECT_EQ(out[3], 0x00000000u) << "index 3 is transparent black";

    // The alpha half comes first, then the 8 colour bytes. A nibble is repeated to fill a byte, so
    // A gives AA and 5 gives 55.
    Bytes dxt3(8, 0x5A); // alpha nibbles A (low, even pixels) and 5 (high, odd pixels)
    dxt3.insert(dxt3.end(), fourColours.begin(), fourColours.end());
    DecodeDxtBlock(D3DFMT_DXT3, dxt3.data(), out);
    EXPECT_EQ(out[0], 0xAAFF0000u);
    EXPECT_EQ(out[1], 0x550000FFu);

    // The end points 255 and 0 are followed by 3-bit indexes, lowest bits first: 0x11 is 00 010
    // 001 in binary, so pixel 0 has index 1 and pixel 1 has index 2. Pixel 2 has index 0 and takes
    // the first end point, 255.
    Bytes dxt5 = {255, 0, 0x11, 0, 0, 0, 0, 0}; // pixel 0 index 1 (alpha 0), pixel 1 index 2
    dxt5.insert(dxt5.end(), fourColours.begin(), fourColours.end());
    DecodeDxtBlock(D3DFMT_DXT5, dxt5.data(), out);
    EXPECT_EQ(out[0] >> 24, 0u);
    EXPECT_EQ(out[1] >> 24, 218u); // (6 x 255 + 0) / 7
    EXPECT_EQ(out[2] >> 24, 255u);
}

TEST(PictureCodecs, DxtDdsKeepsItsBlocksAndMipsAndSeesTransparency) {
    // All indexes are 0 here, so every pixel is the first end point, red. The second block uses
    // index 3 throughout in the three-colour order, which makes it fully transparent.
    const Bytes opaque = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    const Bytes holes = {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
    const TPictureResult r = DecodePicture(WriteDxtDds(D3DFMT_DXT1, 8, 8, 4, opaque));
    ASSERT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(r.Picture.Info.Format, D3DFMT_DXT1);
    EXPECT_EQ(r.Picture.Info.MipLevels, 4u);
    EXPECT_FALSE(r.Picture.HasAlpha);
    // An 8 x 8 level is 2 x 2 blocks of 8 bytes each.
    EXPECT_EQ(r.Picture.Image(0, 0).Blocks.size(), 4u * 8);
    EXPECT_EQ(r.Picture.Image(0, 3).Blocks.size(), 8u); // a 1 x 1 level still takes a block
    EXPECT_EQ(r.Picture.Image(0, 3).At(0, 0), 0xFFFF0000u);
    EXPECT_TRUE(DecodePicture(WriteDxtDds(D3DFMT_DXT1, 4, 4, 1, holes)).Picture.HasAlpha);
}

TEST(PictureCodecs, DamagedAndTruncatedInputIsRefusedWithItsReason) {
    const TestPicture p = Pattern(8, 8, true);
    const Bytes bmp = WriteBmp(p, 24), tga = WriteTga(p, 32, TgaKind::TrueColour, true, false);
    const Bytes jpeg = WriteJpeg(p), dds = WriteDds({p}, 1, 1, D3DFMT_A8R8G8B8);
    Bytes hugeBmp = bmp;
    // Bytes 18 to 21 are the width, low byte first, which now reads 0x7FFFFFFF, over two thousand
    // million pixels.
    hugeBmp[18] = 0xFF, hugeBmp[19] = 0xFF, hugeBmp[20] = 0xFF, hugeBmp[21] = 0x7F;
    Bytes badRle = WriteBmp(FewColours(8, 2, 4), 8, true);
    badRle[badRle.size() - 6] = 200; // a run far past the row
    Bytes partialCube = WriteDds(std::vector<TestPicture>(6, Pattern(4, 4, false)), 6, 1, D3DFMT_X8R8G8B8);
    // Only the face flags change; the pixel data of all six faces is still in the file.
    partialCube[113] = 0x06; // the cube flag with face +X only
    Bytes dxt2 = WriteDxtDds(D3DFMT_DXT1, 4, 4, 1, Bytes(8, 0));
    // The pixel format's four-character code ends at byte 87, so DXT1 turns into DXT2.
    dxt2[87] = '2';
    Bytes badMap = WriteTga(FewColours(4, 4, 3), 8, TgaKind::ColourMapped, false, false);
    badMap.back() = 9; // refers past the three colours
    struct Case {
        const char* what;
        Bytes data;
        const char* reason;
    } cases[] = {
        {"empty", {}, "empty"},
        {"BMP cut short", Bytes(bmp.begin(), bmp.begin() + 100), "truncated"},
        {"BMP of absurd width", hugeBmp, "implausible size"},
        {"BMP run past its row", badRle, "runs past"},
        {"TGA cut short", Bytes(tga.begin(), tga.begin() + 40), "truncated"},
        {"TGA colour index past its map", badMap, "colour-map entry"},
        {"JPEG cut short", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 3), "JPEG"},
        {"DDS header only", Bytes(dds.begin(), dds.begin() + 60), "truncated"},
        {"DDS pixels cut short", Bytes(dds.begin(), dds.end() - 5), "truncated"},
        {"DDS cube with two faces", partialCube, "six faces"},
        {"DDS of another FourCC", dxt2, "pixel format"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a BMP, JPEG or DDS"},
    };
    // The TGA cases go through DecodePicture too, not DecodeTga. Each reason is only a part of the
    // message that must appear, so the wording around it may change freely.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TPictureResult r = DecodePicture(c.data);
        EXPECT_FALSE(r.Ok());
        EXPECT_NE(r.Error.find(c.reason), std::string::npos) << r.Error;
    }
}

} // namespace
} // namespace d3d
