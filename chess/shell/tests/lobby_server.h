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
    ~LobbyServer() { Stop(); }
    // The lobby goes away: every connection closes, a request held open too.
    void Stop() { server_.Stop(); }

    // "http://127.0.0.1:<port>/", the lobby's base address.
    std::string Base() const;
    // The reply to Script ("queryusr.php"); a status other than "200 OK" is an HTTP error.
    // Header, when given, is one more header line ("Location: /x").
    void Answer(const std::string& Script, const std::string& Body, const std::string& Status = "200 OK",
                const std::string& Header = "");
    // Script is read but never answered.
    void Silent(const std::string& Script);
    // The paths requested so far, oldest first.
    std::vector<std::string> Requests();
    // Requests of a silent script that are held open now.
    int Held();

private:
    struct TReply {
        std::string status;
        std::string body;
        bool silent = false;
        std::string header;
    };
    void Serve(os::TcpConnection& Connection);

    std::mutex lock_;
    std::map<std::string, TReply> replies_;
    std::vector<std::string> requests_;
    int held_ = 0;
    os::TcpServer server_;
};

} // namespace shell::testing
