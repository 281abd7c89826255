/*
 * Checks how paths written with backslashes and in any case are matched to files on a
 * case-sensitive file system, and which folders serve as the program's and the data folder.
 * Relative paths start from the program folder, which is a setting of the whole process: the tests
 * point it at temporary folders and take it back afterwards. FindPath gives nothing for a missing
 * path, while ResolvePath still returns a usable one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "os/paths.h"
#include "os_testing/temp_folder.h"

namespace os {
namespace {

using testing::TempFolder;

class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Add("Data/feuer.tga", "x");
        folder.Add("Textures/Holz.JPG", "x");
        folder.Add("Engines/Quendel/engine", "x");
        SetProgramFolder(folder.Path());
    }
    // Without this, later tests would look in a temporary folder that is already gone.
    void TearDown() override { SetProgramFolder(""); }

    TempFolder folder;
};

struct ResolveCase {
    const char* name;
    const char* path;
    const char* expected; // relative to the program folder; nullptr: not found
};

TEST_F(PathResolverTest, FindsComponentsWithoutRegardToCaseOrSeparator) {
    const ResolveCase cases[] = {
        {"ExactSlashes", "Data/feuer.tga", "Data/feuer.tga"},
        {"BackslashesAndCase", "Data\\Feuer.tga", "Data/feuer.tga"},
        {"AllUpper", "DATA\\FEUER.TGA", "Data/feuer.tga"},
        {"MixedSeparatorsAndDoubles", "textures\\\\/holz.jpg", "Textures/Holz.JPG"},
        {"DotComponents", ".\\Engines\\.\\quendel\\ENGINE", "Engines/Quendel/engine"},
        {"LeadingSeparatorIsAbsolute", "\\Data\\feuer.tga", nullptr},
        {"MissingFile", "Data\\Wasser.tga", nullptr},
        {"MissingFolder", "Sounds\\feuer.tga", nullptr},
        {"FileUsedAsFolder", "Data\\feuer.tga\\x", nullptr},
        {"FolderItself", "data", "Data"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> found = FindPath(c.path);
        if (c.expected)
            EXPECT_EQ(found, folder.Path() + "/" + c.expected);
        else
            EXPECT_FALSE(found);
    }
}

TEST_F(PathResolverTest, ResolveKeepsMissingTailAsWritten) {
    // "DATA" exists and takes its spelling on disk, "Data"; "New" and "game.sav" do not, so they
    // keep theirs and only the separators change.
    EXPECT_EQ(ResolvePath("DATA\\New\\game.sav"), folder.Path() + "/Data/New/game.sav");
    EXPECT_EQ(ResolvePath("data\\FEUER.tga"), folder.Path() + "/Data/feuer.tga");
}

TEST_F(PathResolverTest, PrefersExactMatchThenNameOrder) {
    // Three folders whose names differ only in case, so the lookup has to choose.
    folder.Add("Music/a.mid");
    folder.Add("music/b.mid");
    folder.Add("MUSIC/c.mid");
    EXPECT_EQ(FindPath("music"), folder.Path() + "/music");
    EXPECT_EQ(FindPath("Music\\a.mid"), folder.Path() + "/Music/a.mid");
    // No exact "mUSIC": the first in byte order is "MUSIC", which holds no a.mid.
    EXPECT_EQ(FindPath("mUSIC"), folder.Path() + "/MUSIC");
    // The lookup settles on one folder for each component and does not go back to try "Music",
    // which does hold a.mid.
    EXPECT_FALSE(FindPath("mUSIC\\a.mid"));
}

TEST_F(PathResolverTest, ExplicitBaseAndAbsolutePaths) {
    // The base is matched in the same tolerant way: "\data" finds "Data". In the next check the
    // path is absolute, so the base plays no part.
    EXPECT_EQ(FindPath("FEUER.TGA", folder.Path() + "\\data"), folder.Path() + "/Data/feuer.tga");
    EXPECT_EQ(FindPath(folder.Path() + "/DATA/Feuer.tga", "/nowhere"), folder.Path() + "/Data/feuer.tga");
}

TEST(PathTextTest, NormalizeAndJoin) {
    EXPECT_EQ(NormalizeSeparators("a\\\\b/./c\\"), "a/b/c");
    EXPECT_EQ(NormalizeSeparators("\\a"), "/a");
    EXPECT_EQ(NormalizeSeparators(""), "");
    // A second part that begins with a separator is absolute and replaces the first.
    EXPECT_EQ(JoinPath("/x/", "\\y"), "/y");
    EXPECT_EQ(JoinPath("/x\\", "y\\z"), "/x/y/z");
    EXPECT_EQ(JoinPath("/", "y"), "/y");
    EXPECT_EQ(JoinPath("x", ""), "x");
}

TEST(ProgramFolderTest, IsTheExecutablesFolderWithoutTrailingSeparator) {
    std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    EXPECT_TRUE(FindPath("os_test")); // this test program lies in it
}

TEST(DataFolderTest, ProgramFolderWhenWritableElseXdgDataHome) {
    TempFolder program, data;
    SetProgramFolder(program.Path());
    EXPECT_EQ(DataFolder(), program.Path());

    // A folder that does not exist cannot be written to, even by a privileged user.
    SetProgramFolder(program.Path() + "/gone");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    std::string result = DataFolder();
    // Restored before the checks; a variable that was not set is removed again rather than left
    // empty.
    old ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    SetProgramFolder("");
    EXPECT_EQ(result, data.Path() + "/Brastel");
    struct stat info {};
    // DataFolder must also have created the folder, since the test itself never does.
    EXPECT_EQ(::stat(result.c_str(), &info), 0);
}

} // namespace
} // namespace os
