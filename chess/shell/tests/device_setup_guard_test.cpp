// A start that died while setting up the 3D device: the next start takes safer choices, keeps
// them, logs and tells why; a set-up that returns leaves no mark.
#include "shell/device_setup_guard.h"
#include "shell/init_graphics.h"
#include "shell/settings.h"
#include "shell_testing/shell_fixture.h"

#include "game/game_state.h"

#include "engine/engine_log.h"
#include "os/files.h"

#include "vcl/ini_files.h"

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
    // As a start leaves it that died in the device's set-up.
    void LeaveMark() { os::WriteFileAtomically(DeviceSetupMarkPath(), "x"); }
    std::string Logged() { return os::ReadWholeFile(engine::DefaultLogPath()).value_or(""); }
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

TEST_F(DeviceSetupTest, TheMarkLiesOnlyWhileTheSetUpRuns) {
    {
        const TDeviceSetupMark mark(DeviceSetupMarkPath());
        EXPECT_TRUE(os::FileExists(DeviceSetupMarkPath()));
    }
    EXPECT_FALSE(os::FileExists(DeviceSetupMarkPath()));
}

} // namespace
} // namespace shell::testing
