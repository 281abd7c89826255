// A lobby on 127.0.0.1 for the tests: answers each script with a scripted body (or an
// HTTP error, or never) and records every request's path.
#pragma once

#include "os/tcp_server.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace shell::testing {

class LobbyServer {
public:
    LobbyServer();
    ~LobbyServer() { server_.Stop(); }

    // "http://127.0.0.1:<port>/", the lobby's base address.
    std::string Base() const;
    // The reply to Script ("queryusr.php"); a status other than "200 OK" is an HTTP error.
    void Answer(const std::string& Script, const std::string& Body, const std::string& Status = "200 OK");
    // Script is read but never answered.
    void Silent(const std::string& Script);
    // The paths requested so far, oldest first.
    std::vector<std::string> Requests();

private:
    struct TReply {
        std::string status;
        std::string body;
        bool silent = false;
    };
    void Serve(os::TcpConnection& Connection);

    std::mutex lock_;
    std::map<std::string, TReply> replies_;
    std::vector<std::string> requests_;
    os::TcpServer server_;
};

} // namespace shell::testing
