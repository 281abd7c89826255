// The port the program is told in its environment: a whole port or the game's own, with the
// refusal logged.
#include <gtest/gtest.h>

#include "shell/net_port.h"
#include "shell/net_protocol.h"

#include "os/log.h"

#include <string>
#include <vector>

namespace shell {
namespace {

// A null value is a variable that isn't set, which gives the game's port without a refusal; an
// empty one is refused and logged.
struct PortCase {
    const char* name;
    const char* value;
    uint16_t port;
    bool refused;
};

class NetPortTest : public ::testing::TestWithParam<PortCase> {
protected:
    void SetUp() override {
        os::SetLogSink([this](std::string_view Line) { logged.emplace_back(Line); });
    }
    // The sink holds this fixture's address, so it must be taken out before the fixture is
    // destroyed.
    void TearDown() override { os::SetLogSink({}); }
    std::vector<std::string> logged;
};

TEST_P(NetPortTest, AWholePortIsTakenAnythingElseIsRefusedForTheGamesPort) {
    EXPECT_EQ(NetPortFrom(GetParam().value), GetParam().port);
    // The early return also keeps the null value of "unset" out of the string built below, which
    // needs a real text.
    if (!GetParam().refused) {
        EXPECT_TRUE(logged.empty());
        return;
    }
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0],
              std::string(NetPortVariable) + "=\"" + GetParam().value +
                  "\" refused: a port is a number from 1 to 65535; the game's port 20000 is taken");
}

// 4294987296 is 2^32 + 20000: cut to 32 bits it would become the game's own port, so only the
// logged line shows that it was refused. Likewise 65536 cut to 16 bits would be 0.
INSTANTIATE_TEST_SUITE_P(
    Values, NetPortTest,
    ::testing::Values(PortCase{"unset", nullptr, NetPort, false}, PortCase{"lowest", "1", 1, false},
                      PortCase{"highest", "65535", 65535, false},
                      PortCase{"leading_zero", "08080", 8080, false}, PortCase{"zero", "0", NetPort, true},
                      PortCase{"above", "65536", NetPort, true},
                      PortCase{"far_above", "4294987296", NetPort, true},
                      PortCase{"empty", "", NetPort, true}, PortCase{"negative", "-1", NetPort, true},
                      PortCase{"blank", " 2000", NetPort, true}, PortCase{"trailing", "2000x", NetPort, true},
                      PortCase{"word", "port", NetPort, true}),
    [](const auto& info) { return info.param.name; });

TEST(NetPortLogTest, AValueOfUnprintableOrManyBytesIsLoggedEscapedAndCut) {
    std::vector<std::string> logged;
    os::SetLogSink([&](std::string_view Line) { logged.emplace_back(Line); });
    EXPECT_EQ(NetPortFrom("20\n01"), NetPort);
    const std::string flood(100000, '7');
    EXPECT_EQ(NetPortFrom(flood.c_str()), NetPort);
    // The sink refers to the local vector and must not outlive it.
    os::SetLogSink({});
    ASSERT_EQ(logged.size(), 2u);
    // The line feed is logged as the four characters \x0A, so a value can't break the log line in
    // two.
    EXPECT_NE(logged[0].find("\"20\\x0A01\""), std::string::npos) << logged[0];
    EXPECT_LT(logged[1].size(), 200u) << logged[1];
}

} // namespace
} // namespace shell
