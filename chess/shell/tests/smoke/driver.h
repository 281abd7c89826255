// What every smoke run of the whole program shares: the program's process and log, waits
// that look at a condition between steps of the event loop, input through XTest at a hand's
// pace, the screen and its screenshots, where the main window puts its controls, the 2D
// board's moves and the game on the clipboard, the settings written before a start, the
// program's network port, and (driver_3d.cpp) the frame report with the 3D board's squares.
#pragma once

// Every Qt header of the driver comes here, before X11's: its macros (Status, None) break Qt
// headers read after them.
#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace smoke {

constexpr int SidePanelWidth = 166;
constexpr int ReplyTimeoutMs = 20000;
constexpr int PollMs = 20;
constexpr int FadeInLimitMs = 40000;
// A move by mouse in 3D: the walk is drawn frame by frame, slow on a software renderer.
constexpr int MoveTimeoutMs = 30000;
// The pace of looks that click the copy button: they keep apart, so that two clicks make no
// double click.
constexpr int CopyClickStepMs = 300;

extern Display* display;
extern QElapsedTimer runClock;
extern QString shotFolder;
// The folder of the program under test.
extern QString ProgramFolder;
// What the program under test has written to its standard error (passed on as well).
extern QByteArray programLog;
// The faults of a run that went on; the run fails at its end when there are any.
extern std::vector<std::string> faults;

// ---- the program and waiting

// Ends the driver with exit code 1, a screenshot of the failure and Why.
[[noreturn]] void Fail(const std::string& Why);
// Lets the program and this driver's own event loop run for about Ms milliseconds: the
// step between two looks at a condition or two input events, never a wait for something to
// happen.
void Pump(int Ms);
// Looks at Done every StepMs until it holds; false once TimeoutMs have passed.
bool PollUntil(const std::function<bool()>& Done, int TimeoutMs, int StepMs = PollMs);
// PollUntil that fails the run with What after the time-out.
void WaitUntil(const std::function<bool()>& Done, int TimeoutMs, const std::string& What);
// Takes the process's standard error into programLog and passes it on.
void CaptureLog(QProcess& Process);
bool ProgramLogHas(const std::string& Text);
// A fault that lets the run go on; the run fails at its end.
void Fault(const std::string& Why);
// True once the process has ended; it may have ended while a wait ran the event loop.
bool Ended(QProcess& Process, int TimeoutMs);
// How an ended process ended: "with code N" or "by signal N (name)".
std::string HowItEnded(const QProcess& Game);
// Fails the run unless Game ends within TimeoutMs of After (what ended it) with code 0.
void RequireCleanEnd(QProcess& Game, int TimeoutMs, const std::string& After);
// Whether RequireCleanEnd has seen the program end cleanly in this run.
bool CleanEndSeen();
// Writes Lines as the settings file the program reads at its start.
void WriteSettings(const std::string& Lines);
// The saved-game helper beside this driver; its standard output.
QByteArray SavedGameHelper(const QStringList& Arguments);

// ---- the program's network port

// The environment variable that tells the program its network port.
constexpr const char* NetPortVariable = "BRASTEL_NET_PORT";
// The game's own port, which a game hosted on this machine holds.
constexpr uint16_t GamesOwnPort = 20000;
// The port the program under test hosts and joins on: a free one, given to it in its
// environment.
extern uint16_t ProgramPort;
// A port that nothing listens on now (the system's choice for a socket bound to port 0).
uint16_t FreePort();
// Listens on the game's own port for the rest of the run, as a game hosted on this machine
// does, unless another program listens there already: the run must not need it.
void OccupyGamesOwnPort();

// ---- the screen

QImage GrabScreen();
// Pixels of Area of the screen that are of a kind.
int CountPixels(QRect Area, const std::function<bool(QRgb)>& Kind);
// Dark text in Area of the screen, on a light ground.
bool ShowsText(QRect Area);
// Red text (the received chat lines) in Area of the screen.
bool ShowsRedText(QRect Area);
// A numbered screenshot.
void Shot(const std::string& Name);
// A screenshot under its own name.
void Save(const std::string& Name);
// How far the mean colours of a 9x9 patch of two screens lie apart (0 to 765).
int PatchDifference(const QImage& A, const QImage& B, QPoint P);
// The mapped top-level windows of a process, marked by Qt with _NET_WM_PID.
std::vector<Window> WindowsOf(qint64 Pid);
QRect Geometry(Window W);
// The program's main window: its largest mapped top-level window, whichever handle it has now.
Window MainWindowOf(QProcess& Game);
// What a window manager sends when the player closes the main window by its frame.
void SendCloseRequest(QProcess& Game);
// The same to the window W, as a tool sends it that closes the window under the pointer.
void SendCloseRequest(Window W);
// The innermost window at the screen point P.
Window WindowAt(QPoint P);
// W asks the window system for a frame: Qt's Motif hints do not take its decorations away.
bool AsksForFrame(Window W);

// ---- input: through the X server, which hands it to the program in order

void MoveMouse(int X, int Y);
void Button(bool Down);
void Click(int X, int Y);
void ClickAt(QPoint P);
void PressKey(KeySym Key);
void TypeText(const std::string& Text);
// Does Act, then waits until the screen around Watch changes (a window or panel opens) and
// holds still (it has been drawn): a slow 3D frame delays the handling. False after TimeoutMs.
bool ActAndWaitAt(const std::function<void()>& Act, QPoint Watch, int TimeoutMs = 20000);
bool ClickAndWaitAt(QPoint At, QPoint Watch, int TimeoutMs = 20000);
bool KeyAndWaitAt(KeySym Key, QPoint Watch, int TimeoutMs = 20000);

// ---- the main window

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

// The side panel shows: its pixels differ from the empty screen's black.
bool MainWindowShown(const Layout& L);
// A message box with one button stands in the middle of the screen (its grey face).
bool ShowsNotice(const Layout& L);
// "Yes" of a question once its box is drawn, again while the question stays: a click that
// comes while the box is still being laid out may go nowhere.
void AnswerYes(const Layout& L);
// "OK" of a message box, and the box gone: until then the main window takes no click. The
// button is sought lower down for a message that wraps.
void DismissNotice(const Layout& L);
// The side panel's "Options" and a point of the options panel, centred in the view, in its
// own coordinates.
QPoint OptionsButton(const Layout& L);
QPoint SavedGamesButton(const Layout& L);
QPoint OptionsPanel(const Layout& L, int X, int Y);
// "OK", which closes the options panel.
QPoint OptionsOk(const Layout& L);
// The options panel's "Windowed", the tenth of its switches.
QPoint WindowedSwitch(const Layout& L);
// In the open options panel: the drop-down list at List opened, the entry that Letter marks
// taken and the list closed again (What names the step in a failure). The dropped list lays
// its marked first line over the box; until it closes a click elsewhere only closes it.
void ChooseInOptionsList(QPoint List, KeySym Letter, const std::string& What);
// "OK", and the options panel gone: until then a click elsewhere may land on the panel, and
// closing it may still send a network game's colour.
void CloseOptions(const Layout& L);
// "Exit" and "Yes": the program must end with code 0.
void Quit(const Layout& L, QProcess& Game);
// The window system's close request (SendCloseRequest) and "Yes" to the question it asks:
// the program must end with code 0 (Run names the run in a failure).
void QuitByCloseRequest(const Layout& L, QProcess& Game, const std::string& Run);

// ---- the 2D board and the game

// The splash hands over to the 2D board: e4 and e5 show their two colours.
bool Shows2DBoard(const Layout& L);
void WaitFor2DBoard(const Layout& L);
void Drag(const Layout& L, const std::string& From, const std::string& To);
// The game's PGN text as the copy button puts it on the clipboard.
std::string CopiedGame(const Layout& L);
// Half-moves in a PGN text: movetext tokens that are neither numbers nor the result.
int Plies(std::string Pgn);
// Waits until the game has Count half-moves; false after the time-out. Each look clicks
// the copy button.
bool WaitForPlies(const Layout& L, int Count, int TimeoutMs);

// A move by hand and how it is made.
struct PersonMove {
    const char* from;
    const char* to;
    bool drag; // on the 2D board: dragged, else a click on the piece and one on its target
};
std::string MoveName(const PersonMove& M);
// Makes a move by hand on the 2D board until the game has Plies half-moves. The program shows
// what happened (a move, an engine's end) before it hands the turn over, so a move made on
// what a person sees may come too early: refused, it is made again.
bool MoveByHand2D(const Layout& L, const PersonMove& Move, int Plies);

// ---- the frame report and the 3D board (driver_3d.cpp)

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

FrameReport ReadFrameReport();
// Waits for the first 3D frame and prints the start-up time: from starting the process to
// seeing the report, and the program's own count with its steps.
FrameReport WaitForFirstFrame(QProcess& Game, const std::string& Scenario);
void WaitForFadeIn(QProcess& Game);
// Waits until the frame drawn last has no screen fade.
void WaitForFadeEnd();
// Lets the program draw Count more frames: a slow renderer takes longer, not fewer.
void WaitForFrames(int Count);
// The screen point of the square File steps along the files and Rank steps along the ranks
// from Square; Square's own point where that lies off the board.
QPoint SquareStep(const FrameReport& Report, const std::string& Square, int File, int Rank);
// Where a click takes the piece on From: on its body, halfway to the square behind it (seen
// from White's side; on the eighth rank as far again beyond it). At the square's centre a
// taller piece nearer the camera may stand in the way (the game takes the nearest model under
// the cursor), and the figures are thin higher up.
QPoint BodyOf(const FrameReport& Report, const std::string& From);
// True when the picture changed around one of the points from From's centre towards the
// square behind it, where a piece standing on From shows: the piece has left. Its figure may
// be thin, so one point alone can miss it.
bool PieceLeft(const FrameReport& Report, const std::string& From, const QImage& Before, const QImage& After);
// Moves the cursor from From to To in four steps, as a hand would.
void MoveMouseAlong(QPoint From, QPoint To);
// Carries the piece picked up at the point Grip to To, where a click puts it down.
void Carry3D(const FrameReport& Report, QPoint Grip, const std::string& To);
// Carry3D for a piece of a mesh set, which follows the cursor, leaving its square (Before:
// the screen before it was picked up). Animated figures stay until the click and walk then.
void CarryFollowing3D(const FrameReport& Report, const std::string& From, QPoint Grip, const std::string& To,
                      const QImage& Before);
// Half of one square's extent on the screen along the files (Rank 0) or the ranks (File 0),
// from the neighbours' centres.
QPointF HalfSquare(const FrameReport& Report, const std::string& Square, int File, int Rank);
// True when a quarter or more of a grid of points over the square's face changed between the
// two screens: the pieces in front hide parts of a square, often its centre.
bool SquareChanged(const FrameReport& Report, const QImage& Before, const QImage& After,
                   const std::string& Square);

} // namespace smoke
