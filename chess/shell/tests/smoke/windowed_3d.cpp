// The window mode in 3D, played by two persons by mouse in scene 1: "windowed-3d-start"
// starts with the window mode saved, plays a move each side and ends by the window system's
// close request; "windowed-3d-switch" switches the window mode on through the options after
// White's move and off after Black's, plays on and ends full screen by the close request;
// "close-request-3d" sends that request full screen to the 3D view's window under the pointer
// while White's move walks;
// "device-setup-fallback" starts after a start that died while setting up the 3D device in
// the window mode: the player is told, the scene plays full screen and that is kept, with the
// player's board design.
#include "scenarios.h"

namespace smoke {

namespace {

// The settings of "two-persons-3d" (PrepareTwoPersons3D).
constexpr const char* TwoPersons3D = "[General]\nAskLowFrameRate=0\nEnvironment=1\nPWhite=0\nPBlack=0\n";

// The piece on From carried by mouse to To, where the view stands now; the game then has
// Plies half-moves.
void PlayMove3D(const Layout& L, const std::string& From, const std::string& To, int Plies,
                const std::string& Run) {
    const FrameReport report = ReadFrameReport();
    const QImage before = GrabScreen();
    const QPoint grip = BodyOf(report, From);
    Click(grip.x(), grip.y());
    WaitForFrames(2);
    CarryFollowing3D(report, From, grip, To, before);
    if (!WaitForPlies(L, Plies, MoveTimeoutMs))
        Fail(Run + ": " + From + "-" + To + " by mouse was not taken");
    WaitForFrames(3); // the turn changes with a frame
}

// The 3D view shows the board: most of its squares differ from the black of an empty view.
void RequireDrawnBoard(const std::string& Run) {
    const FrameReport report = ReadFrameReport();
    const QImage screen = GrabScreen();
    int lit = 0;
    for (const auto& [name, point] : report.squares)
        if (qGray(screen.pixel(point)) > 20)
            ++lit;
    if (lit < 32)
        Fail(Run + ": the 3D view shows no board (" + std::to_string(lit) + " squares lit)");
}

// "Windowed" pressed in the options panel and the panel closed; the view draws on.
void SwitchWindowMode(const Layout& L, QProcess& Game, const std::string& Shot, const std::string& Run) {
    if (!ClickAndWaitAt(OptionsButton(L), WindowedSwitch(L)))
        Fail(Run + ": \"Options\" showed no panel");
    ClickAt(WindowedSwitch(L));
    WaitForFrames(5);
    if (Game.state() != QProcess::Running)
        Fail(Run + ": the program ended at \"Windowed\"");
    Save(Shot);
    CloseOptions(L);
    WaitForFrames(5);
    RequireDrawnBoard(Run);
}

// Two clicks on "Windowed" as quick as a player's, then "OK" while the window still changes:
// each acts after the change before it, in order, so the mode stays as it was and the panel
// closes. The board lies under the panel until then: the move comes once it has gone.
void QuickClicksWhileTheModeChanges(const Layout& L, QProcess& Game, const std::string& From,
                                    const std::string& To, int Plies, const std::string& Run) {
    if (!ClickAndWaitAt(OptionsButton(L), WindowedSwitch(L)))
        Fail(Run + ": \"Options\" showed no panel");
    const Window window = MainWindowOf(Game);
    const bool framed = AsksForFrame(window);
    ClickAt(WindowedSwitch(L));
    Pump(180);
    ClickAt(WindowedSwitch(L));
    Pump(100);
    if (!ClickAndWaitAt(OptionsOk(L), WindowedSwitch(L)))
        Fail(Run + ": \"OK\" clicked while the window mode changed did not close the panel");
    if (AsksForFrame(window) != framed)
        Fail(Run + ": two quick clicks on \"Windowed\" left the window mode changed");
    WaitForFrames(3);
    RequireDrawnBoard(Run);
    PlayMove3D(L, From, To, Plies, Run);
}

} // namespace

void PrepareWindowed3DStart(int) {
    WriteSettings(std::string(TwoPersons3D) + "Fenstermodus=1\nTexBrett=5\n");
}

void RunWindowed3DStart(const Layout& L, QProcess& Game, int) {
    const std::string run = "windowed 3D start";
    WaitForFirstFrame(Game, run);
    WaitForFadeIn(Game);
    RequireDrawnBoard(run);
    PlayMove3D(L, "e2", "e4", 1, run);
    PlayMove3D(L, "e7", "e5", 2, run);
    Save("windowed-3d-start");
    QuitByCloseRequest(L, Game, run);
}

void RunWindowed3DSwitch(const Layout& L, QProcess& Game, int) {
    const std::string run = "windowed 3D switch";
    WaitForFirstFrame(Game, run);
    WaitForFadeIn(Game);
    PlayMove3D(L, "e2", "e4", 1, run);
    SwitchWindowMode(L, Game, "windowed-3d-switch-on", run);
    PlayMove3D(L, "e7", "e5", 2, run);
    SwitchWindowMode(L, Game, "windowed-3d-switch-off", run);
    PlayMove3D(L, "d2", "d4", 3, run);
    PlayMove3D(L, "d7", "d6", 4, run);
    QuickClicksWhileTheModeChanges(L, Game, "g1", "f3", 5, run);
    QuitByCloseRequest(L, Game, run);
}

void PrepareThinking3D(int) {
    WriteSettings(
        "[General]\nAskLowFrameRate=0\nEnvironment=1\nPWhite=0\nPBlack=1\nLevelBlack=9\nUseOpenLib=0\n");
}

// Black's own search answers; the Stop button makes it move at once when it still thinks.
void BlackAnswers(const Layout& L, int Plies, const std::string& Run) {
    if (WaitForPlies(L, Plies, 3000))
        return;
    ClickAt(L.StopButton());
    if (!WaitForPlies(L, Plies, ReplyTimeoutMs + MoveTimeoutMs))
        Fail(Run + ": Black did not answer");
    WaitForFrames(3);
}

void RunThinking3D(const Layout& L, QProcess& Game, int) {
    const std::string run = "windowed 3D while thinking";
    WaitForFirstFrame(Game, run);
    WaitForFadeIn(Game);
    SwitchWindowMode(L, Game, "thinking-on", run);
    PlayMove3D(L, "e2", "e4", 1, run);
    BlackAnswers(L, 2, run);
    SwitchWindowMode(L, Game, "thinking-off", run);
    PlayMove3D(L, "d2", "d4", 3, run);
    BlackAnswers(L, 4, run);
    Save("thinking-end");
}

void RunCloseRequest3D(const Layout& L, QProcess& Game, int) {
    const std::string run = "close request 3D";
    const FrameReport report = WaitForFirstFrame(Game, run);
    WaitForFadeIn(Game);
    const QImage before = GrabScreen();
    const QPoint grip = BodyOf(report, "e2");
    Click(grip.x(), grip.y());
    WaitForFrames(2);
    CarryFollowing3D(report, "e2", grip, "e4", before);
    // To the 3D view's own window under the pointer, inside the main window.
    const Window view = WindowAt(report.squares.at("e4"));
    if (view == MainWindowOf(Game))
        Fail(run + ": the 3D view has no window of its own");
    SendCloseRequest(view);
    if (!PollUntil([&] { return ShowsNotice(L); }, 20000))
        Fail(run + ": the window system's close request asked nothing");
    AnswerYes(L);
    RequireCleanEnd(Game, 20000, "\"Yes\" to the close request");
}

void PrepareDeviceSetupFallback(int) {
    WriteSettings(std::string(TwoPersons3D) + "Fenstermodus=1\nTexBrett=5\n");
    // What a start leaves that dies in the device's set-up.
    QFile mark(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Brastel.ini.device-setup");
    if (!mark.open(QIODevice::WriteOnly) || mark.write("x") != 1)
        Fail("cannot leave the device set-up's mark");
}

void RunDeviceSetupFallback(const Layout& L, QProcess& Game, int) {
    const std::string run = "device set-up fallback";
    WaitUntil([&] { return ShowsNotice(L); }, 30000, run + ": the fallback was not told");
    Save("device-setup-fallback");
    DismissNotice(L);
    WaitForFirstFrame(Game, run);
    WaitForFadeIn(Game);
    PlayMove3D(L, "e2", "e4", 1, run);
    PlayMove3D(L, "e7", "e5", 2, run);
}

void CheckFallbackKept() {
    QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Brastel.ini");
    const QByteArray settings = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!settings.contains("Fenstermodus=0"))
        Fault("device set-up fallback: the settings kept the window mode");
    if (!settings.contains("TexBrett=5"))
        Fault("device set-up fallback: the board design was not kept");
    if (QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Brastel.ini.device-setup"))
        Fault("device set-up fallback: the set-up's mark stayed after a clean run");
    QFile log(ProgramFolder + "/log.log");
    if (!log.open(QIODevice::ReadOnly) || !log.readAll().contains("ended while it set up the 3D graphics"))
        Fault("device set-up fallback: log.log does not say why");
}

} // namespace smoke
