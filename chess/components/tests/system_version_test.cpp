/*
 * Covers system classification, module file names, rich edit library detection and the character
 * tables. Classification and library loading are tested with invented inputs, passed as a facts
 * record or as loader callbacks, so rows for other systems can run on this one. Separate tests
 * then use the real start-up functions, which must be called before their shared values are read.
 */
#include "components/char_tables.h"
#include "components/module_info.h"
#include "components/rich_edit_library.h"
#include "components/system_version.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

using namespace components;

namespace {

// Fills in just the three values that the classification starts from; the remaining facts keep
// their defaults until a test sets them.
TSystemVersionFacts Facts(TPlatformFamily platform, int32_t major, int32_t minor) {
    TSystemVersionFacts facts;
    facts.Platform = platform;
    facts.Major = major;
    facts.Minor = minor;
    return facts;
}

} // namespace

TEST(SystemVersion, EveryRowOfTheClassificationTable) {
    using enum TPlatformFamily;
    struct Case {
        const char* name;
        TSystemVersionFacts facts;
        int32_t code;
    };
    std::vector<Case> cases = {
        {"9x minor 0", Facts(Windows9x, 4, 0), 1},
        {"9x minor 0, service B", Facts(Windows9x, 4, 0), 2},
        {"9x minor 0, service C with blanks", Facts(Windows9x, 4, 3), 2},
        {"9x minor 10", Facts(Windows9x, 4, 10), 3},
        {"9x minor 10, service A", Facts(Windows9x, 4, 10), 4},
        {"9x minor 89, kernel 4.90", Facts(Windows9x, 4, 89), 5},
        {"9x minor 90", Facts(Windows9x, 4, 90), 5},
        {"9x minor 95", Facts(Windows9x, 4, 95), 0},
        {"NT 3.1", Facts(NT, 3, 10), 6},
        {"NT 3.5", Facts(NT, 3, 50), 7},
        {"NT 3.51", Facts(NT, 3, 51), 8},
        {"NT 3.2", Facts(NT, 3, 20), 0},
        {"NT 4.0", Facts(NT, 4, 0), 9},
        {"NT 5.0", Facts(NT, 5, 0), 10},
        {"NT 5.1", Facts(NT, 5, 1), 11},
        {"NT 5.2", Facts(NT, 5, 2), 12},
        {"NT 5.2, server metric", Facts(NT, 5, 2), 14},
        {"NT 5.2, 64-bit workstation", Facts(NT, 5, 2), 13},
        {"NT 5.2, x86 workstation", Facts(NT, 5, 2), 12},
        {"NT 6.0 workstation", Facts(NT, 6, 0), 15},
        {"NT 6.0 server", Facts(NT, 6, 0), 16},
        {"NT 6.1", Facts(NT, 6, 1), 0},
        {"NT 10.0", Facts(NT, 10, 0), 0},
        {"another family", Facts(Other, 4, 0), 0},
    };
    // These indexes refer to the table's order above, so inserting or moving a row means adjusting
    // them. Row 1, for example, is the 9x entry whose service letter B raises the code from 1 to
    // 2.
    cases[1].facts.ServicePack = "B";
    // The blanks around the letter must be ignored, and minor 3 is treated like minor 0.
    cases[2].facts.ServicePack = "  C ";
    cases[4].facts.ServicePack = "A";
    // The high word is 4 and the low word 0x5A, which is 90. This kernel version gives code 5
    // although the reported minor is 89.
    cases[5].facts.KernelProductVersion = 0x0004005A;
    cases[16].facts.ServerR2Metric = 1;
    // For 5.2 the code needs both facts: a 64-bit processor and the workstation type give 13,
    // while the workstation type alone stays at 12.
    cases[17].facts.NativeArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    cases[17].facts.ProductType = VER_NT_WORKSTATION;
    cases[18].facts.ProductType = VER_NT_WORKSTATION;
    cases[19].facts.ProductType = VER_NT_WORKSTATION;
    cases[20].facts.ProductType = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClassifySystemVersion(c.facts), c.code);
    }
}

TEST(SystemVersion, StartUpValuesSetTheCodesFlagAndTheSharedNT3Flags) {
    TSystemInfo info;
    info.NumberOfProcessors = 4;
    info.PageSize = 4096;
    info.AllocationGranularity = 65536;
    const TSystemValues nt351 = ComputeSystemValues(info, Facts(TPlatformFamily::NT, 3, 51));
    EXPECT_TRUE(nt351.IsWinNT);
    EXPECT_EQ(nt351.Code, 8);
    // Code 8 also sets the flag of code 7, as both NT 3.5 releases share it, and the general NT 3
    // flag with them.
    EXPECT_TRUE(nt351.IsCode[8] && nt351.IsCode[7] && nt351.IsNT3);
    EXPECT_EQ(nt351.ProcessorCount, 4u);
    EXPECT_EQ(nt351.AllocationGranularity, 65536u);

    TSystemVersionFacts me = Facts(TPlatformFamily::Windows9x, 4, 90);
    me.KernelProductVersion = 0x0004005A;
    const TSystemValues millennium = ComputeSystemValues(info, me);
    EXPECT_FALSE(millennium.IsWinNT);
    EXPECT_EQ(millennium.KernelVersion, 0x0004005Au);
    EXPECT_TRUE(millennium.IsCode[5]);
    EXPECT_FALSE(millennium.IsNT3);
}

TEST(SystemVersion, ThisSystemIsNoListedReleaseAndReportsItsOwnMemoryFigures) {
    // Fills the shared values that SystemValues returns, so it has to come first.
    StartUpSystemInfo();
    const TSystemValues& values = SystemValues();
    EXPECT_EQ(values.Code, 0);
    // Code 0 means no listed release, and it must not set a flag either, not even the one at index
    // 0.
    EXPECT_EQ(std::count(values.IsCode.begin(), values.IsCode.end(), true), 0);
    EXPECT_FALSE(values.IsWinNT);
    EXPECT_EQ(values.PageSize, static_cast<uint32_t>(sysconf(_SC_PAGESIZE)));
    EXPECT_GE(values.ProcessorCount, 1u);

    TSystemInfo native;
    EXPECT_TRUE(QueryNativeSystemInfo(native));
    EXPECT_NE(native.ProcessorArchitecture, PROCESSOR_ARCHITECTURE_UNKNOWN);
    // The address of a local variable is certainly usable by this process, so the reported upper
    // limit has to lie above it.
    EXPECT_GT(native.MaximumApplicationAddress, reinterpret_cast<uintptr_t>(&native));
}

TEST(ModuleInfo, TheLibraryLivesInTheProgramWhoseFileIsNamed) {
    // readlink adds no terminator. The zeroed buffer and the size reduced by one ensure that the
    // path ends in a NUL.
    char exe[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
    EXPECT_EQ(ModuleFileName(HInstance()), exe);
    // Handle 0 stands for the running program, so it gives the same path as the library's own
    // instance.
    EXPECT_EQ(ModuleFileName(0), exe);
    EXPECT_NE(ModuleFileName(reinterpret_cast<HINSTANCE>(&sysconf)), exe); // the C library
    // No module is loaded at address 1, and an unknown handle gives an empty name rather than an
    // error.
    EXPECT_EQ(ModuleFileName(1), "");
    TVSFixedFileInfo version{};
    EXPECT_FALSE(ReadFixedFileVersion(exe, version));
}

TEST(RichEdit, VersionFollowsWhichLibraryLoadsAndWhatItsFileSays) {
    // The handles are made-up numbers that are only compared. An absent file version makes the
    // version callback fail, which is different from a version of 0.
    const struct {
        const char* name;
        std::map<std::string, HINSTANCE> libraries;
        std::optional<uint32_t> fileVersionMS;
        HINSTANCE handle;
        int32_t version;
        bool formats;
    } cases[] = {
        {"nothing loads", {}, {}, 0, 1, false},
        {"only the old library", {{"RICHED32.DLL", 0x32}}, {}, 0x32, 1, false},
        {"new library without version", {{"RICHED20.DLL", 0x20}}, {}, 0x20, 2, true},
        {"new library 5.30", {{"RICHED20.DLL", 0x20}}, 0x0005001E, 0x20, 3, true},
        {"new library 5.41", {{"RICHED20.DLL", 0x20}}, 0x00050029, 0x20, 4, true},
        {"new library 5.0 counts as 2", {{"RICHED20.DLL", 0x20}}, 0x00050000, 0x20, 2, true},
        {"new library 12.0", {{"RICHED20.DLL", 0x20}}, 0x000C0000, 0x20, 6, true},
        {"new library 6.0", {{"RICHED20.DLL", 0x20}}, 0x00060000, 0x20, 2, true},
    };
    // The version word holds the major number in its high half and the minor in its low half:
    // 0x0005001E is 5 and 30, giving 3, and 0x00050029 is 5 and 41, giving 4. Both 5.0 and 6.0
    // fall back to 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRichEditLoader loader{
            [&](const std::string& name) { return c.libraries.contains(name) ? c.libraries.at(name) : 0; },
            [&](HINSTANCE, TVSFixedFileInfo& info) {
                info.dwFileVersionMS = c.fileVersionMS.value_or(0);
                return c.fileVersionMS.has_value();
            }};
        const TRichEditLibrary library = LoadRichEditLibrary(loader);
        EXPECT_EQ(library.Handle, c.handle);
        EXPECT_EQ(library.Version, c.version);
        EXPECT_EQ(library.CF_RTF != 0, c.formats);
    }
}

TEST(RichEdit, TheFrameworksOwnControlCountsAsTheNewLibrary) {
    StartUpRichEdit();
    const TRichEditLibrary& library = RichEditLibrary();
    EXPECT_EQ(library.Handle, HInstance());
    EXPECT_EQ(library.Version, 2);
    // A set drops duplicates, so a size of 4 proves that the formats are distinct, and its first
    // element is the smallest id.
    const std::set<uint32_t> formats{library.CF_EMBEDDEDOBJECT, library.CF_LINKSOURCE, library.CF_RTF,
                                     library.CF_RTFNOOBJS};
    EXPECT_EQ(formats.size(), 4u);
    // Registered clipboard formats start at 0xC000, below which lie the predefined and private
    // ones.
    EXPECT_GE(*formats.begin(), 0xC000u);
    ShutDownRichEdit();
    EXPECT_EQ(RichEditLibrary().Handle, 0u);
}

TEST(CharTables, TypesAndTheThreeCaseMaps) {
    StartUpCharTables();
    const TCharTables& t = CharTables();
    // The mask picks out the bits under test, so further type bits on the character do not matter.
    // A is also a hexadecimal digit.
    EXPECT_EQ(t.Types['A'] & (C1_UPPER | C1_ALPHA | C1_XDIGIT), C1_UPPER | C1_ALPHA | C1_XDIGIT);
    EXPECT_EQ(t.Types['z'] & (C1_LOWER | C1_UPPER), C1_LOWER);
    EXPECT_TRUE(t.Types['7'] & C1_DIGIT);
    EXPECT_TRUE(t.Types[' '] & C1_BLANK);
    EXPECT_EQ(t.Types[0xC4], 0); // a UTF-8 lead byte is no letter
    // Letters change according to the map, so q stays q in lower case but becomes Q when raised or
    // swapped. Digits and bytes outside ASCII, such as 0xE4, map to themselves in all three
    // tables.
    const struct {
        uint8_t byte, lower, upper, swapped;
    } cases[] = {{'A', 'a', 'A', 'a'}, {'q', 'q', 'Q', 'Q'}, {'5', '5', '5', '5'}, {0xE4, 0xE4, 0xE4, 0xE4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(t.Lower[c.byte], c.lower);
        EXPECT_EQ(t.Upper[c.byte], c.upper);
        EXPECT_EQ(t.Swapped[c.byte], c.swapped);
    }
}
