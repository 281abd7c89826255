// The network game's connection: the server of a hosting game or the client of a joined
// one, with their reading threads. Received lines are checked (net_protocol.h) and handed
// to the main loop through the records of net_handover.h under NetLock; a refused line is
// logged and changes nothing. Connection changes reach the window Window as posted
// WM_NET_CONNECTION messages, client lines as a sent WM_NET_LINE. Its methods belong to
// the main thread unless said otherwise.
#pragma once

#include "net_port.h"
#include "net_protocol.h"

#include "os/log_limiter.h"
#include "os/name_lookup.h"
#include "os/tcp_client.h"
#include "os/tcp_server.h"

#include "vcl/messages.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace shell {

class TClientThread;

class TNetLink {
public:
    TNetLink();
    ~TNetLink();
    TNetLink(const TNetLink&) = delete;
    TNetLink& operator=(const TNetLink&) = delete;

    // The window the messages go to.
    vcl::HWND Window = 0;
    // The port the main window hosts and joins on (net_port.h). Tests host on 0 (any free
    // port, ServerPort tells which) and join their own host's port.
    uint16_t GamePort = ProgramNetPort();

    // ---- hosting
    // Calls of the hosted game's lobby, set before StartServer. They run on a
    // connection's thread and may block it: the playing peer came, the playing peer left
    // while the server listens on, a connection's handler failed.
    std::function<void()> OnPeerJoined;
    std::function<void()> OnPeerLeft;
    std::function<void()> OnServerError;
    // Listens on Port (0: any free port, see ServerPort). Throws os::OsError when it
    // cannot. Only one peer plays: a connection while another one is open is closed at
    // once, with a log line, and the first plays on.
    void StartServer(uint16_t Port = NetPort);
    // Closes every connection and stops listening; waits for the connection threads.
    void StopServer();
    bool ServerActive() const { return Server.IsActive(); }
    uint16_t ServerPort() const { return Server.Port(); }
    // A peer is connected to the server.
    bool HasPeer() const;

    // ---- joining
    // Looks host names up for StartConnect (tests put a name server of their own here).
    os::Resolver Resolve;
    // Connects the client (any thread). Throws os::OsError with the reason when no
    // connection is made within TimeoutMs.
    void Connect(const std::string& Host, uint16_t Port, int TimeoutMs);
    // Joins Host on the connect worker while the window goes on: its name is looked up
    // within LookupTimeoutMs (Resolve), then the address is connected within TimeoutMs.
    // WM_NET_JOINED goes to Window when the join has ended, unless it was cancelled first;
    // TakeConnectResult then tells how. Waits for an earlier worker first.
    void StartConnect(const std::string& Host, uint16_t Port, int TimeoutMs, int LookupTimeoutMs);
    // A join runs: started, neither cancelled nor taken.
    bool Connecting() const;
    // Gives a running join up at once: a name lookup is left behind, a connect in progress
    // ends, a connection made already is closed, and nothing more is posted (a
    // WM_NET_JOINED posted already finds Connecting false).
    void CancelConnect();
    // On WM_NET_JOINED: the reason of the failure, empty when connected.
    std::string TakeConnectResult();
    // Waits for the connect worker if one runs (a moment once the join is cancelled).
    void JoinConnecting();
    bool ClientConnected() const { return Client.Connected(); }
    // Starts the client's reading thread.
    void StartClientReader();
    // Ends the reading thread (waiting for it, sends to the main thread still handled),
    // then the connection.
    void DisconnectClient();
    bool HasClientReader() const { return reader_ != nullptr; }

    // ---- lines
    // Sends Line to the server's peer when the server is active, else to the client when
    // it is connected; false when there is nobody or the write failed.
    bool SendLine(const std::string& Line);
    // On WM_NET_LINE: takes the client's waiting line into the hand-over record, unless
    // the record is still full (the reader then sends again). Command 13 posts
    // WM_NET_CONNECTION with WParam 0.
    void WMNetLine();

private:
    friend class TClientThread;
    // Writes what a line says into the hand-over record (NetLock held by the caller).
    // From the server a "$13" is ignored; from the client it ends the connection.
    void HandOver(const TNetLine& Line, bool FromServer);
    void ServerConnect(os::TcpConnection& Connection);
    void ServerExecute(os::TcpConnection& Connection);
    void ServerDisconnect(os::TcpConnection& Connection);
    bool IsPeer(const os::TcpConnection& Connection) const;
    void LogRefused(const std::string& Line, const std::string& Why);

    os::TcpServer Server;
    os::TcpClient Client;
    std::unique_ptr<TClientThread> reader_;
    std::thread connecting_;
    mutable std::mutex joinLock_;
    bool joining_ = false;                        // a join runs and has not been cancelled
    std::string joinError_;                       // how the last join ended
    std::unique_ptr<os::NameLookup> lookup_;      // the worker's lookup, cancelled from here
    std::unique_ptr<os::CancelEvent> cancelJoin_; // ends the worker's connect
    mutable std::mutex peerLock_;
    const os::TcpConnection* peer_ = nullptr; // the server's one playing connection
    // A flood of bad lines or connections writes a few log lines and a count; the count of
    // a peer's lines comes at the latest when it leaves.
    os::LogLimiter refusedLines_{"network: ", "ignored lines"};
    os::LogLimiter refusedPeers_{"network: ", "refused connections"};
};

} // namespace shell
