/*
 * Checks the conversion between string lists and double-NUL-terminated blocks in both directions.
 * StringsToMultiSz allocates a block and also stores it in the out parameter, MultiSzToStrings
 * splits a block into strings, and ReleaseMultiSz frees it and nulls the pointer. The last test
 * carries a block through to the environment of a real shell process.
 */
#include "components/component_errors.h"
#include "components/multi_sz.h"
#include "os/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace components;

namespace {

// Returns a new list that the caller owns; the tests put it in a unique_ptr at once.
vcl::TStringList* ListOf(const std::vector<std::string>& lines) {
    auto* list = new vcl::TStringList;
    for (const std::string& line : lines)
        list->Add(line);
    return list;
}

} // namespace

TEST(MultiSz, BlocksHoldEachStringWithItsNulAndOneMoreNul) {
    // Expected blocks with inner NULs need explicit lengths, since a plain literal would stop at
    // the first one. The strings a and bc take 2 + 3 bytes plus the closing NUL, 6 in all.
    const struct {
        const char* name;
        std::vector<std::string> lines;
        std::string block;
    } cases[] = {
        {"empty list", {}, std::string(1, '\0')},
        {"two strings", {"a", "bc"}, std::string("a\0bc\0\0", 6)},
        {"a string ends at its first NUL", {std::string("a\0b", 3), "c"}, std::string("a\0c\0\0", 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<vcl::TStringList> list(ListOf(c.lines));
        char* out = nullptr;
        char* block = StringsToMultiSz(out, *list);
        EXPECT_EQ(block, out);
        EXPECT_EQ(std::string(block, c.block.size()), c.block);
        ReleaseMultiSz(out);
        EXPECT_EQ(out, nullptr);
    }
}

TEST(MultiSz, AnEmptyStringIsRefusedAndTheOutParameterKept) {
    // The second value has length 2 but starts with a NUL, so it counts as empty just like the
    // first.
    for (const std::string& empty : {std::string(), std::string("\0x", 2)}) {
        std::unique_ptr<vcl::TStringList> list(ListOf({"PATH=/bin", empty}));
        // A recognisable address in the out parameter shows that a refused list leaves the
        // caller's pointer as it was.
        char marker = 'm';
        char* out = &marker;
        try {
            StringsToMultiSz(out, *list);
            ADD_FAILURE() << "no error";
        } catch (const EOxuError& e) {
            EXPECT_STREQ(e.what(), "String list passed to StringsToMultiSz cannot contain empty strings.");
        }
        EXPECT_EQ(out, &marker);
    }
}

TEST(MultiSz, ReleasingNothingLeavesNothingAndBlocksReadBackAsEnvironmentLines) {
    char* none = nullptr;
    ReleaseMultiSz(none);
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(MultiSzToStrings(nullptr).empty());

    std::unique_ptr<vcl::TStringList> list(ListOf({"HOME=/tmp", "LANG=C"}));
    char* block = nullptr;
    StringsToMultiSz(block, *list);
    EXPECT_EQ(MultiSzToStrings(block), (std::vector<std::string>{"HOME=/tmp", "LANG=C"}));
    ReleaseMultiSz(block);
}

TEST(MultiSz, ABlockIsTheEnvironmentAChildProcessSees) {
    std::unique_ptr<vcl::TStringList> list(ListOf({"BRASTEL_ENGINE=Quendel", "PATH=/usr/bin:/bin"}));
    char* block = nullptr;
    StringsToMultiSz(block, *list);
    os::ProcessOptions options;
    options.program = "/bin/sh";
    // The shell itself expands the variable, so the output proves what the child received; printf
    // adds no newline to the value.
    options.arguments = {"-c", "printf %s \"$BRASTEL_ENGINE\""};
    options.environment = MultiSzToStrings(block);
    // The environment now holds its own strings, so the block can go before the child starts.
    ReleaseMultiSz(block);

    const auto child = os::ChildProcess::Start(options);
    std::string output;
    char buffer[64];
    // One read may return just part of the output, so pieces are collected until the pipe reports
    // something other than data.
    for (;;) {
        const os::PipeTransfer got = child->Read(os::ProcessStream::Output, buffer, -1);
        if (got.status != os::PipeStatus::Data)
            break;
        output.append(buffer, got.count);
    }
    EXPECT_EQ(output, "Quendel");
    EXPECT_EQ(child->Wait(-1), 0u);
}
