// The options panel's switches pressed through the panel by mouse, as a player sweeps them:
// "option-sweep" on the 2D board turns each switch it shows enabled on and off, a move of each
// side (Black the own search) after each click and a new game after each switch;
// "option-sweep-3d" in scene 1 turns every switch on and off and then plays a move of each side
// by mouse. The program keeps running and drawing throughout.
#include "scenarios.h"

#include <X11/keysym.h>

namespace smoke {

namespace {

struct TSwitch {
    const char* name;
    int row;     // of the panel's column of switches, from its top
    bool only3D; // disabled on the 2D board
};

const TSwitch Switches[] = {
    {"Board mirror", 0, true}, {"Reflections", 1, true},    {"Shadows", 2, true},
    {"Animations", 3, true},   {"Coordinates", 4, false},   {"2D view", 5, true},
    {"Physics", 6, true},      {"Teaching mode", 7, false}, {"Opening library", 8, false},
    {"Windowed", 9, false},    {"Engine log", 10, false},   {"Sound", 11, false},
    {"Music", 13, false},
};

QPoint SwitchButton(const Layout& L, const TSwitch& S) {
    return OptionsPanel(L, 215 + 85, 8 + 28 * S.row + 12);
}

void OpenOptions(const Layout& L, const std::string& What) {
    // The panel's dark ground, under its controls.
    if (!ClickAndWaitAt(OptionsButton(L), OptionsPanel(L, 300, 480)))
        Fail(What + ": \"Options\" opened no panel");
}

// Opens the options, clicks the switch and closes them; the program must go on.
void ClickSwitch(const Layout& L, QProcess& Game, const TSwitch& S, const std::string& What) {
    OpenOptions(L, What);
    // The program takes the clicks in order: the switch's before "OK".
    ClickAt(SwitchButton(L, S));
    Pump(200);
    CloseOptions(L);
    if (Game.state() != QProcess::Running)
        Fail(What + ": the program ended");
}

// A new game by F1, its question answered "Yes".
void NewGame(const Layout& L, const std::string& What) {
    PressKey(XK_F1);
    WaitUntil([&] { return ShowsNotice(L); }, 10000, What + ": F1 asked nothing");
    PressKey(XK_Return);
    WaitUntil([&] { return !ShowsNotice(L); }, 10000, What + ": the question stayed");
    WaitUntil([&] { return Plies(CopiedGame(L)) == 0; }, 10000, What + ": the game did not start over");
}

// White's move by mouse and Black's answer: the game then has Plies half-moves.
void PlayAMoveEachSide2D(const Layout& L, const PersonMove& Move, int Plies, const std::string& What) {
    if (!MoveByHand2D(L, Move, Plies - 1))
        Fail(What + ": " + MoveName(Move) + " was not taken");
    if (!WaitForPlies(L, Plies, ReplyTimeoutMs))
        Fail(What + ": Black did not answer " + MoveName(Move));
}

} // namespace

void RunOptionSweep(const Layout& L, QProcess& Game, int) {
    WaitFor2DBoard(L);
    for (const TSwitch& s : Switches) {
        if (s.only3D)
            continue;
        const std::string what = std::string("option sweep: \"") + s.name + "\"";
        ClickSwitch(L, Game, s, what + " pressed");
        PlayAMoveEachSide2D(L, {"e2", "e4", true}, 2, what + " pressed");
        ClickSwitch(L, Game, s, what + " pressed again");
        PlayAMoveEachSide2D(L, {"d2", "d4", true}, 4, what + " pressed again");
        Shot("option-sweep");
        NewGame(L, what);
    }
    if (ProgramLogHas("called off the main thread"))
        Fault("option sweep: a worker touched a window");
}

void RunOptionSweep3D(const Layout& L, QProcess& Game, int) {
    const FrameReport report = WaitForFirstFrame(Game, "option sweep 3D");
    WaitForFadeIn(Game);
    for (const TSwitch& s : Switches) {
        const std::string what = std::string("option sweep 3D: \"") + s.name + "\"";
        ClickSwitch(L, Game, s, what + " pressed");
        ClickSwitch(L, Game, s, what + " pressed again");
    }
    Shot("option-sweep-3d");
    // A move of each side: the animated piece clicked on its body and sent walking.
    const QPoint grip = BodyOf(report, "e2");
    Click(grip.x(), grip.y());
    WaitForFrames(2);
    Carry3D(report, grip, "e4");
    if (!WaitForPlies(L, 2, MoveTimeoutMs + ReplyTimeoutMs))
        Fail("option sweep 3D: e2-e4 and Black's answer were not played");
    Shot("option-sweep-3d");
    if (ProgramLogHas("called off the main thread"))
        Fault("option sweep 3D: a worker touched a window");
}

void PrepareOptionSweep(int) {
    WriteSettings("[General]\nEnvironment=0\nPWhite=0\nPBlack=1\nLevelBlack=1\n");
}

void PrepareOptionSweep3D(int) {
    WriteSettings(
        "[General]\nAskLowFrameRate=0\nEnvironment=1\nSetFigW=7\nSetFigS=7\nAnimated=1\nPWhite=0\nPBlack=1\n"
        "LevelBlack=1\nUseOpenLib=0\n");
}

} // namespace smoke
