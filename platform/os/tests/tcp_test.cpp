/*
 * Runs TcpServer and TcpClient against each other over loopback and checks line exchange,
 * time-outs, closing, cancelling and errors. The fixture's handlers run on the server's threads
 * and push a text for each event into an EventQueue. The test thread pops them in order, so a Pop
 * both waits for an event and checks it. Servers start on port 0 where the number does not matter,
 * and Port() then tells which one they got. Raw sockets serve where the bytes or the socket
 * options themselves are tested.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <future>

#include "os/os_error.h"
#include "os/tcp_client.h"
#include "os/tcp_server.h"
#include "os_testing/unanswering_host.h"

namespace os {
namespace {

constexpr int Patience = 5000; // ms; only reached when something is broken

// Events of the server threads, handed to the test thread in order.
class EventQueue {
public:
    void Push(std::string event) {
        std::lock_guard guard(lock_);
        events_.push_back(std::move(event));
        changed_.notify_all();
    }
    // After Patience ms it returns a text that no handler pushes, so a missing event fails the
    // comparison and does not hang the test.
    std::string Pop() {
        std::unique_lock guard(lock_);
        // The predicate covers an event pushed before the wait began, as well as a wake-up without
        // an event.
        if (!changed_.wait_for(guard, std::chrono::milliseconds(Patience), [&] { return !events_.empty(); }))
            return "<nothing>";
        std::string event = std::move(events_.front());
        events_.pop_front();
        return event;
    }

private:
    // Guards events_, which server threads fill while the test thread empties it.
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::string> events_;
};

// Leaves the other handlers empty, so the tests that use it also show that a server runs without
// them.
TcpServer::Handlers ExecuteOnly(TcpServer::Handler onExecute) {
    TcpServer::Handlers handlers;
    handlers.onExecute = std::move(onExecute);
    return handlers;
}

// A server that reports its events and answers every line "echo:" + line; the line
// "throw" makes its handler throw.
class EchoServerTest : public ::testing::Test {
protected:
    // With port 0 the system picks a free port, so a port already in use cannot disturb the tests.
    void SetUp() override { server.Start(0, "127.0.0.1"); }

    // Must stay declared before server: members are destroyed in reverse order, and the server's
    // handlers push into this queue until the server is gone.
    EventQueue events;
    TcpServer server{{
        .onConnect = [this](TcpConnection&) { events.Push("connect"); },
        .onExecute =
            [this](TcpConnection& connection) {
                // Each call handles at most one line, and the server calls the handler again for
                // the next. After a second without a line it just returns.
                LineRead read = connection.ReadLine(1000);
                if (read.status != LineStatus::Line)
                    return;
                if (read.line == "throw")
                    throw std::runtime_error("bad line");
                // An int carries no message, so the server has to report a text of its own,
                // "Unknown error".
                if (read.line == "throw int")
                    throw 42;
                // Pushed before the answer is sent, so a client that has the echo can rely on the
                // event being queued.
                events.Push("line:" + read.line);
                connection.WriteLine("echo:" + read.line);
            },
        .onDisconnect = [this](TcpConnection&) { events.Push("disconnect"); },
        .onException = [this](TcpConnection&,
                              const std::string& message) { events.Push("exception:" + message); },
    }};
};

// Sends raw bytes, so that line ends other than CR LF reach the server, then takes the
// server's answers until it closes, so that no answer meets a closed socket.
void SendRaw(uint16_t port, const std::string& bytes) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::shutdown(fd, SHUT_WR);
    // The half-close above ends the server's input while its answers can still arrive here; recv
    // returns 0 once the server closes.
    char buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd);
}

TEST_F(EchoServerTest, ExchangesLinesBothWays) {
    TcpClient client;
    client.Connect("127.0.0.1", server.Port(), Patience);
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(events.Pop(), "connect");
    ASSERT_TRUE(client.WriteLine("31,51,0"));
    ASSERT_TRUE(client.WriteLine("$12hello there"));
    EXPECT_EQ(events.Pop(), "line:31,51,0");
    EXPECT_EQ(events.Pop(), "line:$12hello there");
    // Both lines were sent before the first read, so the two answers may arrive together; the
    // client must keep the second for the next call.
    LineRead first = client.ReadLine(Patience);
    EXPECT_EQ(first.status, LineStatus::Line);
    EXPECT_EQ(first.line, "echo:31,51,0");
    EXPECT_EQ(client.ReadLine(Patience).line, "echo:$12hello there");

    int connections = 0;
    server.WithConnections([&](const auto& list) { connections = static_cast<int>(list.size()); });
    EXPECT_EQ(connections, 1);

    client.Disconnect();
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(events.Pop(), "disconnect");
    // Once disconnected, even a poll says Closed and not TimedOut.
    EXPECT_EQ(client.ReadLine(0).status, LineStatus::Closed);
}

TEST_F(EchoServerTest, ReadTimesOutWhenNoLineComes) {
    TcpClient client;
    client.Connect("localhost", server.Port(), Patience);
    // Neither the poll nor the short wait may end the connection, which is why Connected is
    // checked afterwards.
    EXPECT_EQ(client.ReadLine(0).status, LineStatus::TimedOut);
    EXPECT_EQ(client.ReadLine(30).status, LineStatus::TimedOut);
    EXPECT_TRUE(client.Connected());
}

TEST_F(EchoServerTest, LineEndsAndTheLastUnendedLine) {
    // LF alone and CR LF both end a line, so the bare CR LF gives an empty line. A CR inside a
    // line stays part of it.
    SendRaw(server.Port(), "lf\ncrlf\r\n\r\nin\rside\ncut");
    EXPECT_EQ(events.Pop(), "connect");
    EXPECT_EQ(events.Pop(), "line:lf");
    EXPECT_EQ(events.Pop(), "line:crlf");
    EXPECT_EQ(events.Pop(), "line:");
    EXPECT_EQ(events.Pop(), "line:in\rside");
    EXPECT_EQ(events.Pop(), "line:cut"); // delivered when the peer closes
    EXPECT_EQ(events.Pop(), "disconnect");
}

TEST_F(EchoServerTest, OverlongLineComesInPieces) {
    // The line is three longer than the limit: the first piece has MaxLineLength characters, the
    // second is the remaining "xxx", ended by the newline.
    SendRaw(server.Port(), std::string(MaxLineLength + 3, 'x') + "\n");
    EXPECT_EQ(events.Pop(), "connect");
    EXPECT_EQ(events.Pop(), "line:" + std::string(MaxLineLength, 'x'));
    EXPECT_EQ(events.Pop(), "line:xxx");
}

TEST_F(EchoServerTest, HandlerExceptionEndsOnlyThatConnection) {
    TcpClient client;
    client.Connect("127.0.0.1", server.Port(), Patience);
    EXPECT_EQ(events.Pop(), "connect");
    client.WriteLine("throw");
    EXPECT_EQ(events.Pop(), "exception:bad line");
    EXPECT_EQ(events.Pop(), "disconnect");
    // The handler threw before answering, so the close is the first thing the client reads.
    EXPECT_EQ(client.ReadLine(Patience).status, LineStatus::Closed);
    EXPECT_TRUE(server.IsActive());

    // The same client object connects again after the server closed its first connection.
    client.Connect("127.0.0.1", server.Port(), Patience);
    EXPECT_EQ(events.Pop(), "connect");
    client.WriteLine("throw int");
    EXPECT_EQ(events.Pop(), "exception:Unknown error");
    EXPECT_EQ(events.Pop(), "disconnect");
}

TEST_F(EchoServerTest, StopClosesConnectionsAndFreesThePort) {
    TcpClient client;
    client.Connect("127.0.0.1", server.Port(), Patience);
    EXPECT_EQ(events.Pop(), "connect");
    uint16_t port = server.Port();
    server.Stop();
    EXPECT_FALSE(server.IsActive());
    EXPECT_EQ(events.Pop(), "disconnect");
    EXPECT_EQ(client.ReadLine(Patience).status, LineStatus::Closed);
    // The first write after the peer closed can still succeed, since TCP learns of the close only
    // from the reset that answers it. So just one of the two writes has to fail.
    EXPECT_FALSE(client.WriteLine("late") && client.WriteLine("later"));
    EXPECT_THROW(client.Connect("127.0.0.1", port, Patience), OsError);
    // Connections closed a moment ago may still be in TIME_WAIT on this port, and they must not
    // keep the new listener from binding.
    server.Start(port, "127.0.0.1"); // the same port again, at once
    EXPECT_TRUE(server.IsActive());
}

TEST_F(EchoServerTest, SecondServerOnTheSamePortFails) {
    TcpServer other(ExecuteOnly([](TcpConnection&) {}));
    EXPECT_THROW(other.Start(server.Port(), "127.0.0.1"), OsError);
    EXPECT_FALSE(other.IsActive());
}

TEST(TcpClientTest, DisconnectWakesAWaitingReader) {
    // The handler only waits for a line, which holds the connection open without sending anything
    // to the client.
    TcpServer server(ExecuteOnly([](TcpConnection& c) { c.ReadLine(1000); }));
    server.Start(0, "127.0.0.1");
    TcpClient client;
    client.Connect("127.0.0.1", server.Port(), Patience);
    // With -1 the read has no limit of its own, and the server sends nothing, so the Disconnect
    // below has to end it.
    auto reader = std::async(std::launch::async, [&] { return client.ReadLine(-1).status; });
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    client.Disconnect();
    EXPECT_EQ(reader.get(), LineStatus::Closed);
}

TEST(TcpSocketTest, APreparedSocketFindsAVanishedPeerWithinTheDeadPeerTime) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    PrepareSocket(fd);
    const auto option = [fd](int level, int name) {
        // Starts at -1 so that a failed call cannot pass for a real setting.
        int value = -1;
        socklen_t length = sizeof value;
        EXPECT_EQ(::getsockopt(fd, level, name, &value, &length), 0);
        return value;
    };
    EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    // Idle time plus interval times probe count is how long a silent peer stays undetected; 60 s
    // idle and 6 probes 10 s apart would make 120 s.
    const int probing = option(IPPROTO_TCP, TCP_KEEPIDLE) +
                        option(IPPROTO_TCP, TCP_KEEPINTVL) * option(IPPROTO_TCP, TCP_KEEPCNT);
    EXPECT_GT(probing, 0);
    EXPECT_LE(probing, DeadPeerSeconds);
    // Keepalive covers an idle connection; sent data that is never acknowledged falls under this
    // option, which counts in milliseconds, hence the factor.
    EXPECT_EQ(option(IPPROTO_TCP, TCP_USER_TIMEOUT), DeadPeerSeconds * 1000);
    EXPECT_LE(DeadPeerSeconds, 300) << "a held game slot frees within a few minutes";
    ::close(fd);
}

TEST(TcpClientTest, BadHostsAreErrorsNotCrashes) {
    TcpClient client;
    // The top-level name .invalid is reserved, so the lookup cannot find a host.
    EXPECT_THROW(client.Connect("no-such-host.invalid", 20000, 1000), OsError);
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(client.ReadLine(0).status, LineStatus::Closed);
    EXPECT_FALSE(client.WriteLine("x"));
    // A server without onExecute is refused as a wrong argument, unlike the bad address below,
    // which is an OsError.
    TcpServer server({});
    EXPECT_THROW(server.Start(0), std::invalid_argument);
    EXPECT_THROW(TcpServer(ExecuteOnly([](TcpConnection&) {})).Start(0, "not-an-address"), OsError);
}

// A connect to a host that never completes it ends at its time-out, or at once when it is
// cancelled, before it starts or while it waits.
TEST(TcpClientTest, AConnectThatHangsEndsAtItsTimeOutOrWhenCancelled) {
    testing::UnansweringHost host;
    TcpClient client;
    try {
        client.Connect("127.0.0.1", host.Port(), 100);
        ADD_FAILURE() << "connected to a host that never answers";
    } catch (const OsError& e) {
        EXPECT_EQ(e.Code(), ETIMEDOUT) << e.what();
    }

    CancelEvent cancelled;
    cancelled.Set();
    try {
        // The limit is ten minutes, so the test ends soon only if Connect notices an event that
        // was set before the call.
        client.Connect("127.0.0.1", host.Port(), 600000, &cancelled);
        ADD_FAILURE() << "connected although cancelled";
    } catch (const OsError& e) {
        EXPECT_EQ(e.Code(), ECANCELED) << e.what();
    }

    // Only the cancel can end this connect within the test's time-out.
    CancelEvent cancel;
    auto connect = std::async(std::launch::async, [&] {
        try {
            client.Connect("127.0.0.1", host.Port(), 600000, &cancel);
        } catch (const OsError& e) {
            return e.Code();
        }
        return 0;
    });
    // May come before or after the thread enters Connect; both must end in ECANCELED, so no delay
    // is needed here.
    cancel.Set();
    EXPECT_EQ(connect.get(), ECANCELED);
    EXPECT_FALSE(client.Connected());
}

} // namespace
} // namespace os
