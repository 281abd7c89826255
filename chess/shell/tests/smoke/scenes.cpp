// The 3D scenes: "scene-N" starts scene N (0 to SceneCount - 1), waits for the first 3D frame
// (the program's frame report, which also gives the squares' screen points), prints the
// start-up time and saves scene-N.png after the fade-in; scene 1 plays a move by mouse in the
// teaching mode, scene 8 shows "Saved games" and the options over it. "fight" plays exd5 in
// scene 8 with its fight from a saved game; "change-scene" leaves the marble room for the
// living room in the options and comes back to the view it started with, which Home gives too.
#include "scenarios.h"

#include <X11/keysym.h>

#include <cstdio>

namespace smoke {

namespace {

constexpr int FightShots = 16;
// The pace of the fight's pictures: a film of the fight, not a wait for it.
constexpr int FightShotStepMs = 300;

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

} // namespace

// The animated sets 5 and 6 fight in scene 8: the saved game 1.e4 d5 is loaded on the 2D
// board, the options' scene list switches to scene 8, exd5 by mouse runs its fight and the
// computer answers.
void RunFight(const Layout& L, QProcess& Game, int) {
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
    ChooseInOptionsList(sceneList, XK_d, "fight's scene"); // "Dungeon", scene 8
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

namespace {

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

} // namespace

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

namespace {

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
    ChooseInOptionsList(sceneList, Letter, "scene change");
    // The scene is built before the main loop draws again, then fades in: "OK" is taken after
    // that.
    WaitForFrames(2);
    WaitForFadeEnd();
    CloseOptions(L);
}

} // namespace

// The marble room, left for the living room and chosen again in the options, opens with the
// view it started with, which Home gives too.
void RunSceneChange(const Layout& L, QProcess& Game, int) {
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

void PrepareScene(int Scene) {
    WriteSettings(SceneSettings(Scene));
}

void PrepareFight(int) {
    WriteSettings("[General]\nAskLowFrameRate=0\nEnvironment=0\nSetFigW=5\nSetFigS=6\nAnimated=1\n");
}

void PrepareSceneChange(int) {
    WriteSettings(SceneSettings(1));
}

} // namespace smoke
