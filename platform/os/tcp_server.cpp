/*
 * Accepts connections on one thread and serves each on a worker thread of its own, where the
 * handlers run. Start prepares the sockets and sets active_ before it launches the accept loop;
 * Stop clears active_, wakes and joins that loop, closes the connections and then joins the
 * workers. The lists of connections and workers are shared under lock_, while the atomic active_
 * tells both kinds of thread to end. A worker cannot join itself, so it marks itself finished and
 * is joined at a later accept, Start or Stop.
 */
#include "tcp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <stdexcept>

#include "log.h"
#include "os_error.h"

namespace os {

TcpServer::TcpServer(Handlers handlers) : handlers_(std::move(handlers)) {}

void TcpServer::Start(uint16_t port, const std::string& bindAddress) {
    if (active_)
        return;
    if (!handlers_.onExecute)
        throw std::invalid_argument("A TCP server needs an OnExecute handler");
    JoinFinishedWorkers();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!bindAddress.empty() && ::inet_pton(AF_INET, bindAddress.c_str(), &address.sin_addr) != 1)
        throw OsError("Cannot listen on " + bindAddress + ": not an IPv4 address");

    UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener.IsOpen())
        throw OsError("Cannot create a socket", errno);
    // Lets a restarted server bind its port while connections of the earlier run still linger in
    // TIME_WAIT.
    int on = 1;
    ::setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    std::string where = "port " + std::to_string(port);
    if (::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw OsError("Cannot listen on " + where, errno);
    if (::listen(listener.Get(), SOMAXCONN) != 0)
        throw OsError("Cannot listen on " + where, errno);
    // Reads the address back, because with port 0 the system has picked the number.
    socklen_t length = sizeof address;
    ::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.IsOpen())
        throw OsError("Cannot create an event", errno);

    // The members are assigned only now, so a failed bind or listen leaves the server inactive and
    // the local descriptors close themselves.
    port_ = ntohs(address.sin_port);
    listener_ = std::move(listener);
    wake_ = std::move(wake);
    // Must precede the thread, whose loop ends at once when it finds active_ false.
    active_ = true;
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void TcpServer::AcceptLoop() {
    while (active_) {
        pollfd waits[2] = {{listener_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
        // After EINTR nothing is marked ready; accept4 on the non-blocking listener then fails at
        // once and the loop polls again.
        if (::poll(waits, 2, -1) < 0 && errno != EINTR)
            break;
        if (!active_ || waits[1].revents)
            break;
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        UniqueFd fd(::accept4(listener_.Get(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC));
        if (!fd.IsOpen())
            continue; // the client gave up meanwhile, or a transient shortage
        PrepareSocket(fd.Get());
        auto connection =
            std::make_shared<TcpConnection>(std::move(fd), AddressText(reinterpret_cast<sockaddr*>(&peer)));
        // Keeps ended threads from piling up while the server runs. It locks lock_ itself, so it
        // has to come before the guard below.
        JoinFinishedWorkers();
        std::lock_guard guard(lock_);
        connections_.push_back(connection);
        // The thread keeps a reference to this entry. List elements stay at their address when
        // others come and go, and also through splice and swap; a vector would move them.
        Worker& worker = workers_.emplace_back();
        worker.thread = std::thread([this, connection, &worker] { Serve(connection, worker); });
    }
}

// Runs one handler and turns whatever it throws into a message for onException. The connection is
// closed after a failure, which ends the loop in Serve instead of calling a failing handler again
// and again.
void TcpServer::Guarded(const Handler& handler, TcpConnection& connection) {
    if (!handler)
        return;
    std::string message;
    try {
        handler(connection);
        return;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "Unknown error";
    }
    // Nothing may leave a connection thread: it would end the whole game.
    try {
        if (handlers_.onException)
            handlers_.onException(connection, message);
    } catch (...) {
        Log("TCP server: the exception handler failed on " + message);
    }
    connection.Close();
}

// Holds its own reference, so the connection outlives its removal from the list and onDisconnect
// can still use it. If onConnect throws, onExecute is never called but onDisconnect still is.
void TcpServer::Serve(std::shared_ptr<TcpConnection> connection, Worker& worker) {
    Guarded(handlers_.onConnect, *connection);
    while (active_ && connection->IsOpen())
        Guarded(handlers_.onExecute, *connection);
    connection->Close();
    {
        // The lock ends with this block, before onDisconnect, so that handler may call
        // WithConnections, where this connection no longer appears.
        std::lock_guard guard(lock_);
        std::erase(connections_, connection);
    }
    Guarded(handlers_.onDisconnect, *connection);
    // Comes last, because a joiner that sees it waits for the thread, and that wait must not
    // include a handler.
    worker.finished = true;
}

// Walks workers_, so the caller must hold lock_.
bool TcpServer::OnServerThread() const {
    std::thread::id self = std::this_thread::get_id();
    if (acceptThread_.get_id() == self)
        return true;
    for (const Worker& worker : workers_)
        if (worker.thread.get_id() == self)
            return true;
    return false;
}

void TcpServer::JoinFinishedWorkers() {
    std::list<Worker> done;
    {
        std::lock_guard guard(lock_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            // Read first, since splice moves the node into the other list and its successor there
            // is a different one.
            auto next = std::next(it);
            if (it->finished)
                done.splice(done.end(), workers_, it);
            it = next;
        }
    }
    for (Worker& worker : done)
        worker.thread.join();
}

void TcpServer::Stop(const Waiter& waitUntil) {
    {
        std::lock_guard guard(lock_);
        if (OnServerThread()) {
            Log("TCP server: Stop from one of its own threads refused");
            return;
        }
    }
    // Only the call that ends the active state writes the event; a repeated Stop, such as the
    // destructor's, passes on and finds no thread to join.
    if (active_.exchange(false)) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t ignored = ::write(wake_.Get(), &one, sizeof one);
    }
    // Once this thread has ended no connection can be added, so the closing below reaches all that
    // remain.
    if (acceptThread_.joinable())
        acceptThread_.join();
    listener_.Reset();
    wake_.Reset();
    WithConnections([](const auto& connections) {
        for (const auto& connection : connections)
            connection->Close();
    });
    // Locks lock_ at each call, so the waiter must not hold it.
    auto allFinished = [this] {
        std::lock_guard guard(lock_);
        for (const Worker& worker : workers_)
            if (!worker.finished)
                return false;
        return true;
    };
    if (waitUntil)
        waitUntil(allFinished);
    // Taken out of the shared list because a worker needs lock_ to remove its connection: joining
    // with the lock held would never end.
    std::list<Worker> workers;
    {
        std::lock_guard guard(lock_);
        workers.swap(workers_);
    }
    for (Worker& worker : workers)
        worker.thread.join();
}

void TcpServer::WithConnections(
    const std::function<void(const std::vector<std::shared_ptr<TcpConnection>>&)>& action) {
    // The mutex is not recursive, so `action` must not call Stop or WithConnections on this
    // server.
    std::lock_guard guard(lock_);
    action(connections_);
}

} // namespace os
