#include <gtest/gtest.h>

#include <cstdlib>

#include "os/library.h"
#include "shell/steam_manager.h"

namespace shell {
namespace {

int endedWith = -1;

class SteamManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        endedWith = -1;
        TSteamManager::EndProgram = [](int code) { endedWith = code; };
        unsetenv("FAKE_STORE_INIT_FAILS");
        unsetenv("FAKE_STORE_RESTART");
    }
};

TEST_F(SteamManagerTest, AMissingLibraryLeavesTheManagerUnloaded) {
    TSteamManager manager("/nonexistent/libCSteamworks.so");
    EXPECT_FALSE(manager.Loaded);
    EXPECT_FALSE(manager.Initialised);
    EXPECT_EQ(SteamManager, &manager);
}

TEST_F(SteamManagerTest, ReadsTheFactsAndShutsDownOnce) {
    os::DynamicLibrary probe(FAKE_STORE_LIBRARY);
    auto* shutdowns = probe.Function<int()>("FakeStoreShutdowns");
    ASSERT_NE(shutdowns, nullptr);
    const int before = shutdowns();
    {
        TSteamManager manager(FAKE_STORE_LIBRARY);
        EXPECT_TRUE(manager.Loaded);
        EXPECT_TRUE(manager.Initialised);
        EXPECT_EQ(manager.AppIdText, "480");
        EXPECT_EQ(manager.UserIdText, "76561197960287930");
        EXPECT_EQ(manager.PersonaName, "Tester");
        EXPECT_EQ(manager.Language, "german");
    }
    EXPECT_EQ(shutdowns(), before + 1);
    EXPECT_EQ(SteamManager, nullptr);
}

TEST_F(SteamManagerTest, AFailedInitReadsNothing) {
    setenv("FAKE_STORE_INIT_FAILS", "1", 1);
    TSteamManager manager(FAKE_STORE_LIBRARY);
    EXPECT_TRUE(manager.Loaded);
    EXPECT_FALSE(manager.Initialised);
    EXPECT_TRUE(manager.AppIdText.empty());
}

TEST_F(SteamManagerTest, ARestartRequestEndsTheProgramWithCodeZero) {
    setenv("FAKE_STORE_RESTART", "1", 1);
    TSteamManager manager(FAKE_STORE_LIBRARY);
    EXPECT_EQ(endedWith, 0);
    EXPECT_FALSE(manager.Initialised);
}

} // namespace
} // namespace shell
