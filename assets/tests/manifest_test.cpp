// Checks the program folder the build has written against the manifest: every generated
// file is there, opens, and meets what the game requires of it.
#include "assets/files.h"
#include "assets/generator.h"
#include "assets/manifest.h"
#include "assets/md2_file.h"
#include "assets/picture_files.h"
#include "assets/sound_synth.h"

#include "d3d/d3dx_effect.h"
#include "d3d/null_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>

namespace assets {
namespace {

const std::filesystem::path Folder = BRASTEL_PROGRAM_FOLDER;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool NearKey(Pixel p, Key key) {
    if (key == Key::Black)
        return p.r < 10 && p.g < 10 && p.b < 10;
    return p.r == 0 && p.g == 0 && p.b == 255;
}

// The mean step across the wrap from the right edge to the left edge is not much larger
// than the largest mean step between neighbouring columns inside. The room allows for
// JPEG noise and for a joint of the pattern that happens to fall on the edge, where it is
// one pixel sharp instead of spread over two.
bool TilesHorizontally(const Image& image) {
    auto step = [](Pixel a, Pixel b) {
        return static_cast<float>(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
    };
    const int w = image.Width();
    float inside = 0, seam = 0;
    for (int x = 0; x < w; ++x) {
        float column = 0;
        for (int y = 0; y < image.Height(); ++y)
            column += step(image.At(x, y), image.At((x + 1) % w, y));
        (x + 1 < w ? inside : seam) = x + 1 < w ? std::max(inside, column) : column;
    }
    return seam <= inside * 1.6f + 6.0f * image.Height();
}

void CheckPicture(const Asset& a, const Bytes& bytes) {
    DecodeResult picture = DecodePicture(a.name, bytes);
    ASSERT_TRUE(picture.Ok()) << picture.error;
    const Image& image = picture.image;
    const int expectedWidth = a.kind == Kind::CubeMap ? 6 * a.picture.width : a.picture.width;
    EXPECT_EQ(image.Width(), expectedWidth);
    EXPECT_EQ(image.Height(), a.picture.height);
    if (a.kind == Kind::CubeMap) {
        EXPECT_EQ(picture.faces, 6);
    }
    if (a.picture.alpha) {
        EXPECT_TRUE(picture.HasAlpha);
        if (a.kind == Kind::Sprite) {
            // A sprite is see-through around its shape.
            EXPECT_EQ(image.At(0, 0).a, 0);
        }
    }
    const Pixel corner = image.At(0, 0);
    switch (a.picture.key) {
    case Key::Black:
        EXPECT_TRUE(NearKey(corner, Key::Black)) << "corner is not the black key";
        break;
    case Key::Blue:
        if (a.kind == Kind::BoardFrame) {
            // Opaque everywhere: a JPEG could not hold the exact key colour anyway.
            for (const Pixel& p : image.Pixels())
                ASSERT_FALSE(p.b > 200 && p.r < 60 && p.g < 60);
        } else {
            EXPECT_TRUE(NearKey(corner, Key::Blue)) << "corner is not the blue key";
        }
        break;
    case Key::None:
        break;
    }
    if (a.picture.tileable) {
        EXPECT_TRUE(TilesHorizontally(image)) << "seam across";
    }
    if (a.kind == Kind::NormalMap) {
        double blue = 0;
        for (const Pixel& p : image.Pixels())
            blue += p.b;
        EXPECT_GT(blue / static_cast<double>(image.Pixels().size()), 200)
            << "normals do not point out of the surface";
    }
}

void CheckSound(const Asset& a, const Bytes& bytes) {
    WavInfo wav = DecodeWav(bytes);
    ASSERT_TRUE(wav.Ok()) << wav.error;
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.bitsPerSample, 16);
    EXPECT_EQ(wav.sampleRate, SampleRate);
    const float seconds = static_cast<float>(wav.samples.size()) / wav.sampleRate;
    EXPECT_GE(seconds, a.sound.minSeconds);
    EXPECT_LE(seconds, a.sound.maxSeconds);
    float peak = 0;
    for (float s : wav.samples)
        peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.3f) << "too quiet";
    if (!a.sound.loop) {
        EXPECT_LT(std::fabs(wav.samples.front()), 0.02f);
        EXPECT_LT(std::fabs(wav.samples.back()), 0.02f);
    }
}

TEST(ProgramFolder, EveryGeneratedAssetIsThereAndUsable) {
    for (const Asset& a : Manifest()) {
        if (a.status != Status::Generated || !a.aliasOf.empty())
            continue;
        SCOPED_TRACE(RelativePath(a));
        auto bytes = ReadFile(Folder / RelativePath(a));
        if (!bytes) {
            ADD_FAILURE() << "missing";
            continue;
        }
        switch (a.kind) {
        case Kind::Sound:
            CheckSound(a, *bytes);
            break;
        case Kind::Music:
            ASSERT_GE(bytes->size(), 4u);
            EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "MThd");
            break;
        case Kind::Cursor:
            ASSERT_GE(bytes->size(), 6u);
            EXPECT_EQ((*bytes)[2], 2);
            break;
        case Kind::Mesh:
            // What the meshes hold is checked by the mesh tests.
            ASSERT_GE(bytes->size(), 16u);
            EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "xof ");
            break;
        case Kind::Model: {
            // What the figures do is checked by the figure tests.
            const Md2Read model = ReadMd2(*bytes);
            EXPECT_TRUE(model.Ok()) << model.error;
            EXPECT_EQ(model.header.numFrames, a.md2Frames);
            break;
        }
        default:
            CheckPicture(a, *bytes);
        }
    }
}

TEST(ProgramFolder, EveryAuthoredFileIsThereAndLoads) {
    // The effect files' GLSL is compiled by the GL tests; the null device checks the rest.
    d3d::TNullDirect3D* direct3D = new d3d::TNullDirect3D();
    d3d::D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = d3d::TRUE;
    d3d::IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(direct3D->CreateDevice(0, d3d::D3DDEVTYPE_HAL, nullptr, 0, &parameters, &device), d3d::S_OK);
    int authored = 0;
    for (const Asset& a : Manifest()) {
        if (a.status != Status::Authored)
            continue;
        ++authored;
        const std::string path = (Folder / RelativePath(a)).string();
        if (a.kind == Kind::HelpPage) {
            const auto page = ReadFile(Folder / RelativePath(a));
            ASSERT_TRUE(page.has_value()) << path;
            EXPECT_NE(std::string(page->begin(), page->end()).find("</html>"), std::string::npos) << path;
            continue;
        }
        d3d::ID3DXEffect* effect = nullptr;
        d3d::ID3DXBuffer* errors = nullptr;
        EXPECT_EQ(d3d::D3DXCreateEffectFromFileA(device, path.c_str(), nullptr, nullptr, 0, nullptr, &effect,
                                                 &errors),
                  d3d::S_OK)
            << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : path);
        if (effect)
            effect->Release();
        if (errors)
            errors->Release();
    }
    EXPECT_EQ(authored, 14); // nine effect files, five help pages
    device->Release();
    direct3D->Release();
}

TEST(ProgramFolder, AliasesFindTheirFileWithoutRegardToCase) {
    for (const Asset& a : Manifest()) {
        if (a.aliasOf.empty())
            continue;
        bool found = false;
        for (const auto& entry : std::filesystem::directory_iterator(Folder / a.folder))
            found |= Lower(entry.path().filename().string()) == Lower(a.name);
        EXPECT_TRUE(found) << RelativePath(a);
    }
}

TEST(ProgramFolder, GeneratingAgainGivesTheSameBytes) {
    // One entry of each kind is enough to catch randomness that depends on the run.
    std::map<Kind, const Asset*> samples;
    for (const Asset& a : Manifest())
        if (a.status == Status::Generated && a.aliasOf.empty())
            samples.emplace(a.kind, &a);
    for (const auto& [kind, a] : samples) {
        SCOPED_TRACE(RelativePath(*a));
        auto onDisk = ReadFile(Folder / RelativePath(*a));
        ASSERT_TRUE(onDisk);
        EXPECT_TRUE(*onDisk == GenerateAsset(*a));
    }
}

TEST(ProgramFolder, ReportsWhatLaterStepsStillOwe) {
    std::map<std::string, int> pending;
    int present = 0;
    for (const Asset& a : Manifest())
        if (a.status == Status::Pending) {
            ++pending[KindName(a.kind)];
            present += std::filesystem::exists(Folder / RelativePath(a));
        }
    std::cout << "Pending, made by later steps:";
    for (const auto& [kind, count] : pending)
        std::cout << " " << kind << " " << count << ";";
    std::cout << " " << present << " of them present already\n";
    EXPECT_EQ(pending.count("mesh") + pending.count("MD2 model") + pending.count("effect file") +
                  pending.count("help page"),
              pending.size());
}

} // namespace
} // namespace assets
