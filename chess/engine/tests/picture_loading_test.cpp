/*
 * Paints small one-colour pictures in memory, spreads them over a temporary texture folder, a data
 * package and the resource table, and checks what the picture loaders find there. Fill colours a
 * bitmap, Bmp and Jpeg turn it into file bytes through Bytes, and Dominant reads the main colour
 * back after a load. The fixture sets the program folder and the sources before it makes the
 * engine.
 */
#include "engine/engine.h"
#include "engine/picture_loading.h"
#include "engine_testing/pak_entry.h"

#include "os/paths.h"
#include "os/resources.h"
#include "os_testing/temp_folder.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"
#include "vcl/jpeg.h"
#include "vcl/streams.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The lowest byte is red and the third is blue, so 0x0000FF is pure red; Dominant unpacks its
// channels in the same order.
constexpr vcl::TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

std::string Bytes(vcl::TGraphic& graphic) {
    vcl::TMemoryStream stream;
    graphic.SaveToStream(stream);
    return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

void Fill(vcl::TBitmap& bitmap, vcl::TColor colour) {
    bitmap.SetSize(8, 8);
    bitmap.Canvas()->Brush()->SetColor(colour);
    bitmap.Canvas()->FillRect({0, 0, 8, 8});
}

std::string Bmp(vcl::TColor colour) {
    vcl::TBitmap bitmap;
    Fill(bitmap, colour);
    return Bytes(bitmap);
}

std::string Jpeg(vcl::TColor colour) {
    vcl::TBitmap bitmap;
    Fill(bitmap, colour);
    vcl::TJPEGImage jpeg;
    jpeg.Assign(&bitmap);
    return Bytes(jpeg);
}

// The colour channel (0 red, 1 green, 2 blue) that dominates the picture's centre; -1 for none.
int Dominant(vcl::TGraphic& graphic) {
    vcl::TBitmap bitmap;
    bitmap.Assign(&graphic);
    const vcl::TColor c = bitmap.Canvas()->Pixels(4, 4);
    const int channels[3] = {c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF};
    // The limits 200 and 60 leave room for JPEG loss, where an exact match with 255 and 0 could
    // fail. The modulo picks the two other channels: for green (1) they are 2 and 0.
    for (int i = 0; i < 3; ++i)
        if (channels[i] > 200 && channels[(i + 1) % 3] < 60 && channels[(i + 2) % 3] < 60)
            return i;
    return -1;
}

// A program folder with pictures in "Textures\", in the package and among the resources.
class PictureLoadingTest : public ::testing::Test {
protected:
    PictureLoadingTest() {
        os::SetProgramFolder(folder.Path());
        folder.Add("Textures/only_tex.jpg", Jpeg(kRed));
        folder.Add("Textures/wood.bmp", Bmp(kRed));
        folder.Add("Textures/broken.bmp", "BM not really");
        folder.Add("Data/data.pak", testing::PakEntry("only_pak.jpg", Jpeg(kGreen)) +
                                        testing::PakEntry("short.bmp", Bmp(kBlue), 0, 100000));
        os::RegisterResource("only_res", ToVector(Jpeg(kBlue)));
        os::RegisterResource("res_bmp", ToVector(Bmp(kBlue)));
        engine = std::make_unique<TEngine>();
        Engine = engine.get();
    }
    ~PictureLoadingTest() override {
        // The engine goes first, while the program folder is still set and the temporary folder
        // still exists.
        engine.reset();
        os::SetProgramFolder("");
    }
    static std::vector<uint8_t> ToVector(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

    os::testing::TempFolder folder;
    std::unique_ptr<TEngine> engine;
};

TEST_F(PictureLoadingTest, SearchesFoldersPackageAndResourcesInOrder) {
    struct Case {
        const char* name;
        int channel; // -1: not found
    };
    // Upper case still finds the package entry, an unknown folder prefix still finds wood.bmp, and
    // a resource is found by its name without the extension. The JPEG resource is expected to
    // fail, as are the two damaged bitmaps.
    for (const Case& c : {Case{"only_tex.jpg", 0}, Case{"ONLY_PAK.JPG", 1}, Case{"only_res.jpg", -1},
                          Case{"res_bmp.bmp", 2}, Case{"Nowhere\\wood.bmp", 0}, Case{"missing.bmp", -1},
                          Case{"broken.bmp", -1}, Case{"short.bmp", -1}}) {
        vcl::TBitmap target;
        // The target starts green so that a failed load can be seen to leave it alone, with
        // channel 1 still dominant.
        Fill(target, kGreen);
        const bool found = LoadPictureFile(target, c.name, false, 0);
        EXPECT_EQ(found, c.channel >= 0) << c.name;
        EXPECT_EQ(Dominant(target), found ? c.channel : 1) << c.name << ": unchanged when not loaded";
    }
}

TEST_F(PictureLoadingTest, ColourKeyMakesTheBitmapTransparentInFixedMode) {
    vcl::TBitmap target;
    // The picture is all red while the key is blue, so the key checked below must come from the
    // argument and not from a pixel.
    ASSERT_TRUE(LoadPictureFile(target, "wood.bmp", true, kBlue));
    EXPECT_TRUE(target.Transparent());
    EXPECT_EQ(target.TransparentMode(), vcl::TTransparentMode::tmFixed);
    EXPECT_EQ(target.TransparentColor(), kBlue);
}

TEST_F(PictureLoadingTest, LoadPictureMakesABitmapAndFreesItAgainOnFailure) {
    std::unique_ptr<vcl::TGraphic> graphic;
    ASSERT_TRUE(LoadPicture(graphic, "wood.bmp", false, 0));
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(Dominant(*graphic), 0);

    std::unique_ptr<vcl::TGraphic> none;
    EXPECT_FALSE(LoadPicture(none, "missing.bmp", false, 0));
    EXPECT_EQ(none, nullptr);

    // The graphic still holds the red picture from the first load, and a failed load may neither
    // free nor repaint it.
    EXPECT_FALSE(LoadPicture(graphic, "missing.bmp", false, 0));
    ASSERT_NE(graphic, nullptr) << "a graphic the caller made stays";
    EXPECT_EQ(Dominant(*graphic), 0);
}

} // namespace
} // namespace engine
