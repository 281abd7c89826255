/*
 * Checks how the engine finds, shares, converts and replaces textures, materials and cube maps.
 * The fixture lays out a temporary program folder, a package and a registered resource, then
 * starts an engine on the null device with a texture limit of 512. Most results are judged by
 * locking a texture and reading single texels, and the test pictures are plain colours so that a
 * texel shows where it came from. List indexes serve as handles throughout, and -1 stands for
 * failure.
 */
#include "d3d_testing/picture_writers.h"
#include "engine/engine.h"
#include "engine_testing/pak_entry.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"
#include "os/paths.h"
#include "os/resources.h"
#include "os_testing/temp_folder.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace d3d;

// Copies by range, so zero bytes inside a picture are kept. A conversion from a C string would
// stop at the first one.
std::string Text(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// A one-colour 8 x 8 BMP file.
std::string BmpOfArgb(D3DCOLOR colour) {
    // The file is written with 24 bits a pixel, so the alpha of the colour is not stored.
    TestPicture picture{8, 8, std::vector<D3DCOLOR>(64, colour)};
    return Text(WriteBmp(picture, 24));
}

// Each source has its own colour: red for the folder, green and blue for the package, white for
// the resource.
constexpr D3DCOLOR kRedArgb = 0xFFFF0000, kGreenArgb = 0xFF00FF00, kBlueArgb = 0xFF0000FF,
                   kWhiteArgb = 0xFFFFFFFF;

// An engine on the null device whose program folder holds "Textures\", a package with
// pictures and a cube map, and a picture among the resources.
class EngineTexturesTest : public ::testing::Test {
protected:
    EngineTexturesTest() {
        os::SetProgramFolder(folder.Path());
        // The same name is also in the package, but in green, so a red texel proves that the
        // folder was searched first.
        folder.Add("Textures/wood.bmp", BmpOfArgb(kRedArgb));
        const TestPicture face{1, 1, {kGreenArgb}};
        folder.Add("Data/data.pak",
                   testing::PakEntry("wood.bmp", BmpOfArgb(kGreenArgb)) +
                       testing::PakEntry("pak.bmp", BmpOfArgb(kBlueArgb)) +
                       testing::PakEntry("sky.dds", Text(WriteDds(std::vector<TestPicture>(6, face), 6, 1,
                                                                  D3DFMT_A8R8G8B8))));
        const std::string resource = BmpOfArgb(kWhiteArgb);
        // Registered without an extension, although the test asks for "res.bmp": the resource
        // lookup goes by the bare name.
        os::RegisterResource("res", {resource.begin(), resource.end()});
        TAdapterConfig config;
        config.Caps.MaxTextureWidth = config.Caps.MaxTextureHeight = 512;
        InstallNullBackend(config);
        engine = std::make_unique<TEngine>();
        Engine = engine.get();
        // The files are in place before this call, because the engine reads the package directory
        // while it starts.
        engine->InitDevice(nullptr);
    }
    ~EngineTexturesTest() override {
        engine.reset();
        InstallDirect3DBackend({});
        os::SetProgramFolder("");
    }

    // The texel at (x, y) of level 0 of a texture of the list, 0xAARRGGBB.
    D3DCOLOR Texel(int32_t index, UINT x, UINT y) {
        IDirect3DTexture9* texture = engine->Textures[index]->Texture;
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
        // Pitch counts bytes and a texel takes four, so it is divided by 4 to step through
        // D3DCOLOR values. This works for 32-bit textures only.
        const D3DCOLOR texel = static_cast<const D3DCOLOR*>(locked.pBits)[y * UINT(locked.Pitch) / 4 + x];
        texture->UnlockRect(0);
        // Alpha is forced to full, so comparisons look at the colour alone. A transparent black
        // texel reads as 0xFF000000.
        return texel | 0xFF000000;
    }
    void Size(int32_t index, UINT& width, UINT& height) {
        D3DSURFACE_DESC desc{};
        engine->Textures[index]->Texture->GetLevelDesc(0, &desc);
        width = desc.Width;
        height = desc.Height;
    }
    std::unique_ptr<vcl::TBitmap> Picture(int32_t width, int32_t height) {
        auto bitmap = std::make_unique<vcl::TBitmap>(width, height);
        // Bitmap colours are 0x00BBGGRR, the reverse of the texel order, so this value reads back
        // as 0xFFFF0000.
        bitmap->Canvas()->Brush()->SetColor(0x0000FF); // red
        bitmap->Canvas()->FillRect({0, 0, width, height});
        bitmap->Canvas()->Brush()->SetColor(0xFFFFFF); // the background of any enlargement
        return bitmap;
    }

    os::testing::TempFolder folder;
    std::unique_ptr<TEngine> engine;
};

TEST_F(EngineTexturesTest, PicturesAreSearchedInFolderPackageAndResourcesOrder) {
    struct Case {
        const char* name;
        D3DCOLOR texel;
    };
    for (const Case& c :
         {Case{"wood.bmp", kRedArgb}, Case{"PAK.BMP", kBlueArgb}, Case{"res.bmp", kWhiteArgb}}) {
        // "PAK.BMP" finds the entry "pak.bmp", so the package search ignores case.
        const int32_t index = engine->GetTexture(c.name, false, 0);
        ASSERT_GE(index, 0) << c.name;
        EXPECT_EQ(Texel(index, 2, 2), c.texel) << c.name;
        EXPECT_EQ(engine->Textures[index]->Placement, 1);
    }
    // Taken before the failing loads. Afterwards the first free slot has this very index, so the
    // list did grow, while the caller still gets -1 and not that index.
    const int32_t count = engine->Textures.Count();
    EXPECT_EQ(engine->GetTexture("missing.bmp", false, 0), -1);
    EXPECT_EQ(engine->GetTexture("", false, 0), -1);
    EXPECT_EQ(engine->Textures.FindFreeSlot(), count) << "a failed load leaves a free slot, no entry";
}

TEST_F(EngineTexturesTest, TexturesAreSharedPerKeyingWithUseCounts) {
    const int32_t plain = engine->GetTexture("wood.bmp", false, 0);
    EXPECT_EQ(engine->GetTexture("WOOD.BMP", false, 0), plain);
    EXPECT_EQ(engine->Textures[plain]->UseCount, 2);

    // A keyed texture is stored under its name with a star in front. That keeps it apart from the
    // plain one and lets a later keyed request find it. The key is in bitmap order, so 0x0000FF is
    // red.
    const int32_t keyed = engine->GetTexture("wood.bmp", true, 0x0000FF);
    ASSERT_NE(keyed, plain);
    EXPECT_EQ(engine->Textures[keyed]->Name, "*wood.bmp");
    EXPECT_TRUE(engine->Textures[keyed]->ColourKeyed);
    EXPECT_EQ(Texel(keyed, 2, 2) & 0xFFFFFF, 0u) << "red is the key: transparent black";
    EXPECT_EQ(engine->GetTexture("wood.bmp", true, 0x0000FF), keyed) << "the keyed variant is reused";
    EXPECT_EQ(engine->Textures[keyed]->UseCount, 2);
}

TEST_F(EngineTexturesTest, ColourKeysTurnIntoOpaqueDeviceColours) {
    // The key 0x00112233 holds blue 11, green 22 and red 33. Swapping red and blue and adding full
    // alpha gives 0xFF332211.
    EXPECT_EQ(DeviceColourKey(true, 0x00112233), 0xFF332211u);
    EXPECT_EQ(DeviceColourKey(true, 0), 0xFF000000u) << "black becomes transparent";
    // Zero means no colour key at all. The full alpha is what tells a black key, 0xFF000000, from
    // this.
    EXPECT_EQ(DeviceColourKey(false, 0x00112233), 0u);
}

TEST_F(EngineTexturesTest, BitmapsShrinkToTheDeviceLimitKeepingTheirAspect) {
    auto bitmap = Picture(600, 300);
    const int32_t index = engine->GetTextureFromBitmap(bitmap.get(), "wide", false, 0, false, 0, -1);
    ASSERT_GE(index, 0);
    UINT width = 0, height = 0;
    Size(index, width, height);
    // The width is cut from 600 to 512, and the height follows in proportion: 300 * 512 / 600 =
    // 256.
    EXPECT_EQ(width, 512u);
    EXPECT_EQ(height, 256u);
}

TEST_F(EngineTexturesTest, PlacementsPutThePictureIntoTheNextPowerOfTwo) {
    struct Case {
        uint8_t placement;
        UINT left, top; // of the 300 x 200 picture in 512 x 256 (gaps 212 and 56)
    };
    // The left edge is 0, half the gap or the whole gap: 0, 106 or 212 across and 0, 28 or 56
    // down. Placement 1 centres both ways, at 106 and 28.
    for (const Case& c : {Case{5, 0, 0}, Case{4, 0, 28}, Case{6, 0, 56}, Case{9, 212, 56}, Case{10, 212, 0},
                          Case{13, 106, 0}, Case{12, 106, 56}, Case{8, 212, 28}, Case{1, 106, 28}}) {
        auto bitmap = Picture(300, 200);
        // Each case uses its own name, since a repeated one would return the earlier texture with
        // its old placement.
        const int32_t index = engine->GetTextureFromBitmap(
            bitmap.get(), "placed" + std::to_string(c.placement), false, 0, false, c.placement, -1);
        ASSERT_GE(index, 0);
        UINT width = 0, height = 0;
        Size(index, width, height);
        EXPECT_EQ(width, 512u);
        EXPECT_EQ(height, 256u);
        // The first and last texels of the picture must be red and the neighbours outside it
        // white, which fixes the position to the texel. When centred, the picture runs from 106 to
        // 405 across.
        EXPECT_EQ(Texel(index, c.left, c.top), kRedArgb) << int(c.placement);
        EXPECT_EQ(Texel(index, c.left + 299, c.top + 199), kRedArgb) << int(c.placement);
        if (c.left > 0) {
            EXPECT_EQ(Texel(index, c.left - 1, c.top), kWhiteArgb) << int(c.placement);
        }
        if (c.top > 0) {
            EXPECT_EQ(Texel(index, c.left, c.top - 1), kWhiteArgb) << int(c.placement);
        }
        EXPECT_EQ(bitmap->Width(), 300) << "the caller's picture stays as it was";
        EXPECT_EQ(bitmap->Height(), 200);
    }
}

TEST_F(EngineTexturesTest, BitmapTexturesShareANameUnlessReplaced) {
    auto red = Picture(16, 16);
    const int32_t index = engine->GetTextureFromBitmap(red.get(), "Img1", false, 0, false, 1, -1);
    auto white = std::make_unique<vcl::TBitmap>(16, 16);
    white->Canvas()->Brush()->SetColor(0xFFFFFF);
    white->Canvas()->FillRect({0, 0, 16, 16});
    // The name matches without regard to case, so the white picture is ignored: the call only adds
    // a use and the texture stays red.
    EXPECT_EQ(engine->GetTextureFromBitmap(white.get(), "img1", false, 0, false, 1, -1), index);
    EXPECT_EQ(engine->Textures[index]->UseCount, 2);
    EXPECT_EQ(Texel(index, 1, 1), kRedArgb);
    // With the replace flag set, the new picture goes into the existing entry, so indexes that
    // others already hold show the new content.
    EXPECT_EQ(engine->GetTextureFromBitmap(white.get(), "img1", false, 0, true, 1, -1), index);
    EXPECT_EQ(Texel(index, 1, 1), kWhiteArgb);

    EXPECT_EQ(engine->GetTextureFromBitmap(nullptr, "none", false, 0, false, 1, -1), -1);
    // A slot outside the list, 99 or -1, is refused in each function's own way: false here, E_FAIL
    // from the two below.
    EXPECT_FALSE(engine->ReplaceTextureBitmap(red.get(), "", 99, false, 0));
    EXPECT_EQ(engine->RecreateTexture(red.get(), false, 0, -1), E_FAIL);
    EXPECT_EQ(engine->LoadTextureSlot("wood.bmp", false, 0, 99), E_FAIL);
}

TEST_F(EngineTexturesTest, MaterialsAreNeverSharedAndNeverAllZero) {
    D3DMATERIAL9 material{};
    EXPECT_EQ(engine->CreateMaterial("black", material), -1);
    // One field other than zero is enough to make the material acceptable.
    material.Power = 10;
    EXPECT_EQ(engine->CreateMaterial("", material), -1);
    const int32_t first = engine->CreateMaterial("board", material);
    // The name is not looked up, so equal names give separate entries, each with one use, and
    // changing one does not touch the other.
    const int32_t second = engine->CreateMaterial("board", material);
    ASSERT_GE(first, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(engine->Materials[second]->UseCount, 1);
    EXPECT_EQ(engine->Materials[second]->Material.Power, 10.0f);
}

TEST_F(EngineTexturesTest, CubeMapsComeFromThePackageOrAreRenderTargets) {
    const int32_t sky = engine->GetCubicEnv("sky.dds", false);
    ASSERT_GE(sky, 0);
    EXPECT_NE(engine->CubeMaps[sky]->CubeTexture, nullptr);
    EXPECT_EQ(engine->GetCubicEnv("SKY.DDS", false), sky);
    // The second request returned the same index but counted nothing. Unlike a 2D texture, a cube
    // map's count does not tell how often it was asked for.
    EXPECT_EQ(engine->CubeMaps[sky]->UseCount, 0) << "no use is added";

    const int32_t count = engine->CubeMaps.Count();
    EXPECT_EQ(engine->GetCubicEnv("missing.dds", false), -1);
    EXPECT_EQ(engine->CubeMaps.FindFreeSlot(), count);

    // With the flag set, no picture is looked for: the name only labels an empty render target
    // with an edge of 256.
    const int32_t target = engine->GetCubicEnv("mirror", true);
    ASSERT_GE(target, 0);
    D3DSURFACE_DESC desc{};
    engine->CubeMaps[target]->CubeTexture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_RENDERTARGET));

    // The loaded map takes the render target's place at the same index and brings its name along,
    // so two entries are now called "sky.dds". An index outside the list gives -1.
    EXPECT_EQ(engine->ReplaceCubicEnv("sky.dds", static_cast<int16_t>(target), false), target);
    EXPECT_EQ(engine->CubeMaps[target]->Name, "sky.dds");
    EXPECT_EQ(engine->ReplaceCubicEnv("sky.dds", 99, false), -1);
}

} // namespace
} // namespace engine
