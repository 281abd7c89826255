#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "os/addresses.h"
#include "os/name_lookup.h"

namespace os {
namespace {

// A name server that answers only when the test opens the gate (never, if it does not):
// the lookup's thread may outlive the test, so it holds the gate by a shared pointer.
struct Gate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
    void Open() {
        std::lock_guard guard(lock);
        open = true;
        opened.notify_all();
    }
};

Resolver GatedResolver(const std::shared_ptr<Gate>& TheGate, std::optional<in_addr> Answer) {
    return [TheGate, Answer](const std::string&) {
        std::unique_lock guard(TheGate->lock);
        TheGate->opened.wait(guard, [&] { return TheGate->open; });
        return Answer;
    };
}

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
    auto gate = std::make_shared<Gate>();
    NameLookup lookup("host.example", GatedResolver(gate, Dotted("192.0.2.7")));
    gate->Open();
    const LookupResult result = lookup.Wait(10000);
    ASSERT_TRUE(result.address) << result.error;
    EXPECT_EQ(DottedText(*result.address), "192.0.2.7");
}

TEST(NameLookupTest, AnUnknownNameSaysSo) {
    auto gate = std::make_shared<Gate>();
    gate->Open();
    NameLookup lookup("nowhere.example", GatedResolver(gate, std::nullopt));
    EXPECT_EQ(lookup.Wait(10000).error, "the name nowhere.example is not known");
    EXPECT_EQ(NameLookup("").Wait(0).error, "no host name");
}

// A name server that never answers: the wait ends at its time-out, and the lookup's thread
// is left behind when the lookup goes.
TEST(NameLookupTest, ANameServerThatNeverAnswersEndsTheWaitAtItsTimeOut) {
    auto gate = std::make_shared<Gate>();
    {
        NameLookup lookup("silent.example", GatedResolver(gate, Dotted("192.0.2.7")));
        const LookupResult result = lookup.Wait(50);
        EXPECT_FALSE(result.address);
        EXPECT_NE(result.error.find("was not found within"), std::string::npos) << result.error;
    }
    gate->Open(); // the thread left behind ends and drops its answer
}

TEST(NameLookupTest, CancellingFromAnotherThreadEndsTheWaitAtOnce) {
    auto gate = std::make_shared<Gate>();
    NameLookup lookup("silent.example", GatedResolver(gate, Dotted("192.0.2.7")));
    std::thread canceller([&] { lookup.Cancel(); });
    // The time-out is the test's own: only the cancel can end this wait in time.
    EXPECT_EQ(lookup.Wait(600000).error, "cancelled");
    canceller.join();
    gate->Open();
}

} // namespace
} // namespace os
