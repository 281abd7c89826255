// Plays the start of a game against the program's own search the way a person does: it
// starts the program on the X display, drags four white pieces on the 2D board with the
// mouse (XTest), waits for each reply by copying the game to the clipboard, checks the
// PGN text, saves the game, starts a new one and loads the saved game again, refuses a
// damaged saved game, saves screenshots (the options panel among them) and quits through the
// quit question's keys: Esc keeps the program, Return ends it. Exit code 0 on success.
//
// With a scenario it plays that instead: "scene-N" starts scene N (0 to SceneCount - 1), waits for the
// first 3D frame (the program's frame report, which also gives the squares' screen points),
// prints the start-up time and saves scene-N.png after the fade-in; scene 1 plays a move by
// mouse in the teaching mode, scene 8 a capture with its fight from a saved game.
// "bad-engine", "bad-settings" and "bad-peer" feed the program an engine that ends when told
// "go" (a person then moves its side by hand), a settings file of garbage and a network peer
// that sends garbage; "promotion-mate" sets up a position by mouse and mates with a pawn
// promoted through the promotion dialog; "two-persons" and "two-persons-3d" play a mate
// between two persons by mouse on the 2D board (drags and clicks) and in scene 1.
// "new-game-while-thinking" presses F1 and Return for a new game while Black's own search
// thinks at level 9, then plays the new game's first move.
// "idle" sees scene 1 rest, wake at the pointer's move and draw nothing while unmapped or
// covered; "idle-cost-N" prints the program's processor time in scene N (0: the 2D board)
// at rest, hidden and played, for the benchmark.
//
//   smoke_driver <program> <screenshot folder> [scenario]
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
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

// What the program under test has written to its standard error (passed on as well).
QByteArray programLog;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "smoke: FAILED: %s\n", why.c_str());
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

constexpr int PollMs = 20;

// Looks at Done every StepMs until it holds; false once TimeoutMs have passed.
bool PollUntil(const std::function<bool()>& Done, int TimeoutMs, int StepMs = PollMs) {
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

void Shot(const std::string& name) {
    const QString file =
        shotFolder + QString("/smoke-%1-%2.png").arg(++shots, 2, 10, QChar('0')).arg(name.c_str());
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
    // Shown beside Help while the computer thinks.
    QPoint StopButton() const { return HelpButton() + QPoint(39, 0); }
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

bool ShowsNotice(const Layout& L);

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

// "OK" of a message box, and the box gone: until then the main window takes no click.
void DismissNotice(const Layout& L) {
    ClickAt(L.OkButton());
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

// Waits until the game has Count half-moves; false after the time-out. Each look clicks
// the copy button: the looks keep apart, so that two clicks make no double click.
constexpr int CopyClickStepMs = 300;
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
bool ActAndWaitAt(const std::function<void()>& Act, QPoint Watch, int TimeoutMs = 20000) {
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

bool ClickAndWaitAt(QPoint At, QPoint Watch, int TimeoutMs = 20000) {
    return ActAndWaitAt([At] { ClickAt(At); }, Watch, TimeoutMs);
}

bool KeyAndWaitAt(KeySym Key, QPoint Watch, int TimeoutMs = 20000) {
    return ActAndWaitAt([Key] { PressKey(Key); }, Watch, TimeoutMs);
}

void OpenSavedGames(const Layout& L) {
    if (!KeyAndWaitAt(XK_F4, L.LoadButton()))
        Fail("F4 opened no saved-games panel");
}

// F4, the first saved game, "Load game".
void LoadFirstSavedGame(const Layout& L) {
    OpenSavedGames(L);
    ClickAt(L.FirstListLine());
    ClickAt(L.LoadButton());
}

// Waits until the copied game is Pgn; false after the time-out.
bool WaitForGame(const Layout& L, const std::string& Pgn) {
    return PollUntil([&] { return CopiedGame(L) == Pgn; }, ReplyTimeoutMs, CopyClickStepMs);
}

// Saves the game under a name, starts a new game, loads the saved one and compares the
// copied game; then a damaged file must be refused with the game kept. The saved games
// lie in the program folder (the data folder when it is writable).
void CheckSavedGames(const Layout& L, const QString& Folder, const std::string& Pgn) {
    const QString saved = Folder + "/a0smoke.sav";
    const QString damaged = Folder + "/a1damaged.sav";
    QFile::remove(saved);
    OpenSavedGames(L);
    ClickAt(L.NameEdit());
    TypeText("a0smoke");
    WaitUntil([&] { return ShowsText(QRect(L.NameEdit() - QPoint(100, 7), QSize(100, 14))); }, 10000,
              "the name typed for the saved game did not show");
    Shot("saved-games");
    ClickAt(L.SaveButton());
    WaitUntil([&] { return QFileInfo::exists(saved); }, 10000,
              "\"Save game\" wrote no file " + saved.toStdString());

    if (!KeyAndWaitAt(XK_F1, L.YesButton()))
        Fail("F1 asked no question");
    AnswerYes(L); // "Start a new game?"
    // A message box would hold back the copy button's click: the game is copied only once
    // the new game stands with nothing to say.
    const bool cleared = PollUntil(
        [&] {
            const std::string pgn = CopiedGame(L);
            return !pgn.empty() && Plies(pgn) == 0;
        },
        ReplyTimeoutMs, CopyClickStepMs);
    // The opening book lies in the program folder: a new game has nothing to say.
    if (ShowsNotice(L))
        Fail("the new game showed a message (no opening book?)");
    if (!cleared)
        Fail("the new game has moves");

    LoadFirstSavedGame(L);
    const bool loaded = WaitForGame(L, Pgn);
    Shot("loaded");
    if (!loaded)
        Fail("the loaded game differs:\n" + CopiedGame(L));

    QFile::remove(saved);
    QFile file(damaged);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(300, 'x')) != 300)
        Fail("cannot write the damaged file");
    file.close();
    LoadFirstSavedGame(L);
    WaitUntil([&] { return ShowsNotice(L); }, 10000, "a damaged saved game was refused without a message");
    Shot("damaged");
    // Clicks, not keys: without a window manager the closed message box hands no
    // activation back, and the main window takes keys only while it is active.
    DismissNotice(L);
    ClickAt(L.FilePanelClose());
    QFile::remove(damaged);
    if (CopiedGame(L) != Pgn)
        Fail("a damaged file changed the game");
}

// ---- The 3D scenes and bad input, one scenario a run: "scene-N" (0 to SceneCount - 1), "bad-engine",
// "bad-settings", "bad-peer", "promotion-mate", "two-persons", "two-persons-3d", "idle",
// "idle-cost-N".

constexpr int StartUpBarMs = 2000;
constexpr int FirstFrameLimitMs = 40000;
constexpr int FadeInLimitMs = 40000;
// A move by mouse in 3D: the walk is drawn frame by frame, slow on a software renderer.
constexpr int MoveTimeoutMs = 30000;
constexpr int FightShots = 16;
// The pace of the fight's pictures: a film of the fight, not a wait for it.
constexpr int FightShotStepMs = 300;
// Frames a held piece may take to follow the cursor.
constexpr int CarryFrames = 8;

QString ProgramFolder;
std::vector<std::string> faults;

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

// "OK", and the options panel gone: until then a click elsewhere may land on the panel, and
// closing it may still send a network game's colour.
void CloseOptions(const Layout& L) {
    if (!ClickAndWaitAt(OptionsOk(L), OptionsOk(L)))
        Fail("\"OK\" did not close the options panel");
}

// The program's frame report (the shell's test switch BRASTEL_FRAME_REPORT).
struct FrameReport {
    long long firstFrame = -1; // ms since the process started
    long long fadedIn = -1;
    long long frames = 0; // drawn so far
    std::string pace;     // of the last frame drawn
    bool fading = false;  // the screen fade runs
    std::string steps;
    std::map<std::string, QPoint> squares;
};

FrameReport ReadFrameReport() {
    FrameReport report;
    QFile file(qEnvironmentVariable("BRASTEL_FRAME_REPORT"));
    if (!file.open(QIODevice::ReadOnly))
        return report;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> field = line.split(' ');
        if (field[0] == "step" && field.size() == 3)
            report.steps += field[2].toStdString() + " " + field[1].toStdString() + " ms, ";
        else if (field[0] == "first-frame" && field.size() == 2)
            report.firstFrame = field[1].toLongLong();
        else if (field[0] == "faded-in" && field.size() == 2)
            report.fadedIn = field[1].toLongLong();
        else if (field[0] == "frames" && field.size() == 2)
            report.frames = field[1].toLongLong();
        else if (field[0] == "pace" && field.size() == 2)
            report.pace = field[1].toStdString();
        else if (field[0] == "fading" && field.size() == 2)
            report.fading = field[1] == "1";
        else if (field[0] == "square" && field.size() == 4)
            report.squares[field[1].toStdString()] = QPoint(field[2].toInt(), field[3].toInt());
    }
    return report;
}

// Waits for the first 3D frame and prints the start-up time: from starting the process to
// seeing the report, and the program's own count with its steps.
FrameReport WaitForFirstFrame(QProcess& Game, const std::string& Scenario) {
    FrameReport report;
    QElapsedTimer waited;
    waited.start();
    while ((report = ReadFrameReport()).firstFrame < 0) {
        if (waited.elapsed() > FirstFrameLimitMs)
            Fail("no 3D frame within " + std::to_string(FirstFrameLimitMs / 1000) + " s");
        if (Game.state() == QProcess::NotRunning)
            Fail("the program ended before its first 3D frame");
        Pump(10);
    }
    const long long seen = runClock.elapsed();
    std::printf("smoke: %s: first 3D frame after %lld ms (%s the %d ms bar); the program counts %lld ms: "
                "%sfirst frame\n",
                Scenario.c_str(), seen, seen <= StartUpBarMs ? "within" : "OVER", StartUpBarMs,
                report.firstFrame, report.steps.c_str());
    if (report.squares.size() != 64)
        Fail("the frame report holds " + std::to_string(report.squares.size()) + " squares, not 64");
    return report;
}

void WaitForFadeIn(QProcess& Game) {
    WaitUntil(
        [&] {
            if (Game.state() == QProcess::NotRunning)
                Fail("the program ended during the fade-in");
            return ReadFrameReport().fadedIn >= 0;
        },
        FadeInLimitMs, "the scene did not fade in within " + std::to_string(FadeInLimitMs / 1000) + " s");
}

// Waits until the frame drawn last has no screen fade.
void WaitForFadeEnd() {
    WaitUntil([] { return !ReadFrameReport().fading; }, FadeInLimitMs,
              "the screen fade did not end within " + std::to_string(FadeInLimitMs / 1000) + " s");
}

// Lets the program draw Count more frames: a slow renderer takes longer, not fewer.
void WaitForFrames(int Count) {
    const long long target = ReadFrameReport().frames + Count;
    WaitUntil([&] { return ReadFrameReport().frames >= target; }, 30000,
              "the program drew no frame for 30 s");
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

// The screen point of the square File steps along the files and Rank steps along the ranks
// from Square; Square's own point where that lies off the board.
QPoint SquareStep(const FrameReport& Report, const std::string& Square, int File, int Rank) {
    const std::string other{char(Square[0] + File), char(Square[1] + Rank)};
    const auto found = Report.squares.find(other);
    return found != Report.squares.end() ? found->second : Report.squares.at(Square);
}

// Where a click takes the piece on From: on its body, halfway to the square behind it (seen
// from White's side; on the eighth rank as far again beyond it). At the square's centre a
// taller piece nearer the camera may stand in the way (the game takes the nearest model under
// the cursor), and the figures are thin higher up.
QPoint BodyOf(const FrameReport& Report, const std::string& From) {
    const QPoint from = Report.squares.at(From);
    const QPoint away =
        From[1] < '8' ? SquareStep(Report, From, 0, 1) - from : from - SquareStep(Report, From, 0, -1);
    return from + away / 2;
}

// True when the picture changed around one of the points from From's centre towards the
// square behind it, where a piece standing on From shows: the piece has left. Its figure may
// be thin, so one point alone can miss it.
bool PieceLeft(const FrameReport& Report, const std::string& From, const QImage& Before,
               const QImage& After) {
    const QPoint from = Report.squares.at(From);
    const QPoint behind = SquareStep(Report, From, 0, 1);
    for (int quarter = 0; quarter < 4; ++quarter)
        if (PatchDifference(Before, After, from + (behind - from) * quarter / 4) >= 30)
            return true;
    return false;
}

// Moves the cursor from From to To in four steps, as a hand would.
void MoveMouseAlong(QPoint From, QPoint To) {
    for (int step = 1; step <= 4; ++step)
        MoveMouse(From.x() + (To.x() - From.x()) * step / 4, From.y() + (To.y() - From.y()) * step / 4);
}

// Carries the piece picked up at the point Grip to To, where a click puts it down.
void Carry3D(const FrameReport& Report, QPoint Grip, const std::string& To) {
    const QPoint to = Report.squares.at(To);
    MoveMouseAlong(Grip, to);
    Click(to.x(), to.y());
}

// Carry3D for a piece of a mesh set, which follows the cursor, leaving its square (Before:
// the screen before it was picked up). Animated figures stay until the click and walk then.
void CarryFollowing3D(const FrameReport& Report, const std::string& From, QPoint Grip, const std::string& To,
                      const QImage& Before) {
    const QPoint to = Report.squares.at(To);
    MoveMouseAlong(Grip, to);
    // The program takes the cursor's moves between frames; on a loaded machine they may come
    // a frame or two late, so a few more frames are given before it counts as a fault.
    int frames = 0;
    bool left = false;
    while (!left && frames < CarryFrames) {
        WaitForFrames(1);
        ++frames;
        left = PieceLeft(Report, From, Before, GrabScreen());
    }
    if (!left)
        Fault("3D board: the piece picked up on " + From + " does not follow the cursor");
    else if (frames > 2)
        std::printf("smoke: the piece picked up on %s left its place after %d frames\n", From.c_str(),
                    frames);
    Click(to.x(), to.y());
}

// Half of one square's extent on the screen along the files (Rank 0) or the ranks (File 0),
// from the neighbours' centres.
QPointF HalfSquare(const FrameReport& Report, const std::string& Square, int File, int Rank) {
    const QPoint ahead = SquareStep(Report, Square, File, Rank),
                 behind = SquareStep(Report, Square, -File, -Rank);
    const bool edge = ahead == Report.squares.at(Square) || behind == Report.squares.at(Square);
    return QPointF(ahead - behind) / (edge ? 2.0 : 4.0);
}

// True when a quarter or more of a grid of points over the square's face changed between the
// two screens: the pieces in front hide parts of a square, often its centre.
bool SquareChanged(const FrameReport& Report, const QImage& Before, const QImage& After,
                   const std::string& Square) {
    const QPointF centre = Report.squares.at(Square);
    const QPointF alongFiles = HalfSquare(Report, Square, 1, 0),
                  alongRanks = HalfSquare(Report, Square, 0, 1);
    int changed = 0, points = 0;
    for (double s = -0.6; s <= 0.61; s += 0.3)
        for (double t = -0.6; t <= 0.61; t += 0.3) {
            ++points;
            changed +=
                PatchDifference(Before, After, (centre + s * alongFiles + t * alongRanks).toPoint()) >= 30;
        }
    return changed * 4 >= points;
}

// The knight of g1 picked up in the teaching mode (Held) marks f3 and h3; squares it cannot
// reach stay as they were (Before).
void CheckTargetMarks(const FrameReport& Report, const QImage& Before, const QImage& Held) {
    Held.save(shotFolder + "/scene-1-marks.png");
    for (const char* square : {"f3", "h3"})
        if (!SquareChanged(Report, Before, Held, square))
            Fault(std::string("scene 1: the teaching mode did not mark the target square ") + square);
    for (const char* square : {"a3", "b3", "c3", "a4", "b4"})
        if (SquareChanged(Report, Before, Held, square))
            Fault(std::string("scene 1: holding the knight changed the square ") + square);
}

// The autosave holds the game's half-moves once White is to move again.
void CheckAutosave(int Count, const std::string& FirstMove) {
    const QString file = ProgramFolder + "/autosave.sav";
    std::string pgn;
    PollUntil(
        [&] {
            return QFileInfo::exists(file) &&
                   Plies(pgn = SavedGameHelper({"read", file}).toStdString()) == Count;
        },
        5000, 200);
    if (Plies(pgn) != Count || pgn.find(FirstMove) == std::string::npos)
        Fail("the autosave does not hold the game's " + std::to_string(Count) + " half-moves:\n" + pgn);
}

// Scene 1 in the teaching mode: the knight's targets are marked, the knight goes to f3 by
// mouse, the computer answers and the autosave holds both moves.
void PlaySceneOne(const Layout& L, const FrameReport& Report) {
    const QImage before = GrabScreen();
    const QPoint knight = Report.squares.at("g1");
    Click(knight.x(), knight.y());
    WaitForFrames(2);
    CheckTargetMarks(Report, before, GrabScreen());
    CarryFollowing3D(Report, "g1", knight, "f3", before);
    if (!WaitForPlies(L, 1, MoveTimeoutMs))
        Fail("scene 1: the knight's move by mouse was not taken");
    if (!WaitForPlies(L, 2, MoveTimeoutMs))
        Fail("scene 1: no reply to Nf3");
    WaitForFrames(3);
    Save("scene-1-reply");
    CheckAutosave(2, "Nf3");
}

// Scene 8 in 3D: "Saved games" shows its panel over the 3D view.
void CheckSavedGamesPanel3D(const Layout& L) {
    if (!ClickAndWaitAt(SavedGamesButton(L), L.LoadButton())) {
        Fault("scene 8: \"Saved games\" in 3D shows no panel over the 3D view");
        return;
    }
    Save("scene-8-saved-games");
    // Until the panel has gone the side panel takes no click.
    if (!ClickAndWaitAt(L.FilePanelClose(), L.LoadButton()))
        Fault("scene 8: the saved-games panel did not close");
}

// The options panel's plain dark ground shows at a point no control covers: over a moving
// scene a change of the picture does not tell that the panel came or went.
bool ShowsOptionsPanel(const Layout& L) {
    const QRgb ground = GrabScreen().pixel(OptionsPanel(L, 300, 500));
    return qRed(ground) == 0x30 && qGreen(ground) == 0x30 && qBlue(ground) == 0x30;
}

// The options over the 3D view, its switches on and off as the player sees them there.
void CheckOptionsPanel3D(const Layout& L) {
    ClickAt(OptionsButton(L));
    if (!PollUntil([&] { return ShowsOptionsPanel(L); }, 10000)) {
        Fault("scene 8: \"Options\" in 3D shows no panel over the 3D view");
        return;
    }
    Save("scene-8-options");
    ClickAt(OptionsOk(L));
    if (!PollUntil([&] { return !ShowsOptionsPanel(L); }, 10000))
        Fault("scene 8: \"OK\" did not close the options panel");
}

// The animated sets 5 and 6 fight in scene 8: the saved game 1.e4 d5 is loaded on the 2D
// board, the options' scene list switches to scene 8, exd5 by mouse runs its fight and the
// computer answers.
void RunFight(const Layout& L, QProcess& Game) {
    WaitFor2DBoard(L);
    SavedGameHelper({"write", ProgramFolder + "/a0capture.sav", "2",
                     "[Event \"smoke\"]\r\n[White \"White\"]\r\n[Black \"Black\"]\r\n[Result \"*\"]\r\n\r\n"
                     "1.e4 d5 *\r\n"});
    if (!ClickAndWaitAt(SavedGamesButton(L), L.LoadButton()))
        Fail("fight: \"Saved games\" opened no panel");
    ClickAt(L.FirstListLine());
    // A fresh program folder has no opening book yet: loading a game says so once.
    if (ClickAndWaitAt(L.LoadButton(), L.OkButton(), 5000))
        DismissNotice(L);
    if (!WaitForPlies(L, 2, MoveTimeoutMs))
        Fail("fight: the saved game 1.e4 d5 was not loaded");
    const QPoint sceneList = OptionsPanel(L, 105, 211);
    if (!ClickAndWaitAt(OptionsButton(L), sceneList))
        Fail("fight: \"Options\" opened no panel");
    // The dropped list lays its marked first line over the box.
    if (!ClickAndWaitAt(sceneList, sceneList))
        Fail("fight: the scene list did not open");
    PressKey(XK_d); // "Dungeon", scene 8
    // The list closes: until then a click elsewhere only closes the list.
    if (!KeyAndWaitAt(XK_Return, sceneList))
        Fail("fight: the scene list did not close");
    // The scene is built at once; the panel stays open over it until "OK".
    CloseOptions(L);
    const FrameReport report = WaitForFirstFrame(Game, "fight (scene 8 chosen in the options)");
    WaitForFadeIn(Game);
    WaitForFrames(2);
    Save("fight-loaded");
    const QPoint pawn = BodyOf(report, "e4");
    Click(pawn.x(), pawn.y());
    WaitForFrames(1);
    Carry3D(report, pawn, "d5");
    // The fight runs inside the game's own waits, which report no frames: pictures at a
    // steady pace while the figures walk and fight and the computer answers.
    // They are kept in memory until the fight is over, so that saving them does not slow the pace.
    std::vector<QImage> fight;
    for (int shot = 1; shot <= FightShots; ++shot) {
        Pump(FightShotStepMs);
        fight.push_back(GrabScreen());
    }
    for (size_t shot = 0; shot < fight.size(); ++shot)
        fight[shot].save(shotFolder + QString("/fight-%1.png").arg(shot + 1));
    if (!WaitForPlies(L, 3, MoveTimeoutMs))
        Fail("fight: the capture exd5 by mouse was not taken");
    if (!WaitForPlies(L, 4, 60000))
        Fail("fight: the game did not go on after the fight");
    WaitForFrames(3);
    Save("fight-reply");
    const std::string pgn = CopiedGame(L);
    if (pgn.find("exd5") == std::string::npos)
        Fail("fight: the game has no exd5:\n" + pgn);
}

// Settings of a scene run: scene 1 with the teaching mode, scene 8 with the animated sets
// 5 and 6; shadows and reflections as a first run has them, and no question about a low
// frame rate (a software renderer is slow).
std::string SceneSettings(int Scene) {
    std::string lines = "[General]\nAskLowFrameRate=0\nEnvironment=" + std::to_string(Scene) + "\n";
    if (Scene == 1)
        lines += "Lernmodus=1\n";
    if (Scene == 8)
        lines += "SetFigW=5\nSetFigS=6\nAnimated=1\n";
    return lines;
}

// True once the process has ended; it may have ended while a wait ran the event loop.
bool Ended(QProcess& Process, int TimeoutMs) {
    return Process.state() == QProcess::NotRunning || Process.waitForFinished(TimeoutMs);
}

void Quit(const Layout& L, QProcess& Game) {
    if (!ClickAndWaitAt(L.ExitButton(), L.YesButton()))
        Fail("\"Exit\" asked no question");
    AnswerYes(L);
    if (!Ended(Game, 20000))
        Fail("the program did not end after \"Yes\"");
    if (Game.exitStatus() != QProcess::NormalExit || Game.exitCode() != 0)
        Fail("the program ended with code " + std::to_string(Game.exitCode()));
}

void RunScene(const Layout& L, QProcess& Game, int Scene) {
    const std::string name = "scene " + std::to_string(Scene);
    if (Scene == 0) {
        WaitFor2DBoard(L);
    } else {
        const FrameReport report = WaitForFirstFrame(Game, name);
        WaitForFadeIn(Game);

        WaitForFrames(1);
        Save("scene-" + std::to_string(Scene));
        if (Scene == 1)
            PlaySceneOne(L, report);
        if (Scene == 8) {
            CheckSavedGamesPanel3D(L);
            CheckOptionsPanel3D(L);
        }
    }
    if (Scene == 0)
        Save("scene-0");
}

// How many patches of the 3D view differ between two pictures, on a grid of 40 pixels.
int DifferingPatches(const Layout& L, const QImage& A, const QImage& B) {
    int differing = 0;
    for (int y = 20; y < L.height - 20; y += 40)
        for (int x = 20; x < L.width - SidePanelWidth - 20; x += 40)
            differing += PatchDifference(A, B, {x, y}) >= 30;
    return differing;
}

// Waits until the screen fade has ended and the view holds still for ten frames, and
// returns it.
QImage StillView(const Layout& L) {
    WaitForFadeEnd();
    QImage now = GrabScreen();
    PollUntil(
        [&] {
            WaitForFrames(10);
            const QImage previous = now;
            return DifferingPatches(L, previous, now = GrabScreen()) == 0;
        },
        FadeInLimitMs, 100);
    return now;
}

// Chooses a scene in the options panel by the first letter of its name.
void ChooseScene(const Layout& L, KeySym Letter) {
    const QPoint sceneList = OptionsPanel(L, 105, 211);
    // The panel's dark ground, under its controls: the scene list may look like the view behind.
    if (!ClickAndWaitAt(OptionsButton(L), OptionsPanel(L, 300, 480)))
        Fail("scene change: \"Options\" opened no panel");
    if (!ClickAndWaitAt(sceneList, sceneList))
        Fail("scene change: the scene list did not open");
    PressKey(Letter);
    if (!KeyAndWaitAt(XK_Return, sceneList))
        Fail("scene change: the scene list did not close");
    // The scene is built before the main loop draws again, then fades in: "OK" is taken after
    // that.
    WaitForFrames(2);
    WaitForFadeEnd();
    CloseOptions(L);
}

// The marble room, left for the living room and chosen again in the options, opens with the
// view it started with, which Home gives too.
void RunSceneChange(const Layout& L, QProcess& Game) {
    WaitForFirstFrame(Game, "scene change");
    WaitForFadeIn(Game);
    const QImage start = StillView(L);
    Save("scene-change-start");
    ChooseScene(L, XK_l); // "Living room"
    StillView(L);
    ChooseScene(L, XK_m); // "Marble room"
    const QImage chosen = StillView(L);
    Save("scene-change-chosen");
    if (const int differing = DifferingPatches(L, start, chosen); differing > 0)
        Fault("scene change: the marble room chosen again differs from its start in " +
              std::to_string(differing) + " patches");
    PressKey(XK_Home);
    const QImage home = StillView(L);
    Save("scene-change-home");
    if (const int differing = DifferingPatches(L, start, home); differing > 0)
        Fault("scene change: Home differs from the marble room's start in " + std::to_string(differing) +
              " patches");
}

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

// A move by hand and how it is made.
struct PersonMove {
    const char* from;
    const char* to;
    bool drag; // on the 2D board: dragged, else a click on the piece and one on its target
};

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

// The engine ends when Black's turn begins: a message, the turn ends, the game stays and
// the program goes on.
void RunEndingEngine(const Layout& L) {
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

// The defaults hold: scene 1 in 3D, and the settings written at the end are the defaults.
void RunGarbageSettings(QProcess& Game) {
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

// A TCP client of the game's port.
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

// The game's port.
constexpr uint16_t NetPort = 20000;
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

// Hosts a game, lets a peer connect and send garbage: nothing changes and nothing is
// answered; the peer leaves and the game stays. (Hosting comes first: after the computer's
// reply "Options" opened no panel.)
void RunGarbagePeer(const Layout& L, QProcess& Game) {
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
    WaitUntil([&] { return peer.Connect(NetPort); }, 5000,
              "bad peer: the game does not listen on port 20000");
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
            return next.Connect(NetPort) && Greeted(next.Read(Greeted, 2000));
        },
        ReplyTimeoutMs, "bad peer: the host took no new peer after the first had left");
    Save("bad-peer-left");
    if (CopiedGame(L) != before)
        Fail("bad peer: the game changed when the peer left:\n" + CopiedGame(L));
}

// True when nothing listens on the port: the peer must reach the program under test.
bool PortFree(uint16_t Port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(Port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const int reuse = 1; // closed connections waiting out their time do not count
    if (fd >= 0)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    const bool free =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        ::close(fd);
    return free;
}

// The side panel's "Set up position" and a point of the set-up panel that then covers the
// side panel, in its own coordinates.
QPoint SetupButton(const Layout& L) {
    return OptionsButton(L) - QPoint(0, 30);
}
QPoint SetupPanel(const Layout& L, int X, int Y) {
    return {L.width - SidePanelWidth + X, Y};
}
// The set-up panel's button of a piece: White's column left, Black's right, pawn (1) to
// king (6) downwards.
QPoint SetupPieceButton(const Layout& L, bool White, int Piece) {
    return SetupPanel(L, White ? 46 : 118, 32 + (Piece - 1) * 48);
}
// "OK" of the set-up panel, below the side-to-move buttons.
QPoint SetupOk(const Layout& L) {
    return SetupPanel(L, 45, 389);
}
// The promotion dialog's queen, its first button, in the middle of the screen.
QPoint PromotionQueen(const Layout& L) {
    return {L.width / 2 - 231 / 2 + 32, L.height / 2 - 68 / 2 + 32};
}

// True when the 2D board's square changed between the two screens: a piece's picture is
// thin at the square's centre, wide at its foot.
bool SquareChanged2D(const Layout& L, const QImage& Before, const QImage& After, const std::string& Square) {
    for (int quarter = 0; quarter < 2; ++quarter)
        if (PatchDifference(Before, After, L.Square(Square) + QPoint(0, quarter * L.square / 4)) >= 30)
            return true;
    return false;
}

// The game's end in the 2D view's light yellow heads-up text above the board.
bool ShowsAnnouncement(const Layout& L) {
    return CountPixels(QRect(0, 5, L.width - SidePanelWidth, 50),
                       [](QRgb P) { return qRed(P) > 200 && qGreen(P) > 200 && qBlue(P) < 170; }) > 20;
}

// White Kg6, Pa7 and Black Kh8 set up by mouse, White to move; a7-a8 dragged and the queen
// chosen in the promotion dialog mates: the mate is announced and the game keeps it.
void RunPromotionMate(const Layout& L) {
    WaitFor2DBoard(L);
    if (!ClickAndWaitAt(SetupButton(L), SetupPieceButton(L, true, 6)))
        Fail("promotion: \"Set up position\" showed no set-up panel");
    const struct {
        bool white;
        int piece;
        const char* square;
    } pieces[] = {{true, 6, "g6"}, {true, 1, "a7"}, {false, 6, "h8"}};
    for (const auto& p : pieces) {
        // The program takes the clicks in order: the piece is chosen before the square's click.
        ClickAt(SetupPieceButton(L, p.white, p.piece));
        const QImage before = GrabScreen();
        ClickAt(L.Square(p.square));
        WaitUntil([&] { return SquareChanged2D(L, before, GrabScreen(), p.square); }, ReplyTimeoutMs,
                  std::string("promotion: no piece was set on ") + p.square);
    }
    // "OK": the side panel comes back in place of the set-up panel.
    if (!ClickAndWaitAt(SetupOk(L), SetupPieceButton(L, true, 6)))
        Fail("promotion: \"OK\" did not close the set-up panel");
    Save("promotion-set-up");
    if (!ActAndWaitAt([&] { Drag(L, "a7", "a8"); }, PromotionQueen(L)))
        Fail("promotion: a7-a8 showed no promotion dialog");
    Save("promotion-dialog");
    ClickAt(PromotionQueen(L));
    WaitUntil([&] { return ShowsAnnouncement(L); }, ReplyTimeoutMs, "promotion: the mate was not announced");
    Save("promotion-mate");
    const std::string pgn = CopiedGame(L);
    if (pgn.find("1.a8=Q#") == std::string::npos || pgn.find("[Result \"1-0\"]") == std::string::npos)
        Fail("promotion: the game does not keep the mate:\n" + pgn);
}

const PersonMove FoolsMate[] = {
    {"f2", "f3", true}, {"e7", "e5", false}, {"g2", "g4", true}, {"d8", "h4", false}};

// The game on the clipboard ends in Black's mate, as the game found it.
void CheckFoolsMate(const Layout& L, const std::string& Where) {
    const std::string pgn = CopiedGame(L);
    if (pgn.find("2.g4 Qh4#") == std::string::npos || pgn.find("[Result \"0-1\"]") == std::string::npos)
        Fail(Where + ": the game does not keep the mate:\n" + pgn);
}

// Two persons on the 2D board: White drags, Black clicks its piece and then the target; each
// move is taken on its own turn, and the game records the mate.
// A new game by F1 and Return while Black's own search thinks deep: the program goes on with
// the new game, shows no box of the search and takes the new game's first move.
void RunNewGameWhileThinking(const Layout& L, QProcess& Game) {
    WaitFor2DBoard(L);
    if (!MoveByHand2D(L, {"e2", "e4", true}, 1))
        Fail("new game while thinking: 1.e4 was not taken");
    // The light face of the Stop button over the dark side panel: Black's search runs.
    const QRect stop(L.StopButton() - QPoint(12, 6), QSize(24, 12));
    WaitUntil(
        [&] { return CountPixels(stop, [](QRgb P) { return qRed(P) + qGreen(P) + qBlue(P) > 500; }) > 100; },
        10000, "new game while thinking: Black's search did not begin");
    Shot("new-game-while-thinking-1");
    PressKey(XK_F1);
    // Return answers the question's default button, "Yes".
    WaitUntil([&] { return ShowsNotice(L); }, 10000, "new game while thinking: F1 asked nothing");
    PressKey(XK_Return);
    WaitUntil([&] { return !ShowsNotice(L); }, 10000, "new game while thinking: the question stayed");
    WaitUntil([&] { return Plies(CopiedGame(L)) == 0; }, 10000,
              "new game while thinking: the game did not start over");
    if (ShowsNotice(L))
        Fault("new game while thinking: a box came up after the new game");
    if (!MoveByHand2D(L, {"d2", "d4", true}, 1))
        Fail("new game while thinking: the new game's 1.d4 was not taken");
    const std::string pgn = CopiedGame(L);
    if (pgn.find("1.d4") == std::string::npos || pgn.find("e4") != std::string::npos)
        Fault("new game while thinking: the new game is not 1.d4 alone:\n" + pgn);
    Shot("new-game-while-thinking-2");
    if (Game.state() != QProcess::Running)
        Fail("new game while thinking: the program ended");
    for (const char* breach : {"Out of bounds", "Timers cannot", "called off the main thread"})
        if (ProgramLogHas(breach))
            Fault(std::string("new game while thinking: the program said \"") + breach + "\"");
}

void RunTwoPersons2D(const Layout& L) {
    WaitFor2DBoard(L);
    int plies = 0;
    for (const PersonMove& move : FoolsMate)
        if (!MoveByHand2D(L, move, ++plies))
            Fail("two persons: " + MoveName(move) + (move.drag ? " dragged" : " clicked") + " was not taken");
    Save("two-persons-mate");
    CheckFoolsMate(L, "two persons");
}

// Two persons in scene 1: each piece is clicked on its body, carried and put down by a click.
void RunTwoPersons3D(const Layout& L, QProcess& Game) {
    const FrameReport report = WaitForFirstFrame(Game, "two persons 3D");
    WaitForFadeIn(Game);
    int plies = 0;
    for (const PersonMove& move : FoolsMate) {
        const QImage before = GrabScreen();
        const QPoint grip = BodyOf(report, move.from);
        Click(grip.x(), grip.y());
        WaitForFrames(2);
        CarryFollowing3D(report, move.from, grip, move.to, before);
        if (!WaitForPlies(L, ++plies, MoveTimeoutMs))
            Fail("two persons 3D: " + MoveName(move) + " by mouse was not taken");
        WaitForFrames(3); // the turn changes with a frame
    }
    Save("two-persons-3d-mate");
    CheckFoolsMate(L, "two persons 3D");
}

// ---- The 3D view at rest, hidden and covered ("idle"), and the program's processor time in
// each state ("idle-cost-N" in scene N, 0 the 2D board; for the benchmark, not a test).

// Let the view rest: longer than the program's two seconds, a slow frame included.
constexpr int RestLimitMs = 30000;
// How long a hidden view is watched for frames once its count has held still.
constexpr int HiddenWatchMs = 3000;
constexpr int StillMs = 1000;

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

// The program's main window: its largest mapped top-level window.
Window MainWindowOf(QProcess& Game) {
    std::vector<Window> windows = WindowsOf(Game.processId());
    if (windows.empty())
        Fail("the program shows no window");
    return *std::max_element(windows.begin(), windows.end(), [](Window a, Window b) {
        const QRect ra = Geometry(a), rb = Geometry(b);
        return ra.width() * ra.height() < rb.width() * rb.height();
    });
}

// A window of this driver over the whole screen, above every other.
Window CoverScreen() {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes screen;
    XGetWindowAttributes(display, root, &screen);
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    const Window cover = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(screen.width),
                                       static_cast<unsigned>(screen.height), 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    return cover;
}

void WaitForPace(const std::string& Pace, int TimeoutMs, const std::string& What) {
    WaitUntil([&] { return ReadFrameReport().pace == Pace; }, TimeoutMs, What);
}

// Once the view cannot be seen the count of frames holds still (a frame under way may still
// add one) and stays so while the program runs on.
void ExpectNoFrames(const std::string& What) {
    long long last = ReadFrameReport().frames;
    QElapsedTimer still;
    still.start();
    WaitUntil(
        [&] {
            const long long now = ReadFrameReport().frames;
            if (now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= StillMs;
        },
        RestLimitMs, What + ": the program went on drawing");
    Pump(HiddenWatchMs);
    if (const long long after = ReadFrameReport().frames; after != last)
        Fault(What + ": " + std::to_string(after - last) + " frames drawn");
}

// Rests, wakes at the first input, draws nothing while unmapped or covered, and draws again
// once it can be seen.
void RunIdle(const Layout& L, QProcess& Game) {
    WaitForFirstFrame(Game, "idle");
    WaitForFadeIn(Game);
    WaitForPace("resting", RestLimitMs, "the view at rest kept the full rate");

    const QPoint centre((L.width - SidePanelWidth) / 2, L.height / 2);
    const long long before = ReadFrameReport().frames;
    MoveMouse(centre.x(), centre.y());
    MoveMouse(centre.x() + 20, centre.y() + 10);
    // The frame under way when the pointer moved may have begun at the resting rate.
    WaitUntil([&] { return ReadFrameReport().frames >= before + 2; }, 30000,
              "no frame after the pointer moved");
    if (ReadFrameReport().pace != "full")
        Fault("the pointer moving did not bring the full rate back");
    WaitForPace("resting", RestLimitMs, "the view did not rest again");

    const Window main = MainWindowOf(Game);
    XUnmapWindow(display, main);
    XSync(display, False);
    ExpectNoFrames("unmapped");
    XMapWindow(display, main);
    XSync(display, False);
    WaitForFrames(1);

    const Window cover = CoverScreen();
    ExpectNoFrames("covered");
    XDestroyWindow(display, cover);
    XSync(display, False);
    WaitForFrames(1);
}

// The processor time of a process so far (user and system, all its threads), in seconds.
double CpuSeconds(qint64 Pid) {
    QFile stat(QString("/proc/%1/stat").arg(Pid));
    if (!stat.open(QIODevice::ReadOnly))
        Fail("cannot read the program's processor time");
    const QByteArray text = stat.readAll();
    // The fields after the command name, which may hold blanks: utime and stime are the
    // 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        Fail("the program's /proc stat has too few fields");
    return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string LoadAverage() {
    QFile load("/proc/loadavg");
    return load.open(QIODevice::ReadOnly) ? load.readLine().trimmed().toStdString() : "unknown";
}

// Lets the program settle for SettleMs, then prints its cores and frames a second over
// MeasureMs; Act runs every 100 ms meanwhile, when given.
void MeasureCores(QProcess& Game, const std::string& State, int SettleMs, int MeasureMs,
                  const std::function<void()>& Act = {}) {
    auto run = [&](int Ms) {
        for (int spent = 0; spent < Ms; spent += 100) {
            if (Act)
                Act();
            Pump(100);
        }
    };
    run(SettleMs);
    const double cpu = CpuSeconds(Game.processId());
    const long long frames = ReadFrameReport().frames;
    QElapsedTimer wall;
    wall.start();
    run(MeasureMs);
    const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
    std::printf("idle cost: %-32s %.3f cores, %5.1f frames/s over %.0f s (load average %s)\n", State.c_str(),
                (CpuSeconds(Game.processId()) - cpu) / seconds,
                static_cast<double>(ReadFrameReport().frames - frames) / seconds, seconds,
                LoadAverage().c_str());
}

constexpr int MeasureMs = 10000;
// The scene has been up this long before it is measured at rest.
constexpr int RestSettleMs = 40000;
constexpr int StateSettleMs = 5000;

void RunIdleCost(const Layout& L, QProcess& Game, int Scene) {
    if (Scene == 0) {
        WaitFor2DBoard(L);
        MeasureCores(Game, "2D board at rest", StateSettleMs, MeasureMs);
        Drag(L, "e2", "e4");
        if (!WaitForPlies(L, 2, ReplyTimeoutMs))
            Fail("idle cost: no reply to e2-e4");
        // Off the buttons: a button under the pointer watches it with a timer of its own.
        MoveMouse(1, 1);
        MeasureCores(Game, "2D board, White's clock running", StateSettleMs, MeasureMs);
        return;
    }
    WaitForFirstFrame(Game, "idle cost");
    WaitForFadeIn(Game);
    const std::string scene = "scene " + std::to_string(Scene);
    MeasureCores(Game, scene + " shown at rest", RestSettleMs, MeasureMs);
    const Window main = MainWindowOf(Game);
    XUnmapWindow(display, main);
    XSync(display, False);
    MeasureCores(Game, scene + " hidden (unmapped)", StateSettleMs, MeasureMs);
    XMapWindow(display, main);
    XSync(display, False);
    // Playing: the pointer moves over the view all the time.
    const QPoint centre((L.width - SidePanelWidth) / 2, L.height / 2);
    int step = 0;
    MeasureCores(Game, scene + " playing (pointer moving)", StateSettleMs, MeasureMs,
                 [&] { MoveMouse(centre.x() + (++step % 2) * 20, centre.y()); });
}

// What a scenario needs before the program starts.
void PrepareScenario(const std::string& Scenario) {
    if (Scenario.starts_with("scene-")) {
        WriteSettings(SceneSettings(std::stoi(Scenario.substr(6))));
    } else if (Scenario == "idle") {
        WriteSettings("[General]\nAskLowFrameRate=0\nEnvironment=1\n");
    } else if (Scenario.starts_with("idle-cost-")) {
        WriteSettings("[General]\nAskLowFrameRate=0\nEnvironment=" + Scenario.substr(10) + "\n");
    } else if (Scenario == "fight") {
        WriteSettings("[General]\nAskLowFrameRate=0\nEnvironment=0\nSetFigW=5\nSetFigS=6\nAnimated=1\n");
    } else if (Scenario == "change-scene") {
        WriteSettings(SceneSettings(1));
    } else if (Scenario == "bad-engine") {
        QDir engines(ProgramFolder + "/Engines");
        for (const QString& entry : engines.entryList(QDir::Files | QDir::System))
            engines.remove(entry);
        QFile script(engines.filePath("Aborter"));
        if (!script.open(QIODevice::WriteOnly) || script.write(EndingEngine()) < 0)
            Fail("cannot write the engine script");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteSettings("[General]\nEnvironment=0\nPBlack=2\n");
    } else if (Scenario == "bad-settings") {
        WriteSettings(GarbageSettings());
    } else if (Scenario == "promotion-mate" || Scenario == "two-persons") {
        WriteSettings("[General]\nEnvironment=0\nPWhite=0\nPBlack=0\n"); // two persons
    } else if (Scenario == "new-game-while-thinking") {
        WriteSettings("[General]\nEnvironment=0\nPWhite=0\nPBlack=1\nLevelBlack=9\n");
    } else if (Scenario == "two-persons-3d") {
        WriteSettings("[General]\nAskLowFrameRate=0\nEnvironment=1\nPWhite=0\nPBlack=0\n");
    } else if (Scenario == "bad-peer") {
        if (!PortFree(NetPort))
            Fail("bad peer: another program listens on port 20000");
    } else {
        Fail("unknown scenario " + Scenario);
    }
}

void RunScenario(const std::string& Scenario, const Layout& L, QProcess& Game) {
    if (Scenario.starts_with("scene-"))
        RunScene(L, Game, std::stoi(Scenario.substr(6)));
    else if (Scenario == "idle")
        RunIdle(L, Game);
    else if (Scenario.starts_with("idle-cost-"))
        RunIdleCost(L, Game, std::stoi(Scenario.substr(10)));
    else if (Scenario == "fight")
        RunFight(L, Game);
    else if (Scenario == "change-scene")
        RunSceneChange(L, Game);
    else if (Scenario == "bad-engine")
        RunEndingEngine(L);
    else if (Scenario == "bad-settings")
        RunGarbageSettings(Game);
    else if (Scenario == "promotion-mate")
        RunPromotionMate(L);
    else if (Scenario == "two-persons")
        RunTwoPersons2D(L);
    else if (Scenario == "two-persons-3d")
        RunTwoPersons3D(L, Game);
    else if (Scenario == "new-game-while-thinking")
        RunNewGameWhileThinking(L, Game);
    else
        RunGarbagePeer(L, Game);
    Quit(L, Game);
    if (Scenario == "bad-settings")
        CheckSettingsRewritten();
    if (!faults.empty())
        Fail(std::to_string(faults.size()) + " fault(s), the first: " + faults.front());
}

// ---- two instances that meet through the lobby (smoke_driver --lobby)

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

int LobbyGame(const QString& Program, const QString& Scratch) {
    const Layout L(QGuiApplication::primaryScreen()->size());
    const QString log = Scratch + "/lobby.log";
    runClock.start();
    // A window that goes while it is looked at is no reason to end.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Instance a("A"), b("B");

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
    if (!Ended(a.process, 15000))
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
        Fail("usage: smoke_driver <program> <screenshot folder> [scenario]\n"
             "       smoke_driver --lobby <program> <screenshot folder> <scratch folder>");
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
    const std::string scenario = argc > 3 ? argv[3] : "";
    ProgramFolder = QFileInfo(argv[1]).absolutePath();
    if (!scenario.empty())
        PrepareScenario(scenario);
    runClock.start();
    QProcess game;
    CaptureLog(game);
    game.start(argv[1], {});
    if (!game.waitForStarted(5000))
        Fail("the program did not start");

    WaitUntil(
        [&] {
            if (game.state() == QProcess::NotRunning)
                Fail("the program ended during start-up");
            return MainWindowShown(layout);
        },
        20000, "the main window did not show within 20 s");
    std::printf("smoke: first paint of the main window after %lld ms\n",
                static_cast<long long>(runClock.elapsed()));
    if (!scenario.empty()) {
        RunScenario(scenario, layout, game);
        std::printf("smoke: %s passed in %lld ms\n", scenario.c_str(),
                    static_cast<long long>(runClock.elapsed()));
        XCloseDisplay(display);
        return 0;
    }
    WaitFor2DBoard(layout);
    Shot("start");
    // The options on the 2D board: switches on and off, the 3D ones and their sliders disabled.
    if (!ClickAndWaitAt(OptionsButton(layout), OptionsOk(layout)))
        Fail("\"Options\" opened no panel");
    Shot("options");
    CloseOptions(layout);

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
            // A refused move may have left a message box open. Without one, Return would
            // fold the side panel away and move the board under the next drag.
            if (ShowsNotice(layout))
                PressKey(XK_Return);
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
    if (!ClickAndWaitAt(layout.HelpButton(), layout.HelpClose()))
        Fail("\"?\" opened no help window");
    Shot("help");
    if (!ClickAndWaitAt(layout.HelpClose(), layout.HelpClose()))
        Fail("the help window did not close");

    if (!ClickAndWaitAt(layout.ExitButton(), layout.YesButton()))
        Fail("\"Exit\" asked no question");
    Shot("quit-question");
    // The keys answer the question: Esc "No", and the program asks again; Return "Yes".
    PressKey(XK_Escape);
    WaitUntil([&] { return !ShowsNotice(layout); }, 10000, "Esc did not close the quit question");
    if (!ClickAndWaitAt(layout.ExitButton(), layout.YesButton()))
        Fail("\"Exit\" asked no question after Esc");
    PressKey(XK_Return);
    if (!Ended(game, 15000))
        Fail("the program did not end after Return");
    if (game.exitStatus() != QProcess::NormalExit || game.exitCode() != 0)
        Fail("the program ended with code " + std::to_string(game.exitCode()));
    if (runClock.elapsed() > TotalLimitMs)
        Fail("the whole run took " + std::to_string(runClock.elapsed()) + " ms");
    std::printf("smoke: passed in %lld ms\n", static_cast<long long>(runClock.elapsed()));
    XCloseDisplay(display);
    return 0;
}
