/*
 * Runs the file services against real files and checks what is left on disk. Each test that
 * touches files works in a temporary folder of its own, and listings are cut down to names so that
 * one expectation covers a folder's whole content. Both tests of atomic writing repeat their steps
 * for each durability and list hidden files too, so that a stray temporary cannot go unnoticed.
 * Failures are provoked with real causes: a missing folder, a file in a folder's place, a held
 * lock and a file size limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "os/files.h"
#include "os/os_error.h"
#include "os/unique_fd.h"
#include "os_testing/file_size_limit.h"
#include "os_testing/temp_folder.h"

namespace os {
namespace {

using testing::TempFolder;

// Keeps the order of the listing, so the comparisons check the sorting as well.
std::vector<std::string> Names(const std::vector<FolderEntry>& entries) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries)
        names.push_back(entry.name);
    return names;
}

TEST(MaskTest, MatchesLikeTheOriginalPlatform) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    // Case does not count, "*.*" also takes a name without a dot, and "?" stands for exactly one
    // character. For "abcbc" and "*bc" the star must first try "a", find text left over after
    // "bc", and go on to "abc". An empty mask does not match "x".
    const Case cases[] = {
        {"engine.exe", "*.exe", true},
        {"ENGINE.EXE", "*.exe", true},
        {"engine", "*.exe", false},
        {"engine", "*.*", true},
        {"a.b.c", "*.c", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abcbc", "*bc", true},
        {"abcbd", "*bc", false},
        {"", "*", true},
        {"x", "", false},
        {"logo.bmp", "logo*.bmp", true},
        {"autosave.sav", "*.SAV", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches);
    }
}

class FolderListingTest : public ::testing::Test {
protected:
    // The five bytes of b.sav serve the size check, and the files cover a hidden name, another
    // ending and a subfolder.
    void SetUp() override {
        folder.Add("b.sav", "12345");
        folder.Add("A.sav");
        folder.Add("notes.txt");
        folder.Add(".hidden.sav");
        folder.Add("Sub/c.sav");
        // The one file given execute permission, which the attribute test tells apart from b.sav.
        std::string tool = folder.Add("tool");
        ::chmod(tool.c_str(), 0755);
    }
    TempFolder folder;
};

TEST_F(FolderListingTest, FiltersByMaskAndKindInNameOrder) {
    // Without flags, hidden files and folders are left out, and c.sav is absent because the
    // listing does not go into Sub.
    EXPECT_EQ(Names(ListFolder(folder.Path(), "*.sav")), (std::vector<std::string>{"A.sav", "b.sav"}));
    EXPECT_EQ(Names(ListFolder(folder.Path(), "*.sav", ListFiles | ListHidden)),
              (std::vector<std::string>{".hidden.sav", "A.sav", "b.sav"}));
    EXPECT_EQ(Names(ListFolder(folder.Path(), "*", ListFolders)), (std::vector<std::string>{"Sub"}));
    EXPECT_TRUE(ListFolder(folder.Path() + "/missing").empty());
}

TEST_F(FolderListingTest, ReportsAttributesAndWriteTime) {
    // The minute of slack allows for file times that are coarser than the clock.
    auto before = std::chrono::system_clock::now() - std::chrono::minutes(1);
    std::vector<FolderEntry> all = ListFolder(folder.Path(), "*", ListFiles | ListFolders);
    auto find = [&](const char* name) {
        // Dereferences the result unchecked, so it may only be asked for names that SetUp created.
        return *std::find_if(all.begin(), all.end(), [&](auto& e) { return e.name == name; });
    };
    EXPECT_EQ(find("b.sav").size, 5u);
    EXPECT_FALSE(find("b.sav").isExecutable);
    EXPECT_TRUE(find("tool").isExecutable);
    EXPECT_TRUE(find("Sub").isFolder);
    EXPECT_GT(find("b.sav").writeTime, before);
}

TEST_F(FolderListingTest, RecursiveListingPutsSubFoldersFirstAndSurvivesLoops) {
    folder.Add("Sub/Deeper/d.sav");
    // The link leads from Sub back to the top folder; a walk that followed it would meet the same
    // files again and again.
    ASSERT_EQ(::symlink(folder.Path().c_str(), (folder.Path() + "/Sub/loop").c_str()), 0);
    // Subfolders come before a folder's own files at each level, so Deeper's file precedes c.sav,
    // and the paths are relative to the folder listed.
    EXPECT_EQ(ListFilesRecursive(folder.Path(), "*.sav"),
              (std::vector<std::string>{"Sub/Deeper/d.sav", "Sub/c.sav", "A.sav", "b.sav"}));
}

TEST(FileServicesTest, ExistsDeleteCreate) {
    TempFolder folder;
    std::string file = folder.Add("x.txt", "x");
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_TRUE(DirectoryExists(folder.Path()));
    EXPECT_FALSE(FileExists(folder.Path()));
    EXPECT_FALSE(DeleteFile(folder.Path())); // never a folder
    EXPECT_TRUE(DeleteFile(file));
    EXPECT_FALSE(DeleteFile(file));

    // Both kinds of slash separate folders, and the missing ones in between are created too.
    CreateFolder(folder.Path() + "\\a\\b/c");
    EXPECT_TRUE(DirectoryExists(folder.Path() + "/a/b/c"));
    CreateFolder(folder.Path() + "/a/b"); // already there: fine
    // A plain file cannot hold a folder, so this fails even for root, whom permissions would not
    // stop.
    std::string blocker = folder.Add("blocker");
    EXPECT_THROW(CreateFolder(blocker + "/below"), OsError);
}

constexpr WriteDurability Durabilities[] = {WriteDurability::Durable, WriteDurability::ForReaders};

TEST(FileServicesTest, AtomicWriteReplacesAndKeepsNoTemporaries) {
    for (const WriteDurability durability : Durabilities) {
        TempFolder folder;
        std::string file = folder.Path() + "/game.sav";
        WriteFileAtomically(file, "first", durability);
        // The length is given because the text has a zero byte, at which a plain C string would
        // end after "sec"; all seven bytes must come back.
        WriteFileAtomically(file, std::string("sec\0ond", 7), durability);
        EXPECT_EQ(ReadWholeFile(file), std::string("sec\0ond", 7));
        EXPECT_EQ(Names(ListFolder(folder.Path(), "*", ListFiles | ListHidden)),
                  std::vector<std::string>{"game.sav"});
        // The target's folder is not created on the way.
        EXPECT_THROW(WriteFileAtomically(folder.Path() + "/missing/game.sav", "x", durability), OsError);
    }
}

TEST(FileServicesTest, AHeadIsAtMostItsLimit) {
    TempFolder folder;
    const std::string file = folder.Add("big.sav", std::string(70000, 'a') + "end");
    // A limit of 0 gives an empty text, whereas a missing file gives no value at all.
    EXPECT_EQ(ReadFileHead(file, 4), "aaaa");
    EXPECT_EQ(ReadFileHead(file, 0), "");
    EXPECT_EQ(ReadFileHead(file, 80000)->size(), 70003u) << "a short file is read whole";
    EXPECT_FALSE(ReadFileHead(folder.Path() + "/none", 4));
}

// What a write killed before its rename leaves behind goes, however young; a write under way
// (its lock held) and files that only look alike stay.
TEST(FileServicesTest, LeftoverTemporariesOfTheTargetsGoAndAWriteUnderWayStays) {
    TempFolder folder;
    // These two are to go: a name that fits the mask in either case, then ".tmp-" and six letters
    // or digits.
    folder.Add("game.sav.tmp-a1B2c3", "half");
    folder.Add("autosave.SAV.tmp-ZZZZZZ", "half");
    const std::string written = folder.Add("settings.sav.tmp-x9x9x9", "being written");
    // A flock lock belongs to this opening of the file, not to the process, so it also stands
    // against another opening made by the test's own process.
    UniqueFd writer(::open(written.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(writer.Get(), LOCK_EX), 0);
    // Each misses by one thing or more: no suffix, an ending other than .sav, a dot and an
    // underscore among the six characters, seven or five characters, no name in front, or the
    // suffix in capitals.
    for (const char* name :
         {"game.sav", "notes.tmp-abc", "book.bin.tmp-abcdef", "photo.sav.tmp-ab.c_d", "game.sav.tmp-abcdefg",
          "game.sav.tmp-abcde", ".tmp-abcdef", "game.sav.TMP-abcdef"})
        folder.Add(name, "not ours");
    // The name fits, but a folder must stay.
    CreateFolder(folder.Path() + "/dir.sav.tmp-abcdef");

    EXPECT_EQ(RemoveLeftoverTemporaries(folder.Path(), "*.sav"), 2);
    std::vector<std::string> left = Names(ListFolder(folder.Path(), "*", ListFiles | ListHidden));
    // Sorted by bytes, which puts ".TMP" before ".tmp", so the expectation does not depend on the
    // listing's own order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{".tmp-abcdef", "book.bin.tmp-abcdef", "game.sav",
                                        "game.sav.TMP-abcdef", "game.sav.tmp-abcde", "game.sav.tmp-abcdefg",
                                        "notes.tmp-abc", "photo.sav.tmp-ab.c_d", "settings.sav.tmp-x9x9x9"}));
    EXPECT_TRUE(DirectoryExists(folder.Path() + "/dir.sav.tmp-abcdef"));
    // Closing the descriptor gives up the lock, which turns the settings file into a leftover.
    writer.Reset();
    EXPECT_EQ(RemoveLeftoverTemporaries(folder.Path(), "*.sav"), 1) << "the write ended without its rename";
    EXPECT_EQ(RemoveLeftoverTemporaries(folder.Path() + "/missing", "*.sav"), 0);
}

TEST(FileServicesTest, AppendCreatesAndAppends) {
    TempFolder folder;
    AppendToFile(folder.Path() + "/log.log", "a\n");
    AppendToFile(folder.Path() + "/log.log", "b\n");
    EXPECT_EQ(ReadWholeFile(folder.Path() + "/log.log"), "a\nb\n");
    EXPECT_FALSE(ReadWholeFile(folder.Path() + "/none"));
}

TEST(FileServicesTest, AFailedAtomicWriteKeepsTheOldFileAndNoTemporary) {
    for (const WriteDurability durability : Durabilities) {
        TempFolder folder;
        const std::string file = folder.Add("game.sav", "old game");
        try {
            // 64 bytes cannot fit under 16, so the write has to fail. The limit ends with the try
            // block, before the checks below run.
            testing::FileSizeLimit limit(16);
            WriteFileAtomically(file, std::string(64, 'x'), durability);
            ADD_FAILURE() << "a write past the size limit succeeded";
        } catch (const OsError& e) {
            // Shows that the size limit caused the failure, not something else such as a missing
            // folder.
            EXPECT_EQ(e.Code(), EFBIG);
        }
        EXPECT_EQ(ReadWholeFile(file), "old game");
        EXPECT_EQ(Names(ListFolder(folder.Path(), "*", ListFiles | ListHidden)),
                  std::vector<std::string>{"game.sav"});
    }
}

} // namespace
} // namespace os
