/*
 * Encodes small pictures and sounds in memory, decodes them again and compares the result with
 * what went in, as exactly as each format allows. Damaged copies of the same encoded bytes check
 * that the decoders report failure through Ok() and an error text in their result instead of
 * throwing. The last tests write to and read from a temporary folder to check how file access
 * fails.
 */
#include "assets/files.h"
#include "assets/picture_files.h"
#include "assets/sound_synth.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace assets {
namespace {

// A small picture with distinct pixels, so a swapped channel or a flipped row shows.
Image Pattern(int w, int h) {
    Image image(w, h);
    // The casts wrap modulo 256 in larger pictures: at width 8, column 7 gets red 7 * 40 = 280,
    // stored as 24, still unlike the other columns.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = {static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 50),
                              static_cast<uint8_t>(200 - x * 10), static_cast<uint8_t>(255 - (x + y) * 20)};
    return image;
}

// Alpha is not compared, so a match says nothing about it.
bool SameColours(const Image& a, const Image& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            Pixel p = a.At(x, y), q = b.At(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b)
                return false;
        }
    return true;
}

TEST(PictureFiles, BmpKeepsColoursAndRowOrder) {
    // Width 5 makes every row need padding to four bytes.
    Image original = Pattern(5, 3);
    DecodeResult back = DecodePicture("a.bmp", EncodeBmp(original));
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_TRUE(SameColours(original, back.image));
}

TEST(PictureFiles, TgaKeepsAlpha) {
    // Alpha runs from 255 at the first pixel down to 255 - 5 * 20 = 155 at the last, so a decoder
    // that filled in opaque alpha would fail the comparison of whole pixels.
    Image original = Pattern(4, 3);
    DecodeResult back = DecodePicture("a.tga", EncodeTga(original));
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_TRUE(back.HasAlpha);
    EXPECT_EQ(back.image.Pixels(), original.Pixels());
}

TEST(PictureFiles, JpegStaysCloseToTheOriginal) {
    Image original = Render(32, 32, [](float u, float v) { return Colour{u, v, 0.5f}; });
    DecodeResult back = DecodePicture("a.jpg", EncodeJpeg(original, 92));
    ASSERT_TRUE(back.Ok()) << back.error;
    ASSERT_EQ(back.image.Width(), 32);
    // The largest difference over red and green, the two channels that vary; blue is the same
    // everywhere.
    int worst = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            worst = std::max({worst, std::abs(back.image.At(x, y).r - original.At(x, y).r),
                              std::abs(back.image.At(x, y).g - original.At(x, y).g)});
    EXPECT_LE(worst, 8); // a smooth gradient loses little at this quality
}

TEST(PictureFiles, DdsCubeHoldsSixFacesInOrder) {
    std::array<Image, 6> faces;
    for (int f = 0; f < 6; ++f)
        faces[f] = Image(4, 4, Pixel{static_cast<uint8_t>(f * 40), 10, 20, 255});
    DecodeResult back = DecodePicture("a.dds", EncodeDdsCube(faces));
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(back.faces, 6);
    // The decoded faces lie side by side in one image, each 4 pixels wide: face 3 is sampled at x
    // = 13 and must have red 120.
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(back.image.At(f * 4 + 1, 2).r, f * 40) << "face " << f;
}

TEST(PictureFiles, DdsCubeRefusesFacesOfDifferentSizes) {
    std::array<Image, 6> faces;
    for (Image& f : faces)
        f = Image(4, 4);
    faces[3] = Image(8, 8);
    EXPECT_THROW(EncodeDdsCube(faces), std::invalid_argument);
}

TEST(PictureFiles, BrokenFilesGetAnErrorNotACrash) {
    Bytes bmp = EncodeBmp(Pattern(8, 8));
    Bytes tga = EncodeTga(Pattern(8, 8));
    Bytes jpeg = EncodeJpeg(Pattern(8, 8));
    Bytes hugeBmp = bmp;
    // Bytes 18 to 21 of a BMP hold the width, low byte first, so this makes it 0x7FFFFFFF, over
    // two thousand million pixels a row.
    hugeBmp[18] = 0xFF, hugeBmp[19] = 0xFF, hugeBmp[20] = 0xFF, hugeBmp[21] = 0x7F;
    // The last case holds a valid BMP, so only its name can be the reason for refusing it.
    struct Case {
        const char* what;
        std::string name;
        Bytes data;
    } cases[] = {
        {"empty file", "a.bmp", {}},
        {"BMP cut short", "a.bmp", Bytes(bmp.begin(), bmp.begin() + 100)},
        {"BMP of absurd width", "a.bmp", hugeBmp},
        {"TGA cut short", "a.tga", Bytes(tga.begin(), tga.begin() + 40)},
        {"JPEG cut short", "a.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 3)},
        {"text named .jpg", "a.jpg", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"DDS header only", "a.dds", Bytes{'D', 'D', 'S', ' '}},
        {"unknown extension", "a.gif", bmp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodeResult r = DecodePicture(c.name, c.data);
        EXPECT_FALSE(r.Ok());
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(PictureFiles, ExtensionChoosesTheDecoderInAnyCase) {
    Bytes bmp = EncodeBmp(Pattern(3, 3));
    EXPECT_TRUE(DecodePicture("LOGO.BMP", bmp).Ok());
    // The bytes are the ones just accepted as a BMP: the name decides, not the content.
    EXPECT_FALSE(DecodePicture("logo.tga", bmp).Ok());
}

TEST(WavFiles, RoundTripKeepsFormatAndSamples) {
    std::vector<float> samples = {0.0f, 0.5f, -0.5f, 0.999f, -1.0f};
    WavInfo back = DecodeWav(EncodeWav(samples, 22050));
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(back.channels, 1);
    EXPECT_EQ(back.sampleRate, 22050);
    EXPECT_EQ(back.bitsPerSample, 16);
    ASSERT_EQ(back.samples.size(), samples.size());
    // The tolerance of 1/16000 is about two steps of a 16-bit sample (1/32768 each), which leaves
    // room for rounding and for scaling by 32767 or 32768.
    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_NEAR(back.samples[i], samples[i], 1.0 / 16000);
}

TEST(WavFiles, DataChunkIsAtTheCanonicalPlace) {
    // The game reads the format from fixed offsets and finds "data" from offset 34 on.
    Bytes wav = EncodeWav({0.1f, 0.2f});
    // Guards the reads below, the last of which ends at byte 43. Two samples of 2 bytes give the
    // data size of 4.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(GetU32(wav, 40), 4u);
}

TEST(WavFiles, BrokenFilesGetAnError) {
    Bytes wav = EncodeWav(std::vector<float>(100, 0.1f));
    // Spoils the chunk's name, so the samples are still there but no "data" chunk can be found.
    Bytes noData = wav;
    noData[36] = 'x';
    // Keeps the 44 bytes of header and 16 bytes of samples, 8 of the 100, while the header still
    // announces 200 bytes.
    Bytes truncated(wav.begin(), wav.begin() + 60);
    for (const Bytes& bad : {Bytes{}, Bytes(wav.begin(), wav.begin() + 20), noData, truncated}) {
        WavInfo info = DecodeWav(bad);
        EXPECT_FALSE(info.Ok());
    }
}

} // namespace
} // namespace assets

namespace assets {
namespace {

TEST(Files, WritingWhereAFileStandsNamesThePath) {
    const os::testing::TempFolder folder;
    // A file stands where the path below needs a folder, so nothing can be created under it.
    const std::filesystem::path blocker = std::filesystem::path(folder.Path()) / "blocker";
    WriteFile(blocker, {1, 2, 3});
    try {
        WriteFile(blocker / "Textures" / "x.bmp", {1});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // A std::filesystem error is a runtime_error too and would be caught here, but a text
        // naming just the folder that failed is not enough: it must name the file asked for.
        EXPECT_NE(std::string(e.what()).find("x.bmp"), std::string::npos) << e.what();
    }
}

TEST(Files, ReadingAMissingFileGivesNothing) {
    const os::testing::TempFolder folder;
    // A missing file is an ordinary result that tests false; an exception would fail the test.
    EXPECT_FALSE(ReadFile(std::filesystem::path(folder.Path()) / "no-such-file.bmp"));
}

} // namespace
} // namespace assets
