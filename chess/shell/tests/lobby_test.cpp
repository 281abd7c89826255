// The lobby's requests and replies against a lobby on 127.0.0.1, its request and ping
// threads, and the ping's status texts.
#include <gtest/gtest.h>

#include "lobby_server.h"

#include "os_testing/silent_name_server.h"
#include "shell/icmp_ping.h"
#include "shell/lobby.h"
#include "shell/lobby_queue.h"
#include "shell/lobby_threads.h"

#include "vcl/application.h"

#include "vcl_testing/message_wait.h"
#include <chrono>

namespace shell {
namespace {

using testing::LobbyServer;
using vcl::testing::PumpUntil;

// Gives each test its own server and points the lobby's global settings at it. Those globals
// outlive a test, so TearDown puts back the base address, the timeout and the ping list that a
// test may have changed.
class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        LobbyBaseUrl = lobby.Base();
        // An identifier left by an earlier test would make WithdrawOpenGame send a request where a
        // test expects none.
        ClearOpenGameUID();
    }
    void TearDown() override {
        LobbyBaseUrl.clear();
        LobbyTimeoutMs = 10000;
        PingList.clear();
    }
    LobbyServer lobby;
};

// In a value a blank becomes "+", and "&", "#", "%" and "=" become percent codes, so a nick cannot
// add a parameter or end the query. Text outside ASCII is encoded byte by byte: the two UTF-8
// bytes of the u umlaut give "%C3%BC".
TEST(LobbyRequests, EncodeEveryValueAndKeepTheFixedParts) {
    LobbyBaseUrl = "http://lobby.example/games"; // the "/" before the script is added
    struct Case {
        std::string url;
        const char* expected;
    };
    // The request functions run while this array is built, so the base address has to be set
    // before it.
    const Case cases[] = {
        {ListRequest(), "http://lobby.example/games/queryusr.php?game=Brastel"},
        {AnnounceRequest("Anna & Bob #1"),
         "http://lobby.example/games/addusr.php?nick=Anna+%26+Bob+%231&lang=e&game=Brastel&version=4.31"},
        {AnnounceRequest("J\xC3\xBCrgen 100%"),
         "http://lobby.example/games/addusr.php?nick=J%C3%BCrgen+100%25&lang=e&game=Brastel&version=4.31"},
        {WithdrawRequest("7&x=1"), "http://lobby.example/games/delusr.php?UID=7%26x%3D1"},
        {ReportRequest("no route"),
         "http://lobby.example/games/logerr.php?error=no+route&lang=e&game=Brastel&version=4.31"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.url, c.expected);
    // PrepareUrl drops blanks and line ends at both ends, turns the inner blanks into "+" and
    // leaves the URL's own signs as they are.
    EXPECT_EQ(PrepareUrl("  http://a/b c?d=e f \r\n"), "http://a/b+c?d=e+f");
    LobbyBaseUrl.clear();
    // An empty base address gives an empty request, which stands for no lobby at all.
    EXPECT_EQ(ListRequest(), "");
    EXPECT_EQ(AnnounceRequest("Anna"), "");
}

TEST(LobbyReplies, ListRowsAreCutAtHashAndBarAndBrokenRowsSkipped) {
    struct Case {
        const char* reply;
        std::vector<std::string> rows; // nick / address / created
    };
    // In the fourth case the empty pieces between "#" signs, "no bar" and the two-field row "B"
    // all fall out, while "C" stays and its fields after the third are ignored. The created text
    // is what follows the date, so "2010-05-01 18:30:00" gives "18:30:00" and "short" gives
    // nothing, yet its row is kept.
    const Case cases[] = {
        {"Anna|10.0.0.7|2010-05-01 18:30:00#", {"Anna/10.0.0.7/18:30:00"}},
        {"Anna|10.0.0.7|2010-05-01 18:30:00", {}}, // no "#": no open game
        {"", {}},
        {"##A|1.1.1.1|2010-05-01 08:00:00##no bar#B|2.2.2.2#C|3.3.3.3|2010-05-01 09:15:00|extra|more",
         {"A/1.1.1.1/08:00:00", "C/3.3.3.3/09:15:00"}},
        {"D|4.4.4.4|short#", {"D/4.4.4.4/"}},
        {"E|chess.example.org|2010-05-01 10:00:00#", {"E/chess.example.org/10:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        std::vector<std::string> rows;
        for (const TListedGame& game : ParseGameList(c.reply))
            rows.push_back(game.Nick + "/" + game.IP + "/" + game.Created);
        EXPECT_EQ(rows, c.rows);
    }
    // The hour 0 shows as 12 AM and the hour 12 as 12 PM. The seconds may be absent, and a time
    // out of range such as "25:99" shows as nothing.
    const std::pair<const char*, const char*> times[] = {
        {"18:30:00", "06:30 PM"}, {"00:05:00", "12:05 AM"}, {"12:00", "12:00 PM"}, {"", ""}, {"25:99", ""}};
    for (const auto& [text, shown] : times)
        EXPECT_EQ(FormatCreatedTime(text), shown) << text;
}

// A row nobody can join or ping is refused with its reason, never listed as a blank game.
TEST(LobbyReplies, RowsWithoutAValidAddressAreRefused) {
    const std::pair<const char*, const char*> rows[] = {
        {"||", "no address"},
        {"Anna||2010-05-01 18:30:00", "no address"},
        {"Anna|0.0.0.0|2010-05-01 18:30:00", "no host's address"},
        {"Anna|255.255.255.255|2010-05-01 18:30:00", "no host's address"},
        {"Anna|bad host!|x", "neither an IPv4 address nor a host name"},
        {"Anna|-dash.example|x", "neither an IPv4 address nor a host name"},
        {"Anna|double..dot|x", "neither an IPv4 address nor a host name"},
        {"Anna|256.256.256.256|x", "not a valid IPv4 address"},
        {"Anna|10.0.0.300|x", "not a valid IPv4 address"},
        {"Anna|10.0.1|x", "not a valid IPv4 address"},
        {"Anna|10.0.0.1.2|x", "not a valid IPv4 address"},
        {"Anna|10.0.0.1.|x", "not a valid IPv4 address"},
        {"Anna|010.0.0.1|x", "not a valid IPv4 address"},
        {"Anna|12345|x", "not a valid IPv4 address"},
        {"Anna|...|x", "not a valid IPv4 address"},
        {"no bar", "fewer than three fields"},
    };
    for (const auto& [row, why] : rows) {
        std::vector<std::string> refused;
        const std::vector<TListedGame> games =
            ParseGameList(std::string(row) + "#", [&](const std::string& Row, const std::string& Why) {
                // The callback gets the row without its closing "#", together with the reason.
                refused.push_back(Row + ": " + Why);
            });
        EXPECT_TRUE(games.empty()) << row;
        EXPECT_EQ(refused, std::vector<std::string>{std::string(row) + ": " + why});
    }
    // The total length is checked before the labels: 254 characters in one label are reported as
    // too long. The next line stays within the total but has a label of 64, one over the 63 that
    // DNS allows.
    EXPECT_EQ(AddressRefusal(std::string(254, 'a')), "too long for a host name");
    EXPECT_EQ(AddressRefusal(std::string(64, 'a') + ".example"), "neither an IPv4 address nor a host name");
    EXPECT_EQ(AddressRefusal("10.0.0.1"), "");
    EXPECT_EQ(AddressRefusal("Host-1.example"), "");
    // One below the broadcast address in the last part, which is enough to be accepted.
    EXPECT_EQ(AddressRefusal("255.255.255.254"), "");
    EXPECT_EQ(AddressRefusal("1.2.3.4a"), "") << "a digit-led label with a letter is a host name";
}

// What the resolver's number reader takes is an address, never a name: it passes only as
// four decimal parts, so "0x7f.1" is not pinged or joined as a host called that.
TEST(LobbyReplies, NamesTheResolverReadsAsNumbersAreHeldToTheDottedRule) {
    struct Case {
        const char* address;
        const char* why;
    };
    const Case cases[] = {
        {"0x7f.1", "not a valid IPv4 address"},
        {"0X7F.0.0.1", "not a valid IPv4 address"},
        {"0x7f000001", "not a valid IPv4 address"},
        {"017.0.0.1", "not a valid IPv4 address"},
        {"2130706433", "not a valid IPv4 address"},
        {"127.1", "not a valid IPv4 address"},
        {"10.0x1.0.1", "not a valid IPv4 address"},
        {"127.0.0.1", ""},
        {"deadbeef", ""},
        {"0xg.example", ""},
        {"x7f.1", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddressRefusal(c.address), c.why) << c.address;
        std::vector<std::string> refused;
        const std::vector<TListedGame> games =
            ParseGameList(std::string("Anna|") + c.address + "|2010-05-01 18:30:00#",
                          [&](const std::string&, const std::string& Why) { refused.push_back(Why); });
        // An empty reason means the row is listed and nothing is refused; otherwise no row is
        // listed and the callback runs exactly once.
        EXPECT_EQ(games.size(), *c.why == '\0' ? 1U : 0U) << c.address;
        EXPECT_EQ(refused.size(), *c.why == '\0' ? 0U : 1U) << c.address;
    }
}

// The reply is cut at its bars: the first field is the text to show and the second the identifier,
// so "one|two|three" gives "one" and "two". Without a bar both are empty, even though the body had
// text.
TEST_F(LobbyTest, AnnounceKeepsTheIdentifierAndWithdrawSendsIt) {
    struct Case {
        const char* body;
        const char* reply;
        const char* uid;
    };
    const Case cases[] = {
        {"Welcome Anna|77", "Welcome Anna", "77"},
        {"one|two|three", "one", "two"},
        {"no bar at all", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        lobby.Answer("addusr.php", c.body);
        // The old text shows that a failed announce empties the reply and does not just leave it
        // alone.
        std::string reply = "old";
        AnnounceOpenGame("Anna", reply);
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(OpenGameUID(), c.uid);
    }
    // The identifier comes from the lobby and may hold any sign, so the withdraw has to encode it:
    // "x&y" goes out as "x%26y".
    lobby.Answer("addusr.php", "Hi|x&y");
    std::string reply;
    AnnounceOpenGame("Anna", reply);
    WithdrawOpenGame();
    EXPECT_EQ(lobby.Requests().back(), "/delusr.php?UID=x%26y");
    EXPECT_EQ(OpenGameUID(), "x&y"); // kept until the next announce
}

// The first half has a base address but no identifier, the second a prepared answer but no base
// address. In both the server must record nothing.
TEST_F(LobbyTest, NoWithdrawWithoutAnIdentifierAndNoRequestWithoutABase) {
    WithdrawOpenGame();
    EXPECT_TRUE(lobby.Requests().empty());
    LobbyBaseUrl.clear();
    lobby.Answer("addusr.php", "Welcome|77");
    std::string reply = "old";
    AnnounceOpenGame("Anna", reply);
    ReportError("lost");
    EXPECT_EQ(reply, "");
    EXPECT_EQ(OpenGameUID(), "");
    EXPECT_TRUE(lobby.Requests().empty());
}

// The apostrophe is replaced by a blank before the encoding, so "can't" arrives as "can+t" and not
// as "can%27t".
TEST_F(LobbyTest, AnErrorReportSendsApostrophesAsBlanksAndEncodesTheRest) {
    ReportError("can't connect: a & b #2");
    ASSERT_EQ(lobby.Requests().size(), 1u);
    EXPECT_EQ(lobby.Requests()[0],
              "/logerr.php?error=can+t+connect%3A+a+%26+b+%232&lang=e&game=Brastel&version=4.31");
}

TEST_F(LobbyTest, FailedRequestsGiveAnEmptyReply) {
    // The body alone would parse as a good reply with the identifier 77, so it is the status that
    // must empty the result.
    lobby.Answer("addusr.php", "Welcome|77", "500 Internal Server Error");
    std::string reply;
    AnnounceOpenGame("Anna", reply);
    EXPECT_EQ(reply, "");
    EXPECT_EQ(OpenGameUID(), "");

    // A short limit keeps the silent script from holding the test for the usual ten seconds.
    LobbyTimeoutMs = 300;
    lobby.Silent("queryusr.php");
    EXPECT_EQ(RunLobbyRequest(ListRequest()), "");

    LobbyBaseUrl = "http://127.0.0.1:1/"; // nobody listens
    EXPECT_EQ(RunLobbyRequest(ListRequest()), "");
}

TEST_F(LobbyTest, AHostileLobbyGivesAnEmptyOrOneShortReplyLine) {
    struct Case {
        const char* name;
        std::function<void(LobbyServer&)> answer;
        std::string reply;
        std::string uid;
    };
    const std::string longName(500, 'a');
    // The oversized body is four bytes over LobbyMaxReply. The redirect leads back to the same
    // script, which answers 302 again each time. In the junk case the control characters and the
    // tab vanish and the line ends at "\r\n", yet the identifier after the bar is still found,
    // since the text is shortened separately from the split.
    const Case cases[] = {
        {"status 500", [](LobbyServer& l) { l.Answer("addusr.php", "Hi|1", "500 Internal Server Error"); },
         "", ""},
        {"silent", [](LobbyServer& l) { l.Silent("addusr.php"); }, "", ""},
        {"larger than the bound",
         [](LobbyServer& l) { l.Answer("addusr.php", std::string(LobbyMaxReply, 'x') + "|big"); }, "", ""},
        {"redirect loop",
         [](LobbyServer& l) { l.Answer("addusr.php", "", "302 Found", "Location: /addusr.php?again"); }, "",
         ""},
        {"junk before the line end",
         [](LobbyServer& l) { l.Answer("addusr.php", std::string("\x01\x1bHi\tthere\r\n<html>\n|g5")); },
         "Hithere", "g5"},
        {"a long line", [&](LobbyServer& l) { l.Answer("addusr.php", longName + "|g6"); },
         std::string(AnnounceReplyLength, 'a'), "g6"},
    };
    LobbyTimeoutMs = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.answer(lobby);
        std::string reply = "old";
        AnnounceOpenGame("Anna", reply);
        EXPECT_EQ(reply, c.reply);
        EXPECT_EQ(OpenGameUID(), c.uid);
    }
}

// The limit counts bytes, but a character of several bytes is kept whole or dropped whole. With a
// limit of N, N-1 letters and a two-byte character make N+1 bytes, so the character goes; after
// N-2 letters it fits exactly and the "b" behind it goes. The three-byte character fits after N-3
// letters but not after N-2.
TEST(LobbyReplies, AShortReplyLineNeverCutsACharacterInTwo) {
    const std::string umlaut = "\xC3\xBC";   // two bytes
    const std::string euro = "\xE2\x82\xAC"; // three bytes
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {std::string(AnnounceReplyLength - 1, 'a') + umlaut, std::string(AnnounceReplyLength - 1, 'a')},
        {std::string(AnnounceReplyLength - 2, 'a') + umlaut + "b",
         std::string(AnnounceReplyLength - 2, 'a') + umlaut},
        {std::string(AnnounceReplyLength - 2, 'a') + euro, std::string(AnnounceReplyLength - 2, 'a')},
        {std::string(AnnounceReplyLength - 3, 'a') + euro, std::string(AnnounceReplyLength - 3, 'a') + euro},
        {"J" + umlaut + "rgen\x7F\nnext", "J" + umlaut + "rgen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortReplyLine(c.text), c.line) << c.text;
}

// A window that records the lobby threads' messages.
class ThreadMessages {
public:
    // The window's handler writes into this object, so the window is freed in the destructor while
    // the list still exists. Messages arrive in the list only when the test's own thread processes
    // them.
    ThreadMessages() {
        window = vcl::AllocateHWnd(
            [this](vcl::TMessage& m) { received.emplace_back(m.Msg, static_cast<int>(m.WParam)); });
    }
    ~ThreadMessages() { vcl::DeallocateHWnd(window); }
    // What the thread posted, once it has ended.
    std::vector<std::pair<vcl::UINT, int>> After(vcl::TThread& Thread) {
        // The thread has to end first: a single pass over the messages then finds everything it
        // posted, where a pass made earlier could miss the last ones.
        Thread.WaitFor();
        vcl::testing::ProcessMessages();
        return received;
    }
    vcl::HWND window = 0;
    std::vector<std::pair<vcl::UINT, int>> received;
};

// Three calls are queued without waiting between them. The withdraw can send "g1" only if the
// announce before it has finished, so its request proves the order. Only the announce is given a
// window, hence the single message.
TEST_F(LobbyTest, QueuedCallsRunInOrderBesideTheCaller) {
    lobby.Answer("addusr.php", "Welcome|g1");
    ThreadMessages messages;
    QueueAnnounce("Anna", messages.window);
    QueueWithdraw();
    QueueReport("lost");
    WaitForLobbyCalls();
    vcl::testing::ProcessMessages();
    EXPECT_EQ(messages.received, (std::vector<std::pair<vcl::UINT, int>>{{WM_LOBBY_ANNOUNCED, 0}}));
    EXPECT_EQ(LastAnnounceReply(), "Welcome");
    const std::vector<std::string> requests = lobby.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(requests[0].rfind("/addusr.php", 0), 0u);
    EXPECT_EQ(requests[1], "/delusr.php?UID=g1") << "the withdraw finds the announce's identifier";
    EXPECT_EQ(requests[2].rfind("/logerr.php?error=lost", 0), 0u);
}

TEST_F(LobbyTest, ASilentLobbyHoldsNoCallerWhileItsCallWaits) {
    lobby.Silent("addusr.php");
    // A limit far above the ten-second waits below, so the held request cannot end by timing out
    // while the test looks at it.
    LobbyTimeoutMs = 60000;
    ThreadMessages messages;
    // Held becomes 1 once the server has read the request and keeps it open, which shows that the
    // call is really under way.
    QueueAnnounce("Anna", messages.window);
    // The caller goes on while the lobby holds the request.
    ASSERT_TRUE(PumpUntil([&] { return lobby.Held() == 1; }, 10000));
    // A message of the test's own, posted to the same window, must get through while the announce
    // is still waiting.
    vcl::PostMessage(messages.window, vcl::WM_APP + 1, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !messages.received.empty(); }, 10000));
    EXPECT_EQ(messages.received[0].first, vcl::WM_APP + 1) << "handled before the lobby answered";
    lobby.Stop(); // the lobby goes away: the call ends
    WaitForLobbyCalls();
    vcl::testing::ProcessMessages();
    // The announce reports to its window even when its request failed; the empty reply is what
    // tells the two outcomes apart.
    EXPECT_EQ(messages.received.back().first, WM_LOBBY_ANNOUNCED);
    EXPECT_EQ(LastAnnounceReply(), "");
}

TEST_F(LobbyTest, TheListRequestReportsToItsWindowWithOrWithoutAReply) {
    lobby.Answer("queryusr.php", "Anna|10.0.0.7|2010-05-01 18:30:00#");
    // Nothing listens at the second address. The message must come there too, or a window waiting
    // for the list would wait for ever.
    for (const std::string& base : {lobby.Base(), std::string("http://127.0.0.1:1/")}) {
        LobbyBaseUrl = base;
        ThreadMessages messages;
        TDBThread request(ListRequest(), messages.window);
        request.Start();
        EXPECT_EQ(messages.After(request), (std::vector<std::pair<vcl::UINT, int>>{{WM_QUERY_REPLY, 0}}));
        EXPECT_EQ(request.GetReply(), base == lobby.Base() ? "Anna|10.0.0.7|2010-05-01 18:30:00#" : "");
    }
}

TEST_F(LobbyTest, ThePingThreadPingsEveryHostInTurnUnlessStopped) {
    // Names under ".invalid" are reserved and never resolve, so the second host fails whatever
    // network the test runs on.
    PingList = {{"127.0.0.1", 0, ""}, {"no-such-host.invalid", 0, ""}};
    {
        ThreadMessages messages;
        TPingThread pings(messages.window);
        EXPECT_EQ(pings.ICMP.Timeout, 1500);
        pings.Start();
        // Each result message carries the host's index in PingList, and the closing message comes
        // after the last host. A host that fails still gets its result message.
        EXPECT_EQ(messages.After(pings), (std::vector<std::pair<vcl::UINT, int>>{
                                             {WM_PING_RESULT, 0}, {WM_PING_RESULT, 1}, {WM_PING_DONE, 0}}));
    }
    EXPECT_EQ(PingList[1].Result, 0);
    EXPECT_EQ(PingList[1].Status, "Bad Destination");
    if (PingList[0].Result < 1) { // the system may forbid pings: then the reason is kept
        EXPECT_FALSE(PingList[0].Status.empty());
    }

    PingList = {{"127.0.0.1", 0, ""}};
    ThreadMessages messages;
    TPingThread stopped(messages.window);
    // Stopped before it starts, the thread pings nothing, leaves the entry untouched and does not
    // even post WM_PING_DONE.
    stopped.Stop();
    stopped.Start();
    EXPECT_TRUE(messages.After(stopped).empty());
    EXPECT_EQ(PingList[0].Status, "");
}

// A listed host name whose name server never answers: stopping the thread gives the lookup
// up at once, so the window that waits for the thread is not held up.
TEST_F(LobbyTest, StoppingThePingThreadGivesUpANameLookupAtOnce) {
    // Declared before the thread, so it is destroyed after it and outlasts any lookup.
    os::testing::SilentNameServer names;
    PingList = {{"silent.example", 0, ""}};
    ThreadMessages messages;
    TPingThread pings(messages.window, names.Resolve());
    pings.ICMP.Timeout = 60000; // only the stop ends the lookup in time
    pings.Start();
    // Without this wait the stop could come before the lookup had begun, and the test would pass
    // without interrupting anything.
    ASSERT_TRUE(PumpUntil([&] { return names.Asked(); }));
    const auto start = std::chrono::steady_clock::now();
    pings.Stop();
    pings.WaitFor();
    // Ten seconds leave room for a slow machine and are still far below the lookup's limit of
    // sixty.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(PingList[0].Result, 0);
    EXPECT_EQ(PingList[0].Status, "Bad Destination");
}

TEST(Icmp, StatusTextsAndAnUnresolvableHost) {
    // A code without a text of its own is shown by its number, a negative one included.
    const std::pair<int32_t, const char*> texts[] = {
        {0, "No error"},
        {11001, "Buffer too small"},
        {11010, "Request timed out"},
        {11018, "Bad Destination"},
        {11050, "General failure"},
        {11255, "Pending"},
        {11022, "ICMP error #11022"},
        {-1, "ICMP error #-1"},
    };
    for (const auto& [code, text] : texts)
        EXPECT_EQ(TICMP::IcmpStatusText(code), text);

    TICMP icmp;
    EXPECT_EQ(icmp.PacketSize, 56);
    EXPECT_EQ(icmp.TTL, 64);
    icmp.SetAddress("no-such-host.invalid");
    // Ping looks the name up itself when it has not been resolved. The failure gives 0 and leaves
    // code 11018, whose text is the "Bad Destination" of the table above.
    EXPECT_EQ(icmp.Ping(), 0);
    EXPECT_EQ(icmp.LastError, 11018);
    EXPECT_EQ(icmp.StatusText(), "Bad Destination");
    icmp.SetAddress("127.0.0.1");
    icmp.Resolve();
    EXPECT_TRUE(icmp.Resolved);
    EXPECT_EQ(icmp.HostIP, "127.0.0.1");
    // Setting the address again must not throw the resolved state away, so no second Resolve is
    // needed.
    icmp.SetAddress("127.0.0.1"); // the same address stays resolved
    EXPECT_TRUE(icmp.Resolved);
}

} // namespace
} // namespace shell
