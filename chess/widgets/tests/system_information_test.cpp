// System information through an injected system, the locale and language helpers, the
// component's form streaming, and the figures of the machine the tests run on.
#include "widgets/foundation/language_ids.h"
#include "widgets/foundation/linux_locale_items.h"
#include "widgets/foundation/system_source.h"
#include "widgets/foundation/vesk_sys_in.h"
#include "widgets/foundation/vesk_sys_info.h"

#include "vcl/filer.h"
#include "vcl/keyboard_state.h"
#include "vcl/streams.h"
#include "vcl/virtual_keys.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <iostream>
#include <map>

using namespace widgets;

namespace {

// Spreads a vendor text over the registers in the order CPUID leaf 0 uses, EBX, EDX, ECX:
// "GenuineIntel" becomes "Genu", "ineI" and "ntel". The reference to an array of 13 accepts just
// twelve characters and the terminator; a literal of another length does not compile.
TCpuidRegisters Text(const char (&twelve)[13]) {
    TCpuidRegisters r;
    std::memcpy(&r.Ebx, twelve, 4);
    std::memcpy(&r.Edx, twelve + 4, 4);
    std::memcpy(&r.Ecx, twelve + 8, 4);
    return r;
}

// A system whose every answer the test sets; by default one that answers nothing.
class FakeSystem : public TSystemSource {
public:
    std::optional<TKernelVersion> kernel;
    std::string machine;
    std::optional<TMemoryFigures> memory;
    uint32_t processors = 0;
    std::optional<std::string> host, user, home, temp;
    // A sorted map, so Environment() lists the variables by name and not in the order a test wrote
    // them.
    std::map<std::string, std::string> environment;
    std::string locale = "C";
    std::map<int, std::string> localeItems;
    std::optional<uint32_t> screenSaver;
    std::map<TDesktopSetting, int32_t> desktop;
    bool cpuid = false;
    std::map<uint32_t, TCpuidRegisters> leaves;

    std::optional<TKernelVersion> KernelVersion() override { return kernel; }
    std::string Machine() override { return machine; }
    std::optional<TMemoryFigures> Memory() override { return memory; }
    uint32_t ProcessorCount() override { return processors; }
    std::optional<std::string> HostName() override { return host; }
    std::optional<std::string> UserName() override { return user; }
    std::optional<std::string> HomeFolder() override { return home; }
    // Joins each pair as "NAME=value", the form in which a process environment is usually listed.
    std::vector<std::string> Environment() override {
        std::vector<std::string> lines;
        for (const auto& [name, value] : environment)
            lines.push_back(name + "=" + value);
        return lines;
    }
    // An absent name gives nullopt, so a variable that is not set stays distinct from one set to
    // an empty text.
    std::optional<std::string> EnvironmentValue(const std::string& name) override {
        const auto it = environment.find(name);
        return it != environment.end() ? std::optional(it->second) : std::nullopt;
    }
    std::optional<std::string> TempFolder() override { return temp; }
    std::string TimeZoneName() override { return "CET"; }
    int32_t TimeZoneBias() override { return -60; }
    std::string LocaleName() override { return locale; }
    std::optional<std::string> LocaleItem(int index) override {
        const auto it = localeItems.find(index);
        return it != localeItems.end() ? std::optional(it->second) : std::nullopt;
    }
    std::optional<uint32_t> ScreenSaverTimeout() override { return screenSaver; }
    // operator[] inserts a zero for a setting the test did not fill in, so unset settings read as
    // 0 or false.
    int32_t DesktopSetting(TDesktopSetting setting) override { return desktop[setting]; }
    bool HasCpuid() override { return cpuid; }
    // A leaf the test did not set is inserted value-initialised and returned, so asking for an
    // unknown leaf is no error here.
    TCpuidRegisters Cpuid(uint32_t leaf) override { return leaves[leaf]; }
};

class InjectedSystem : public ::testing::Test {
protected:
    // Runs before each test body, so the routines under test reach the fake through the installed
    // pointer and later changes to its members are visible to them.
    void SetUp() override { SetSystemSource(&system); }
    // The fake is a member and dies with the fixture; taking the pointer out first keeps later
    // tests, such as the ones on the live machine, from using a destroyed object.
    void TearDown() override { SetSystemSource(nullptr); }
    // The framework builds a new fixture for each test, so no setting carries over from one test
    // to the next.
    FakeSystem system;
};

// Nothing is set in the fake, so each optional is empty, the counts are 0 and CPUID is absent. The
// expected fallbacks differ by kind: "(Unbekannt)" for names, empty text for folders and locale
// items, 0 for figures, but 100 for the free resources.
TEST_F(InjectedSystem, FailuresAnswerNeutralValues) {
    TVeskSysInfo info(nullptr);
    EXPECT_EQ(OSVersionField(0), 0u);
    EXPECT_EQ(info.VersionWIN(), "0.0");
    EXPECT_EQ(info.Platform(), "(Unbekannt)");
    EXPECT_EQ(info.Computername(), "(Unbekannt)");
    EXPECT_EQ(info.CurrentUser(), "(Unbekannt)");
    EXPECT_EQ(info.RegisteredOwner(), "(Unbekannt)");
    EXPECT_EQ(info.RegisteredCompany(), "(Unbekannt)");
    EXPECT_EQ(info.MemPhysTotal(), 0);
    EXPECT_EQ(info.MemoryLoaded(), "0 %");
    EXPECT_EQ(info.WinPath(), "");
    EXPECT_EQ(info.ProcessorNumber(), 0);
    EXPECT_EQ(FreeSystemResources(1), 100);
    EXPECT_EQ(info.ScreenSaverDelay(), 0);
    EXPECT_EQ(info.ProcessorInfo()->IDString(), "");
    EXPECT_FALSE(info.ProcessorInfo()->ExistCPUInfo());
    // The indexed getter has to answer empty text for a negative index too, not fail.
    for (int index : {-1, 16})
        EXPECT_EQ(info.GetStringInfo(index), "");
    for (int index : {1, 6, 13})
        EXPECT_EQ(info.GetIntegerInfo(index), 0);
    EXPECT_EQ(info.GetMemoryInfo(0), 0);
    EXPECT_FALSE(info.GetBoolInfo(10));
    EXPECT_EQ(info.GetLocaleInfo(28), "");
}

TEST_F(InjectedSystem, VersionFlagsComeFromTheKernel) {
    system.kernel = TKernelVersion{6, 1, 55};
    // SetUp has already installed this source, yet it is installed again after each change of the
    // kernel and before the flags are read. Tests that change just memory, names or locale items
    // do without this step; keep it when a test sets another kernel version.
    SetSystemSource(&system);
    const TPlatformFlags& flags = PlatformFlags();
    EXPECT_TRUE(flags.NTFamily);
    EXPECT_TRUE(flags.ExtendedSettings);
    // Major version 6 sets none of the flags for 5, and the fake system has no compositor.
    EXPECT_FALSE(flags.Win9x || flags.Version50 || flags.Version5x || flags.CompositorPresent);
    EXPECT_EQ(OSVersionText(), "6.1");
    EXPECT_EQ(OSBuildNumber(), 55);
    EXPECT_EQ(OSVersionField(2), VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(OSProductType(), 1u);
    EXPECT_EQ(OSVersionField(8), 0u);
    EXPECT_EQ(PlatformName(), "Linux");
    EXPECT_FALSE(ReadCompositionState());
    EXPECT_FALSE(IsNCRenderingEnabled(0));

    // 5.10 counts as Version5x but not as Version50. The flags are asked for again here, not read
    // through the reference taken for 6.1.
    system.kernel = TKernelVersion{5, 10, 0};
    SetSystemSource(&system);
    EXPECT_TRUE(PlatformFlags().Version5x);
    EXPECT_FALSE(PlatformFlags().Version50);

    TOSVersionInfo info;
    InitVersionInfo(info);
    EXPECT_EQ(info.dwOSVersionInfoSize, 148u);
    // InitVersionInfo has filled in the size; with 12 in its place GetVersionInfo has to refuse
    // the record and return false.
    info.dwOSVersionInfoSize = 12;
    EXPECT_FALSE(GetVersionInfo(info));
}

TEST_F(InjectedSystem, TheComponentsNumbers) {
    // The timeout of 90 comes back as a delay of 1, which fits whole minutes with the remainder
    // dropped: 90 / 60 = 1.
    system.screenSaver = 90;
    system.machine = "x86_64";
    system.kernel = TKernelVersion{6, 1, 0};
    SetSystemSource(&system);
    TVeskSysInfo info(nullptr);
    EXPECT_EQ(info.ScreenSaverDelay(), 1);
    EXPECT_EQ(info.ProcessorType(), "8664");
    EXPECT_EQ(info.FreeGdiRes(), "0 %");
    EXPECT_EQ(info.FreeUsrRes(), "0 %");
    EXPECT_EQ(info.FreeSysRes(), "0 %");
    // The machine name changes without installing the source again, and the same component must
    // give the new answer, so the processor type is not kept from the first call. A name without a
    // mapping, such as "aarch64", ends as "0".
    system.machine = "i686";
    EXPECT_EQ(info.ProcessorType(), "Intel Pentium");
    system.machine = "aarch64";
    EXPECT_EQ(info.ProcessorType(), "0");
}

TEST_F(InjectedSystem, MemoryCountsKeepAllSixtyFourBits) {
    // The 1 is widened before the shift, so 8 * GiB is computed in 64 bits; as a 32-bit int that
    // product would overflow.
    constexpr uint64_t GiB = uint64_t(1) << 30;
    // The component reports KB, so 8 GiB reads 8388608. The page figures add the second pair to
    // the physical one: 8 + 2 = 10 GiB gives 10485760 and 6 + 1 = 7 GiB gives 7340032. The load is
    // the used share, (8 - 6) / 8 = 25 %.
    system.memory = TMemoryFigures{8 * GiB, 6 * GiB, 2 * GiB, GiB, uint64_t(1) << 47, GiB};
    TVeskSysInfo info(nullptr);
    EXPECT_EQ(info.MemPhysTotal(), 8388608);
    EXPECT_EQ(info.MemPhysFree(), 6291456);
    EXPECT_EQ(info.MemPageTotal(), 10485760);
    EXPECT_EQ(info.MemPageFree(), 7340032);
    // 2^47 bytes are 2^37 KB, which no 32-bit count could hold; the free figure is lower by the
    // last value, 1 GiB or 1048576 KB.
    EXPECT_EQ(info.MemVirtTotal(), int64_t(1) << 37);
    EXPECT_EQ(info.MemVirtFree(), (int64_t(1) << 37) - 1048576);
    EXPECT_EQ(info.MemVirtExtended(), 0);
    EXPECT_EQ(info.MemoryLoaded(), "25 %");
    // This routine answers in bytes, unlike the component's getters above.
    EXPECT_EQ(TotalPhysicalMemory(), 8 * GiB);
}

TEST_F(InjectedSystem, NamesFoldersAndEnvironment) {
    // The name is 31 characters long and must come back whole, without being cut to fifteen.
    system.host = "a-host-name-longer-than-fifteen";
    system.user = "anna";
    system.home = "/home/anna";
    system.temp = "/var/tmp";
    system.environment = {{"LANG", "de_DE.UTF-8"}};
    system.locale = "de_DE.UTF-8";
    TVeskSysInfo info(nullptr);
    EXPECT_EQ(info.Computername(), "a-host-name-longer-than-fifteen");
    EXPECT_EQ(info.CurrentUser(), "anna");
    // Without XDG_CONFIG_HOME the folder is built from the home folder plus "/.config"; once the
    // variable is set below, its value is taken as it stands.
    EXPECT_EQ(info.WinPath(), "/home/anna/.config");
    EXPECT_EQ(info.WinSysPath(), "/usr/lib");
    EXPECT_EQ(info.TempPath(), "/var/tmp");
    EXPECT_EQ(info.DefaultLanguageID(), 0x0407);
    EXPECT_EQ(info.DefaultLanguageString(), "German (Germany)");
    EXPECT_EQ(info.TimeZone(), "CET");
    EXPECT_EQ(info.TimeZoneDiff(), -60);
    EXPECT_EQ(info.Environment()->Text(), "LANG=de_DE.UTF-8\r\n");

    // Assigning replaces the whole map, so LANG is gone. A count of 2 afterwards shows that the
    // component's list is refilled and not appended to, which would give 3.
    system.environment = {{"XDG_CONFIG_HOME", "/cfg"}, {"TMPDIR", "/scratch"}};
    EXPECT_EQ(info.WinPath(), "/cfg");
    // TMPDIR goes before the system's temporary folder, which is still "/var/tmp" in the fake.
    EXPECT_EQ(info.TempPath(), "/scratch");
    EXPECT_EQ(info.Environment()->Count(), 2);
    // No result to compare: the call just has to return when there is no list to fill.
    ReadEnvironment(nullptr);
}

TEST_F(InjectedSystem, BooleansFollowTheSettingsAndFlags) {
    system.kernel = TKernelVersion{6, 1, 0};
    system.desktop = {{TDesktopSetting::FontSmoothing, 1},
                      {TDesktopSetting::SnapToDefaultButton, 1},
                      {TDesktopSetting::WarningBeep, 0},
                      {TDesktopSetting::KeyboardSpeed, 31}};
    SetSystemSource(&system);
    // Stands in for the keyboard, so the result does not depend on the keys of the test machine:
    // Num Lock is on, other keys are off.
    vcl::SetLockKeySource([](int key) { return key == vcl::VK_NUMLOCK; });
    TVeskSysInfo info(nullptr);
    EXPECT_TRUE(info.NumLockState());
    EXPECT_FALSE(info.CapsLockState());
    EXPECT_TRUE(info.FontSmoothing());
    EXPECT_TRUE(info.SnapToDefaultButton());
    EXPECT_FALSE(info.WarningBeep());
    EXPECT_TRUE(info.PlusAvailable());
    EXPECT_EQ(info.KeyboardSpeed(), 31);
    // The key source outlives the fixture, so it is put back by hand. A failed EXPECT does not
    // leave the test early, so this line is still reached.
    vcl::SetLockKeySource(nullptr);

    system.kernel.reset(); // neither family known: no snapping
    SetSystemSource(&system);
    // The fake still holds 1 for this setting, so the false comes from the missing kernel version
    // alone.
    EXPECT_FALSE(info.SnapToDefaultButton());
}

TEST_F(InjectedSystem, UnreadableLocaleItemIsEmpty) {
    // Index 15 is the decimal separator and 24 the short date. The currency symbol has no entry,
    // so the source answers nullopt and the component turns that into empty text.
    system.localeItems = {{15, ","}, {24, "dd.MM.yyyy"}};
    TVeskSysInfo info(nullptr);
    EXPECT_EQ(info.LocaleDecimalSeparator(), ",");
    EXPECT_EQ(info.LocaleShortDateFormat(), "dd.MM.yyyy");
    EXPECT_EQ(info.LocaleCurrencySymbol(), "");
}

TEST_F(InjectedSystem, ProcessorOfAnotherVendorHasNoNameAndNoAmdFlags) {
    system.cpuid = true;
    system.leaves[0] = Text("GenuineIntel");
    // The signature 0x000906EA is read by nibbles from the right: stepping A, model E, family 6.
    // The extended model digit 9 is not merged in, or Model() would be 0x9E. Bits 0 and 23 of the
    // last register are FPU and MMX.
    system.leaves[1] = {0x000906EA, 0, 0, (1u << 0) | (1u << 23)};
    // The extended leaves reach past the brand text and the flag leaf below has all bits set. An
    // empty name and missing AMD flags can therefore come from nothing but the vendor check.
    system.leaves[0x80000000u] = {0x80000008u, 0, 0, 0};
    system.leaves[0x80000001u] = {0, 0, 0, 0xFFFFFFFFu};
    TVeskCPUInfoObject cpu;
    EXPECT_EQ(cpu.IDString(), "GenuineIntel");
    EXPECT_EQ(cpu.CPUName(), "");
    EXPECT_EQ(cpu.Stepping(), 0xA);
    EXPECT_EQ(cpu.Model(), 0xE);
    EXPECT_EQ(cpu.Family(), 0x6);
    EXPECT_TRUE(cpu.FPU());
    EXPECT_TRUE(cpu.MMX());
    EXPECT_FALSE(cpu.Feature(cfAPIC));
    EXPECT_FALSE(cpu.Feature(cfSysCallAndSysRet) || cpu.Feature(cfFPConditionalMove) || cpu.AMD3DNow());
    EXPECT_TRUE(cpu.ExistCPUInfo());
}

TEST_F(InjectedSystem, AmdProcessorGetsItsBrandAndExtendedFlags) {
    system.cpuid = true;
    system.leaves[0] = Text("AuthenticAMD");
    system.leaves[0x80000000u] = {0x80000004u, 0, 0, 0};
    // Bit 11 is the system call flag and bit 31 is 3DNow!; the conditional move flag stays clear
    // and must read false although the vendor matches.
    system.leaves[0x80000001u] = {0, 0, 0, (1u << 11) | (1u << 31)};
    // The initialiser fills the rest of the 48 bytes with zeros, which end the name.
    const char brand[48] = "AMD Test Processor";
    // Each of the three brand leaves carries 16 bytes: "AMD Test Process" goes to 0x80000002, "or"
    // to 0x80000003, and the last one is all zeros.
    for (uint32_t i = 0; i < 3; ++i) {
        TCpuidRegisters r;
        std::memcpy(&r, brand + 16 * i, 16);
        system.leaves[0x80000002u + i] = r;
    }
    TVeskCPUInfoObject cpu;
    EXPECT_EQ(cpu.CPUName(), "AMD Test Processor");
    EXPECT_TRUE(cpu.Feature(cfSysCallAndSysRet));
    EXPECT_FALSE(cpu.Feature(cfFPConditionalMove));
    EXPECT_TRUE(cpu.AMD3DNow());

    // An AMD processor whose extended functions end before the brand: no name.
    system.leaves[0x80000000u] = {0x80000001u, 0, 0, 0};
    // The highest extended leaf is now 0x80000001: the flag leaf is still in reach, so 3DNow!
    // stays true, but the first brand leaf, 0x80000002, is not. A new object is made after the
    // change.
    TVeskCPUInfoObject older;
    EXPECT_EQ(older.CPUName(), "");
    EXPECT_TRUE(older.AMD3DNow());
}

TEST(SysInfoStreaming, AboutAndProcessorInfoRoundTrip) {
    vcl::TComponent root(nullptr);
    root.SetName("Root");
    auto* info = new TVeskSysInfo(&root);
    // The name is what FindComponent looks for after reading, so it has to be set before the root
    // is written.
    info->SetName("SysInfo1");
    info->About = "Brastel widgets";
    vcl::TMemoryStream stream;
    {
        // The block ends the writer's life before the stream is rewound, so nothing it still has
        // to write can land at the start of the data.
        vcl::TWriter writer(stream);
        writer.WriteRootComponent(&root);
    }
    // Writing left the position at the end; the reader has to start at the first byte.
    stream.SetPosition(0);
    vcl::TComponent copy(nullptr);
    vcl::TReader reader(stream);
    reader.ReadRootComponent(&copy);
    auto* read = dynamic_cast<TVeskSysInfo*>(copy.FindComponent("SysInfo1"));
    // An ASSERT, because the next lines dereference the pointer.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->About, "Brastel widgets");
    EXPECT_EQ(read->ProcessorInfo()->IDString(), info->ProcessorInfo()->IDString());
}

TEST(Languages, LocaleNamesToIdentifiers) {
    // A language identifier holds the language in its low ten bits and the region above them:
    // 0x0C07 is region 3 of language 7, Austrian German. Codeset and modifier are ignored, "de_LU"
    // gets the default German identifier, and "C", "POSIX", empty and unknown names give 0x007F.
    const struct {
        const char* locale;
        uint16_t id;
    } cases[] = {{"de_DE.UTF-8", 0x0407}, {"de_AT", 0x0C07}, {"de_LU.UTF-8@euro", 0x0407},
                 {"en_GB.UTF-8", 0x0809}, {"en", 0x0409},    {"C", 0x007F},
                 {"C.UTF-8", 0x007F},     {"POSIX", 0x007F}, {"", 0x007F},
                 {"xx_YY", 0x007F}};
    for (const auto& c : cases)
        EXPECT_EQ(LanguageIdOfLocale(c.locale), c.id) << c.locale;
    EXPECT_EQ(LanguageNameOf(0x0407), "German (Germany)");
    // 0x1407 is language 7 with region 5. This region has no name of its own in the result, which
    // falls back to the language; an unknown language gives empty text.
    EXPECT_EQ(LanguageNameOf(0x1407), "German");
    EXPECT_EQ(LanguageNameOf(0x00FF), "");
}

TEST(LocaleItems, PicturesAndTheCLocale) {
    EXPECT_EQ(DatePictureOf("%d.%m.%Y"), "dd.MM.yyyy");
    EXPECT_EQ(DatePictureOf("%m/%d/%y"), "MM/dd/yy");
    EXPECT_EQ(DatePictureOf("%H:%M:%S"), "HH:mm:ss");
    // %r is the twelve-hour clock, hence the small "hh" and the "tt" for the day half, against
    // "HH" for %H.
    EXPECT_EQ(DatePictureOf("%r"), "hh:mm:ss tt");
    // The minus drops the leading zero, so "dd" becomes "d"; the E modifier is skipped; "%%" gives
    // one percent sign; the unknown %Q gives nothing, which leaves the blank at the end.
    EXPECT_EQ(DatePictureOf("%-d %Ey %% %Q"), "d yy % ");

    // Copied into a string, because the buffer setlocale returns may be overwritten by the next
    // call.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(ReadLocaleItem(15), ".");
    EXPECT_EQ(ReadLocaleItem(16), "0");
    EXPECT_EQ(ReadLocaleItem(1), std::nullopt); // the C locale has no currency digits
    EXPECT_EQ(ReadLocaleItem(24), "MM/dd/yy");
    EXPECT_EQ(ReadLocaleItem(27), "HH:mm:ss");
    EXPECT_EQ(ReadLocaleItem(26), ":");
    EXPECT_EQ(ReadLocaleItem(14), "/");
    EXPECT_EQ(ReadLocaleItem(10), "1");
    EXPECT_EQ(ReadLocaleItem(17), ",");
    EXPECT_EQ(ReadLocaleItem(28), std::nullopt);
    // The locale belongs to the whole process, so later tests would otherwise run under "C".
    std::setlocale(LC_ALL, saved.c_str());
}

// The figures the game logs at start-up, read from this machine.
TEST(LiveSystem, PrintsWhatTheGameLogs) {
    // No fixture here, so no fake is installed and the component asks the real system.
    TVeskSysInfo info(nullptr);
    // The int casts make the stream print numbers even where a getter returns a character-sized
    // type.
    std::cout << "depth " << int(info.ColorDepth()) << ", screen " << info.ScreenWidth() << " x "
              << info.ScreenHeight() << " at " << info.ScreenPPi() << " ppi, platform " << info.Platform()
              << " " << info.VersionWIN() << " build " << info.BuildNumber() << ", processor "
              << info.ProcessorType() << " x " << int(info.ProcessorNumber()) << " ("
              << info.ProcessorInfo()->IDString() << " " << info.ProcessorInfo()->CPUName() << "), memory "
              << info.MemPhysTotal() << " KB, " << info.MemPhysFree() << " KB free, load "
              << info.MemoryLoaded() << std::endl;
    EXPECT_GE(info.ColorDepth(), 16);
    EXPECT_GT(info.ScreenWidth(), 0);
    EXPECT_EQ(info.ScreenPPi(), 96);
    EXPECT_EQ(info.Platform(), "Linux");
    EXPECT_GE(info.ProcessorNumber(), 1);
    EXPECT_GT(info.MemPhysTotal(), 0);
    EXPECT_LE(info.MemPhysFree(), info.MemPhysTotal());
    EXPECT_GT(info.MemVirtTotal(), 0);
    EXPECT_NE(info.Computername(), "(Unbekannt)");
    EXPECT_GT(info.AllFonts()->Count(), 0);
    // A machine may have no printer, so this just requires that the list can be asked for.
    EXPECT_GE(info.AllPrinters()->Count(), 0);
}

} // namespace
