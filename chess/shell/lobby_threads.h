// The worker threads of the lobby: one HTTP request each (TDBThread), and the pings of the
// listed hosts (TPingThread). They talk to their window only by posted messages; QueryLock
// guards the stop flags and the replies.
#pragma once

#include "icmp_ping.h"

#include "vcl/messages.h"
#include "vcl/threads.h"

#include <string>
#include <vector>

namespace shell {

// Messages to the open-games window.
constexpr vcl::UINT WM_QUERY_REPLY = vcl::WM_APP + 1500; // the list request has ended
constexpr vcl::UINT WM_PING_RESULT = vcl::WM_APP + 1800; // WParam: the PingList entry pinged
constexpr vcl::UINT WM_PING_DONE = vcl::WM_APP + 2000;   // every host was pinged

// Held only for a single read or write of a stop flag or a reply.
extern vcl::TCriticalSection QueryLock;

// One listed host to ping.
struct TPingEntry {
    std::string Address;
    int32_t Result = 0; // echo replies; below 1: no answer
    std::string Status; // why not, for a failed ping
};
// In the order of the open-games window's rows. The main thread changes it only while no
// ping thread runs; the ping thread writes entry i before it posts WM_PING_RESULT for i.
extern std::vector<TPingEntry> PingList;

class TWorkThread : public vcl::TThread {
public:
    // Window receives the thread's messages; 0 for none.
    explicit TWorkThread(vcl::HWND Window);
    void Stop();
    bool Stopped() const;

    const vcl::HWND Window;
    // Sent as the LParam of every message, so that a message of a thread that was
    // stopped and replaced is told from one of its successor.
    const vcl::LPARAM Serial;

private:
    bool stopped_ = false;
};

// One GET of Url (prepared by PrepareUrl). The body of a successful reply becomes the
// reply; a failure (no connection, an HTTP error, the time-out) leaves it empty. Then
// WM_QUERY_REPLY goes to Window. The stop flag is not read: a request runs to its end.
class TDBThread : public TWorkThread {
public:
    TDBThread(std::string Url, vcl::HWND Window) : TWorkThread(Window), Url(std::move(Url)) {}
    ~TDBThread() override { TerminateAndWait(); }
    std::string GetReply() const;

    const std::string Url;

protected:
    void Execute() override;

private:
    std::string reply_;
};

// Runs Url on a TDBThread without a window and waits for it: the reply, empty on failure
// and when Url is empty.
std::string RunLobbyRequest(const std::string& Url);

// Pings the hosts of PingList one after the other, each at most PingTimeoutMs (and as long
// again for a host name's lookup), until the list ends or the thread is stopped; posts
// WM_PING_RESULT per host and WM_PING_DONE at the end (neither once stopped).
class TPingThread : public TWorkThread {
public:
    static constexpr int32_t PingTimeoutMs = 1500;
    // Names are looked up by Resolve (empty: the system's lookup).
    explicit TPingThread(vcl::HWND Window, os::Resolver Resolve = {});
    ~TPingThread() override { TerminateAndWait(); }
    // As TWorkThread::Stop, and a name lookup or echo in progress is given up at once, so
    // the window that waits for the thread is not held up.
    void Stop();

    TICMP ICMP;

protected:
    void Execute() override;
};

} // namespace shell
