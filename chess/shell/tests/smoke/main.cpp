// Plays the whole program the way a person does: starts it on the X display with a network
// port of its own, plays by mouse and keys (XTest), watches the screen, the clipboard and the
// program's frame report, and quits it. Without a scenario it plays the default run on the 2D
// board (default_run.cpp); a scenario is a row of the table in scenarios.cpp, described in
// its group's file (scenes, bad input, play by mouse, idle); --lobby runs two instances that
// meet through a lobby (lobby.cpp). Exit code 0 on success.
//
//   smoke_driver <program> <screenshot folder> [scenario]
//   smoke_driver --lobby <program> <screenshot folder> <scratch folder>
#include "scenarios.h"

#include <X11/extensions/XTest.h>

#include <cstdio>

namespace smoke {
namespace {

// Starts the program with its own network port and waits for its main window.
void StartProgram(QProcess& Game, const QString& Program, const Layout& L) {
    ProgramPort = FreePort();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(NetPortVariable, QString::number(ProgramPort));
    Game.setProcessEnvironment(environment);
    CaptureLog(Game);
    Game.start(Program, {});
    if (!Game.waitForStarted(5000))
        Fail("the program did not start");
    WaitUntil(
        [&] {
            if (Game.state() == QProcess::NotRunning)
                Fail("the program ended during start-up");
            return MainWindowShown(L);
        },
        20000, "the main window did not show within 20 s");
    std::printf("smoke: first paint of the main window after %lld ms\n",
                static_cast<long long>(runClock.elapsed()));
}

// Runs a scenario's row, quits the program and fails the run on any fault seen on the way. A
// run may end the program its own way (a close request), checking that end itself; a program
// gone without being asked fails the run with how it ended.
void RunScenario(const TScenario& Scenario, int Number, const Layout& L, QProcess& Game) {
    Scenario.run(L, Game, Number);
    if (!CleanEndSeen()) {
        if (Ended(Game, 0))
            Fail("the program ended unasked " + HowItEnded(Game));
        Quit(L, Game);
    }
    if (Scenario.afterQuit != nullptr)
        Scenario.afterQuit();
    if (!faults.empty())
        Fail(std::to_string(faults.size()) + " fault(s), the first: " + faults.front());
}

} // namespace
} // namespace smoke

int main(int argc, char** argv) {
    using namespace smoke;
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
    const std::string run = argc > 3 ? argv[3] : "";
    ProgramFolder = QFileInfo(argv[1]).absolutePath();
    int number = -1;
    const TScenario* scenario = run.empty() ? nullptr : FindScenario(run, number);
    if (!run.empty() && scenario == nullptr)
        Fail("unknown scenario " + run);
    if (scenario != nullptr && scenario->prepare != nullptr)
        scenario->prepare(number);
    runClock.start();
    QProcess game;
    StartProgram(game, argv[1], layout);
    if (scenario != nullptr) {
        RunScenario(*scenario, number, layout, game);
        std::printf("smoke: %s passed in %lld ms\n", run.c_str(), static_cast<long long>(runClock.elapsed()));
    } else {
        RunDefault(layout, game);
    }
    XCloseDisplay(display);
    return 0;
}
