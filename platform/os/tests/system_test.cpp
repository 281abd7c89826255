/*
 * Checks the loading of a shared library and its symbols, the mapping of font face names, and the
 * registry of resources by name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "os/font_faces.h"
#include "os/library.h"
#include "os/resources.h"

namespace os {
namespace {

TEST(DynamicLibraryTest, LoadsSymbolsAndReportsAbsence) {
    DynamicLibrary math("libm.so.6");
    ASSERT_TRUE(math.IsLoaded()) << math.Error();
    auto* cosine = math.Function<double(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    // The cosine of zero is exactly 1, so no tolerance is needed.
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(math.Symbol("NoSuchExport"), nullptr);

    // A failed load does not throw: the object stays usable, gives an error text and answers each
    // symbol asked here with nullptr.
    DynamicLibrary missing("FirewallInstallHelper.dll");
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_FALSE(missing.Error().empty());
    EXPECT_EQ(missing.Symbol("AddApplicationToExceptionListA"), nullptr);
}

TEST(FontFaces, NamedFacesMapToInstalledOnes) {
    EXPECT_EQ(MapFontFace("arial"), "Liberation Sans");
    EXPECT_EQ(MapFontFace("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(MapFontFace("Tahoma"), "DejaVu Sans");
    // A name without a mapping comes back unchanged.
    EXPECT_EQ(MapFontFace("Unknown Face"), "Unknown Face");
}

TEST(Resources, FoundByNameInAnyCaseAndReplacedByALaterRegistration) {
    EXPECT_EQ(FindResource("NeverRegistered"), nullptr);
    RegisterResource("Logo", {1, 2, 3});
    ASSERT_NE(FindResource("LOGO"), nullptr);
    EXPECT_EQ(*FindResource("logo"), (std::vector<uint8_t>{1, 2, 3}));
    RegisterResource("LOGO", {4});
    // Only the 4 is left, so a later registration replaces the bytes and does not append to them.
    EXPECT_EQ(*FindResource("Logo"), (std::vector<uint8_t>{4}));
}

} // namespace
} // namespace os
