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

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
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

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 3)
        Fail("usage: smoke_driver <program> <screenshot folder>");
    shotFolder = argv[2];
    QDir().mkpath(shotFolder);
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        Fail("no X display");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor))
        Fail("the X server has no XTest");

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
            if (WaitForPlies(layout, plies + 1, 2000)) {
                moved = true;
                break;
            }
            PressKey(XK_Return); // a refused move may have left a message box open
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
