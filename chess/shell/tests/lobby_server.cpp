/*
 * Plays a small HTTP server on the loopback address: each connection gives one request, whose path
 * is recorded and whose script name picks the reply prepared by the test. A script with no
 * prepared reply gets a 404. The replies, the recorded paths and the count of held requests are
 * shared between the tests and Serve, so each is touched only under the lock.
 */
#include "lobby_server.h"

#include <cstdlib>

namespace shell::testing {

LobbyServer::LobbyServer()
    : server_([this] {
          os::TcpServer::Handlers handlers;
          handlers.onExecute = [this](os::TcpConnection& c) { Serve(c); };
          return handlers;
      }()) {
    ::setenv("no_proxy", "127.0.0.1", 1); // a proxy of the machine must not see these requests
    // Port 0 lets the system pick a free port, which Base reads back.
    server_.Start(0, "127.0.0.1");
}

std::string LobbyServer::Base() const {
    return "http://127.0.0.1:" + std::to_string(server_.Port()) + "/";
}

void LobbyServer::Answer(const std::string& Script, const std::string& Body, const std::string& Status,
                         const std::string& Header) {
    std::lock_guard guard(lock_);
    replies_[Script] = {Status, Body, false, Header};
}

void LobbyServer::Silent(const std::string& Script) {
    std::lock_guard guard(lock_);
    replies_[Script] = {"", "", true, ""};
}

int LobbyServer::Held() {
    std::lock_guard guard(lock_);
    return held_;
}

std::vector<std::string> LobbyServer::Requests() {
    std::lock_guard guard(lock_);
    return requests_;
}

void LobbyServer::Serve(os::TcpConnection& Connection) {
    const os::LineRead request = Connection.ReadLine(2000);
    if (request.status != os::LineStatus::Line || request.line.size() < 5)
        return Connection.Close();
    while (Connection.ReadLine(2000).line != "") {
    }
    // In "GET /queryusr.php?game=x HTTP/1.1" the path starts at 4 and ends before the last blank,
    // and the script is "queryusr.php". Without a "?" the length wraps round to a huge value and
    // substr takes the rest.
    const std::string path = request.line.substr(4, request.line.rfind(' ') - 4);
    const std::string script = path.substr(1, path.find('?') - 1);
    TReply reply{"404 Not Found", "", false, ""};
    {
        std::lock_guard guard(lock_);
        requests_.push_back(path);
        if (auto found = replies_.find(script); found != replies_.end())
            reply = found->second;
    }
    if (reply.silent) {
        {
            // The lock covers just the count. Held through the endless read below, it would block
            // Held, Requests and every other request.
            std::lock_guard guard(lock_);
            ++held_;
        }
        Connection.ReadLine(-1); // until the client gives up
        std::lock_guard guard(lock_);
        --held_;
        return Connection.Close();
    }
    Connection.WriteLine("HTTP/1.1 " + reply.status);
    if (!reply.header.empty())
        Connection.WriteLine(reply.header);
    Connection.WriteLine("Content-Length: " + std::to_string(reply.body.size()));
    Connection.WriteLine("Connection: close");
    Connection.WriteLine("");
    Connection.WriteLine(reply.body); // the line end lies beyond the length
    Connection.Close();
}

} // namespace shell::testing
