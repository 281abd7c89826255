/*
 * Gives network tests two scripted ends of a line-based connection: a client that joins a port,
 * and a host that greets whoever connects and collects the lines it gets. The host's handlers and
 * the test's calls share the connection pointer and the collected lines under one lock.
 */
#include "net_peers.h"

#include <gtest/gtest.h>

namespace shell::testing {

void Joiner::Connect(uint16_t Port) {
    port = Port;
    client.Connect(Loopback, Port, 2000);
}

std::string Joiner::Read() {
    return client.ReadLine(PeerReadMs).line;
}

void Joiner::Send(const std::string& Line) {
    EXPECT_TRUE(client.WriteLine(Line)) << Line;
}

// Reading consumes lines: with "A1", "B2" and "C3" waiting, Got("B") drops the first two and
// leaves "C3".
bool Joiner::Got(const std::string& Prefix) {
    for (os::LineRead read = client.ReadLine(0); read.status == os::LineStatus::Line;
         read = client.ReadLine(0))
        if (read.line.rfind(Prefix, 0) == 0)
            return true;
    return false;
}

ScriptedHost::ScriptedHost(std::vector<std::string> Greeting)
    : greeting_(std::move(Greeting)), server_(Handlers()) {
    server_.Start(0, Loopback);
}

os::TcpServer::Handlers ScriptedHost::Handlers() {
    os::TcpServer::Handlers handlers;
    handlers.onConnect = [this](os::TcpConnection& c) {
        {
            std::lock_guard guard(lock_);
            connection_ = &c;
        }
        for (const std::string& line : greeting_)
            c.WriteLine(line);
    };
    handlers.onExecute = [this](os::TcpConnection& c) {
        // Read before taking the lock, so Send and Received need not wait out the 100 ms.
        const os::LineRead read = c.ReadLine(100);
        std::lock_guard guard(lock_);
        if (read.status == os::LineStatus::Line)
            received_.push_back(read.line);
    };
    handlers.onDisconnect = [this](os::TcpConnection&) {
        std::lock_guard guard(lock_);
        // From here on Send reports a test failure instead of writing through a stale pointer.
        connection_ = nullptr;
    };
    return handlers;
}

void ScriptedHost::Send(const std::string& Line) {
    std::lock_guard guard(lock_);
    if (connection_ == nullptr)
        ADD_FAILURE() << "nobody has joined to get " << Line;
    else
        connection_->WriteLine(Line);
}

std::vector<std::string> ScriptedHost::Received() {
    std::lock_guard guard(lock_);
    return received_;
}

} // namespace shell::testing
