/*
 * Pins down the exact results of the engine's general helpers: materials, sorts, text splitting,
 * line-break coding, file listing, firewall and DirectX queries, local addresses and message
 * display. Most tests call a helper with small literal input and compare the whole output,
 * including what is left in an output argument that already held data. The folder tests share a
 * fixture that gives each test its own temporary directory. The program folder, log sink and
 * message handler are process-wide, so tests that set them also reset them before they end.
 */
#include "engine/global.h"
#include "os/log.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace engine {
namespace {

// ---- materials

TEST(MaterialTest, FromColourScalesBytesAndFillsTheRest) {
    const D3DMATERIAL9 m = MaterialFromColor(0xFF000000);
    EXPECT_EQ(m.Diffuse.r, 0.0f);
    // The comparison is exact, so the helper has to multiply by this same constant; dividing by
    // 255 could differ in the last bit.
    EXPECT_EQ(m.Diffuse.a, 255 * 0.003921569f);
    EXPECT_EQ(m.Ambient.a, m.Diffuse.a);
    EXPECT_EQ(m.Specular.r, 1.0f);
    EXPECT_EQ(m.Specular.a, 1.0f);
    EXPECT_EQ(m.Emissive.a, 0.0f);
    EXPECT_EQ(m.Power, 20.0f);
    const D3DMATERIAL9 blue = MaterialFromColor(0x800000FF);
    EXPECT_EQ(blue.Diffuse.b, 255 * 0.003921569f);
    EXPECT_EQ(blue.Diffuse.r, 0.0f);
    EXPECT_EQ(blue.Diffuse.a, 128 * 0.003921569f);
}

TEST(MaterialTest, SameMaterialComparesBits) {
    const D3DMATERIAL9 a = MakeMaterial(0, 0.5f, 1, 1);
    D3DMATERIAL9 b = MakeMaterialEx(a.Diffuse, a.Ambient, a.Specular, a.Emissive, a.Power);
    EXPECT_TRUE(SameMaterial(a, b));
    // Negative zero equals zero under ==, but its sign bit differs, so this fails if the
    // comparison is done field by field on float values.
    b.Diffuse.r = -0.0f;
    EXPECT_FALSE(SameMaterial(a, b));
    b.Diffuse.r = 0;
    // This is the next float above 20, so a difference in the last bit is enough.
    b.Power = 20.000002f;
    EXPECT_FALSE(SameMaterial(a, b));
}

// ---- sorting

TEST(SortTest, SinglesCarryTheirSwapsAlong) {
    TSingleArray keys = {3, 1, 2};
    std::vector<std::pair<int, int>> swaps;
    QuickSortSingles(
        keys, 0, 2, [&](int32_t i, int32_t j) { swaps.emplace_back(i, j); }, true);
    EXPECT_EQ(keys, (TSingleArray{1, 2, 3}));
    // The middle element is the pivot. With pivot 1, 3 and 1 are exchanged at (0, 1), giving {1,
    // 3, 2}; the right part 1..2 then takes pivot 3 and exchanges (1, 2).
    EXPECT_EQ(swaps, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    // Replaying the swaps on parallel data keeps it in step.
    std::vector<char> names = {'c', 'a', 'b'};
    for (auto [i, j] : swaps)
        std::swap(names[i], names[j]);
    EXPECT_EQ(names, (std::vector<char>{'a', 'b', 'c'}));

    TSingleArray sorted = {1, 2, 3};
    swaps.clear();
    QuickSortSingles(
        sorted, 0, 2, [&](int32_t i, int32_t j) { swaps.emplace_back(i, j); }, true);
    EXPECT_EQ(swaps, (std::vector<std::pair<int, int>>{{1, 1}})); // the pivot exchanged with itself

    TSingleArray many = {5, -1, 4, 4, 9, 0, 2};
    QuickSortSingles(many, 0, 6, nullptr, false);
    EXPECT_EQ(many, (TSingleArray{9, 5, 4, 4, 2, 0, -1}));
    // The upper bound is inclusive, so 7 is one past the last of the seven keys.
    EXPECT_THROW(QuickSortSingles(many, 0, 7, nullptr, true), std::out_of_range);
}

TEST(SortTest, ObjectInfosFollowTheirKeys) {
    TSingleArray keys = {3, 1, 2};
    TObjectInfoArray infos(3);
    for (int i = 0; i < 3; ++i)
        infos[i].Name = std::string(1, char('a' + i));
    QuickSortObjectInfos(keys, infos, 0, 2, false, true);
    EXPECT_EQ(keys, (TSingleArray{3, 2, 1}));
    // The names start as a, b, c for keys 3, 1, 2; descending order puts key 2 before key 1, so c
    // moves ahead of b.
    EXPECT_EQ(infos[0].Name + infos[1].Name + infos[2].Name, "acb");

    infos.pop_back(); // lengths differ: nothing happens
    QuickSortObjectInfos(keys, infos, 0, 1, true, true);
    EXPECT_EQ(keys, (TSingleArray{3, 2, 1}));
    QuickSortObjectInfos(keys, infos, 0, 2, true, false); // beyond Infos: swallowed
    // The failed sort must not leave a half-done exchange behind, with keys moved but infos not.
    EXPECT_EQ(keys, (TSingleArray{3, 2, 1}));
}

TEST(SortTest, ShortStringsAreOrdinalAndIndexed) {
    TShortStringArray strings = {"b", "B", "a", "ab"};
    TIntArray index;
    QuickSortShortStrings(strings, index, 0, 3, true, true);
    // Byte order puts every capital before the small letters, and a prefix before the longer
    // string.
    EXPECT_EQ(strings, (TShortStringArray{"B", "a", "ab", "b"}));
    // Each entry is the position the string had before sorting: "B" came from 1 and "b" from 0.
    EXPECT_EQ(index, (TIntArray{1, 2, 3, 0}));

    TShortStringArray none;
    TIntArray untouched = {7};
    // An empty list returns before the range is looked at or the index is rebuilt, so even 0..5 is
    // harmless.
    QuickSortShortStrings(none, untouched, 0, 5, true, true);
    EXPECT_EQ(untouched, TIntArray{7});
    TShortStringArray two = {"z", "y"};
    TIntArray shortIndex = {0};
    // With the last argument false the index is used as passed in, and one entry cannot follow an
    // exchange of two strings.
    EXPECT_THROW(QuickSortShortStrings(two, shortIndex, 0, 1, true, false), std::out_of_range);
}

// ---- text

TEST(SplitStringTest, PartsAsTheSeparatorFalls) {
    struct Case {
        std::string Text, Separator;
        TStringArray Parts;
    };
    // Text without the separator gives no parts at all, not one part holding the whole text. A
    // separator at either end gives an empty part there. The search matches the whole separator
    // but resumes one character after its start, so "a::b" keeps the second colon.
    for (const Case& c : {Case{"a|b|c", "|", {"a", "b", "c"}}, Case{"a|", "|", {"a", ""}},
                          Case{"abc", "|", {}}, Case{"", "|", {}}, Case{"a||b", "|", {"a", "", "b"}},
                          Case{"a::b", "::", {"a", ":b"}}, Case{"|a", "|", {"", "a"}}, Case{"abc", "", {}}}) {
        SCOPED_TRACE(c.Text + " / " + c.Separator);
        TStringArray parts = {"old"};
        EXPECT_EQ(SplitString(c.Text, c.Separator, parts), int32_t(c.Parts.size()));
        EXPECT_EQ(parts, c.Parts);
    }
}

TEST(LineBreakTest, TransferFormRoundTripsWithoutItsMarkers) {
    std::string encoded, decoded;
    EncodeLineBreaks("1. e4 e5\r\n2. Nf3", encoded);
    EXPECT_EQ(encoded, "1. e4 e5&%2. Nf3");
    DecodeLineBreaks(encoded, decoded);
    EXPECT_EQ(decoded, "1. e4 e5\r\n2. Nf3");
    DecodeLineBreaks("50% & more", decoded);
    // Each marker is decoded on its own, % to a line feed and & to a carriage return, whether or
    // not they form a pair.
    EXPECT_EQ(decoded, "50\n \r more"); // the markers cannot be told from real text
}

// ---- system

class FolderTest : public testing::Test {
protected:
    // The program folder outlives the fixture, so it is replaced here to keep later tests from
    // seeing a deleted directory.
    ~FolderTest() override { os::SetProgramFolder(""); }
    void Touch(const std::string& name) { temp.Add(name, "x"); }

    os::testing::TempFolder temp;
    // Initialised from temp, so it must stay declared after it.
    std::filesystem::path folder{temp.Path()};
};

TEST_F(FolderTest, ListFilesFindsPlainFilesByMask) {
    Touch("b.SAV");
    Touch("a.sav");
    Touch(".hidden.sav");
    Touch("notes.txt");
    std::filesystem::create_directory(folder / "dir.sav");
    TStringArray names = {"kept"};
    // Matching ignores case, and the dot file and the directory are skipped although both fit the
    // mask.
    EXPECT_EQ(ListFiles(folder.string() + "\\*.sav", names), 2);
    EXPECT_EQ(names, (TStringArray{"a.sav", "b.SAV"}));
    names = {"kept"};
    EXPECT_EQ(ListFiles(folder.string() + "\\*.pgn", names), 0);
    // Without a match the caller's list is left as it was, whereas a match replaces its contents.
    EXPECT_EQ(names, TStringArray{"kept"});
}

TEST_F(FolderTest, FirewallExceptionNeedsItsHelperLibrary) {
    os::SetProgramFolder(folder.string());
    EXPECT_EQ(ProgramFolder(), folder.string());
    Touch("chess");
    const std::string exe = (folder / "chess").string();
    std::string logged;
    os::SetLogSink([&](std::string_view line) { logged += line; });
    EXPECT_FALSE(AddFirewallException(exe, "Chess")); // no helper beside the program
    // The sink refers to a local string, so it is removed before that string goes out of scope.
    os::SetLogSink({});
    EXPECT_NE(logged.find("20000"), std::string::npos);
    Touch("FirewallInstallHelper.dll"); // present, but not a library
    EXPECT_FALSE(AddFirewallException(exe, "Chess"));
    EXPECT_FALSE(AddFirewallException(exe, ""));
    EXPECT_FALSE(AddFirewallException((folder / "missing").string(), "Chess"));
}

TEST(SystemTest, DirectXVersionIsTheFourthCharacter) {
    EXPECT_EQ(DirectXVersionFromValue("4.09.00.0904"), 9);
    // An empty value means no version and gives 0, while a value that is too short or has no digit
    // in fourth place throws.
    EXPECT_EQ(DirectXVersionFromValue(""), 0);
    EXPECT_THROW(DirectXVersionFromValue("4.0"), std::invalid_argument);
    EXPECT_THROW(DirectXVersionFromValue("4.0x"), std::invalid_argument);
    EXPECT_EQ(GetDirectXVersion(), 9);
}

TEST(SystemTest, LocalAddressesAreDottedLines) {
    std::string text = "stale";
    GetLocalIPList(text);
    EXPECT_EQ(text.find("stale"), std::string::npos);
    // A machine without addresses yields empty text and passes. Stepping two past the end skips
    // the line break, or ends the loop after a last line that has none.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        in_addr address;
        EXPECT_EQ(inet_pton(AF_INET, text.substr(start, end - start).c_str(), &address), 1) << text;
        start = end + 2;
    }
}

TEST(SystemTest, ShowMsgGoesToTheHandler) {
    std::string shown;
    SetShowMsgHandler([&](const std::string& text) { shown = text; });
    ShowMsg("TD3DTerrain.GetVertex: iIndex out of range");
    // The handler captures a local by reference, so it must not stay installed after the test.
    SetShowMsgHandler(nullptr);
    EXPECT_EQ(shown, "TD3DTerrain.GetVertex: iIndex out of range");
}

} // namespace
} // namespace engine
