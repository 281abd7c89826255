// Two instances that meet through the lobby (smoke_driver --lobby): the first hosts, the second
// joins from the open-games window; both are given the same free port, while another program
// listens on the game's own.
#include "scenarios.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>

namespace smoke {

namespace {

// Client sizes of the instances' windows.
const QSize SplashSize(512, 340), ChatSize(416, 246), OpenGamesSize(389, 256);

// One instance of the program, with its settings and data folders under the scratch folder.
struct Instance {
    explicit Instance(std::string Name) : name(std::move(Name)) {}
    std::string name;
    QProcess process;
    bool blackBelow = false; // the joiner plays Black and sees its board turned
};

// Where the options page puts the network controls (centred in the view, own coordinates).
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

// "e7" seen from Black: the square at the place of "d2".
std::string Turned(const std::string& Square) {
    return {static_cast<char>('h' - (Square[0] - 'a')), static_cast<char>('8' - (Square[1] - '1'))};
}

// True when no other program's mapped window lies above Main (Own: the instance's windows).
bool OnTop(Window Main, const std::vector<Window>& Own) {
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return false;
    bool above = false, covered = false;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (children[i] == Main)
            above = true;
        else if (above && std::find(Own.begin(), Own.end(), children[i]) == Own.end() &&
                 XGetWindowAttributes(display, children[i], &attributes) &&
                 attributes.map_state == IsViewable)
            covered = true;
    }
    XFree(children);
    return above && !covered;
}

// Brings the instance's windows on top, its main window (the largest) below its tool
// windows, and gives it the keyboard; an instance on top with the keyboard is left alone,
// since every change of focus makes the program take a moment before it counts as active.
// The other instance may still raise a window of its own in answer to earlier input: the
// instance counts as on top once it has stayed there for a few looks.
void Activate(Instance& I) {
    constexpr int Looks = 3;
    constexpr int LookStepMs = 50;
    int onTop = 0;
    bool changed = false;
    const bool done = PollUntil(
        [&] {
            std::vector<Window> windows = WindowsOf(I.process.processId());
            if (windows.empty())
                Fail(I.name + " shows no window");
            std::sort(windows.begin(), windows.end(), [](Window a, Window b) {
                const QRect ra = Geometry(a), rb = Geometry(b);
                return ra.width() * ra.height() > rb.width() * rb.height();
            });
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            if (OnTop(windows.front(), windows) &&
                std::find(windows.begin(), windows.end(), focus) != windows.end())
                return !changed || ++onTop >= Looks;
            changed = true;
            onTop = 0;
            for (Window w : windows)
                XRaiseWindow(display, w);
            XSetInputFocus(display, windows.front(), RevertToParent, CurrentTime);
            XSync(display, False);
            return false;
        },
        10000, LookStepMs);
    if (!done)
        Fail(I.name + ": its windows did not stay on top");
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

void StartInstance(Instance& I, const QString& Program, const QString& Folder, const Layout& L) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", Folder + "/config");
    environment.insert("XDG_DATA_HOME", Folder + "/data");
    environment.insert(NetPortVariable, QString::number(ProgramPort));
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
    WaitUntil([&] { return FindWindow(I, SplashSize).window == 0; }, 30000, I.name + ": the splash stayed");
}

// A chat line typed in the instance's chat window (C opens it).
void Chat(Instance& I, const std::string& Text) {
    Activate(I);
    PressKey(XK_c);
    const FoundWindow chat = WaitForWindow(I, ChatSize, "chat window");
    Activate(I);
    // Without a window manager a click moves no keyboard focus: give it to the chat.
    XSetInputFocus(display, chat.window, RevertToParent, CurrentTime);
    Click(chat.client.center().x(), chat.client.bottom() - 10);
    TypeText(Text);
    PressKey(XK_Return);
}

} // namespace

int LobbyGame(const QString& Program, const QString& Scratch) {
    const Layout L(QGuiApplication::primaryScreen()->size());
    const QString log = Scratch + "/lobby.log";
    runClock.start();
    // A window that goes while it is looked at is no reason to end.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Instance a("A"), b("B");
    // Both instances are told one free port: the lobby lists hosts without their ports.
    ProgramPort = FreePort();
    OccupyGamesOwnPort();

    // A hosts under a name; the lobby lists the game.
    StartInstance(a, Program, Scratch + "/a", L);
    if (!ClickAndWaitAt(OptionsButton(L), NickEdit(L)))
        Fail("A: the options did not open");
    ClickAt(NickEdit(L));
    TypeText("Anna");
    WaitUntil([&] { return ShowsText(QRect(NickEdit(L) - QPoint(60, 7), QSize(120, 14))); }, 15000,
              "A: the name did not show");
    ClickAt(CreateGameButton(L));
    WaitUntil([&] { return LobbyCalls(log, "addusr.php") == 1; }, 15000, "A did not announce its game");
    WaitUntil([&] { return ShowsNotice(L); }, 15000, "A: no message that its game was created");
    Shot("lobby-a-hosting");
    DismissNotice(L); // "Your Networkgame has been created ..."
    CloseOptions(L);

    // B lists the open games and joins the one chosen in the window.
    StartInstance(b, Program, Scratch + "/b", L);
    b.blackBelow = true;
    if (!ClickAndWaitAt(OptionsButton(L), JoinGameButton(L)))
        Fail("B: the options did not open");
    ClickAt(JoinGameButton(L));
    const QRect list = WaitForWindow(b, OpenGamesSize, "open-games window").client;
    WaitUntil([&] { return LobbyCalls(log, "queryusr.php") >= 1; }, 15000, "B did not ask for the list");
    const QPoint firstGame(list.left() + 100, list.top() + 15 + 18 + 9);
    WaitUntil([&] { return ShowsText(QRect(firstGame - QPoint(90, 7), QSize(280, 14))); }, 15000,
              "B: the open-games window lists no game");
    Shot("lobby-b-open-games");
    Click(firstGame.x(), firstGame.y());                  // the first game
    Click(list.left() + 201 + 45, list.top() + 198 + 14); // "Connect"
    WaitUntil([&] { return LobbyCalls(log, "delusr.php") >= 1; }, 20000, "the joined game was not withdrawn");
    WaitUntil([&] { return FindWindow(b, OpenGamesSize).window == 0; }, 20000,
              "B: the open-games window stayed after \"Connect\"");
    Activate(b);
    CloseOptions(L);
    Shot("lobby-b-joined");

    // Moves both ways.
    PlayMove(a, L, "e2", "e4");
    WaitForGamePlies(b, L, 1, "A's move did not arrive");
    PlayMove(b, L, "e7", "e5");
    WaitForGamePlies(a, L, 2, "B's move did not arrive");
    Shot("lobby-a-moves");

    // A chat line each way: the receiver shows it in red.
    Chat(a, "hello");
    const QRect chatB = WaitForWindow(b, ChatSize, "chat line from A").client;
    Activate(b);
    WaitUntil([&] { return ShowsRedText(chatB); }, ReplyTimeoutMs, "B shows no received chat line");
    Chat(b, "hi");
    Activate(a);
    const QRect chatA = WaitForWindow(a, ChatSize, "chat window").client;
    WaitUntil([&] { return ShowsRedText(chatA); }, ReplyTimeoutMs, "A shows no received chat line");
    Shot("lobby-a-chat");
    // Both chat windows aside, below the board, as a player would drag them.
    for (Instance* instance : {&a, &b}) {
        XMoveWindow(display, WaitForWindow(*instance, ChatSize, "chat window").window, 0, L.height - 250);
        XFlush(display);
    }

    // On its move B starts a new game, which A takes as well; then A moves again.
    PlayMove(a, L, "g1", "f3");
    WaitForGamePlies(b, L, 3, "A's second move did not arrive");
    Activate(b);
    // Like a move, the button answers only once the received move has made it B's turn.
    const QRgb beforeQuestion = GrabScreen().pixel(L.YesButton());
    const auto asked = [&] { return GrabScreen().pixel(L.YesButton()) != beforeQuestion; };
    for (int attempt = 0; attempt < 5 && !asked(); ++attempt) {
        ClickAt(NewGameButton(L));
        PollUntil(asked, 2000);
    }
    if (!asked())
        Fail("B: no question for a new game");
    AnswerYes(L); // "Start a new game?"
    // A new game may first say that the opening book was made anew; while it does, the copy
    // button takes no click.
    WaitUntil(
        [&] {
            if (ShowsNotice(L))
                DismissNotice(L);
            const std::string pgn = CopiedGame(L);
            return !pgn.empty() && Plies(pgn) == 0;
        },
        ReplyTimeoutMs, "B did not start a new game");
    WaitForGamePlies(a, L, 0, "B's new game did not reach A");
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
    if (!ClickAndWaitAt(L.ExitButton(), L.YesButton()))
        Fail("A: \"Exit\" asked no question");
    AnswerYes(L);
    RequireCleanEnd(a.process, 15000, "A's \"Yes\"");
    if (LobbyCalls(log, "delusr.php") <= withdrawn)
        Fail("A's game was not withdrawn at the end");
    std::printf("smoke: two instances played through the lobby in %lld ms\n",
                static_cast<long long>(runClock.elapsed()));
    return 0;
}

} // namespace smoke
