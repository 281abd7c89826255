// A start that died while setting up the 3D device: the next start takes safer choices, keeps
// them alone, logs and tells why; a copy setting up now is no dead start; a set-up that
// returns leaves no mark.
#include "shell/device_setup_guard.h"
#include "shell/init_graphics.h"
#include "shell/settings.h"
#include "shell_testing/shell_fixture.h"

#include "game/game_state.h"

#include "engine/engine_log.h"
#include "os/files.h"

#include "vcl/ini_files.h"

#include <sys/wait.h>
#include <unistd.h>

#include <map>

namespace shell::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

TEST(SetupFallback, GoesOneStepTowardsTheSafestChoices) {
    const struct {
        bool windowed, in3D;
        TSetupFallback expected;
    } cases[] = {
        {true, true, TSetupFallback::FullScreen},
        {true, false, TSetupFallback::FullScreen},
        {false, true, TSetupFallback::Board2D},
        {false, false, TSetupFallback::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseSetupFallback(c.windowed, c.in3D), c.expected)
            << "windowed " << c.windowed << ", 3D " << c.in3D;
}

class DeviceSetupTest : public ShellTest {
protected:
    void Store(const std::string& Key, const std::string& Value) {
        vcl::TRegIniFile ini(SettingsKey);
        ini.WriteString(SettingsSection, Key, Value);
    }
    std::string Stored(const std::string& Key) {
        vcl::TRegIniFile ini(SettingsKey);
        return ini.ReadString(SettingsSection, Key, "");
    }
    // As a start leaves it that died in the device's set-up: made in a process that dies.
    static void LeaveMark() {
        const pid_t child = fork();
        if (child == 0) {
            new TDeviceSetupMark(DeviceSetupMarkPath()); // never freed: the process dies in the set-up
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(os::FileExists(DeviceSetupMarkPath()));
    }
    std::string Logged() { return os::ReadWholeFile(engine::DefaultLogPath()).value_or(""); }
    // Every key of the settings file with its value.
    static std::map<std::string, std::string> StoredValues() {
        vcl::TRegIniFile ini(SettingsKey);
        vcl::TStringList keys;
        ini.ReadSection(SettingsSection, keys);
        std::map<std::string, std::string> values;
        for (int32_t i = 0; i < keys.Count(); ++i)
            values[keys.Strings(i)] = ini.ReadString(SettingsSection, keys.Strings(i), "");
        return values;
    }
    // A player's settings far from the defaults, and a key of another version.
    void StorePlayersChoices() {
        for (const auto& [key, value] : std::map<std::string, std::string>{{"TexBrett", "5"},
                                                                           {"SetFigW", "4"},
                                                                           {"TexFig", "7"},
                                                                           {"Scale", "90"},
                                                                           {"LevelWhite", "7"},
                                                                           {"Helligkeit", "120"},
                                                                           {"Schatten", "0"},
                                                                           {"ExceptFireWall", "1"},
                                                                           {"Farbe", "blau"}})
            Store(key, value);
    }
};

TEST_F(DeviceSetupTest, AfterADeathInTheWindowModeTheNextStartIsFullScreenAndSaysSo) {
    Store("Fenstermodus", "1");
    Store("Environment", "1");
    LeaveMark();
    CreateMainWindow();
    EXPECT_FALSE(form->btWindowed->Pressed());
    EXPECT_TRUE(game::Mode3D) << "only the window mode goes";
    EXPECT_EQ(Stored("Fenstermodus"), "0") << "kept at once, before this start's own set-up";
    EXPECT_FALSE(os::FileExists(DeviceSetupMarkPath()));
    EXPECT_THAT(Logged(), HasSubstr("ended while it set up the 3D graphics"));

    ASSERT_TRUE(InitGraphics());
    EXPECT_THAT(TakeQuestions(), Contains(HasSubstr("full screen instead of the window mode")));
    EXPECT_FALSE(os::FileExists(DeviceSetupMarkPath())) << "this start's set-up returned";
    ReleaseGraphics();
}

TEST_F(DeviceSetupTest, AfterADeathInFullScreen3DTheNextStartShowsThe2DBoard) {
    Store("Environment", "3");
    LeaveMark();
    CreateMainWindow();
    EXPECT_FALSE(game::Mode3D);
    EXPECT_EQ(Stored("Environment"), "0");
    EXPECT_THAT(Logged(), HasSubstr("This start shows the 2D board"));
}

TEST_F(DeviceSetupTest, WithoutAMarkTheSettingsStandAndNothingIsSaid) {
    Store("Fenstermodus", "1");
    CreateMainWindow();
    EXPECT_TRUE(form->btWindowed->Pressed());
    EXPECT_TRUE(form->SetupFallbackNotice.empty());
    EXPECT_EQ(Logged(), "");
}

// The fallback writes the one choice it changes; every other setting stays as the player left
// it (the board design among them, which the lists not yet filled would have lost).
struct TKeptCase {
    const char* name;
    const char* windowed;
    std::map<std::string, std::string> changed;
};

class FallbackKeepsTest : public DeviceSetupTest, public ::testing::WithParamInterface<TKeptCase> {};

TEST_P(FallbackKeepsTest, EveryOtherSetting) {
    StorePlayersChoices();
    Store("Fenstermodus", GetParam().windowed);
    Store("Environment", "3");
    std::map<std::string, std::string> expected = StoredValues();
    for (const auto& [key, value] : GetParam().changed)
        expected[key] = value;
    LeaveMark();
    CreateMainWindow();
    EXPECT_FALSE(form->SetupFallbackNotice.empty());
    EXPECT_EQ(StoredValues(), expected);
}

INSTANTIATE_TEST_SUITE_P(Fallbacks, FallbackKeepsTest,
                         ::testing::Values(TKeptCase{"FullScreen", "1", {{"Fenstermodus", "0"}}},
                                           TKeptCase{
                                               "Board2D", "0", {{"Environment", "0"}, {"GrafikMode", "0"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second copy started while the first sets up its device finds the first's mark locked:
// no fallback, nothing written, the mark left to its owner.
TEST_F(DeviceSetupTest, AMarkOfACopySettingUpNowMakesNoFallback) {
    StorePlayersChoices();
    Store("Fenstermodus", "1");
    const std::string settings = os::ReadWholeFile(vcl::TRegIniFile::FileForKey(SettingsKey)).value_or("");
    const TDeviceSetupMark firstCopys(DeviceSetupMarkPath());
    const std::string mark = os::ReadWholeFile(DeviceSetupMarkPath()).value_or("");
    CreateMainWindow();
    EXPECT_TRUE(form->btWindowed->Pressed());
    EXPECT_TRUE(game::Mode3D);
    EXPECT_TRUE(form->SetupFallbackNotice.empty());
    EXPECT_EQ(os::ReadWholeFile(vcl::TRegIniFile::FileForKey(SettingsKey)), settings);
    EXPECT_EQ(os::ReadWholeFile(DeviceSetupMarkPath()), mark);
    EXPECT_THAT(Logged(), HasSubstr("Another start of Brastel is setting up the 3D graphics"));
}

TEST_F(DeviceSetupTest, TheMarkLiesOnlyWhileTheSetUpRuns) {
    {
        const TDeviceSetupMark mark(DeviceSetupMarkPath());
        EXPECT_TRUE(os::FileExists(DeviceSetupMarkPath()));
    }
    EXPECT_FALSE(os::FileExists(DeviceSetupMarkPath()));
}

} // namespace
} // namespace shell::testing
