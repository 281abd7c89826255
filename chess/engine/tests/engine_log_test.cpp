/*
 * Checks the engine's log against a real file in a temporary folder. The clock is a lambda
 * returning a fixed moment and the date format is pinned, so whole lines can be compared byte for
 * byte. The format settings, message handler and program folder are global, so they are put back
 * after use.
 */
#include "engine/engine_log.h"
#include "engine/global_system.h"
#include "os/files.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
namespace {

class EngineLogTest : public ::testing::Test {
protected:
    EngineLogTest() {
        os::FormatSettings settings;
        settings.shortDateFormat = "dd.mm.yyyy";
        settings.dateSeparator = '.';
        settings.longTimeFormat = "hh:nn:ss";
        os::SetFormatSettings(settings);
    }
    ~EngineLogTest() override { os::SetFormatSettings(saved_); }

    // The fallback text keeps a file that was never created apart from an empty one.
    std::string Contents() const { return os::ReadWholeFile(path_).value_or("<missing>"); }

    // Member initialisers run before the constructor body, so this holds the settings from before
    // the fixture changes them.
    os::FormatSettings saved_ = os::GetFormatSettings();
    os::testing::TempFolder folder_;
    // Built from folder_, which must therefore be declared first.
    std::string path_ = folder_.Path() + "/log.log";
    os::TDateTime moment_ = *os::EncodeDate(2026, 3, 7) + *os::EncodeTime(14, 5, 9);
};

TEST_F(EngineLogTest, StampLeavesOutTheTimeAtMidnight) {
    EXPECT_EQ(LogTimeStamp(moment_), "07.03.2026 14:05:09");
    EXPECT_EQ(LogTimeStamp(*os::EncodeDate(2026, 3, 7)), "07.03.2026");
}

TEST_F(EngineLogTest, CreatesTheFileThenAppendsLinesWithCrLf) {
    TEngineLog log(path_, false, [this] { return moment_; });
    log.WriteLog("Device Lost");
    EXPECT_EQ(Contents(), "07.03.2026 14:05:09: Device Lost\r\n");
    log.WriteLog("second");
    EXPECT_EQ(Contents(), "07.03.2026 14:05:09: Device Lost\r\n07.03.2026 14:05:09: second\r\n");
}

TEST_F(EngineLogTest, LogMessageCarriesTheMomentTwiceAndShowsOnlyUnderTheDebugSwitch) {
    std::vector<std::string> shown;
    SetShowMsgHandler([&](const std::string& text) { shown.push_back(text); });
    TEngineLog quiet(path_, false, [this] { return moment_; });
    quiet.LogMessage("no device");
    EXPECT_TRUE(shown.empty());
    TEngineLog debug(path_, true, [this] { return moment_; });
    debug.LogMessage("x");
    SetShowMsgHandler({});
    EXPECT_EQ(shown, std::vector<std::string>{"07.03.2026 14:05:09: x"});
    // LogMessage puts the stamp into the text and WriteLog adds its own in front, so the file has
    // it twice while the shown message has it once.
    EXPECT_EQ(Contents(), "07.03.2026 14:05:09: 07.03.2026 14:05:09: no device\r\n"
                          "07.03.2026 14:05:09: 07.03.2026 14:05:09: x\r\n");
}

TEST_F(EngineLogTest, UnwritableLogIsReportedOnceAndNeverRaises) {
    // A directory at this path makes opening it for writing fail without relying on file
    // permissions.
    std::filesystem::create_directory(path_); // a folder where the file should be
    TEngineLog log(path_, false, [this] { return moment_; });
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(log.WriteLog("one"));
    EXPECT_NO_THROW(log.WriteLog("two"));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("log file cannot be written"), std::string::npos);
    // The second search starts one character past the first match, so finding nothing proves there
    // was a single report for two failed writes.
    EXPECT_EQ(errors.find("log file", errors.find("log file") + 1), std::string::npos);
}

TEST_F(EngineLogTest, DefaultPathIsInTheWritableProgramFolder) {
    os::SetProgramFolder(folder_.Path());
    const std::string path = DefaultLogPath();
    // Reset before the check because the program folder is global.
    os::SetProgramFolder({});
    EXPECT_EQ(path, path_);
}

} // namespace
} // namespace engine
