// The scripted peers of the network tests on 127.0.0.1: a peer that joins the program's
// hosted game, and a host that the program joins.
#pragma once

#include "os/tcp_client.h"
#include "os/tcp_server.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace shell::testing {

// Where the scripted peers and the program meet.
constexpr const char* Loopback = "127.0.0.1";

// How long a scripted peer waits for a line of the program's.
constexpr int PeerReadMs = 5000;

// The peer that joins the program's hosted game.
struct Joiner {
    os::TcpClient client;
    uint16_t port = 0; // the host's
    void Connect(uint16_t Port);
    // The next line, empty when none came within PeerReadMs.
    std::string Read();
    // A test failure when the line cannot be written.
    void Send(const std::string& Line);
    // Whether a line starting with Prefix has come, without waiting: for the pump's tests.
    bool Got(const std::string& Prefix);
};

// The host the program joins: sends Greeting on connect and keeps every line it gets.
class ScriptedHost {
public:
    explicit ScriptedHost(std::vector<std::string> Greeting);
    // A test failure when nobody is connected.
    void Send(const std::string& Line);
    std::vector<std::string> Received();
    uint16_t Port() const { return server_.Port(); }

private:
    os::TcpServer::Handlers Handlers();

    std::vector<std::string> greeting_;
    std::mutex lock_;
    os::TcpConnection* connection_ = nullptr;
    std::vector<std::string> received_;
    os::TcpServer server_; // last: its threads end before the rest goes
};

} // namespace shell::testing
