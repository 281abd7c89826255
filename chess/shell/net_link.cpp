#include "net_link.h"

#include "net_handover.h"

#include "os/addresses.h"
#include "os/log.h"
#include "os/log_limiter.h"

#include "vcl/threads.h"

#include <atomic>

namespace shell {

namespace {

constexpr int ClientReadTimeoutMs = 5000;
constexpr int ServerReadTimeoutMs = 1000;
// How long a reader waits for the main loop to apply the record before it looks again
// (whether its connection or thread is still wanted).
constexpr int HandoverWaitMs = 100;
// Bytes of a refused line that its log line shows.
constexpr size_t RefusedLineShown = 80;

} // namespace

// The client's reader: one line at a time into Received, handed to the main thread with a
// synchronous WM_NET_LINE and sent again until the main thread has taken it.
class TClientThread : public vcl::TThread {
public:
    explicit TClientThread(TNetLink& Link) : link_(Link) {}
    ~TClientThread() override {
        Stop();
        WaitFor();
    }

    // Asks the thread to end and wakes it where it waits.
    void Stop() {
        Terminate();
        wake_.SetEvent();
    }

protected:
    void Execute() override {
        while (!Terminated()) {
            if (!link_.Client.Connected()) {
                // The peer went away: say so once, then wait to be stopped rather than
                // going round with nothing to read.
                if (!Terminated())
                    vcl::PostMessage(link_.Window, WM_NET_CONNECTION, 0, 0);
                wake_.WaitFor();
                continue;
            }
            const os::LineRead read = link_.Client.ReadLine(ClientReadTimeoutMs);
            if (read.status != os::LineStatus::Line || read.line.empty())
                continue;
            Deliver(read.line);
        }
    }

private:
    void Deliver(const std::string& Line) {
        uint64_t resets = 0;
        NetLock->Enter();
        Received.Ready = true;
        Received.Line = Line;
        NetLock->Leave();
        for (;;) {
            vcl::SendMessage(link_.Window, WM_NET_LINE, 0, 0);
            NetLock->Enter();
            const bool taken = !Received.Ready;
            resets = HandoverResets();
            NetLock->Leave();
            if (taken || Terminated())
                return;
            // The main loop has not applied the last hand-over yet.
            WaitForHandoverReset(resets, HandoverWaitMs);
        }
    }

    TNetLink& link_;
    vcl::TEvent wake_;
};

TNetLink::TNetLink()
    : Server({
          .onConnect = [this](os::TcpConnection& c) { ServerConnect(c); },
          .onExecute = [this](os::TcpConnection& c) { ServerExecute(c); },
          .onDisconnect = [this](os::TcpConnection& c) { ServerDisconnect(c); },
          .onException =
              [this](os::TcpConnection& c, const std::string& message) {
                  os::Log("network: " + c.Peer() + ": " + message);
                  if (OnServerError)
                      OnServerError();
              },
      }) {}

TNetLink::~TNetLink() {
    CancelConnect();
    JoinConnecting();
    DisconnectClient();
    StopServer();
}

// ---- hosting

void TNetLink::StartServer(uint16_t Port) {
    Server.Start(Port);
}

void TNetLink::StopServer() {
    // The connection threads never wait for the main thread, so a plain join is safe.
    Server.Stop();
}

bool TNetLink::HasPeer() const {
    std::lock_guard guard(peerLock_);
    return peer_ != nullptr;
}

bool TNetLink::IsPeer(const os::TcpConnection& Connection) const {
    std::lock_guard guard(peerLock_);
    return peer_ == &Connection;
}

void TNetLink::ServerConnect(os::TcpConnection& Connection) {
    {
        std::lock_guard guard(peerLock_);
        if (peer_ != nullptr) {
            refusedPeers_.Log("network: " + Connection.Peer() + " refused, a game with " + peer_->Peer() +
                              " is running");
            Connection.Close();
            return;
        }
        peer_ = &Connection;
    }
    if (OnPeerJoined)
        OnPeerJoined();
    vcl::PostMessage(Window, WM_NET_CONNECTION, 1, 0);
}

void TNetLink::ServerExecute(os::TcpConnection& Connection) {
    if (!IsPeer(Connection))
        return;
    const os::LineRead read = Connection.ReadLine(ServerReadTimeoutMs);
    if (read.status != os::LineStatus::Line)
        return;
    std::string why;
    const std::optional<TNetLine> line = ParseNetLine(read.line, why);
    if (!line) {
        LogRefused(read.line, why);
        return;
    }
    if (line->Kind == TNetLineKind::End)
        return; // only the host ends a game this way
    // Wait, without the lock, until the main loop has applied what it holds, so that no
    // line overwrites another.
    for (;;) {
        NetLock->Enter();
        if (HandoverFree()) {
            HandOver(*line, true);
            NetLock->Leave();
            return;
        }
        const uint64_t resets = HandoverResets();
        NetLock->Leave();
        if (!Connection.IsOpen() || !Server.IsActive())
            return;
        WaitForHandoverReset(resets, HandoverWaitMs);
    }
}

void TNetLink::ServerDisconnect(os::TcpConnection& Connection) {
    {
        std::lock_guard guard(peerLock_);
        if (peer_ != &Connection)
            return; // a refused second peer
        peer_ = nullptr;
    }
    refusedLines_.Flush(); // what this peer sent is counted up
    if (OnPeerLeft && Server.IsActive())
        OnPeerLeft();
    vcl::PostMessage(Window, WM_NET_CONNECTION, 0, 0);
}

// ---- joining

void TNetLink::Connect(const std::string& Host, uint16_t Port, int TimeoutMs) {
    Client.Connect(Host, Port, TimeoutMs);
}

void TNetLink::StartConnect(const std::string& Host, uint16_t Port, int TimeoutMs, int LookupTimeoutMs) {
    JoinConnecting();
    auto lookup = std::make_unique<os::NameLookup>(Host, Resolve);
    os::NameLookup& pending = *lookup;
    {
        std::lock_guard guard(joinLock_);
        joining_ = true;
        joinError_.clear();
        lookup_ = std::move(lookup);
        cancelJoin_ = std::make_unique<os::CancelEvent>();
    }
    connecting_ = std::thread([this, &pending, &cancel = *cancelJoin_, Port, TimeoutMs, LookupTimeoutMs] {
        const os::LookupResult found = pending.Wait(LookupTimeoutMs);
        std::string error = found.error;
        if (found.address) {
            try {
                Client.Connect(os::DottedText(*found.address), Port, TimeoutMs, &cancel);
            } catch (const std::exception& failure) {
                error = failure.what();
            }
        }
        std::lock_guard guard(joinLock_);
        if (!joining_) {
            // Given up meanwhile: a connection made after all is not wanted.
            if (error.empty())
                Client.Disconnect();
            return;
        }
        joinError_ = error;
        vcl::PostMessage(Window, WM_NET_JOINED, 0, 0);
    });
}

bool TNetLink::Connecting() const {
    std::lock_guard guard(joinLock_);
    return joining_;
}

void TNetLink::CancelConnect() {
    std::lock_guard guard(joinLock_);
    if (!joining_)
        return;
    joining_ = false;
    if (lookup_ != nullptr)
        lookup_->Cancel();
    if (cancelJoin_ != nullptr)
        cancelJoin_->Set();
    // A connection the worker has made already belongs to the join given up.
    Client.Disconnect();
}

std::string TNetLink::TakeConnectResult() {
    std::lock_guard guard(joinLock_);
    joining_ = false;
    return joinError_;
}

void TNetLink::JoinConnecting() {
    if (connecting_.joinable())
        connecting_.join();
    std::lock_guard guard(joinLock_);
    lookup_.reset();
    cancelJoin_.reset();
}

void TNetLink::StartClientReader() {
    if (reader_ != nullptr)
        return;
    reader_ = std::make_unique<TClientThread>(*this);
    reader_->Start();
}

void TNetLink::DisconnectClient() {
    refusedLines_.Flush();
    if (reader_ != nullptr) {
        reader_->Stop();
        // Closing first ends a read in progress at once.
        Client.Disconnect();
        reader_->WaitFor();
        reader_.reset();
    }
    Client.Disconnect();
}

// ---- lines

bool TNetLink::SendLine(const std::string& Line) {
    if (Server.IsActive()) {
        bool sent = false;
        Server.WithConnections([&](const auto& connections) {
            std::lock_guard guard(peerLock_);
            for (const auto& connection : connections)
                if (connection.get() == peer_)
                    sent = connection->WriteLine(Line);
        });
        return sent;
    }
    return Client.Connected() && Client.WriteLine(Line);
}

void TNetLink::WMNetLine() {
    NetLock->Enter();
    if (!Received.Ready || !HandoverFree()) {
        NetLock->Leave();
        return;
    }
    Received.Ready = false;
    const std::string text = Received.Line;
    std::string why;
    const std::optional<TNetLine> line = ParseNetLine(text, why);
    if (!line)
        LogRefused(text, why);
    else if (line->Kind == TNetLineKind::Move && !Client.Connected())
        LogRefused(text, "the game is no longer connected");
    else
        HandOver(*line, false);
    NetLock->Leave();
}

// The line is shown cut: a peer may send 64 KiB of it, and floods of them.
void TNetLink::LogRefused(const std::string& Line, const std::string& Why) {
    refusedLines_.Log("network: line \"" + os::CutForLog(Line, RefusedLineShown) + "\" ignored: " + Why);
}

void TNetLink::HandOver(const TNetLine& Line, bool FromServer) {
    NetHandover.Game = Line.Game;
    switch (Line.Kind) {
    case TNetLineKind::Move:
        NetHandover.State = HandoverMove;
        NetHandover.FromSquare = Line.From;
        NetHandover.ToSquare = Line.To;
        NetHandover.Promotion = Line.Promotion;
        NetHandover.PeerClockSeconds =
            Line.Clock ? Line.Clock->Hours * 3600 + Line.Clock->Minutes * 60 + Line.Clock->Seconds : -1;
        break;
    case TNetLineKind::Colour:
        NetHandover.Colour = Line.Colour;
        NetHandover.State = HandoverColour;
        break;
    case TNetLineKind::NewGame:
        NetHandover.State = HandoverNewGame;
        break;
    case TNetLineKind::Chat:
        NetHandover.Text = Line.Text;
        NetHandover.State = HandoverChat;
        break;
    case TNetLineKind::GameState:
        NetHandover.Text = Line.Text;
        NetHandover.State = HandoverGameState;
        break;
    case TNetLineKind::End:
        if (!FromServer)
            vcl::PostMessage(Window, WM_NET_CONNECTION, 0, 0);
        break;
    }
}

} // namespace shell
