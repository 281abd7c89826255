#include <gtest/gtest.h>

#include <cmath>

#include "library.h"
#include "log.h"
#include "system_info.h"

namespace os {
namespace {

TEST(DynamicLibraryTest, LoadsSymbolsAndReportsAbsence) {
    DynamicLibrary math("libm.so.6");
    ASSERT_TRUE(math.IsLoaded()) << math.Error();
    auto* cosine = math.Function<double(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(math.Symbol("NoSuchExport"), nullptr);

    DynamicLibrary missing("FirewallInstallHelper.dll");
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_FALSE(missing.Error().empty());
    EXPECT_EQ(missing.Symbol("AddApplicationToExceptionListA"), nullptr);
}

TEST(SystemInfoTest, GraphicsVersionAndFirewallNoOp) {
    EXPECT_EQ(GetDirectXVersion(), 9);
    std::string logged;
    SetLogSink([&](std::string_view line) { logged += line; });
    EXPECT_FALSE(AddFirewallException("/opt/brastel/chess", "Brastel"));
    SetLogSink({});
    EXPECT_NE(logged.find("Brastel"), std::string::npos);
    EXPECT_NE(logged.find("20000"), std::string::npos);
}

} // namespace
} // namespace os
