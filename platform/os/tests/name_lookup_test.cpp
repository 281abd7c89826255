#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <thread>

#include "os/addresses.h"
#include "os/name_lookup.h"
#include "os_testing/silent_name_server.h"

namespace os {
namespace {

in_addr Dotted(const char* Text) {
    in_addr address{};
    inet_pton(AF_INET, Text, &address);
    return address;
}

TEST(NameLookupTest, ADottedAddressAnswersAtOnceWithoutAsking) {
    NameLookup lookup("10.1.2.3", [](const std::string&) -> std::optional<in_addr> {
        ADD_FAILURE() << "the name server was asked";
        return std::nullopt;
    });
    const LookupResult result = lookup.Wait(0);
    ASSERT_TRUE(result.address);
    EXPECT_EQ(DottedText(*result.address), "10.1.2.3");
}

TEST(NameLookupTest, TheSystemsLookupFindsLocalhost) {
    NameLookup lookup("localhost");
    const LookupResult result = lookup.Wait(10000);
    ASSERT_TRUE(result.address) << result.error;
    EXPECT_EQ(DottedText(*result.address), "127.0.0.1");
}

TEST(NameLookupTest, AnAnswerInTimeIsTaken) {
    testing::SilentNameServer names;
    NameLookup lookup("host.example", names.Resolve());
    names.Answer(Dotted("192.0.2.7"));
    const LookupResult result = lookup.Wait(10000);
    ASSERT_TRUE(result.address) << result.error;
    EXPECT_EQ(DottedText(*result.address), "192.0.2.7");
}

TEST(NameLookupTest, AnUnknownNameSaysSo) {
    testing::SilentNameServer names;
    names.Answer(std::nullopt);
    NameLookup lookup("nowhere.example", names.Resolve());
    EXPECT_EQ(lookup.Wait(10000).error, "the name nowhere.example is not known");
    EXPECT_EQ(NameLookup("").Wait(0).error, "no host name");
}

// A name server that never answers: the wait ends at its time-out, and the lookup's thread
// is left behind when the lookup goes.
TEST(NameLookupTest, ANameServerThatNeverAnswersEndsTheWaitAtItsTimeOut) {
    testing::SilentNameServer names;
    {
        NameLookup lookup("silent.example", names.Resolve());
        const LookupResult result = lookup.Wait(50);
        EXPECT_FALSE(result.address);
        EXPECT_EQ(result.error, "no answer from the name server for silent.example within 50 ms");
    }
    names.Answer(Dotted("192.0.2.7")); // the thread left behind ends and drops its answer
}

TEST(NameLookupTest, CancellingFromAnotherThreadEndsTheWaitAtOnce) {
    testing::SilentNameServer names;
    NameLookup lookup("silent.example", names.Resolve());
    std::thread canceller([&] { lookup.Cancel(); });
    // Only the cancel can end this wait within the test's time-out.
    EXPECT_EQ(lookup.Wait(600000).error, "cancelled");
    canceller.join();
}

} // namespace
} // namespace os
