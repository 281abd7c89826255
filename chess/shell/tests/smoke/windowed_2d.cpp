// The windowed 2D board: "windowed-2d" starts windowed, plays against the own search, turns
// "Windowed" off and on again through the options during the game, a move each time, and
// quits through the window system's close request (the engine log shown at the second switch
// stays above the main window); "windowed-2d-quit-while-thinking" sends
// that close request while Black's search thinks at level 9. Each time the program asks
// "Quit Brastel?", ends with code 0 and writes its settings.
#include "scenarios.h"

#include <algorithm>
#include <utility>

namespace smoke {

namespace {

// Makes the first of the moves that the game takes (the reply may have blocked a square or
// given check) and waits for the computer's reply; the game then has Plies + 2 half-moves.
void MoveAndAwaitReply(const Layout& L, const std::vector<std::pair<const char*, const char*>>& Moves,
                       int Plies, const std::string& When) {
    bool moved = false;
    for (const auto& [from, to] : Moves) {
        Drag(L, from, to);
        if (WaitForPlies(L, Plies + 1, 5000)) {
            moved = true;
            break;
        }
    }
    if (!moved)
        Fail("no move was taken " + When);
    if (!WaitForPlies(L, Plies + 2, ReplyTimeoutMs))
        Fail("the computer did not answer " + When);
}

// The face of the options panel's "OK" shows (beside its text).
bool ShowsOptionsOk(const Layout& L) {
    return qGray(GrabScreen().pixel(OptionsOk(L) - QPoint(30, 0))) > 150;
}

// The options panel's "Engine log", below "Windowed".
QPoint EngineLogSwitch(const Layout& L) {
    return WindowedSwitch(L) + QPoint(0, 28);
}

// The program's windows from the bottom of the stack to its top (no window manager here).
int StackPlace(QProcess& Game, Window W) {
    const std::vector<Window> stack = WindowsOf(Game.processId());
    return static_cast<int>(std::find(stack.begin(), stack.end(), W) - stack.begin());
}

// The main window asks for the other frame, with the options panel still shown: "OK" is
// clicked once the change is done. WithEngineLog: the engine log is shown meanwhile and must
// stay above the main window, which owns it; it is hidden again before "OK".
void ToggleWindowed(const Layout& L, QProcess& Game, bool WithEngineLog = false) {
    if (!ClickAndWaitAt(OptionsButton(L), OptionsOk(L)))
        Fail("\"Options\" opened no panel");
    const Window window = MainWindowOf(Game);
    Window engineLog = 0;
    if (WithEngineLog) {
        const std::vector<Window> before = WindowsOf(Game.processId());
        ClickAt(EngineLogSwitch(L));
        WaitUntil([&] { return WindowsOf(Game.processId()).size() > before.size(); }, 10000,
                  "\"Engine log\" showed no window");
        for (const Window shown : WindowsOf(Game.processId()))
            if (std::find(before.begin(), before.end(), shown) == before.end())
                engineLog = shown;
    }
    const bool framed = AsksForFrame(window);
    ClickAt(WindowedSwitch(L));
    WaitUntil([&] { return AsksForFrame(window) != framed && ShowsOptionsOk(L); }, 10000,
              "the window did not change its frame with the options panel shown after \"Windowed\"");
    if (MainWindowOf(Game) != window)
        Fault("\"Windowed\" made the main window anew: input on its way to the old one is lost");
    Shot("windowed-switched");
    if (WithEngineLog) {
        if (StackPlace(Game, engineLog) < StackPlace(Game, window))
            Fault("the engine log went under the main window at \"Windowed\"");
        ClickAt(EngineLogSwitch(L));
        WaitUntil(
            [&] {
                return StackPlace(Game, engineLog) == static_cast<int>(WindowsOf(Game.processId()).size());
            },
            10000, "\"Engine log\" did not hide its window again");
    }
    CloseOptions(L);
}

void CheckSettingsWritten(const std::vector<const char*>& Lines) {
    QFile file(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Brastel.ini");
    if (!file.open(QIODevice::ReadOnly))
        Fail("windowed: no settings file after the run");
    const QByteArray text = file.readAll();
    // The version is written at the end only: the prepared file has none.
    if (!text.contains("Version="))
        Fault("windowed: the settings were not written at the end");
    for (const char* line : Lines)
        if (!text.contains(line))
            Fault(std::string("windowed: the settings written at the end lack ") + line);
}

} // namespace

void PrepareWindowed2D(int) {
    WriteSettings("[General]\nEnvironment=0\nFenstermodus=1\n");
}

void RunWindowed2D(const Layout& L, QProcess& Game, int) {
    WaitFor2DBoard(L);
    Shot("windowed-start");
    MoveAndAwaitReply(L, {{"e2", "e4"}}, 0, "to 1.e4 in the windowed start");
    ToggleWindowed(L, Game); // off
    MoveAndAwaitReply(L, {{"d2", "d4"}, {"d2", "d3"}}, 2, "after \"Windowed\" was turned off");
    ToggleWindowed(L, Game, true); // on, with the engine log shown
    MoveAndAwaitReply(L, {{"g1", "f3"}, {"b1", "c3"}, {"c2", "c3"}, {"f1", "e2"}}, 4,
                      "after \"Windowed\" was turned on again");
    Shot("windowed-played");
    QuitByCloseRequest(L, Game, "windowed-2d");
}

void CheckWindowedSettings() {
    CheckSettingsWritten({"Fenstermodus=1", "Environment=0"});
}

void PrepareQuitWhileThinking(int) {
    WriteSettings("[General]\nEnvironment=0\nFenstermodus=1\nPWhite=0\nPBlack=1\nLevelBlack=9\n");
}

void RunQuitWhileThinking(const Layout& L, QProcess& Game, int) {
    WaitFor2DBoard(L);
    Drag(L, "e2", "e4");
    if (!WaitForPlies(L, 1, 5000))
        Fail("1.e4 was not taken");
    // Level 9 thinks for many seconds: the close request comes during the search.
    if (WaitForPlies(L, 2, 300))
        Fail("Black answered at once at level 9: nothing was thinking at the close request");
    QuitByCloseRequest(L, Game, "windowed-2d-quit-while-thinking");
}

void CheckQuitWhileThinkingSettings() {
    CheckSettingsWritten({"Fenstermodus=1", "LevelBlack=9"});
}

} // namespace smoke
