/*
 * Runs single manifest entries through the generator in memory and checks what comes out, without
 * reading the program folder. Pictures are compared with the size and colours they must have.
 * Meshes go a step further: their bytes are loaded through the D3DX loader on a null device, and
 * the result is compared with the builder the generator keeps for the same name. Refusals are
 * checked as exceptions or error codes.
 */
#include "assets/generator.h"
#include "assets/mesh_files.h"

#include "d3d/d3dx_xmesh.h"
#include "d3d/null_device.h"

#include <gtest/gtest.h>

#include <set>

namespace assets {
namespace {

TEST(Generator, RefusesEntriesItDoesNotMake) {
    for (const char* name : {"lights.fx", "Index.html", "data.pak", "Feuer.tga"}) {
        // Scans for the exact spelling, since FindAsset ignores case and would turn "Feuer.tga"
        // into the entry "feuer.tga", which is not the one to be refused.
        const Asset* a = nullptr;
        for (const Asset& candidate : Manifest())
            if (candidate.name == name)
                a = &candidate;
        ASSERT_NE(a, nullptr) << name;
        EXPECT_THROW(GenerateAsset(*a), std::logic_error) << name;
    }
}

TEST(Generator, PictureMatchesTheDeclaredSize) {
    // A sample across the kinds that have their own drawing code.
    for (const char* name : {"fig2d9w.bmp", "WinboardF21.bmp", "Borderu2.jpg", "FH.jpg", "amap1.bmp",
                             "glanz1.dds", "BmpList2.bmp", "VeskBMPGLYPH.bmp"}) {
        const Asset* a = FindAsset(name);
        ASSERT_NE(a, nullptr) << name;
        const Image picture = AssetPicture(*a);
        // A cube map's picture holds its six faces side by side, so faces 64 wide would give a
        // picture 384 wide and still one face high.
        const int faces = a->kind == Kind::CubeMap ? 6 : 1;
        EXPECT_EQ(picture.Width(), faces * a->picture.width) << name;
        EXPECT_EQ(picture.Height(), a->picture.height) << name;
    }
}

TEST(Generator, ButtonSymbolStripHasSixteenColoursOnSilver) {
    const Image strip = AssetPicture(*FindAsset("VeskBMPGLYPH.bmp"));
    std::set<uint32_t> colours;
    for (int y = 0; y < strip.Height(); ++y)
        for (int x = 0; x < strip.Width(); ++x) {
            const Pixel& p = strip.At(x, y);
            // Packs the colour as 0xRRGGBB to match the table below, so silver (192, 192, 192)
            // becomes 0xC0C0C0. Alpha is left out.
            colours.insert(static_cast<uint32_t>(p.r) << 16 | p.g << 8 | p.b);
        }
    const std::set<uint32_t> standard = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (uint32_t c : colours)
        EXPECT_TRUE(standard.contains(c)) << std::hex << c;
    // The glyphs' transparent colour, taken from the bottom-left pixel.
    EXPECT_EQ(strip.At(0, strip.Height() - 1), (Pixel{192, 192, 192, 255}));
    EXPECT_GT(colours.size(), 3u); // black symbols and the coloured palette
}

TEST(Generator, MeshesComeOutAsXFilesWithTheirFacesAndMaterials) {
    d3d::TNullDirect3D* direct3D = new d3d::TNullDirect3D();
    d3d::D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = d3d::TRUE;
    d3d::IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(direct3D->CreateDevice(0, d3d::D3DDEVTYPE_HAL, nullptr, 0, &parameters, &device), d3d::S_OK);
    // A piece of one material and a board of two, each face once.
    for (const auto& [name, materials] : {std::pair{"bauer0.x", 1u}, {"brett0.x", 2u}}) {
        SCOPED_TRACE(name);
        const Bytes bytes = GenerateAsset(*FindAsset(name));
        d3d::ID3DXMesh* mesh = nullptr;
        d3d::DWORD count = 0;
        ASSERT_EQ(d3d::D3DXLoadMeshFromXInMemory(bytes.data(), static_cast<d3d::DWORD>(bytes.size()), 0,
                                                 device, nullptr, nullptr, nullptr, &count, &mesh),
                  d3d::S_OK);
        EXPECT_EQ(count, materials);
        EXPECT_EQ(mesh->GetNumFaces(), GeneratedMesh(name).FaceCount());
        // With a null table the call only reports the number of ranges. One range per material
        // means that the faces of a material lie together.
        d3d::DWORD ranges = 0;
        mesh->GetAttributeTable(nullptr, &ranges);
        EXPECT_EQ(ranges, materials);
        mesh->Release();
    }
    device->Release();
    direct3D->Release();
}

TEST(Generator, RefusesMeshNamesItDoesNotMake) {
    EXPECT_FALSE(IsGeneratedMesh("nosuch.x"));
    EXPECT_THROW(GeneratedMesh("nosuch.x"), std::out_of_range);
    EXPECT_EQ(CreateDeviceMesh(MeshBuilder(), nullptr, nullptr), d3d::D3DERR_INVALIDCALL);
}

} // namespace
} // namespace assets
