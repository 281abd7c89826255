// Bad input: "bad-engine" feeds the program an engine that ends when told "go" (a person then
// moves its side by hand), "bad-settings" a settings file of garbage, "bad-peer" a network
// peer that sends garbage while another program listens on the game's own port.
#include "scenarios.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace smoke {

namespace {

// The file the ending engine leaves behind when it ends on "go".
QString EngineEndedFile() {
    return ProgramFolder + "/aborter-ended";
}

// An engine that answers the probe and ends when told "go".
QByteArray EndingEngine() {
    return QString(R"(#!/bin/sh
while IFS= read -r line; do
    case "$line" in
    uci*) echo "id name Aborter"; echo "uciok" ;;
    isready*) echo "readyok" ;;
    go*) : >'%1'; exit 0 ;;
    quit*) exit 0 ;;
    esac
done
)")
        .arg(EngineEndedFile())
        .toUtf8();
}

} // namespace

// The engine ends when Black's turn begins: a message, the turn ends, the game stays and
// the program goes on.
void RunEndingEngine(const Layout& L, QProcess&, int) {
    WaitFor2DBoard(L);
    Drag(L, "e2", "e4");
    if (!WaitForPlies(L, 1, 8000))
        Fail("bad engine: e2-e4 was not taken");
    WaitUntil([] { return QFileInfo::exists(EngineEndedFile()); }, ReplyTimeoutMs,
              "bad engine: the engine was never told \"go\"");
    Save("bad-engine");
    const std::string pgn = CopiedGame(L);
    if (Plies(pgn) != 1 || pgn.find("1.e4") == std::string::npos)
        Fail("bad engine: the game changed after the engine ended:\n" + pgn);
    // Black falls back to a person, who moves it by hand, by a drag and by two clicks.
    const PersonMove byHand[] = {{"e7", "e5", true}, {"g1", "f3", true}, {"b8", "c6", false}};
    int plies = 1;
    for (const PersonMove& move : byHand)
        if (!MoveByHand2D(L, move, ++plies))
            Fail("bad engine: " + MoveName(move) + " by hand after the engine ended was not taken");
    Save("bad-engine-by-hand");
}

namespace {

// Settings that are no settings: junk bytes, broken lines, values of the wrong kind.
std::string GarbageSettings() {
    std::string text = "\x01\x02\xff\xfe[General\n=\n[General]\nEnvironment=banana\nSetFigW=-7\n"
                       "SetFigS=99999999999999\nPWhite=\x03\nPBlack=2.5\nScale=1e99\nLernmodus=maybe\n"
                       "TexBrett=-2147483648\nZughoehe=0x7fffffff\n";
    text += std::string(20000, 'x') + "\n";
    text.append(3, '\0');
    for (int byte = 0; byte < 256; ++byte)
        text.push_back(static_cast<char>(byte));
    return text;
}

} // namespace

// The defaults hold: scene 1 in 3D, and the settings written at the end are the defaults.
void RunGarbageSettings(const Layout&, QProcess& Game, int) {
    WaitForFirstFrame(Game, "bad settings");
    WaitForFadeIn(Game);
    Save("bad-settings");
}

void CheckSettingsRewritten() {
    QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Brastel.ini");
    if (!file.open(QIODevice::ReadOnly))
        Fail("bad settings: no settings file after the run");
    const QByteArray text = file.readAll();
    for (const char* line : {"Environment=1", "PWhite=0", "PBlack=1", "SetFigW=2", "Scale=140"})
        if (!text.contains(line))
            Fault(std::string("bad settings: the settings written at the end lack the default ") + line);
    if (text.contains("banana") || text.contains("maybe"))
        Fault("bad settings: garbage survived into the settings written at the end");
}

namespace {

// A TCP client of the program's port.
class Peer {
public:
    ~Peer() { Close(); }
    bool Connect(uint16_t Port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(Port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            return true;
        Close();
        return false;
    }
    // False when the host has closed the connection.
    bool Send(const std::string& Text) {
        size_t sent = 0;
        while (sent < Text.size()) {
            const ssize_t n = ::send(fd_, Text.data() + sent, Text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // What the host sends until Enough holds for it, the host closes or Ms milliseconds
    // have passed.
    std::string Read(const std::function<bool(const std::string&)>& Enough, int Ms) {
        std::string text;
        QElapsedTimer waited;
        waited.start();
        while (!Enough(text) && waited.elapsed() < Ms) {
            pollfd poll{fd_, POLLIN, 0};
            if (::poll(&poll, 1, PollMs) > 0 && !Receive(text))
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return text;
    }
    // What the host has sent so far, without waiting.
    std::string Pending() {
        std::string text;
        pollfd poll{fd_, POLLIN, 0};
        while (::poll(&poll, 1, 0) > 0 && Receive(text)) {
        }
        return text;
    }
    // Tells the other side that nothing more comes; what it sends can still be read.
    void EndSending() {
        if (fd_ >= 0)
            ::shutdown(fd_, SHUT_WR);
    }
    void Close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    // Appends one read to Text; false when the host has closed.
    bool Receive(std::string& Text) {
        char buffer[4096];
        const ssize_t n = ::recv(fd_, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return false;
        Text.append(buffer, static_cast<size_t>(n));
        return true;
    }

    int fd_ = -1;
};

// The host greets a peer with the whole game and then the colour command, a whole line.
bool Greeted(const std::string& Text) {
    const size_t colour = Text.find("$10");
    return colour != std::string::npos && Text.find("\r\n", colour) != std::string::npos;
}

// A garbage line sent last.
// Lines a peer could send that are no lines of the game: every one is refused unanswered.
std::vector<std::string> GarbageLines() {
    std::vector<std::string> lines = {
        "garbage", "\x01\x02\x03\xff", "35",       "35,55", "0,0,0",      "35,55,9",
        "a,b,c",   "35,55,0,99,99,99", "$99hello", "$10x",  "$14garbage", "$",
        "",        "35,55,0,-1,-1,-1", "\r\r\r",   "$1",    "$12"};
    lines.push_back(std::string(100000, 'A'));
    return lines;
}

} // namespace

// Hosts a game, lets a peer connect and send garbage: nothing changes and nothing is
// answered; the peer leaves and the game stays. (Hosting comes first: after the computer's
// reply "Options" opened no panel.)
void RunGarbagePeer(const Layout& L, QProcess& Game, int) {
    WaitFor2DBoard(L);
    const std::string before = CopiedGame(L);
    if (!ClickAndWaitAt(OptionsButton(L), OptionsPanel(L, 446, 190)))
        Fail("bad peer: \"Options\" opened no panel");
    // "Create a game", answered by "Your Networkgame has been created ..."
    if (!ClickAndWaitAt(OptionsPanel(L, 446, 190), L.OkButton()))
        Fail("bad peer: \"Create a game\" said nothing");
    Save("bad-peer-hosting");
    DismissNotice(L);
    CloseOptions(L);
    Peer peer;
    WaitUntil([&] { return peer.Connect(ProgramPort); }, 5000,
              "bad peer: the game does not listen on port " + std::to_string(ProgramPort));
    const std::string greeting = peer.Read(Greeted, ReplyTimeoutMs);
    std::printf("smoke: the host greets a peer with %zu bytes\n", greeting.size());
    if (!Greeted(greeting))
        Fail("bad peer: the host sent no game and colour to its peer");
    const std::vector<std::string> lines = GarbageLines();
    for (const std::string& line : lines) {
        if (!peer.Send(line + "\r\n")) {
            Game.waitForFinished(3000);
            if (Game.state() == QProcess::NotRunning)
                Fail("bad peer: the host ended (exit status " + std::to_string(Game.exitStatus()) +
                     ", code " + std::to_string(Game.exitCode()) + ") on the line \"" + line.substr(0, 40) +
                     "\"");
            Fault("bad peer: the host closed the connection on the line \"" + line.substr(0, 40) + "\"");
            break;
        }
    }
    // The host logs the first refused lines and counts the rest; it logs the count when the
    // peer stops sending, so once the count is logged it has taken every line.
    peer.EndSending();
    WaitUntil([] { return ProgramLogHas("network: line \"garbage\" ignored"); }, ReplyTimeoutMs,
              "bad peer: the host did not refuse the garbage in the log");
    WaitUntil([] { return ProgramLogHas("more ignored lines"); }, ReplyTimeoutMs,
              "bad peer: the host did not count the rest of the garbage in the log");
    // The copy button's click is taken after the lines the main loop was handed.
    const std::string afterGarbage = CopiedGame(L);
    const std::string answer = peer.Pending();
    if (!answer.empty())
        Fail("bad peer: the host answered garbage with: " + answer.substr(0, 200));
    Save("bad-peer-garbage");
    if (afterGarbage != before)
        Fail("bad peer: the garbage changed the game:\n" + afterGarbage);
    peer.Close();
    // A peer the host still held would have the next one refused: once a new peer is greeted,
    // the host has let the first go.
    Peer next;
    WaitUntil(
        [&] {
            next.Close();
            return next.Connect(ProgramPort) && Greeted(next.Read(Greeted, 2000));
        },
        ReplyTimeoutMs, "bad peer: the host took no new peer after the first had left");
    Save("bad-peer-left");
    if (CopiedGame(L) != before)
        Fail("bad peer: the game changed when the peer left:\n" + CopiedGame(L));
}

void PrepareEndingEngine(int) {
    QDir engines(ProgramFolder + "/Engines");
    for (const QString& entry : engines.entryList(QDir::Files | QDir::System))
        engines.remove(entry);
    QFile script(engines.filePath("Aborter"));
    if (!script.open(QIODevice::WriteOnly) || script.write(EndingEngine()) < 0)
        Fail("cannot write the engine script");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteSettings("[General]\nEnvironment=0\nPBlack=2\n");
}

void PrepareGarbageSettings(int) {
    WriteSettings(GarbageSettings());
}

void PrepareGarbagePeer(int) {
    OccupyGamesOwnPort();
}

} // namespace smoke
