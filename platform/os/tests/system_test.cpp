#include <gtest/gtest.h>

#include <cmath>

#include "os/library.h"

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

} // namespace
} // namespace os
