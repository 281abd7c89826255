#include "driver.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace smoke {

Display* display = nullptr;
QElapsedTimer runClock;
QString shotFolder;
QString ProgramFolder;
QByteArray programLog;
std::vector<std::string> faults;
uint16_t ProgramPort = 0;

namespace {

int shots = 0;

} // namespace

[[noreturn]] void Fail(const std::string& Why) {
    std::fprintf(stderr, "smoke: FAILED: %s\n", Why.c_str());
    if (!shotFolder.isEmpty() && QGuiApplication::primaryScreen() != nullptr)
        GrabScreen().save(shotFolder + "/smoke-failure.png");
    std::exit(1);
}

// Lets the program and this driver's own event loop run for about Ms milliseconds: the
// step between two looks at a condition or two input events, never a wait for something to
// happen.
void Pump(int Ms) {
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    } while (waited.elapsed() < Ms);
}

// Looks at Done every StepMs until it holds; false once TimeoutMs have passed.
bool PollUntil(const std::function<bool()>& Done, int TimeoutMs, int StepMs) {
    QElapsedTimer waited;
    waited.start();
    while (!Done()) {
        if (waited.elapsed() > TimeoutMs)
            return false;
        Pump(StepMs);
    }
    return true;
}

// PollUntil that fails the run with What after the time-out.
void WaitUntil(const std::function<bool()>& Done, int TimeoutMs, const std::string& What) {
    if (!PollUntil(Done, TimeoutMs))
        Fail(What);
}

// Takes the process's standard error into programLog and passes it on.
void CaptureLog(QProcess& Process) {
    Process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    QObject::connect(&Process, &QProcess::readyReadStandardError, [&Process] {
        const QByteArray text = Process.readAllStandardError();
        std::fwrite(text.data(), 1, static_cast<size_t>(text.size()), stderr);
        programLog += text;
    });
}

bool ProgramLogHas(const std::string& Text) {
    return programLog.contains(QByteArray::fromStdString(Text));
}

QImage GrabScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// Pixels of Area of the screen that are of a kind.
int CountPixels(QRect Area, const std::function<bool(QRgb)>& Kind) {
    const QImage screen = GrabScreen();
    int count = 0;
    for (int y = Area.top(); y < Area.bottom(); ++y)
        for (int x = Area.left(); x < Area.right(); ++x)
            count += Kind(screen.pixel(x, y)) ? 1 : 0;
    return count;
}

// Dark text in Area of the screen, on a light ground.
bool ShowsText(QRect Area) {
    return CountPixels(Area, [](QRgb P) { return qRed(P) + qGreen(P) + qBlue(P) < 200; }) > 20;
}

// Red text (the received chat lines) in Area of the screen.
bool ShowsRedText(QRect Area) {
    return CountPixels(Area, [](QRgb P) { return qRed(P) > 150 && qGreen(P) < 90 && qBlue(P) < 90; }) > 20;
}

void Shot(const std::string& Name) {
    const QString file =
        shotFolder + QString("/smoke-%1-%2.png").arg(++shots, 2, 10, QChar('0')).arg(Name.c_str());
    GrabScreen().save(file);
}

// Input goes through the X server, which hands it to the program in order: once XSync
// returns the server has it, and what the driver does next comes after it. Events come at a
// hand's pace: a button sees the pointer arrive before it is pressed, as with a person.
constexpr int InputPaceMs = 30;

void MoveMouse(int X, int Y) {
    XTestFakeMotionEvent(display, -1, X, Y, 0);
    XSync(display, False);
    Pump(InputPaceMs);
}

void Button(bool Down) {
    XTestFakeButtonEvent(display, 1, Down ? True : False, 0);
    XSync(display, False);
    Pump(InputPaceMs);
}

void Click(int X, int Y) {
    MoveMouse(X, Y);
    Button(true);
    Button(false);
}

void PressKey(KeySym Key) {
    const KeyCode code = XKeysymToKeycode(display, Key);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, False);
}

void TypeText(const std::string& Text) {
    for (char c : Text)
        PressKey(XStringToKeysym(std::string(1, c).c_str()));
}

void ClickAt(QPoint P) {
    Click(P.x(), P.y());
}

// "Yes" of a question once its box is drawn, again while the question stays: a click that
// comes while the box is still being laid out may go nowhere.
void AnswerYes(const Layout& L) {
    // A long question may lay its text over the point that shows the box's face.
    PollUntil([&] { return ShowsNotice(L); }, 2000);
    for (int attempt = 0; attempt < 3; ++attempt) {
        ClickAt(L.YesButton());
        if (PollUntil([&] { return !ShowsNotice(L); }, 3000))
            return;
    }
    Fail("a question did not close on \"Yes\"");
}

// "OK" of a message box, and the box gone: until then the main window takes no click. A
// longer message wraps and stands the button lower, by half of its further lines: the clicks
// go down the box's middle from a one-line box's button, less than a button's height at a
// time, so that one lands on it before any leaves the box.
void DismissNotice(const Layout& L) {
    constexpr int Step = 12, Lowest = 120;
    for (int below = 0; below <= Lowest && ShowsNotice(L); below += Step) {
        ClickAt(L.OkButton() + QPoint(0, below));
        if (PollUntil([&] { return !ShowsNotice(L); }, 3000))
            return;
    }
    WaitUntil([&] { return !ShowsNotice(L); }, 10000, "a message box did not close on \"OK\"");
}

void Drag(const Layout& L, const std::string& From, const std::string& To) {
    const QPoint from = L.Square(From);
    const QPoint to = L.Square(To);
    MoveMouse(from.x(), from.y());
    Button(true);
    MoveMouse((from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    MoveMouse(to.x(), to.y());
    Button(false);
}

// The game's PGN text as the copy button puts it on the clipboard.
std::string CopiedGame(const Layout& L) {
    QGuiApplication::clipboard()->clear();
    const QPoint copy = L.CopyButton();
    Click(copy.x(), copy.y());
    // A slow 3D frame delays the click's handling: wait for the text (never empty).
    PollUntil([] { return !QGuiApplication::clipboard()->text().isEmpty(); }, 10000);
    return QGuiApplication::clipboard()->text().toStdString();
}

// Half-moves in a PGN text: movetext tokens that are neither numbers nor the result.
int Plies(std::string Pgn) {
    std::erase(Pgn, '\r');
    const size_t body = Pgn.rfind("]\n");
    std::string text = body == std::string::npos ? Pgn : Pgn.substr(body + 2);
    int plies = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
        size_t end = pos;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
            ++end;
        std::string token = text.substr(pos, end - pos);
        pos = end;
        // "1.e4" and "1...e5" carry the move after the number.
        const size_t dots = token.find_last_of('.');
        if (dots != std::string::npos && std::isdigit(static_cast<unsigned char>(token[0])))
            token = token.substr(dots + 1);
        if (token.empty() || token.back() == '.' || token == "*" || token == "1-0" || token == "0-1" ||
            token == "1/2-1/2" || std::isdigit(static_cast<unsigned char>(token[0])))
            continue;
        ++plies;
    }
    return plies;
}

bool WaitForPlies(const Layout& L, int Count, int TimeoutMs) {
    return PollUntil([&] { return Plies(CopiedGame(L)) >= Count; }, TimeoutMs, CopyClickStepMs);
}

// The side panel shows: its pixels differ from the empty screen's black.
bool MainWindowShown(const Layout& L) {
    const QImage screen = GrabScreen();
    int lit = 0;
    for (int y = 10; y < L.height - 10; y += 37) {
        const QRgb pixel = screen.pixel(L.width - SidePanelWidth / 2, y);
        lit += (qRed(pixel) + qGreen(pixel) + qBlue(pixel)) > 30 ? 1 : 0;
    }
    return lit > 3;
}

// How far the mean colours of a 9x9 patch of two screens lie apart (0 to 765).
int PatchDifference(const QImage& A, const QImage& B, QPoint P) {
    long long sum[2][3] = {};
    const QImage* images[2] = {&A, &B};
    for (int i = 0; i < 2; ++i)
        for (int y = -4; y <= 4; ++y)
            for (int x = -4; x <= 4; ++x) {
                const QRgb pixel = images[i]->pixel(P + QPoint(x, y));
                sum[i][0] += qRed(pixel);
                sum[i][1] += qGreen(pixel);
                sum[i][2] += qBlue(pixel);
            }
    int difference = 0;
    for (int c = 0; c < 3; ++c)
        difference += static_cast<int>(std::abs(sum[0][c] - sum[1][c]) / 81);
    return difference;
}

constexpr int SettleLimitMs = 1000;

// Does Act, then waits until the screen around Watch changes (a window or panel opens) and
// holds still (it has been drawn): a slow 3D frame delays the handling. False after TimeoutMs.
bool ActAndWaitAt(const std::function<void()>& Act, QPoint Watch, int TimeoutMs) {
    const QImage before = GrabScreen();
    Act();
    QImage now;
    if (!PollUntil([&] { return PatchDifference(before, now = GrabScreen(), Watch) >= 30; }, TimeoutMs))
        return false;
    // A 3D scene behind may never hold still: then the change is enough.
    PollUntil(
        [&] {
            const QImage previous = now;
            return PatchDifference(previous, now = GrabScreen(), Watch) == 0;
        },
        SettleLimitMs, 50);
    return true;
}

bool ClickAndWaitAt(QPoint At, QPoint Watch, int TimeoutMs) {
    return ActAndWaitAt([At] { ClickAt(At); }, Watch, TimeoutMs);
}

bool KeyAndWaitAt(KeySym Key, QPoint Watch, int TimeoutMs) {
    return ActAndWaitAt([Key] { PressKey(Key); }, Watch, TimeoutMs);
}

// A fault that lets the run go on; the run fails at its end.
void Fault(const std::string& Why) {
    std::fprintf(stderr, "smoke: FAULT: %s\n", Why.c_str());
    faults.push_back(Why);
}

// A screenshot under its own name.
void Save(const std::string& Name) {
    GrabScreen().save(shotFolder + "/" + QString::fromStdString(Name) + ".png");
}

// The side panel's "Options" and a point of the options panel, centred in the view, in its
// own coordinates.
QPoint OptionsButton(const Layout& L) {
    return {L.width - SidePanelWidth + 83, 379 + 15};
}
QPoint SavedGamesButton(const Layout& L) {
    return OptionsButton(L) + QPoint(0, 30);
}
QPoint OptionsPanel(const Layout& L, int X, int Y) {
    return {std::max(0, (L.width - SidePanelWidth - 600) / 2) + X, std::max(0, (L.height - 520) / 2) + Y};
}
// "OK", which closes the options panel.
QPoint OptionsOk(const Layout& L) {
    return OptionsPanel(L, 540, 495);
}
QPoint WindowedSwitch(const Layout& L) {
    return OptionsPanel(L, 300, 8 + 9 * 28 + 12);
}

// "OK", and the options panel gone: until then a click elsewhere may land on the panel, and
// closing it may still send a network game's colour.
void ChooseInOptionsList(QPoint List, KeySym Letter, const std::string& What) {
    if (!ClickAndWaitAt(List, List))
        Fail(What + ": the list did not open");
    PressKey(Letter);
    if (!KeyAndWaitAt(XK_Return, List))
        Fail(What + ": the list did not close");
}

void CloseOptions(const Layout& L) {
    if (!ClickAndWaitAt(OptionsOk(L), OptionsOk(L)))
        Fail("\"OK\" did not close the options panel");
}

void WriteSettings(const std::string& Lines) {
    QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Brastel.ini");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(Lines.data(), static_cast<qint64>(Lines.size())) != static_cast<qint64>(Lines.size()))
        Fail("cannot write the settings file");
}

// The saved-game helper beside this driver; its standard output.
QByteArray SavedGameHelper(const QStringList& Arguments) {
    QProcess helper;
    helper.start(QCoreApplication::applicationDirPath() + "/smoke_saved_game", Arguments);
    if (!helper.waitForFinished(10000) || helper.exitStatus() != QProcess::NormalExit ||
        helper.exitCode() != 0)
        Fail("smoke_saved_game " + Arguments.join(' ').toStdString() +
             " failed: " + helper.readAllStandardError().toStdString());
    return helper.readAllStandardOutput();
}

// The splash hands over to the 2D board: e4 and e5 show their two colours.
bool Shows2DBoard(const Layout& L) {
    const QImage screen = GrabScreen();
    return screen.pixel(L.Square("e4")) != screen.pixel(L.Square("e5"));
}

void WaitFor2DBoard(const Layout& L) {
    WaitUntil([&] { return Shows2DBoard(L); }, 30000, "the 2D board did not show within 30 s");
}

// True once the process has ended; it may have ended while a wait ran the event loop.
bool Ended(QProcess& Process, int TimeoutMs) {
    return Process.state() == QProcess::NotRunning || Process.waitForFinished(TimeoutMs);
}

namespace {

// Set once a run has seen the program end by its own request with code 0.
bool cleanEndSeen = false;

} // namespace

std::string HowItEnded(const QProcess& Game) {
    // A process killed by a signal reports the signal's number as its code.
    if (Game.exitStatus() == QProcess::CrashExit)
        return "by signal " + std::to_string(Game.exitCode()) + " (" + strsignal(Game.exitCode()) + ")";
    return "with code " + std::to_string(Game.exitCode());
}

void RequireCleanEnd(QProcess& Game, int TimeoutMs, const std::string& After) {
    if (!Ended(Game, TimeoutMs))
        Fail("the program did not end after " + After);
    if (Game.exitStatus() != QProcess::NormalExit || Game.exitCode() != 0)
        Fail("the program ended " + HowItEnded(Game) + " after " + After);
    cleanEndSeen = true;
}

bool CleanEndSeen() {
    return cleanEndSeen;
}

void Quit(const Layout& L, QProcess& Game) {
    if (!ClickAndWaitAt(L.ExitButton(), L.YesButton())) {
        if (Ended(Game, 0))
            Fail("the program ended unasked " + HowItEnded(Game));
        Fail("\"Exit\" asked no question");
    }
    AnswerYes(L);
    RequireCleanEnd(Game, 20000, "\"Yes\"");
}

void QuitByCloseRequest(const Layout& L, QProcess& Game, const std::string& Run) {
    SendCloseRequest(Game);
    if (!PollUntil([&] { return ShowsNotice(L); }, 20000))
        Fail(Run + ": the window system's close request asked nothing");
    AnswerYes(L);
    RequireCleanEnd(Game, 20000, "\"Yes\" to the close request");
}

std::string MoveName(const PersonMove& M) {
    return std::string(M.from) + "-" + M.to;
}

// Makes a move by hand on the 2D board until the game has Plies half-moves. The program shows
// what happened (a move, an engine's end) before it hands the turn over, so a move made on
// what a person sees may come too early: refused, it is made again.
bool MoveByHand2D(const Layout& L, const PersonMove& Move, int Plies) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (Move.drag) {
            Drag(L, Move.from, Move.to);
        } else {
            ClickAt(L.Square(Move.from));
            ClickAt(L.Square(Move.to));
        }
        if (WaitForPlies(L, Plies, 4000))
            return true;
    }
    return false;
}

namespace {

// The top-level windows of the programs: a window manager's list of them (it puts each into a
// frame window of its own), else the root's children.
std::vector<Window> TopLevelWindows() {
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", True);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool listed = clientList != None &&
                        XGetWindowProperty(display, root, clientList, 0, 4096, False, XA_WINDOW, &type,
                                           &format, &items, &after, &data) == Success &&
                        data != nullptr && type == XA_WINDOW;
    if (listed)
        windows.assign(reinterpret_cast<const Window*>(data), reinterpret_cast<const Window*>(data) + items);
    if (data != nullptr)
        XFree(data);
    if (listed)
        return windows;
    Window parent = 0, *children = nullptr;
    unsigned count = 0;
    Window queried = root;
    if (XQueryTree(display, root, &queried, &parent, &children, &count)) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

} // namespace

// The mapped top-level windows of a process, marked by Qt with _NET_WM_PID.
std::vector<Window> WindowsOf(qint64 Pid) {
    std::vector<Window> found;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return found;
    for (const Window window : TopLevelWindows()) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data != nullptr) {
            if (items == 1 && static_cast<qint64>(*reinterpret_cast<unsigned long*>(data)) == Pid)
                found.push_back(window);
            XFree(data);
        }
    }
    return found;
}

QRect Geometry(Window W) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, W, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, W, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

Window MainWindowOf(QProcess& Game) {
    std::vector<Window> windows = WindowsOf(Game.processId());
    if (windows.empty())
        Fail("the program shows no window");
    return *std::max_element(windows.begin(), windows.end(), [](Window a, Window b) {
        const QRect ra = Geometry(a), rb = Geometry(b);
        return ra.width() * ra.height() < rb.width() * rb.height();
    });
}

void SendCloseRequest(QProcess& Game) {
    SendCloseRequest(MainWindowOf(Game));
}

void SendCloseRequest(Window W) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = W;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XSync(display, False);
}

bool AsksForFrame(Window W) {
    constexpr long DecorationsGiven = 2; // MWM_HINTS_DECORATIONS
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, W, hints, 0, 5, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success ||
        data == nullptr)
        return true;
    const auto* fields = reinterpret_cast<const long*>(data);
    const bool framed = count < 3 || (fields[0] & DecorationsGiven) == 0 || fields[2] != 0;
    XFree(data);
    return framed;
}

Window WindowAt(QPoint P) {
    const Window root = DefaultRootWindow(display);
    Window under = root, child = 0;
    int x = 0, y = 0;
    while (XTranslateCoordinates(display, root, under, P.x(), P.y(), &x, &y, &child) && child != 0)
        under = child;
    return under;
}

// A message box with one button stands in the middle of the screen (its grey face).
bool ShowsNotice(const Layout& L) {
    const QRgb face = GrabScreen().pixel(L.OkButton() + QPoint(0, -60));
    return qRed(face) > 190 && qRed(face) < 225 && std::abs(qRed(face) - qBlue(face)) < 20;
}

uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t length = sizeof address;
    const bool bound = fd >= 0 &&
                       ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        Fail(std::string("no free port: ") + std::strerror(errno));
    return ntohs(address.sin_port);
}

void OccupyGamesOwnPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(GamesOwnPort);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const int reuse = 1; // as a game's server binds
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0)
        Fail(std::string("no socket: ") + std::strerror(errno));
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EADDRINUSE)
            Fail("cannot bind port " + std::to_string(GamesOwnPort) + ": " + std::strerror(errno));
        ::close(fd);
        std::printf("smoke: another program listens on port %d\n", GamesOwnPort);
        return;
    }
    if (::listen(fd, SOMAXCONN) != 0)
        Fail("cannot listen on port " + std::to_string(GamesOwnPort) + ": " + std::strerror(errno));
    // Held until the driver ends; connections wait unanswered, as with a busy game.
    std::printf("smoke: this run listens on port %d itself\n", GamesOwnPort);
}

} // namespace smoke
