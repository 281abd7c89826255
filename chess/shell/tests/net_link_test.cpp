// The connection threads against scripted peers on 127.0.0.1 (ports the system picks):
// lines reach the hand-over record under NetLock and none overwrites another.
#include <gtest/gtest.h>

#include "shell/net_handover.h"
#include "shell/net_link.h"

#include "os/os_error.h"
#include "os_testing/silent_name_server.h"
#include "os_testing/unanswering_host.h"

#include "vcl/application.h"
#include "vcl_testing/message_wait.h"

#include <chrono>
#include <thread>
#include <vector>

namespace shell {
namespace {

using vcl::testing::PumpUntil;

// The window's handler runs only while a test pumps messages, so the link's reports reach the test
// on its own thread: connections and joined need no lock, and a test that doesn't pump sees no
// change in them.
class NetLinkTest : public ::testing::Test {
protected:
    // The lock comes before the link, whose threads need it for the record. The handler reads link
    // when a message arrives, not when it is made, so the window can exist before the link does.
    void SetUp() override {
        NetLock = new vcl::TCriticalSection();
        ResetNetState();
        Received = {};
        window = vcl::AllocateHWnd([this](vcl::TMessage& m) {
            if (m.Msg == WM_NET_LINE)
                link->WMNetLine();
            else if (m.Msg == WM_NET_CONNECTION)
                connections.push_back(static_cast<int>(m.WParam));
            else if (m.Msg == WM_NET_JOINED)
                ++joined;
        });
        link = std::make_unique<TNetLink>();
        link->Window = window;
    }
    void TearDown() override {
        // The link goes first, while the lock and the window its threads use still exist. In a
        // test that has already reset the link this does nothing.
        link.reset();
        vcl::DeallocateHWnd(window);
        delete NetLock;
        NetLock = nullptr;
    }

    // The record as the main loop would see it now.
    TNetHandover Handover() {
        // The whole record is copied under the lock, so its fields belong to one line, and the
        // checks on the copy run without holding up a reader thread.
        NetLock->Enter();
        TNetHandover copy = NetHandover;
        NetLock->Leave();
        return copy;
    }
    bool StateIs(uint8_t State) { return Handover().State == State; }
    // What the main loop does after a pass.
    void Applied() {
        // Emptying the record is what lets a waiting line in. Without this call the next line
        // would wait for good.
        NetLock->Enter();
        ResetNetState();
        NetLock->Leave();
    }

    vcl::HWND window = 0;
    std::unique_ptr<TNetLink> link;
    int joined = 0; // WM_NET_JOINED messages
    // The WParam of each WM_NET_CONNECTION in order of arrival: 1 when a peer has come, 0 when the
    // connection has ended, so a full game reads {1, 0}.
    std::vector<int> connections;
};

TEST_F(NetLinkTest, TheHostsPeerLinesWaitForEachOtherAndASecondPeerIsRefused) {
    link->StartServer(0);
    os::TcpClient peer;
    peer.Connect("127.0.0.1", link->ServerPort(), 2000);
    ASSERT_TRUE(PumpUntil([&] { return connections == std::vector<int>{1}; }));
    EXPECT_TRUE(link->HasPeer());

    os::TcpClient intruder;
    intruder.Connect("127.0.0.1", link->ServerPort(), 2000);
    EXPECT_EQ(intruder.ReadLine(5000).status, os::LineStatus::Closed) << "closed at once";

    // Nothing is applied before the move is seen, so a state left by "$13" or "e2e4" would stay in
    // the record and the next wait would time out. The move's clock 0,1,5 is 65 seconds and its
    // seventh field is game 7.
    for (const char* line : {"$13", "e2e4", "31,51,0,0,1,5,7", "$12hello"})
        ASSERT_TRUE(peer.WriteLine(line));
    ASSERT_TRUE(PumpUntil([&] { return StateIs(HandoverMove); }));
    TNetHandover move = Handover();
    EXPECT_EQ(move.FromSquare, 31);
    EXPECT_EQ(move.ToSquare, 51);
    EXPECT_EQ(move.PeerClockSeconds, 65);
    EXPECT_EQ(move.Game, 7);
    // The chat line waits until the move has been applied.
    EXPECT_FALSE(PumpUntil([&] { return !StateIs(HandoverMove); }, 300));
    Applied();
    ASSERT_TRUE(PumpUntil([&] { return StateIs(HandoverChat); }));
    EXPECT_EQ(Handover().Text, "hello");
    EXPECT_EQ(Handover().Game, 0) << "reset with the move";
    EXPECT_EQ(connections, std::vector<int>{1}) << "neither the intruder nor \"$13\" ended the game";

    EXPECT_TRUE(link->SendLine("$100"));
    EXPECT_EQ(peer.ReadLine(5000).line, "$100");
    peer.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return connections == std::vector<int>{1, 0}; }));
    EXPECT_FALSE(link->HasPeer());
    EXPECT_TRUE(link->ServerActive()) << "the host listens again";
    EXPECT_FALSE(link->SendLine("$100")) << "nobody to send to";
}

TEST_F(NetLinkTest, TheClientsLinesAreSentAgainUntilTheMainThreadTakesThem) {
    os::TcpServer::Handlers script;
    script.onConnect = [](os::TcpConnection& c) {
        c.WriteLine("$101");
        // Both lines are sent at once, before the main thread has taken the first. This one has
        // three fields: promotion -5 and no clock, which the record shows as -1 seconds.
        c.WriteLine("82,91,-5");
    };
    script.onExecute = [](os::TcpConnection& c) {
        // The short read lets the handler return when no line has come, instead of sitting in it
        // until the client writes.
        const os::LineRead read = c.ReadLine(100);
        if (read.status == os::LineStatus::Line && read.line == "bye")
            c.WriteLine("$13");
    };
    os::TcpServer host(script);
    host.Start(0, "127.0.0.1");
    link->Connect("127.0.0.1", host.Port(), 2000);
    ASSERT_TRUE(link->ClientConnected());
    link->StartClientReader();

    ASSERT_TRUE(PumpUntil([&] { return StateIs(HandoverColour); }));
    EXPECT_EQ(Handover().Colour, 1);
    // The check passes by using up its 300 ms; had the move overwritten the colour before Applied,
    // the wait would end early with true.
    EXPECT_FALSE(PumpUntil([&] { return !StateIs(HandoverColour); }, 300)) << "the move waits";
    Applied();
    ASSERT_TRUE(PumpUntil([&] { return StateIs(HandoverMove); }));
    EXPECT_EQ(Handover().Promotion, -5);
    EXPECT_EQ(Handover().PeerClockSeconds, -1);
    Applied();

    // The host sends "$13" only when asked, so the end of the game can't arrive before the colour
    // and the move have been checked. On this side the line ends the game, while the hosting side
    // above ignores it.
    ASSERT_TRUE(link->SendLine("bye"));
    ASSERT_TRUE(PumpUntil([&] { return connections == std::vector<int>{0}; })) << "\"$13\" ends the game";
    link->DisconnectClient();
    EXPECT_FALSE(link->HasClientReader());
    EXPECT_FALSE(link->ClientConnected());
    host.Stop();
}

TEST_F(NetLinkTest, AHostThatVanishesEndsTheClientsGameOnce) {
    os::TcpServer::Handlers script;
    script.onExecute = [](os::TcpConnection& c) { c.Close(); };
    os::TcpServer host(script);
    host.Start(0, "127.0.0.1");
    link->Connect("127.0.0.1", host.Port(), 2000);
    link->StartClientReader();
    ASSERT_TRUE(PumpUntil([&] { return !connections.empty(); }));
    // The first report is already in, so this watches another 200 ms for a reader that goes on
    // reading the closed connection and reports it again.
    EXPECT_FALSE(PumpUntil([&] { return connections.size() > 1; }, 200)) << "no spinning, no second report";
    EXPECT_EQ(connections, std::vector<int>{0});
    link->DisconnectClient();
    host.Stop();
}

TEST_F(NetLinkTest, AClosedPortFailsWithTheReason) {
    // The probe listens on a port the system picks and closes it at the end of the block, which
    // leaves a number that was just free and has no listener.
    uint16_t port = 0;
    {
        TNetLink probe;
        probe.StartServer(0);
        port = probe.ServerPort();
    }
    EXPECT_THROW(link->Connect("127.0.0.1", port, 2000), os::OsError);
    EXPECT_FALSE(link->ClientConnected());
}

TEST_F(NetLinkTest, AJoinEndsWithAMessageAndItsReason) {
    os::TcpServer::Handlers script;
    script.onExecute = [](os::TcpConnection& c) { c.ReadLine(100); };
    os::TcpServer host(script);
    host.Start(0, "127.0.0.1");
    os::testing::SilentNameServer names;
    link->Resolve = names.Resolve();
    link->StartConnect("peer.example", host.Port(), 2000, 10000);
    EXPECT_TRUE(link->Connecting());
    // The lookup is held until this call, so Connecting() above is certain to be asked while the
    // join is still under way.
    names.Answer(os::testing::Loopback());
    ASSERT_TRUE(PumpUntil([&] { return joined > 0; }));
    EXPECT_EQ(link->TakeConnectResult(), "");
    EXPECT_FALSE(link->Connecting());
    EXPECT_TRUE(link->ClientConnected());
    link->DisconnectClient();
    // The port is read before Stop because the second join needs the same number once the listener
    // is gone.
    const uint16_t port = host.Port();
    host.Stop();

    link->StartConnect("127.0.0.1", port, 2000, 10000);
    // The counter goes on from the first join, so the second one's message makes it 2.
    ASSERT_TRUE(PumpUntil([&] { return joined > 1; }));
    EXPECT_FALSE(link->TakeConnectResult().empty()) << "nobody listens any more";
    EXPECT_FALSE(link->ClientConnected());
}

// A name server that never answers: the join fails at the lookup's time-out, or at once when
// the player gives it up; either way nothing waits for the lookup, the link's end neither.
TEST_F(NetLinkTest, ANameServerThatNeverAnswersHoldsNobodyUp) {
    os::testing::SilentNameServer names;
    link->Resolve = names.Resolve();
    // The last argument limits the lookup, here to 100 ms; the 2000 before it limits the connect,
    // which this join never reaches.
    link->StartConnect("silent.example", NetPort, 2000, 100);
    ASSERT_TRUE(PumpUntil([&] { return joined == 1; }));
    EXPECT_NE(link->TakeConnectResult().find("no answer from the name server for silent.example"),
              std::string::npos);

    // With ten minutes allowed for the lookup, a cancel or a join of the thread that waited for it
    // would hang the test instead of passing slowly.
    link->StartConnect("silent.example", NetPort, 2000, 600000);
    link->CancelConnect();
    EXPECT_FALSE(link->Connecting());
    link->JoinConnecting(); // returns at once: the lookup is left behind
    vcl::testing::ProcessMessages();
    EXPECT_EQ(joined, 1) << "a join given up posts nothing";

    link->StartConnect("silent.example", NetPort, 2000, 600000);
    link.reset(); // gives the join up and waits for nothing
}

// A host that never completes the connect: giving the join up ends the connect at once, so a
// new join or the link's end waits for nothing.
TEST_F(NetLinkTest, GivingUpAJoinEndsAConnectThatHangs) {
    os::testing::UnansweringHost host;
    // Here the connect gets the ten minutes, so its own time-out can't be what ends it.
    link->StartConnect("127.0.0.1", host.Port(), 600000, 10000);
    link->CancelConnect();
    link->JoinConnecting(); // only the cancel ends the connect within the test's time-out
    EXPECT_FALSE(link->ClientConnected());
    vcl::testing::ProcessMessages();
    EXPECT_EQ(joined, 0);
}

} // namespace
} // namespace shell
