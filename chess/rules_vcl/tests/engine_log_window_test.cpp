/*
 * Drives the engine log window through a shell that is nothing but the state of the statistics
 * button. UpdateEngineLogWindow makes the global FCEngine on its first call and later shows or
 * hides that same window as the button says.
 */
#include <gtest/gtest.h>

#include "rules/neighbours.h"
#include "rules_vcl/engine_log_window.h"

namespace rules {
namespace {

class StatisticsShell : public IShell {
public:
    bool ButtonDown = false;
    bool StatisticsButtonDown() override { return ButtonDown; }
};

class EngineLogWindowTest : public ::testing::Test {
protected:
    void SetUp() override { SetShell(&shell_); }
    void TearDown() override {
        FreeEngineLogWindow();
        SetShell(nullptr);
    }
    StatisticsShell shell_;
};

TEST_F(EngineLogWindowTest, FollowsTheStatisticsButtonAndClearsItsList) {
    UpdateEngineLogWindow();
    ASSERT_NE(FCEngine, nullptr);
    EXPECT_FALSE(FCEngine->Visible());
    EXPECT_EQ(FCEngine->GetText(), "Statistic");
    EXPECT_EQ(FCEngine->btClear->GetText(), "Clear list");
    EXPECT_EQ(FCEngine->ClientWidth(), 349);
    EXPECT_EQ(FCEngine->ClientHeight(), 258);

    shell_.ButtonDown = true;
    TFCEngine* window = FCEngine;
    UpdateEngineLogWindow();
    EXPECT_EQ(FCEngine, window) << "made once";
    EXPECT_TRUE(FCEngine->Visible());

    FCEngine->MLog->Lines()->Add("Alpha: info depth 1");
    FCEngine->btClear->Click();
    EXPECT_EQ(FCEngine->MLog->Lines()->Count(), 0);

    // Closing hides the window while the shell's flag is still true. The flag is cleared by hand
    // before the next update, which would otherwise show the window again.
    FCEngine->bCloseClick(nullptr);
    EXPECT_FALSE(FCEngine->Visible());
    shell_.ButtonDown = false;
    UpdateEngineLogWindow();
    EXPECT_FALSE(FCEngine->Visible());
}

} // namespace
} // namespace rules
