// The whole program's smoke runs: the default run on the 2D board, the scenarios of one row
// each in the table Scenarios (scenarios.cpp), and the lobby run of two instances.
//
// CMake makes the tests from the table's text: a test of every Test row, a run of every
// PerScene row for each of the game's SceneCount scenes, nothing of a Bench row (a benchmark
// starts those). It stops configuring when a line of the table is not a row of the shape
// `{"name", Kind, Prepare, Run, AfterQuit},`, one row a line.
#pragma once

#include "driver.h"

#include <string>

namespace smoke {

enum class TScenarioKind {
    Test,     // one run, under the row's name
    PerScene, // "<name>-N" for a scene N
    Bench,    // "<name>-N" for a scene N, started by a benchmark
};

struct TScenario {
    const char* name;
    TScenarioKind kind;
    // Before the program starts (settings, engines); N of a numbered kind, else -1.
    void (*prepare)(int Number);
    // Plays the scenario once the main window shows; the program quits after it.
    void (*run)(const Layout& L, QProcess& Game, int Number);
    // Once the program has ended, or null.
    void (*afterQuit)();
};

// The row of a run's name ("fight", "scene-3") with the number of a numbered kind (-1 for
// a Test row); null for a name that no row has, or a numbered kind without digits alone
// after its "-".
const TScenario* FindScenario(const std::string& Run, int& Number);

// The default run (default_run.cpp).
void RunDefault(const Layout& L, QProcess& Game);
// The lobby run (lobby.cpp): starts both instances itself; the driver's exit code.
int LobbyGame(const QString& Program, const QString& Scratch);

// scenes.cpp
void PrepareScene(int Scene);
void RunScene(const Layout& L, QProcess& Game, int Scene);
void PrepareFight(int);
void RunFight(const Layout& L, QProcess& Game, int);
void PrepareSceneChange(int);
void RunSceneChange(const Layout& L, QProcess& Game, int);

// bad_input.cpp
void PrepareEndingEngine(int);
void RunEndingEngine(const Layout& L, QProcess& Game, int);
void PrepareGarbageSettings(int);
void RunGarbageSettings(const Layout& L, QProcess& Game, int);
// The settings the program wrote at its end are the defaults.
void CheckSettingsRewritten();
void PrepareGarbagePeer(int);
void RunGarbagePeer(const Layout& L, QProcess& Game, int);

// play_by_mouse.cpp
void PrepareTwoPersons(int); // also the promotion's mate
void RunPromotionMate(const Layout& L, QProcess& Game, int);
void RunTwoPersons2D(const Layout& L, QProcess& Game, int);
void PrepareTwoPersons3D(int);
void RunTwoPersons3D(const Layout& L, QProcess& Game, int);
void PrepareNewGameWhileThinking(int);
void RunNewGameWhileThinking(const Layout& L, QProcess& Game, int);
void PrepareNewGameAfterMate(int);
void RunNewGameAfterMate(const Layout& L, QProcess& Game, int);
void RunDrawByRepetition(const Layout& L, QProcess& Game, int);
void PrepareMoveListWhileWalking(int);
void RunMoveListWhileWalking(const Layout& L, QProcess& Game, int);

// option_sweep.cpp
void PrepareOptionSweep(int);
void RunOptionSweep(const Layout& L, QProcess& Game, int);
void PrepareOptionSweep3D(int);
void RunOptionSweep3D(const Layout& L, QProcess& Game, int);

// idle.cpp
void PrepareIdle(int);
void RunIdle(const Layout& L, QProcess& Game, int);
void PrepareIdleCost(int Scene);
void RunIdleCost(const Layout& L, QProcess& Game, int Scene);

// windowed_3d.cpp
void PrepareWindowed3DStart(int);
void RunWindowed3DStart(const Layout& L, QProcess& Game, int);
void RunWindowed3DSwitch(const Layout& L, QProcess& Game, int);
void PrepareThinking3D(int);
void RunThinking3D(const Layout& L, QProcess& Game, int);
void RunCloseRequest3D(const Layout& L, QProcess& Game, int);
void PrepareDeviceSetupFallback(int);
void RunDeviceSetupFallback(const Layout& L, QProcess& Game, int);
// The fallback is in the settings, its mark gone and its reason in log.log.
void CheckFallbackKept();

// windowed_2d.cpp
void PrepareWindowed2D(int);
void RunWindowed2D(const Layout& L, QProcess& Game, int);
void CheckWindowedSettings();
void PrepareQuitWhileThinking(int);
void RunQuitWhileThinking(const Layout& L, QProcess& Game, int);
void CheckQuitWhileThinkingSettings();

// window_manager.cpp: starts the window manager.
void PrepareWindowManager(int);
void RunWindowManager(const Layout& L, QProcess& Game, int);

} // namespace smoke
