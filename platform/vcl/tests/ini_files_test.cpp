/*
 * Exercises the two ini-backed settings classes against real files in temporary folders.
 * TMemIniFile works in memory until UpdateFile writes it out, so the tests reopen the path with a
 * second object to see what reached the disk. TRegIniFile maps a registry-style key to a file
 * below XDG_CONFIG_HOME, which its fixture points at a temporary folder for the length of each
 * test.
 */
#include "vcl/ini_files.h"

#include "os/files.h"
#include "os_testing/file_size_limit.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace vcl;

namespace {

TEST(MemIniFile, ReadsWritesAndKeepsOrderWithoutRegardToCase) {
    os::testing::TempFolder dir;
    const std::string path = dir.Path() + "/game.ini";
    {
        // The inner scope closes the stream, so the text is on disk before the ini object reads
        // it.
        std::ofstream out(path);
        out << "; a comment\n[Board]\nDesign=Marble\nnot a setting\n[Sound]\nVolume=40\nMuted=1\n";
    }
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("board", "DESIGN", "?"), "Marble");
    EXPECT_EQ(ini.ReadInteger("Sound", "Volume", 0), 40);
    EXPECT_TRUE(ini.ReadBool("Sound", "Muted", false));
    EXPECT_EQ(ini.ReadInteger("Board", "Design", 7), 7) << "not a number";
    EXPECT_EQ(ini.ReadInteger("Board", "Missing", 7), 7);
    EXPECT_FALSE(ini.ValueExists("Board", "not a setting"));

    ini.WriteInteger("Board", "Size", 8);
    ini.WriteBool("Sound", "Muted", false);
    ini.DeleteKey("Sound", "Volume");
    ini.UpdateFile();
    // A fresh object reads the file itself; asking the first one would only show its memory.
    TMemIniFile again(path);
    TStringList keys;
    again.ReadSection("Board", keys);
    EXPECT_EQ(keys.Text(), "Design\r\nSize\r\n");
    // WriteBool stores false as the text 0, and the new key Size was placed after the existing
    // Design.
    EXPECT_EQ(again.ReadString("Sound", "Muted", "?"), "0");
    EXPECT_FALSE(again.ValueExists("Sound", "Volume"));
}

TEST(MemIniFile, AFailedWriteRaisesAndKeepsTheOldFile) {
    TMemIniFile nowhere("/nonexistent-folder/x.ini");
    nowhere.WriteString("A", "B", "C");
    EXPECT_THROW(nowhere.UpdateFile(), EFCreateError);

    os::testing::TempFolder dir;
    const std::string path = dir.Add("game.ini", "[A]\r\nB=old\r\n");
    TMemIniFile ini(path);
    // 100 characters cannot fit under the limit of 8 bytes set below, so the write fails partway
    // and not at opening.
    ini.WriteString("A", "B", std::string(100, 'x'));
    {
        os::testing::FileSizeLimit limit(8);
        EXPECT_THROW(ini.UpdateFile(), EFCreateError);
    }
    EXPECT_EQ(TMemIniFile(path).ReadString("A", "B", "?"), "old");
    // Hidden files are counted too, so a leftover with a dot name would make the size 2.
    EXPECT_EQ(os::ListFolder(dir.Path(), "*", os::ListFiles | os::ListHidden).size(), 1u)
        << "a temporary left";
}

class RegIniFile : public testing::Test {
protected:
    void SetUp() override {
        // getenv may return null, and a std::string must not be built from null. An unset variable
        // and an empty one both become an empty string here, and TearDown unsets the variable for
        // both.
        saved = std::getenv("XDG_CONFIG_HOME") != nullptr ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    }
    void TearDown() override {
        if (saved.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    }
    os::testing::TempFolder dir;
    std::string saved;
};

TEST_F(RegIniFile, TheKeyIsAnIniFileInTheConfigurationFolder) {
    // The leading Software part is dropped, and further backslashes become folders.
    EXPECT_EQ(TRegIniFile::FileForKey("Software\\Brastel"), dir.Path() + "/Brastel.ini");
    EXPECT_EQ(TRegIniFile::FileForKey("Software\\Maker\\Tool"), dir.Path() + "/Maker/Tool.ini");
}

TEST_F(RegIniFile, ValuesWrittenAreReadBackAfterReopening) {
    {
        // The scope destroys the writer before the file is looked for and reopened.
        TRegIniFile reg("Software\\Brastel");
        reg.WriteInteger("", "LevelWhite", 6);
        reg.WriteBool("", "Animated", false);
        reg.WriteString("", "Version", "1.2");
        reg.WriteString("Engines", "Path", "Engines/QuendelVarlo");
    }
    EXPECT_TRUE(os::FileExists(dir.Path() + "/Brastel.ini"));
    TRegIniFile reg("Software\\Brastel");
    EXPECT_EQ(reg.ReadInteger("", "LevelWhite", 4), 6);
    EXPECT_FALSE(reg.ReadBool("", "Animated", true));
    EXPECT_EQ(reg.ReadString("", "Version", ""), "1.2");
    EXPECT_EQ(reg.ReadInteger("", "Scale", 140), 140);
    EXPECT_TRUE(reg.ValueExists("Engines", "Path"));
    TStringList sections;
    reg.ReadSections(sections);
    // Index 0 shows that the values written under the empty section name put no section ahead of
    // Engines.
    EXPECT_EQ(sections.IndexOf("Engines"), 0);
}

TEST_F(RegIniFile, TheLinesThatHoldNoValueAreToldApart) {
    {
        std::ofstream file(TRegIniFile::FileForKey("Software\\Brastel"));
        // Blank lines, both comment styles, spaces around a key and an empty value are accepted.
        // The four lines without a usable key or a closed section header are reported as written,
        // leading spaces included.
        file << "[General]\n\n  \n; a comment\n# another\nLevelWhite=6\n Scale = 90\nEmpty=\n"
             << "junk\n=7\n  = 8\n[broken\n";
    }
    const TRegIniFile reg("Software\\Brastel");
    EXPECT_EQ(reg.UnreadLines(), (std::vector<std::string>{"junk", "=7", "  = 8", "[broken"}));
    EXPECT_TRUE(TRegIniFile("Software\\Elsewhere").UnreadLines().empty()) << "no file, nothing unread";
}

} // namespace
