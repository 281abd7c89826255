/*
 * Checks how the directory of a package is read and searched. The fixture writes a package built
 * by PakEntry into a temporary folder and reads it back, which lets a test damage the bytes on the
 * way. An entry is a 105-byte header followed by its data, and a reader moves from one to the next
 * by the stored size. Damaged endings and a negative size must still give a usable list.
 */
#include "engine/pak_directory.h"
#include "engine_testing/pak_entry.h"
#include "os/log.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::PakEntry;

class PakDirectoryTest : public ::testing::Test {
protected:
    // Writes under the same file name on each call and returns the directory as read from disk.
    TPakDirectory Read(const std::string& contents) {
        return ReadPakDirectory(folder_.Add("data.pak", contents));
    }

    os::testing::TempFolder folder_;
};

TEST_F(PakDirectoryTest, ReadsEntriesInFileOrderWithDataOffsets) {
    const TPakDirectory dir =
        Read(PakEntry("board.x", "xof 0303") + PakEntry("empty.bmp", "", 7) + PakEntry("flame.jpg", "JPG"));
    ASSERT_EQ(dir.size(), 3u);
    EXPECT_EQ(dir[0].Name, "board.x");
    EXPECT_EQ(dir[0].Size, 8);
    // Offsets point at the data, not the header. The second entry's data starts at 105 + 8 + 105 =
    // 218, and as it is empty the third starts at 218 + 105 = 323.
    EXPECT_EQ(dir[0].Offset, 105);
    EXPECT_EQ(dir[1].Name, "empty.bmp");
    EXPECT_EQ(dir[1].Size, 0);
    EXPECT_EQ(dir[1].Extra, 7);
    EXPECT_EQ(dir[1].Offset, 105 + 8 + 105);
    EXPECT_EQ(dir[2].Offset, dir[1].Offset + 105);
    EXPECT_EQ(dir[2].Size, 3);
}

TEST_F(PakDirectoryTest, MissingOrEmptyPackageGivesNoEntries) {
    EXPECT_TRUE(ReadPakDirectory(folder_.Path() + "/none.pak").empty());
    EXPECT_TRUE(Read("").empty());
}

TEST_F(PakDirectoryTest, NamesUpTo99CharactersAndLongerLengthBytesCut) {
    const std::string longest(99, 'n');
    std::string overlong = PakEntry("x", "");
    // Byte 5 holds the name's length. A length of 200 is cut to the 99 bytes of the name field, so
    // the name takes in the 98 filler bytes after the x.
    overlong[5] = static_cast<char>(200);
    const TPakDirectory dir = Read(PakEntry(longest, "d") + overlong);
    ASSERT_EQ(dir.size(), 2u);
    EXPECT_EQ(dir[0].Name, longest);
    EXPECT_EQ(dir[1].Name, "x" + std::string(98, '\xAA'));
}

TEST_F(PakDirectoryTest, LastEntryCutShortIsKept) {
    struct Case {
        const char* what;
        std::string tail;
        std::string name;
        int32_t size;
    };
    // The whole entry takes 105 + 3 = 108 bytes. A full header with too little data keeps its
    // stated size of 10 and the offset 108 + 105 = 213.
    const std::string whole = PakEntry("a.x", "abc");
    const std::vector<Case> cases = {
        {"data cut short", PakEntry("b.x", "0123456789").substr(0, 110), "b.x", 10},
        {"name field cut short", PakEntry("bb.x", "").substr(0, 8), "bb", 0},
        {"fragment of the size", std::string("\x05\x00", 2), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string contents = whole + c.tail;
        const TPakDirectory dir = Read(contents);
        ASSERT_EQ(dir.size(), 2u);
        EXPECT_EQ(dir[1].Name, c.name);
        EXPECT_EQ(dir[1].Size, c.size);
        // With an incomplete header there is no data position, so the offset is the end of the
        // file: 108 + 8 = 116 for the cut name.
        const int32_t expectedOffset = c.tail.size() >= 105 ? static_cast<int32_t>(whole.size() + 105)
                                                            : static_cast<int32_t>(contents.size());
        EXPECT_EQ(dir[1].Offset, expectedOffset);
    }
}

TEST_F(PakDirectoryTest, NegativeSizeEndsTheReadAndIsLogged) {
    std::vector<std::string> lines;
    os::SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
    const TPakDirectory dir =
        Read(PakEntry("a.x", "abc") + PakEntry("b.x", "", 0, -2) + PakEntry("c.x", "z"));
    // The sink refers to the local lines, so it is removed before an ASSERT can leave the
    // function.
    os::SetLogSink({});
    ASSERT_EQ(dir.size(), 1u);
    EXPECT_EQ(dir[0].Name, "a.x");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("negative size"), std::string::npos);
}

TEST_F(PakDirectoryTest, LookupIgnoresCaseAndTheLastMatchWins) {
    std::string contents;
    for (int i = 0; i < 9; ++i) {
        std::string name = "entry" + std::to_string(i);
        if (i == 2)
            name = "Flame.JPG";
        if (i == 7)
            name = "FLAME.jpg";
        // The data is as long as the entry's number, so the size alone tells which of the two
        // matching names was found.
        contents += PakEntry(name, std::string(static_cast<size_t>(i), 'd'), static_cast<uint8_t>(i));
    }
    const TPakDirectory dir = Read(contents);
    int32_t out[2] = {-5, -5};
    EXPECT_EQ(FindPakEntry(dir, "flame.jpg", out), 7);
    EXPECT_EQ(out[0], dir[7].Offset);
    EXPECT_EQ(out[1], 7);
    // A null output is allowed when only the index is wanted.
    EXPECT_EQ(FindPakEntry(dir, "entry3", nullptr), 3);
    int32_t untouched[2] = {-5, -5};
    // The name must match as a whole: neither a missing extension nor a folder in front is
    // forgiven. A miss returns -1 and leaves the output alone.
    EXPECT_EQ(FindPakEntry(dir, "flame", untouched), -1);
    EXPECT_EQ(FindPakEntry(dir, "Data\\flame.jpg", untouched), -1);
    EXPECT_EQ(FindPakEntry({}, "flame.jpg", untouched), -1);
    EXPECT_EQ(untouched[0], -5);
    EXPECT_EQ(untouched[1], -5);
}

TEST_F(PakDirectoryTest, PackagePathIsBelowTheProgramFolderWhateverTheCase) {
    folder_.Add("DATA/Data.PAK", PakEntry("a.x", "a"));
    os::SetProgramFolder(folder_.Path());
    const std::string path = PakFilePath();
    // The program folder is global, so it is reset before the checks. The path is already complete
    // and can still be read.
    os::SetProgramFolder({});
    EXPECT_EQ(path, folder_.Path() + "/DATA/Data.PAK");
    EXPECT_EQ(ReadPakDirectory(path).size(), 1u);
}

} // namespace
} // namespace engine
