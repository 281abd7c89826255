/*
 * Carries out the lobby's HTTP requests and pings on worker threads that report by posted
 * messages. RunLobbyRequest turns the request thread into a blocking call by waiting for it and
 * then reading its reply. Stop flags and replies are shared under QueryLock, while PingList is
 * used without it.
 */
#include "lobby_threads.h"

#include "lobby.h"

#include "os/http.h"
#include "os/log.h"

#include <atomic>

namespace shell {

vcl::TCriticalSection QueryLock;
std::vector<TPingEntry> PingList;

namespace {

std::atomic<vcl::LPARAM> lastSerial{0};

constexpr bool IsSuccess(long Status) {
    return Status >= 200 && Status < 300;
}

} // namespace

// The counter is atomic because threads may be created on several threads at once; the first
// serial is 1.
TWorkThread::TWorkThread(vcl::HWND Window) : Window(Window), Serial(++lastSerial) {}

void TWorkThread::Stop() {
    QueryLock.Enter();
    stopped_ = true;
    QueryLock.Leave();
}

bool TWorkThread::Stopped() const {
    QueryLock.Enter();
    const bool stopped = stopped_;
    QueryLock.Leave();
    return stopped;
}

std::string TDBThread::GetReply() const {
    QueryLock.Enter();
    std::string reply = reply_;
    QueryLock.Leave();
    return reply;
}

void TDBThread::Execute() {
    const std::string url = PrepareUrl(Url);
    if (!url.empty()) {
        const os::HttpResponse response = os::HttpGet(
            url, LobbyTimeoutMs, {"Content-Type: application/x-www-form-urlencoded"}, LobbyMaxReply);
        if (response.received && IsSuccess(response.status)) {
            QueryLock.Enter();
            reply_ = response.body;
            QueryLock.Leave();
        } else {
            os::Log("lobby: " + url + ": " +
                    (response.received ? "HTTP status " + std::to_string(response.status) : response.error));
        }
    }
    // Posted after a failure or an empty address as well, so the window always learns that the
    // request has ended.
    if (Window != 0)
        vcl::PostMessage(Window, WM_QUERY_REPLY, 0, Serial);
}

std::string RunLobbyRequest(const std::string& Url) {
    if (Url.empty())
        return {};
    TDBThread request(Url, 0);
    request.Start();
    request.WaitFor();
    return request.GetReply();
}

TPingThread::TPingThread(vcl::HWND Window, os::Resolver Resolve) : TWorkThread(Window) {
    ICMP.Timeout = PingTimeoutMs;
    ICMP.Resolver = std::move(Resolve);
}

void TPingThread::Stop() {
    // The flag is set before the cancel: when the ping gives up, Execute already finds the thread
    // stopped and posts no result for it.
    TWorkThread::Stop();
    ICMP.Cancel();
}

void TPingThread::Execute() {
    bool stopped = Stopped();
    for (size_t i = 0; i < PingList.size() && !stopped; ++i) {
        TPingEntry& entry = PingList[i];
        ICMP.SetAddress(entry.Address);
        const int32_t replies = ICMP.Ping();
        entry.Result = replies;
        // Status is written only on failure; after a reply it keeps its former text, so Result has
        // to be read first.
        if (replies < 1)
            entry.Status = ICMP.StatusText();
        // Read again after the ping, since a stop may have come while it was waiting.
        stopped = Stopped();
        if (Window != 0 && !stopped)
            vcl::PostMessage(Window, WM_PING_RESULT, i, Serial);
    }
    if (Window != 0 && !stopped)
        vcl::PostMessage(Window, WM_PING_DONE, 0, Serial);
}

} // namespace shell
