/*
 * Loads pictures built in memory, in files and in resources through the D3DX texture functions,
 * and checks the size, format, mip levels and texels of what comes out. The writers produce BMP,
 * TGA, JPEG or DDS bytes, the fixture's Load passes them on with defaults for whatever a test does
 * not choose, and the results are read back by locking levels on a null device. That device's low
 * texture limit lets small pictures exercise the scaling. Log lines are gathered in a string, so
 * failures can be checked for naming their source and reason.
 */
#include "d3d_testing/picture_writers.h"

#include "d3d/d3dx_tex.h"
#include "d3d/null_device.h"
#include "interface_ref.h"
#include "os/log.h"
#include "os/resources.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace d3d {
namespace {

// A null device whose textures may be at most 64 texels on a side, with the log captured.
class TextureLoadTest : public testing::Test {
protected:
    TextureLoadTest() {
        TAdapterConfig config;
        // A low limit, so that a picture of 128 texels is already too large and the tests stay
        // quick.
        config.Caps.MaxTextureWidth = config.Caps.MaxTextureHeight = 64;
        direct3D = new TNullDirect3D(config);
        D3DPRESENT_PARAMETERS parameters;
        EXPECT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                         &parameters, &device),
                  S_OK);
        // The sink refers to this fixture, so the destructor takes it out before the string goes
        // away. Lines are joined with a newline each, for searching.
        os::SetLogSink([this](std::string_view line) { log += std::string(line) + "\n"; });
    }
    ~TextureLoadTest() override {
        os::SetLogSink({});
        // The device goes before the object that created it.
        device->Release();
        direct3D->Release();
    }

    // The defaults leave the choice to the loader: size 0 follows the picture, level count 0 asks
    // for the full chain, an unknown format follows the source, and key 0 switches the colour key
    // off. The pool is fixed to managed, so a test of another pool has to make the call itself.
    HRESULT Load(const Bytes& file, TRef<IDirect3DTexture9>& texture, D3DXIMAGE_INFO* info = nullptr,
                 D3DCOLOR key = 0, D3DFORMAT format = D3DFMT_UNKNOWN, UINT levels = 0, UINT width = 0,
                 UINT height = 0) {
        return D3DXCreateTextureFromFileInMemoryEx(device, file.data(), static_cast<UINT>(file.size()), width,
                                                   height, levels, 0, format, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                   D3DX_DEFAULT, key, info, nullptr, texture.Out());
    }

    static D3DSURFACE_DESC Desc(IDirect3DTexture9* texture, UINT level = 0) {
        D3DSURFACE_DESC desc{};
        EXPECT_EQ(texture->GetLevelDesc(level, &desc), S_OK);
        return desc;
    }
    // The 32-bit texel at (x, y) of a level of an A8R8G8B8 or X8R8G8B8 texture.
    static D3DCOLOR Texel(IDirect3DTexture9* texture, UINT x, UINT y, UINT level = 0) {
        // Pitch is in bytes and may exceed the width of a row, so the row is found on a byte
        // pointer and only then indexed by whole texels.
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), S_OK);
        const D3DCOLOR texel = reinterpret_cast<const D3DCOLOR*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                 y * locked.Pitch)[x];
        texture->UnlockRect(level);
        return texel;
    }

    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::string log;
};

// Level 0 keeps the 8 x 4 of the file and each further level halves both sides, never below 1,
// which makes four levels. The image info describes the file, hence one level and 24 bits, while
// the texture has 32-bit texels.
TEST_F(TextureLoadTest, DefaultsKeepTheSizeBuildTheChainAndDescribeTheSource) {
    const TestPicture picture = Pattern(8, 4, false);
    TRef<IDirect3DTexture9> texture;
    D3DXIMAGE_INFO info;
    ASSERT_EQ(Load(WriteBmp(picture, 24), texture, &info), S_OK);
    EXPECT_EQ(info.Width, 8u);
    EXPECT_EQ(info.Height, 4u);
    EXPECT_EQ(info.Depth, 1u);
    EXPECT_EQ(info.MipLevels, 1u);
    EXPECT_EQ(info.Format, D3DFMT_R8G8B8);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_BMP);

    ASSERT_EQ(texture->GetLevelCount(), 4u);
    const UINT sizes[4][2] = {{8, 4}, {4, 2}, {2, 1}, {1, 1}};
    for (UINT level = 0; level < 4; ++level) {
        const D3DSURFACE_DESC desc = Desc(texture.Get(), level);
        EXPECT_EQ(desc.Width, sizes[level][0]) << "level " << level;
        EXPECT_EQ(desc.Height, sizes[level][1]) << "level " << level;
        EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    }
    EXPECT_EQ(Texel(texture.Get(), 3, 2), picture.At(3, 2));
    // A 2 x 2 box of level 0 averages into one texel of level 1.
    const D3DCOLOR box[4] = {picture.At(2, 0), picture.At(3, 0), picture.At(2, 1), picture.At(3, 1)};
    // Adding 2 before dividing by 4 rounds to the nearest value: a sum of 10 gives 3, where plain
    // division would give 2.
    const uint32_t red = (((box[0] >> 16) & 0xFF) + ((box[1] >> 16) & 0xFF) + ((box[2] >> 16) & 0xFF) +
                          ((box[3] >> 16) & 0xFF) + 2) /
                         4;
    EXPECT_EQ((Texel(texture.Get(), 1, 0, 1) >> 16) & 0xFF, red);
}

// With no format asked for, a source with alpha gets A8R8G8B8 and an opaque one X8R8G8B8. A colour
// key needs somewhere to store transparency, so it forces alpha even for opaque files. DXT blocks
// are kept as they are unless a key has to be compared with their pixels, which means decoding
// them.
TEST_F(TextureLoadTest, FormatFollowsAlphaAndColourKeyUnlessChosen) {
    const TestPicture opaque = Pattern(4, 4, false), translucent = Pattern(4, 4, true);
    struct Case {
        const char* what;
        Bytes file;
        D3DCOLOR key;
        D3DFORMAT requested;
        D3DFORMAT made;
    } cases[] = {
        {"opaque BMP", WriteBmp(opaque, 24), 0, D3DFMT_UNKNOWN, D3DFMT_X8R8G8B8},
        {"opaque JPEG", WriteJpeg(opaque), 0, D3DFMT_UNKNOWN, D3DFMT_X8R8G8B8},
        {"TGA with alpha", WriteTga(translucent, 32, TgaKind::TrueColour, false, false), 0, D3DFMT_UNKNOWN,
         D3DFMT_A8R8G8B8},
        {"opaque BMP with a colour key", WriteBmp(opaque, 24), 0xFF000000, D3DFMT_UNKNOWN, D3DFMT_A8R8G8B8},
        {"chosen 16-bit format", WriteBmp(opaque, 24), 0, D3DFMT_R5G6B5, D3DFMT_R5G6B5},
        {"DDS X8R8G8B8 keeps it", WriteDds({opaque}, 1, 1, D3DFMT_X8R8G8B8), 0, D3DFMT_UNKNOWN,
         D3DFMT_X8R8G8B8},
        {"DDS R8G8B8 widens", WriteDds({opaque}, 1, 1, D3DFMT_R8G8B8), 0, D3DFMT_UNKNOWN, D3DFMT_X8R8G8B8},
        {"DDS DXT5 keeps its blocks", WriteDxtDds(D3DFMT_DXT5, 4, 4, 3, Bytes(16, 0x33)), 0, D3DFMT_UNKNOWN,
         D3DFMT_DXT5},
        {"DDS DXT1 with a key is decoded", WriteDxtDds(D3DFMT_DXT1, 4, 4, 1, Bytes(8, 0x33)), 0xFF000000,
         D3DFMT_UNKNOWN, D3DFMT_A8R8G8B8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRef<IDirect3DTexture9> texture;
        // The log is printed with a failure, as it may hold the loader's reason.
        ASSERT_EQ(Load(c.file, texture, nullptr, c.key, c.requested), S_OK) << log;
        EXPECT_EQ(Desc(texture.Get()).Format, c.made);
    }
}

TEST_F(TextureLoadTest, ColourKeyTurnsMatchingPixelsIntoTransparentBlack) {
    TestPicture picture = Pattern(4, 4, false);
    // Index 5 in a picture 4 wide is row 1, column 1.
    picture.pixels[5] = 0xFF000000; // (1, 1) opaque black
    TRef<IDirect3DTexture9> texture;
    // The key is compared with its alpha: pixels of a 24-bit file count as opaque, so opaque black
    // is 0xFF000000. A match loses its alpha along with its colour.
    ASSERT_EQ(Load(WriteBmp(picture, 24), texture, nullptr, 0xFF000000, D3DFMT_UNKNOWN, 1), S_OK);
    EXPECT_EQ(Texel(texture.Get(), 1, 1), 0x00000000u);
    EXPECT_EQ(Texel(texture.Get(), 2, 1), picture.At(2, 1)) << "other pixels stay opaque";
}

// Pure red fills the upper five bits, 31 << 11 = 0xF800, and pure green the middle six, 63 << 5 =
// 0x07E0. Two texels side by side also show that each takes 16 bits.
TEST_F(TextureLoadTest, ChosenFormatIsWrittenInItsLayout) {
    TestPicture picture{2, 1, {0xFFFF0000, 0xFF00FF00}};
    TRef<IDirect3DTexture9> texture;
    ASSERT_EQ(Load(WriteBmp(picture, 24), texture, nullptr, 0, D3DFMT_R5G6B5, 1), S_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    const auto* texels = static_cast<const uint16_t*>(locked.pBits);
    EXPECT_EQ(texels[0], 0xF800);
    EXPECT_EQ(texels[1], 0x07E0);
    texture->UnlockRect(0);
}

TEST_F(TextureLoadTest, MipLevelsAsAskedAndStoredLevelsAreKept) {
    std::vector<TestPicture> levels;
    // Red is 80, 40 and 20 from the largest level to the smallest, so a level's colour tells where
    // it came from. A level 2 filtered from level 0 would show 80, the stored one shows 20.
    for (UINT size : {8u, 4u, 2u})
        levels.push_back({size, size, std::vector<D3DCOLOR>(size * size, D3DCOLOR_XRGB(size * 10, 0, 0))});
    const Bytes dds = WriteDds(levels, 1, 3, D3DFMT_X8R8G8B8);
    // A size of 8 allows four levels: 8, 4, 2 and 1. Both 0 and D3DX_DEFAULT ask for all of them,
    // and 9 is cut to 4. D3DX_FROM_FILE stops at the three stored ones; with four, the last has to
    // be made by the loader.
    struct Case {
        UINT asked;
        UINT made;
    } cases[] = {{0, 4}, {D3DX_DEFAULT, 4}, {1, 1}, {2, 2}, {D3DX_FROM_FILE, 3}, {9, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        TRef<IDirect3DTexture9> texture;
        ASSERT_EQ(Load(dds, texture, nullptr, 0, D3DFMT_UNKNOWN, c.asked), S_OK);
        EXPECT_EQ(texture->GetLevelCount(), c.made);
        if (c.made >= 3) { // the file's own level, not one filtered from level 0
            EXPECT_EQ(Texel(texture.Get(), 0, 0, 2), D3DCOLOR_XRGB(20, 0, 0));
        }
    }
}

TEST_F(TextureLoadTest, SizesAboveTheDeviceLimitAreScaledDownKeepingTheirShape) {
    // Both sides shrink by the same factor until the larger one fits: 128 x 32 is halved, 16 x 256
    // divided by 4. When a size is asked for, it is that size which gets fitted, so 200 x 100
    // becomes 64 x 32 although the picture is square.
    struct Case {
        UINT width, height, askedWidth, askedHeight, madeWidth, madeHeight;
    } cases[] = {
        {128, 32, 0, 0, 64, 16},
        {16, 256, D3DX_DEFAULT, D3DX_DEFAULT_NONPOW2, 4, 64},
        {8, 8, 16, 32, 16, 32}, // asked for explicitly: scaled up
        {8, 8, 200, 100, 64, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // One colour throughout, because averaging equal texels returns the same value and the
        // texel in the middle can be compared exactly after any scaling.
        TestPicture picture{c.width, c.height, std::vector<D3DCOLOR>(c.width * c.height, 0xFF336699)};
        TRef<IDirect3DTexture9> texture;
        D3DXIMAGE_INFO info;
        ASSERT_EQ(
            Load(WriteBmp(picture, 24), texture, &info, 0, D3DFMT_UNKNOWN, 1, c.askedWidth, c.askedHeight),
            S_OK);
        EXPECT_EQ(Desc(texture.Get()).Width, c.madeWidth);
        EXPECT_EQ(Desc(texture.Get()).Height, c.madeHeight);
        EXPECT_EQ(info.Width, c.width) << "the image info describes the source";
        EXPECT_EQ(Texel(texture.Get(), c.madeWidth / 2, c.madeHeight / 2), 0xFF336699u);
    }
}

TEST_F(TextureLoadTest, FilesResourcesAndTheirFailuresAreReportedWithTheSource) {
    os::testing::TempFolder folder;
    const Bytes bmp = WriteBmp(Pattern(4, 4, false), 24);
    const std::string good = folder.Add("Textures/Brett.bmp", std::string(bmp.begin(), bmp.end()));
    const std::string broken = folder.Add("Textures/kaputt.tga", "not a picture at all");
    TRef<IDirect3DTexture9> texture;

    EXPECT_EQ(
        D3DXCreateTextureFromFileA(device, (folder.Path() + "/textures/brett.BMP").c_str(), texture.Out()),
        S_OK)
        << "found without regard to case";
    EXPECT_EQ(texture->GetLevelCount(), 3u);

    // Emptied before each failure, so that a name found in the log must come from the call under
    // test.
    log.clear();
    EXPECT_EQ(
        D3DXCreateTextureFromFileA(device, (folder.Path() + "/Textures/missing.jpg").c_str(), texture.Out()),
        D3DERR_NOTFOUND);
    // The pointer held a texture from the successful load above; after the failure it is empty and
    // not left with the old one.
    EXPECT_FALSE(texture);
    EXPECT_NE(log.find("missing.jpg"), std::string::npos) << log;

    log.clear();
    EXPECT_EQ(D3DXCreateTextureFromFileA(device, broken.c_str(), texture.Out()), D3DXERR_INVALIDDATA);
    EXPECT_NE(log.find("kaputt.tga"), std::string::npos) << log;
    EXPECT_NE(log.find("TGA"), std::string::npos) << "the reason is named: " << log;

    // Registered in capitals and asked for in lower case, so resource names ignore case as well. A
    // resource that does not exist is reported as invalid data, unlike a missing file, which has
    // its own result code.
    os::RegisterResource("PIECE", bmp);
    EXPECT_EQ(D3DXCreateTextureFromResourceExA(device, nullptr, "piece", 0, 0, 1, 0, D3DFMT_UNKNOWN,
                                               D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                               nullptr, texture.Out()),
              S_OK);
    EXPECT_EQ(D3DXCreateTextureFromResourceExA(device, nullptr, "nothing", 0, 0, 1, 0, D3DFMT_UNKNOWN,
                                               D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                               nullptr, texture.Out()),
              D3DXERR_INVALIDDATA);
}

TEST_F(TextureLoadTest, RequestsThatCannotBeMetAreRefused) {
    const Bytes bmp = WriteBmp(Pattern(4, 4, false), 24);
    TRef<IDirect3DTexture9> texture;
    // Called directly because the fixture's Load has no parameter for the pool.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, bmp.data(), static_cast<UINT>(bmp.size()), 0, 0, 0,
                                                  0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, texture.Out()),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(Load(bmp, texture, nullptr, 0, D3DFMT_DXT1), D3DERR_INVALIDCALL) << "no compressor";
    // A depth-stencil format cannot take a picture's colours.
    EXPECT_EQ(Load(bmp, texture, nullptr, 0, D3DFMT_D24S8), D3DERR_INVALIDCALL);
    // No data at all is a fault of the data and not of the call, so the result code differs from
    // the refusals above.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, nullptr, 0, 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                                  nullptr, texture.Out()),
              D3DXERR_INVALIDDATA);
    EXPECT_FALSE(texture);
}

// A width of 0 stands for the default and the height of 100 is above the limit, so both end at 64.
// Level count 0 then gives the full chain of 64, 32, 16, 8, 4, 2 and 1, seven levels.
TEST_F(TextureLoadTest, EmptyTexturesAreFittedToTheDevice) {
    TRef<IDirect3DTexture9> texture;
    ASSERT_EQ(D3DXCreateTexture(device, 0, 100, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, texture.Out()), S_OK);
    const D3DSURFACE_DESC desc = Desc(texture.Get());
    EXPECT_EQ(desc.Width, 64u); // 256 by default, clamped to the limit
    EXPECT_EQ(desc.Height, 64u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(texture->GetLevelCount(), 7u);
}

TEST_F(TextureLoadTest, CubeMapsComeFromDdsCubeFilesOnly) {
    // Each face has its own red, from 0 to 200 in steps of 40, so a swapped or repeated face would
    // be noticed.
    std::vector<TestPicture> faces;
    for (UINT face = 0; face < 6; ++face)
        faces.push_back({4, 4, std::vector<D3DCOLOR>(16, D3DCOLOR_XRGB(face * 40, 1, 2))});
    const Bytes cube = WriteDds(faces, 6, 1, D3DFMT_X8R8G8B8);
    TRef<IDirect3DCubeTexture9> texture;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemory(device, cube.data(), static_cast<UINT>(cube.size()),
                                                    texture.Out()),
              S_OK);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    for (UINT face = 0; face < 6; ++face) {
        // Reads level 1, which the file does not store. Its colour shows that the smaller levels
        // were made for every face and from that face's own texels; as a face has one colour, the
        // first texel is enough.
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(
            texture->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 1, &locked, nullptr, D3DLOCK_READONLY),
            S_OK);
        EXPECT_EQ(*static_cast<const D3DCOLOR*>(locked.pBits), D3DCOLOR_XRGB(face * 40, 1, 2))
            << "face " << face;
        texture->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 1);
    }
    // The same kind of file that loads as a flat texture elsewhere in these tests is refused here,
    // and the log has to say why.
    const Bytes flat = WriteBmp(Pattern(4, 4, false), 24);
    log.clear();
    EXPECT_EQ(D3DXCreateCubeTextureFromFileInMemory(device, flat.data(), static_cast<UINT>(flat.size()),
                                                    texture.Out()),
              D3DXERR_INVALIDDATA);
    EXPECT_NE(log.find("not a cube map"), std::string::npos) << log;

    os::testing::TempFolder folder;
    const std::string path = folder.Add("sky.dds", std::string(cube.begin(), cube.end()));
    // The same cube read from disk, to cover the variant that takes a path.
    EXPECT_EQ(D3DXCreateCubeTextureFromFileA(device, path.c_str(), texture.Out()), S_OK);
}

} // namespace
} // namespace d3d
