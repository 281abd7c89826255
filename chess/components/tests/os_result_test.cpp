/*
 * Tests the check that turns a failed system call into an exception built from errno, and the raw
 * comparison helpers for memory, text and GUIDs. The error tests set errno right before the call,
 * because CheckOSResult reads it at that moment to choose the code and message.
 */
#include "components/os_result.h"
#include "components/raw_memory.h"

#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

using namespace components;

TEST(CheckOSResult, TrueIsAnsweredWithoutTouchingTheLastError) {
    // A leftover error must not matter when the result is true, and it must survive the call.
    errno = ENOENT;
    EXPECT_TRUE(CheckOSResult(true));
    EXPECT_EQ(errno, ENOENT);
}

TEST(CheckOSResult, FalseRaisesTheLastErrorWithItsCodeAndText) {
    errno = ENOENT;
    try {
        CheckOSResult(false);
        ADD_FAILURE() << "no error";
    } catch (const vcl::EOSError& e) {
        EXPECT_EQ(e.ErrorCode, ENOENT);
        EXPECT_EQ(e.Message(), "Systemfehler.  Code: 2.\nNo such file or directory");
    }
}

TEST(CheckOSResult, FalseWithoutALastErrorSaysACallFailed) {
    // With no error code to look up, the exception carries code 0 and a general message without a
    // system text.
    errno = 0;
    try {
        CheckOSResult(false);
        ADD_FAILURE() << "no error";
    } catch (const vcl::EOSError& e) {
        EXPECT_EQ(e.ErrorCode, 0);
        EXPECT_EQ(e.Message(), "Ein Aufruf einer Betriebssystemfunktion ist fehlgeschlagen");
    }
}

TEST(RawMemory, SameMemoryComparesWordsThenTheBytesLeft) {
    const unsigned char a[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // A word is four bytes here, so length 5 is one word plus byte 4, and length 7 leaves the tail
    // 4 to 6. With length 5, a difference at index 5 lies just outside and must be ignored.
    const struct {
        const char* name;
        size_t length;
        int differingByte; // -1: none
        bool same;
    } cases[] = {
        {"length 0 is always equal", 0, 0, true},
        {"a difference in the word", 5, 2, false},
        {"a difference in the byte after the word", 5, 4, false},
        {"a difference beyond the length", 5, 5, true},
        {"unaligned tail of three", 7, 6, false},
        {"equal", 9, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned char b[sizeof(a)];
        std::memcpy(b, a, sizeof(a));
        // Flipping all bits guarantees that the byte differs whatever its value was.
        if (c.differingByte >= 0)
            b[c.differingByte] ^= 0xFF;
        EXPECT_EQ(SameMemory(a, b, c.length), c.same);
    }
    // Neither block needs to be word-aligned.
    EXPECT_TRUE(SameMemory(a + 1, a + 1, 8));
}

TEST(RawMemory, TextLengthAndGuids) {
    EXPECT_EQ(TextLength(nullptr), 0u);
    EXPECT_EQ(TextLength(""), 0u);
    // Counting stops at the inner NUL, so cd is not included.
    EXPECT_EQ(TextLength("ab\0cd"), 2u);
    vcl::TGUID other = vcl::IID_IInterface;
    EXPECT_TRUE(SameGuid(other, vcl::IID_IInterface));
    // Changing one bit in the last byte shows that the comparison reaches the end of the GUID.
    other.D4[7] ^= 1;
    EXPECT_FALSE(SameGuid(other, vcl::IID_IInterface));
}
