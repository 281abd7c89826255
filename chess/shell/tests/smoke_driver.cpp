// Plays the start of a game against the program's own search the way a person does: it
// starts the program on the X display, drags four white pieces on the 2D board with the
// mouse (XTest), waits for each reply by copying the game to the clipboard, checks the
// PGN text, saves the game, starts a new one and loads the saved game again, refuses a
// damaged saved game, saves screenshots and quits through the quit question. Exit code 0 on
// success.
//
//   smoke_driver <program> <screenshot folder>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int SidePanelWidth = 166;
constexpr int ReplyTimeoutMs = 20000;
constexpr int TotalLimitMs = 90000;

Display* display = nullptr;
QElapsedTimer runClock;
QString shotFolder;
int shots = 0;

QImage GrabScreen();

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "smoke: FAILED: %s\n", why.c_str());
    if (!shotFolder.isEmpty() && QGuiApplication::primaryScreen() != nullptr)
        GrabScreen().save(shotFolder + "/smoke-failure.png");
    std::exit(1);
}

// Lets the program and this driver's own event loop run for Ms milliseconds.
void Wait(int Ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < Ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}

QImage GrabScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

void Shot(const std::string& name) {
    const QString file =
        shotFolder + QString("/smoke-%1-%2.png").arg(++shots, 2, 10, QChar('0')).arg(name.c_str());
    GrabScreen().save(file);
}

void MoveMouse(int X, int Y) {
    XTestFakeMotionEvent(display, -1, X, Y, 0);
    XFlush(display);
    Wait(60);
}

void Button(bool Down) {
    XTestFakeButtonEvent(display, 1, Down ? True : False, 0);
    XFlush(display);
    Wait(60);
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
    XFlush(display);
    Wait(100);
}

// Where the main window puts things on a screen of this size (its own layout rules).
struct Layout {
    int width = 0, height = 0;
    int square = 65, boardLeft = 0, boardTop = 0;

    explicit Layout(QSize Screen) : width(Screen.width()), height(Screen.height()) {
        const int viewWidth = width - SidePanelWidth;
        const int available = std::min(viewWidth, height);
        while (available - 150 < 8 * square && square >= 15)
            square -= 4;
        boardLeft = (viewWidth - 8 * square) / 2;
        boardTop = (height - 8 * square) / 2;
    }
    // The centre of a square given as "e2", White below.
    QPoint Square(const std::string& Name) const {
        const int file = Name[0] - 'a';
        const int rank = Name[1] - '1';
        return {boardLeft + file * square + square / 2, boardTop + (7 - rank) * square + square / 2};
    }
    QPoint CopyButton() const {
        return {width - SidePanelWidth + 25, 68 + (height > 599 ? 200 : 100) + 6 + 12};
    }
    QPoint HelpButton() const { return CopyButton() + QPoint(2 * 39, 0); }
    QPoint ExitButton() const { return {width - SidePanelWidth + 83, height - 8 - 15}; }
    // The first of two buttons of a message box centred on the screen.
    QPoint YesButton() const { return {width / 2 - 42, height / 2 + 29}; }
    // A point of the saved-games panel, centred in the view, in its own coordinates.
    QPoint FilePanel(int X, int Y) const {
        return {std::max(0, (width - 560 - SidePanelWidth) / 2) + X, (height - 440) / 2 + Y};
    }
    // The button of a message box with one button.
    QPoint OkButton() const { return {width / 2, height / 2 + 29}; }
    QPoint FilePanelClose() const { return FilePanel(510, 411); }
    QPoint HelpClose() const { return {width - 2 - 21, 3 + 17}; }
    QPoint NameEdit() const { return FilePanel(190, 281); }
    QPoint SaveButton() const { return FilePanel(181, 411); }
    QPoint LoadButton() const { return FilePanel(65, 411); }
    QPoint FirstListLine() const { return FilePanel(100, 18); }
};

void TypeText(const std::string& Text) {
    for (char c : Text)
        PressKey(XStringToKeysym(std::string(1, c).c_str()));
}

void ClickAt(QPoint P) {
    Click(P.x(), P.y());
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
    Wait(200);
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

// Waits until the game has Count half-moves; false after the time-out.
bool WaitForPlies(const Layout& L, int Count, int TimeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < TimeoutMs) {
        if (Plies(CopiedGame(L)) >= Count)
            return true;
        Wait(300);
    }
    return false;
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

// F4, the first saved game, "Load game".
void LoadFirstSavedGame(const Layout& L) {
    PressKey(XK_F4);
    Wait(300);
    ClickAt(L.FirstListLine());
    ClickAt(L.LoadButton());
    Wait(500);
}

// Saves the game under a name, starts a new game, loads the saved one and compares the
// copied game; then a damaged file must be refused with the game kept. The saved games
// lie in the program folder (the data folder when it is writable).
void CheckSavedGames(const Layout& L, const QString& Folder, const std::string& Pgn) {
    const QString saved = Folder + "/a0smoke.sav";
    const QString damaged = Folder + "/a1damaged.sav";
    QFile::remove(saved);
    PressKey(XK_F4);
    Wait(300);
    ClickAt(L.NameEdit());
    TypeText("a0smoke");
    Shot("saved-games");
    ClickAt(L.SaveButton());
    Wait(500);
    if (!QFileInfo::exists(saved))
        Fail("\"Save game\" wrote no file " + saved.toStdString());

    PressKey(XK_F1);
    Wait(300);
    ClickAt(L.YesButton()); // "Start a new game?"
    Wait(500);
    if (Plies(CopiedGame(L)) != 0)
        Fail("the new game has moves");

    LoadFirstSavedGame(L);
    Shot("loaded");
    if (CopiedGame(L) != Pgn)
        Fail("the loaded game differs:\n" + CopiedGame(L));

    QFile::remove(saved);
    QFile file(damaged);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(300, 'x')) != 300)
        Fail("cannot write the damaged file");
    file.close();
    LoadFirstSavedGame(L);
    Shot("damaged");
    // Clicks, not keys: without a window manager the closed message box hands no
    // activation back, and the main window takes keys only while it is active.
    ClickAt(L.OkButton());
    ClickAt(L.FilePanelClose());
    QFile::remove(damaged);
    if (CopiedGame(L) != Pgn)
        Fail("a damaged file changed the game");
}

// ---- two instances that meet through the lobby (smoke_driver --lobby)

// One instance of the program, with its settings and data folders under the scratch folder.
struct Instance {
    explicit Instance(std::string Name) : name(std::move(Name)) {}
    std::string name;
    QProcess process;
    bool blackBelow = false; // the joiner plays Black and sees its board turned
};

// Where the options page puts the network controls (centred in the view, own coordinates).
QPoint OptionsPanel(const Layout& L, int X, int Y) {
    return {std::max(0, (L.width - SidePanelWidth - 600) / 2) + X, std::max(0, (L.height - 520) / 2) + Y};
}
QPoint OptionsButton(const Layout& L) {
    return {L.width - SidePanelWidth + 83, 68 + (L.height > 599 ? 200 : 100) + 45 + 2 * 30 + 15};
}
QPoint NewGameButton(const Layout& L) {
    return OptionsButton(L) - QPoint(0, 2 * 30);
}
QPoint NickEdit(const Layout& L) {
    return OptionsPanel(L, 520, 161);
}
QPoint CreateGameButton(const Layout& L) {
    return OptionsPanel(L, 446, 190);
}
QPoint JoinGameButton(const Layout& L) {
    return OptionsPanel(L, 544, 190);
}
QPoint OptionsOk(const Layout& L) {
    return OptionsPanel(L, 540, 495);
}

// "e7" seen from Black: the square at the place of "d2".
std::string Turned(const std::string& Square) {
    return {static_cast<char>('h' - (Square[0] - 'a')), static_cast<char>('8' - (Square[1] - '1'))};
}

void WaitUntil(const std::function<bool()>& Done, int TimeoutMs, const std::string& What) {
    QElapsedTimer waited;
    waited.start();
    while (!Done()) {
        if (waited.elapsed() > TimeoutMs)
            Fail(What);
        Wait(100);
    }
}

// The mapped top-level windows of a process, marked by Qt with _NET_WM_PID.
std::vector<Window> WindowsOf(qint64 Pid) {
    std::vector<Window> found;
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (pidAtom == None || !XQueryTree(display, root, &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data != nullptr) {
            if (items == 1 && static_cast<qint64>(*reinterpret_cast<unsigned long*>(data)) == Pid)
                found.push_back(children[i]);
            XFree(data);
        }
    }
    XFree(children);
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

// Brings the instance's windows on top, its main window (the largest) below its tool
// windows, and gives it the keyboard.
void Activate(Instance& I) {
    std::vector<Window> windows = WindowsOf(I.process.processId());
    if (windows.empty())
        Fail(I.name + " shows no window");
    std::sort(windows.begin(), windows.end(), [](Window a, Window b) {
        const QRect ra = Geometry(a), rb = Geometry(b);
        return ra.width() * ra.height() > rb.width() * rb.height();
    });
    for (Window w : windows)
        XRaiseWindow(display, w);
    XSetInputFocus(display, windows.front(), RevertToParent, CurrentTime);
    XFlush(display);
    Wait(300);
}

// The instance's window whose client size is Size, with its client area (its frame, when
// it draws one, lies around it); no window while there is none.
struct FoundWindow {
    Window window = 0;
    QRect client;
};
FoundWindow FindWindow(Instance& I, QSize Size) {
    for (Window w : WindowsOf(I.process.processId())) {
        const QRect frame = Geometry(w);
        const int border = (frame.width() - Size.width()) / 2;
        if (frame.width() >= Size.width() && frame.width() <= Size.width() + 24 &&
            frame.height() >= Size.height() && frame.height() <= Size.height() + 48)
            return {w,
                    {frame.left() + border, frame.bottom() + 1 - border - Size.height(), Size.width(),
                     Size.height()}};
    }
    return {};
}

FoundWindow WaitForWindow(Instance& I, QSize Size, const std::string& What) {
    FoundWindow found;
    WaitUntil([&] { return (found = FindWindow(I, Size)).window != 0; }, 20000, I.name + ": no " + What);
    return found;
}

// A message box with one button stands in the middle of the screen (its grey face).
bool ShowsNotice(const Layout& L) {
    const QRgb face = GrabScreen().pixel(L.OkButton() + QPoint(0, -60));
    return qRed(face) > 190 && qRed(face) < 225 && std::abs(qRed(face) - qBlue(face)) < 20;
}

int GamePlies(Instance& I, const Layout& L) {
    Activate(I);
    return Plies(CopiedGame(L));
}

void WaitForGamePlies(Instance& I, const Layout& L, int Count, const std::string& What) {
    WaitUntil([&] { return GamePlies(I, L) == Count; }, ReplyTimeoutMs, I.name + ": " + What);
}

// Plays a move by mouse and waits until the game has it. A received move shows before the
// board takes the reply, so a drag that came too early is tried again.
void PlayMove(Instance& I, const Layout& L, const std::string& From, const std::string& To) {
    const int before = GamePlies(I, L);
    for (int attempt = 0; attempt < 5; ++attempt) {
        Activate(I);
        Drag(L, I.blackBelow ? Turned(From) : From, I.blackBelow ? Turned(To) : To);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 3000)
            if (GamePlies(I, L) > before)
                return;
    }
    Fail(I.name + ": the move " + From + "-" + To + " was not taken");
}

// Clicks At and waits until the screen at Watch changes (a panel opens, a button goes down).
void ClickAndWatch(QPoint At, QPoint Watch, const std::string& What) {
    const QRgb before = GrabScreen().pixel(Watch);
    ClickAt(At);
    WaitUntil([&] { return GrabScreen().pixel(Watch) != before; }, 15000, What);
}

// How often the lobby was asked for Script.
int LobbyCalls(const QString& Log, const std::string& Script) {
    QFile file(Log);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int calls = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        calls += line.startsWith(("/" + Script).c_str()) ? 1 : 0;
    return calls;
}

// Red text (the received chat lines) in Area of the screen.
bool ShowsRedText(QRect Area) {
    const QImage screen = GrabScreen();
    int red = 0;
    for (int y = Area.top(); y < Area.bottom(); ++y)
        for (int x = Area.left(); x < Area.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            red += qRed(pixel) > 150 && qGreen(pixel) < 90 && qBlue(pixel) < 90 ? 1 : 0;
        }
    return red > 20;
}

void StartInstance(Instance& I, const QString& Program, const QString& Folder, const Layout& L) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", Folder + "/config");
    environment.insert("XDG_DATA_HOME", Folder + "/data");
    I.process.setProcessEnvironment(environment);
    I.process.setProcessChannelMode(QProcess::ForwardedChannels);
    I.process.start(Program, {});
    if (!I.process.waitForStarted(5000))
        Fail(I.name + " did not start");
    // The main window fills the screen; the other instance's may lie below it.
    WaitUntil(
        [&] {
            return !FindWindow(I, {L.width - 24, L.height - 48}).client.isEmpty();
        },
        30000, I.name + ": the main window did not show");
    Activate(I);
    WaitUntil(
        [&] {
            return MainWindowShown(L) &&
                   GrabScreen().pixel(L.Square("e4")) != GrabScreen().pixel(L.Square("e5"));
        },
        30000, I.name + ": the 2D board did not show");
    Wait(1500); // the splash hands over
}

// A chat line typed in the instance's chat window (C opens it).
void Chat(Instance& I, const std::string& Text) {
    Activate(I);
    PressKey(XK_c);
    const FoundWindow chat = WaitForWindow(I, {416, 246}, "chat window");
    Activate(I);
    // Without a window manager a click moves no keyboard focus: give it to the chat.
    XSetInputFocus(display, chat.window, RevertToParent, CurrentTime);
    Click(chat.client.center().x(), chat.client.bottom() - 10);
    TypeText(Text);
    PressKey(XK_Return);
}

int LobbyGame(const QString& Program, const QString& Scratch) {
    const Layout L(QGuiApplication::primaryScreen()->size());
    const QString log = Scratch + "/lobby.log";
    runClock.start();
    // A window that goes while it is looked at is no reason to end.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Instance a("A"), b("B");

    // A hosts under a name; the lobby lists the game.
    StartInstance(a, Program, Scratch + "/a", L);
    ClickAndWatch(OptionsButton(L), OptionsOk(L), "A: the options did not open");
    ClickAt(NickEdit(L));
    TypeText("Anna");
    ClickAt(CreateGameButton(L));
    WaitUntil([&] { return LobbyCalls(log, "addusr.php") == 1; }, 15000, "A did not announce its game");
    Wait(500);
    Shot("lobby-a-hosting");
    ClickAt(L.OkButton()); // "Your Networkgame has been created ..."
    ClickAt(OptionsOk(L));

    // B lists the open games and joins the one chosen in the window.
    StartInstance(b, Program, Scratch + "/b", L);
    b.blackBelow = true;
    ClickAndWatch(OptionsButton(L), OptionsOk(L), "B: the options did not open");
    ClickAt(JoinGameButton(L));
    const QRect list = WaitForWindow(b, {389, 256}, "open-games window").client;
    WaitUntil([&] { return LobbyCalls(log, "queryusr.php") >= 1; }, 15000, "B did not ask for the list");
    Wait(2000); // the row and its ping
    Shot("lobby-b-open-games");
    Click(list.left() + 100, list.top() + 15 + 18 + 9);   // the first game
    Click(list.left() + 201 + 45, list.top() + 198 + 14); // "Connect"
    WaitUntil([&] { return LobbyCalls(log, "delusr.php") >= 1; }, 20000, "the joined game was not withdrawn");
    Wait(1000);
    Activate(b);
    ClickAt(OptionsOk(L));
    Shot("lobby-b-joined");

    // Moves both ways.
    PlayMove(a, L, "e2", "e4");
    WaitForGamePlies(b, L, 1, "A's move did not arrive");
    PlayMove(b, L, "e7", "e5");
    WaitForGamePlies(a, L, 2, "B's move did not arrive");
    Shot("lobby-a-moves");

    // A chat line each way: the receiver shows it in red.
    Chat(a, "hello");
    const QRect chatB = WaitForWindow(b, {416, 246}, "chat line from A").client;
    Activate(b);
    if (!ShowsRedText(chatB))
        Fail("B shows no received chat line");
    Chat(b, "hi");
    Wait(1000);
    Activate(a);
    if (!ShowsRedText(WaitForWindow(a, {416, 246}, "chat window").client))
        Fail("A shows no received chat line");
    Shot("lobby-a-chat");
    // Both chat windows aside, below the board, as a player would drag them.
    for (Instance* instance : {&a, &b}) {
        XMoveWindow(display, WaitForWindow(*instance, {416, 246}, "chat window").window, 0, L.height - 250);
        XFlush(display);
    }

    // On its move B starts a new game, which A takes as well; then A moves again.
    PlayMove(a, L, "g1", "f3");
    WaitForGamePlies(b, L, 3, "A's second move did not arrive");
    Activate(b);
    // Like a move, the button answers only once the received move has made it B's turn.
    const QRgb beforeQuestion = GrabScreen().pixel(L.YesButton());
    for (int attempt = 0; attempt < 5 && GrabScreen().pixel(L.YesButton()) == beforeQuestion; ++attempt) {
        ClickAt(NewGameButton(L));
        QElapsedTimer asked;
        asked.start();
        while (asked.elapsed() < 2000 && GrabScreen().pixel(L.YesButton()) == beforeQuestion)
            Wait(100);
    }
    if (GrabScreen().pixel(L.YesButton()) == beforeQuestion)
        Fail("B: no question for a new game");
    ClickAt(L.YesButton()); // "Start a new game?"
    Wait(300);              // the question goes
    // A new game may first say that the opening book was made anew.
    QElapsedTimer notice;
    notice.start();
    while (notice.elapsed() < 3000 && !ShowsNotice(L)) {
        Wait(100);
    }
    if (ShowsNotice(L))
        ClickAt(L.OkButton());
    WaitForGamePlies(a, L, 0, "B's new game did not reach A");
    WaitForGamePlies(b, L, 0, "B did not start a new game");
    PlayMove(a, L, "d2", "d4");
    WaitForGamePlies(b, L, 1, "the move of the new game did not arrive");
    Shot("lobby-b-new-game");

    // B vanishes: A keeps its game and is listed again.
    const int announced = LobbyCalls(log, "addusr.php");
    b.process.kill();
    b.process.waitForFinished(5000);
    WaitUntil([&] { return LobbyCalls(log, "addusr.php") > announced; }, 20000,
              "A was not listed again after B vanished");
    Activate(a);
    Shot("lobby-a-connection-terminated");
    if (GamePlies(a, L) != 1)
        Fail("A lost its game when B vanished");

    // A quits; its game leaves the lobby.
    const int withdrawn = LobbyCalls(log, "delusr.php");
    Activate(a);
    ClickAt(L.ExitButton());
    Wait(500);
    ClickAt(L.YesButton());
    if (!a.process.waitForFinished(15000))
        Fail("A did not end after \"Yes\"");
    if (LobbyCalls(log, "delusr.php") <= withdrawn)
        Fail("A's game was not withdrawn at the end");
    std::printf("smoke: two instances played through the lobby in %lld ms\n",
                static_cast<long long>(runClock.elapsed()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // --lobby <program> <screenshot folder> <scratch folder>: two instances through the lobby.
    const bool lobby = argc >= 5 && std::string(argv[1]) == "--lobby";
    if (argc < 3)
        Fail("usage: smoke_driver <program> <screenshot folder>");
    shotFolder = argv[lobby ? 3 : 2];
    QDir().mkpath(shotFolder);
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        Fail("no X display");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor))
        Fail("the X server has no XTest");
    if (lobby)
        return LobbyGame(argv[2], argv[4]);

    const Layout layout(QGuiApplication::primaryScreen()->size());
    runClock.start();
    QProcess game;
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(argv[1], {});
    if (!game.waitForStarted(5000))
        Fail("the program did not start");

    while (!MainWindowShown(layout)) {
        if (runClock.elapsed() > 20000)
            Fail("the main window did not show within 20 s");
        if (game.state() == QProcess::NotRunning)
            Fail("the program ended during start-up");
        Wait(50);
    }
    std::printf("smoke: first paint of the main window after %lld ms\n",
                static_cast<long long>(runClock.elapsed()));
    // The splash hands over to the 2D board: e4 and e5 show their two colours.
    while (GrabScreen().pixel(layout.Square("e4")) == GrabScreen().pixel(layout.Square("e5"))) {
        if (runClock.elapsed() > 30000)
            Fail("the 2D board did not show within 30 s");
        Wait(100);
    }
    Shot("start");

    // Each white move with alternatives, in case the reply took a square or gave check.
    const std::vector<std::vector<std::pair<std::string, std::string>>> moves = {
        {{"e2", "e4"}, {"d2", "d4"}},
        {{"g1", "f3"}, {"b1", "c3"}, {"d2", "d3"}},
        {{"b1", "c3"}, {"f1", "e2"}, {"d2", "d3"}, {"g1", "f3"}},
        {{"f1", "e2"}, {"d2", "d3"}, {"a2", "a3"}, {"h2", "h3"}, {"b1", "c3"}},
    };
    int plies = 0;
    for (size_t turn = 0; turn < moves.size(); ++turn) {
        bool moved = false;
        for (const auto& [from, to] : moves[turn]) {
            Drag(layout, from, to);
            // A loaded machine can take seconds to show a taken move: wait for it before
            // trying the next one, or both would be played.
            if (WaitForPlies(layout, plies + 1, 5000)) {
                moved = true;
                break;
            }
            PressKey(XK_Return); // a refused move may have left a message box open
            if (WaitForPlies(layout, plies + 1, 1000)) {
                moved = true;
                break;
            }
        }
        if (!moved)
            Fail("move " + std::to_string(turn + 1) + " was not taken");
        if (!WaitForPlies(layout, plies + 2, ReplyTimeoutMs))
            Fail("no reply to move " + std::to_string(turn + 1));
        plies += 2;
        Shot("move" + std::to_string(turn + 1));
    }

    const std::string pgn = CopiedGame(layout);
    if (Plies(pgn) != 8 || (pgn.find("1.e4") == std::string::npos && pgn.find("1.d4") == std::string::npos))
        Fail("the clipboard holds no game of eight half-moves:\n" + pgn);
    std::printf("smoke: the game on the clipboard:\n%s\n", pgn.c_str());
    CheckSavedGames(layout, QFileInfo(argv[1]).absolutePath(), pgn);
    ClickAt(layout.HelpButton());
    Wait(800);
    Shot("help");
    ClickAt(layout.HelpClose());
    Wait(300);

    const QPoint exit = layout.ExitButton();
    Click(exit.x(), exit.y());
    Wait(500);
    Shot("quit-question");
    const QPoint yes = layout.YesButton();
    Click(yes.x(), yes.y());
    if (!game.waitForFinished(15000))
        Fail("the program did not end after \"Yes\"");
    if (game.exitStatus() != QProcess::NormalExit || game.exitCode() != 0)
        Fail("the program ended with code " + std::to_string(game.exitCode()));
    if (runClock.elapsed() > TotalLimitMs)
        Fail("the whole run took " + std::to_string(runClock.elapsed()) + " ms");
    std::printf("smoke: passed in %lld ms\n", static_cast<long long>(runClock.elapsed()));
    XCloseDisplay(display);
    return 0;
}
