// The hosting side of a network game: listens on a port and runs every connection in a
// thread of its own, calling the owner's handlers there (as the game's server events):
// OnConnect once, OnExecute over and over while the connection is open and the server
// active, OnException when a handler threw, and OnDisconnect last.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tcp_connection.h"
#include "unique_fd.h"

namespace os {

class TcpServer {
public:
    using Handler = std::function<void(TcpConnection&)>;
    struct Handlers {
        Handler onConnect;
        Handler onExecute; // required; usually reads one line with a time-out
        Handler onDisconnect;
        std::function<void(TcpConnection&, const std::string& message)> onException;
    };
    // Waits until `finished` holds. The default joins plainly; a window framework passes
    // one that keeps handling messages, so that a handler waiting for the main thread
    // cannot deadlock a Stop called there.
    using Waiter = std::function<void(const std::function<bool()>& finished)>;

    explicit TcpServer(Handlers handlers);
    ~TcpServer() { Stop(); }
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;

    // Listens on `port` (0: any free port, see Port()) of every local address, or of
    // `bindAddress` when given. Throws OsError when it cannot (port in use) and
    // std::invalid_argument without an OnExecute handler. Does nothing when active.
    // Start, Stop and the destructor belong to one thread, the owner's.
    void Start(uint16_t port, const std::string& bindAddress = {});

    // Stops listening, closes every connection and waits for their threads. Refused
    // (logged) when called from one of the server's own threads.
    void Stop(const Waiter& waitUntil = {});

    bool IsActive() const { return active_; }
    uint16_t Port() const { return port_; }

    // Runs `action` on the open connections, oldest first, with the list locked.
    void
    WithConnections(const std::function<void(const std::vector<std::shared_ptr<TcpConnection>>&)>& action);

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> finished{false};
    };

    void AcceptLoop();
    void Serve(std::shared_ptr<TcpConnection> connection, Worker& worker);
    void Guarded(const Handler& handler, TcpConnection& connection);
    bool OnServerThread() const;
    void JoinFinishedWorkers();

    Handlers handlers_;
    std::atomic<bool> active_{false};
    uint16_t port_ = 0;
    UniqueFd listener_;
    UniqueFd wake_; // an event that ends the accept loop's wait
    std::thread acceptThread_;
    std::mutex lock_; // guards connections_ and workers_
    std::vector<std::shared_ptr<TcpConnection>> connections_;
    std::list<Worker> workers_;
};

} // namespace os
