#include "assets/generator.h"

#include <gtest/gtest.h>

namespace assets {
namespace {

TEST(Generator, RefusesEntriesItDoesNotMake) {
    for (const char* name : {"room20.x", "goblin.md2", "lights.fx", "Index.html", "data.pak", "Feuer.tga"}) {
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
        const int faces = a->kind == Kind::CubeMap ? 6 : 1;
        EXPECT_EQ(picture.Width(), faces * a->picture.width) << name;
        EXPECT_EQ(picture.Height(), a->picture.height) << name;
    }
}

} // namespace
} // namespace assets
