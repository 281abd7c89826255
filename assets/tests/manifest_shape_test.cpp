/*
 * Checks the manifest as a table, without opening a file: names, aliases, folders, extensions,
 * status and the figures each kind needs. Most tests walk the whole list and compare fields of an
 * entry with each other, while the last ones look up fixed names through FindAsset. Aliases are
 * entries of their own that point to another entry by name, so the tests on names and requirements
 * skip them.
 */
#include "assets/manifest.h"
#include "assets/mesh_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace assets {
namespace {

// The lambda takes an unsigned char because tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// "Room.v2.JPG" gives "jpg". Without a dot, npos + 1 wraps to 0 and the whole name comes back in
// lower case, which no set of extensions below contains.
std::string Extension(const std::string& name) {
    return Lower(name.substr(name.find_last_of('.') + 1));
}

TEST(ManifestShape, EveryNameIsListedOnceWhateverItsCase) {
    std::map<std::string, int> seen;
    // The folder is part of the key, so one file name may appear in two folders. Two spellings in
    // one folder share a key and count 2.
    for (const Asset& a : Manifest())
        if (a.aliasOf.empty())
            ++seen[Lower(a.folder + "/" + a.name)];
    for (const auto& [name, count] : seen)
        EXPECT_EQ(count, 1) << name;
}

TEST(ManifestShape, AliasesNameAnEntryOfTheSameFolderAndDifferOnlyInCase) {
    for (const Asset& a : Manifest()) {
        if (a.aliasOf.empty())
            continue;
        const Asset* target = FindAsset(a.aliasOf);
        ASSERT_NE(target, nullptr) << a.name;
        // The target must not be an alias itself, so one lookup always ends at the entry that is
        // written.
        EXPECT_TRUE(target->aliasOf.empty()) << a.name;
        EXPECT_EQ(target->folder, a.folder) << a.name;
        EXPECT_EQ(Lower(target->name), Lower(a.name)) << a.name;
    }
}

TEST(ManifestShape, FoldersAndExtensionsFitTheKind) {
    const std::set<std::string> folders = {"Textures", "Data",   "Data/Figuren", "Data/Resources", "Sound",
                                           "Music",    "Shader", "Help/eng",     "Engines"};
    // A kind without a row makes at() throw below, so a new kind that the manifest uses needs its
    // row here.
    const std::map<Kind, std::set<std::string>> extensions = {
        {Kind::Texture, {"jpg", "bmp"}}, {Kind::NormalMap, {"jpg"}},   {Kind::HeightMap, {"jpg", "bmp"}},
        {Kind::Sprite, {"jpg", "tga"}},  {Kind::CubeMap, {"dds"}},     {Kind::PieceStrip, {"bmp"}},
        {Kind::PieceStripMask, {"bmp"}}, {Kind::Letter, {"jpg"}},      {Kind::BoardFrame, {"jpg"}},
        {Kind::CheckPicture, {"bmp"}},   {Kind::Logo, {"bmp"}},        {Kind::Cursor, {"cur"}},
        {Kind::Glyphs, {"bmp"}},         {Kind::ListPicture, {"bmp"}}, {Kind::Splash, {"jpg"}},
        {Kind::Sound, {"wav"}},          {Kind::Music, {"mid"}},       {Kind::Mesh, {"x"}},
        {Kind::Model, {"md2"}},          {Kind::Effect, {"fx"}},       {Kind::HelpPage, {"html"}},
        {Kind::Package, {"pak"}}};
    for (const Asset& a : Manifest()) {
        SCOPED_TRACE(RelativePath(a));
        EXPECT_TRUE(folders.count(a.folder));
        EXPECT_TRUE(extensions.at(a.kind).count(Extension(a.name))) << KindName(a.kind);
    }
}

TEST(ManifestShape, OnlyLaterWorkIsPending) {
    for (const Asset& a : Manifest()) {
        SCOPED_TRACE(RelativePath(a));
        // Both comparisons below work in both directions: a mesh the generator can make must not
        // stay pending, and one it cannot make must not be marked as done.
        const bool later = a.kind == Kind::Mesh && !IsGeneratedMesh(a.name);
        EXPECT_EQ(a.status == Status::Pending, later);
        EXPECT_EQ(a.status == Status::Authored, a.kind == Kind::Effect || a.kind == Kind::HelpPage);
    }
}

TEST(ManifestShape, RequirementsAreComplete) {
    for (const Asset& a : Manifest()) {
        SCOPED_TRACE(RelativePath(a));
        if (a.status != Status::Generated || !a.aliasOf.empty())
            continue;
        if (a.kind == Kind::Sound) {
            EXPECT_GT(a.sound.minSeconds, 0);
            // The length the voice is made with has to lie within the limits the finished sound is
            // held to.
            EXPECT_LE(a.sound.minSeconds, a.voice.seconds);
            EXPECT_GE(a.sound.maxSeconds, a.voice.seconds);
            EXPECT_EQ(a.sound.loop, a.voice.loop);
        } else if (a.kind != Kind::Music && a.kind != Kind::Mesh && a.kind != Kind::Model) {
            EXPECT_GT(a.picture.width, 0);
            EXPECT_GT(a.picture.height, 0);
            // Textures the engine repeats are powers of two.
            if (a.picture.tileable) {
                // A power of two shares no bit with the number below it: 256 & 255 is 0, but 96 &
                // 95 is 64. Zero would pass too, and is caught by the width check above.
                EXPECT_EQ(a.picture.width & (a.picture.width - 1), 0);
            }
        }
    }
    // A separate loop without the skip above, so models need a frame count whatever their status,
    // aliases included.
    for (const Asset& a : Manifest()) {
        if (a.kind == Kind::Model) {
            EXPECT_GT(a.md2Frames, 0) << a.name;
        }
    }
}

TEST(ManifestShape, FindsNamesWithoutRegardToCase) {
    // Either spelling leads to the entry that is written, not to its alias.
    ASSERT_NE(FindAsset("FEUER.TGA"), nullptr);
    EXPECT_EQ(FindAsset("Feuer.tga")->name, "feuer.tga");
    EXPECT_EQ(FindAsset("no-such-file.jpg"), nullptr);
}

TEST(ManifestShape, PieceSetFilesArePresentForEverySet) {
    // Every piece set names a model per piece type; the animated ones two skins each.
    for (const char* name :
         {"bauer0.x", "koenig3.x", "vrimking.x", "goblin.md2", "drfreak.md2", "md2goblinw.jpg",
          "md2drfreakb.jpg", "md2minow.jpg", "md2slingsb.jpg", "fig2d0.bmp", "fig2d8.bmp", "fig2d12s.bmp",
          "F1.jpg", "FH.jpg", "check5.wav", "envhr5.wav", "room20.x", "envhr4w.x"})
        EXPECT_NE(FindAsset(name), nullptr) << name;
}

TEST(ManifestShape, BoardTerrainPictureHasOnePixelPerSquare) {
    // The game makes the board terrain as wide as the picture is, in cells: 8 x 8 squares.
    const Asset* heights = FindAsset("h2.jpg");
    ASSERT_NE(heights, nullptr);
    EXPECT_EQ(heights->picture.width, 8);
    EXPECT_EQ(heights->picture.height, 8);
}

} // namespace
} // namespace assets
