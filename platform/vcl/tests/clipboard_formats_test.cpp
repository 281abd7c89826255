/*
 * Checks that registering a clipboard format name gives a stable number that ignores case.
 */
#include "vcl/clipboard_formats.h"

#include <gtest/gtest.h>

using namespace vcl;

TEST(ClipboardFormats, ANameKeepsItsNumberWhateverItsCase) {
    const uint32_t first = RegisterClipboardFormat("Brastel Test Format A");
    const uint32_t second = RegisterClipboardFormat("Brastel Test Format B");
    EXPECT_GE(first, FirstRegisteredClipboardFormat);
    EXPECT_NE(first, second);
    EXPECT_EQ(RegisterClipboardFormat("BRASTEL test format a"), first);
}

TEST(ClipboardFormats, AnEmptyNameIsRefused) {
    // Zero reports failure, as it lies below the registered range.
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
}
