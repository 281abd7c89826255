/*
 * Maps the name of a smoke run to the functions that play it. A constant table ties each name to a
 * kind and to its prepare, run and optional after-quit functions, and the lookup walks it from the
 * top and returns the first row that fits. Rows of the numbered kinds are matched through a small
 * parser, whose -1 means both "other name" and "malformed number".
 */
#include "scenarios.h"

#include <cstring>
#include <iterator>

namespace smoke {

namespace {

using enum TScenarioKind;

// One row a line: CMake reads this table (see scenarios.h).
// clang-format off
const TScenario Scenarios[] = {
    {"scene", PerScene, PrepareScene, RunScene, nullptr},
    {"fight", Test, PrepareFight, RunFight, nullptr},
    {"change-scene", Test, PrepareSceneChange, RunSceneChange, nullptr},
    {"bad-engine", Test, PrepareEndingEngine, RunEndingEngine, nullptr},
    {"bad-settings", Test, PrepareGarbageSettings, RunGarbageSettings, CheckSettingsRewritten},
    {"bad-peer", Test, PrepareGarbagePeer, RunGarbagePeer, nullptr},
    {"promotion-mate", Test, PrepareTwoPersons, RunPromotionMate, nullptr},
    {"two-persons", Test, PrepareTwoPersons, RunTwoPersons2D, nullptr},
    {"two-persons-3d", Test, PrepareTwoPersons3D, RunTwoPersons3D, nullptr},
    {"new-game-while-thinking", Test, PrepareNewGameWhileThinking, RunNewGameWhileThinking, nullptr},
    {"new-game-after-mate", Test, PrepareNewGameAfterMate, RunNewGameAfterMate, nullptr},
    {"draw-by-repetition", Test, PrepareTwoPersons, RunDrawByRepetition, nullptr},
    {"move-list-while-walking", Test, PrepareMoveListWhileWalking, RunMoveListWhileWalking, nullptr},
    {"idle", Test, PrepareIdle, RunIdle, nullptr},
    {"option-sweep", Test, PrepareOptionSweep, RunOptionSweep, nullptr},
    {"option-sweep-3d", Test, PrepareOptionSweep3D, RunOptionSweep3D, nullptr},
    {"idle-cost", Bench, PrepareIdleCost, RunIdleCost, nullptr},
    {"windowed-3d-start", Test, PrepareWindowed3DStart, RunWindowed3DStart, nullptr},
    {"windowed-3d-switch", Test, PrepareTwoPersons3D, RunWindowed3DSwitch, nullptr},
    {"thinking-3d", Test, PrepareThinking3D, RunThinking3D, nullptr},
    {"close-request-3d", Test, PrepareTwoPersons3D, RunCloseRequest3D, nullptr},
    {"device-setup-fallback", Test, PrepareDeviceSetupFallback, RunDeviceSetupFallback, CheckFallbackKept},
    {"windowed-2d", Test, PrepareWindowed2D, RunWindowed2D, CheckWindowedSettings},
    {"windowed-2d-quit-while-thinking", Test, PrepareQuitWhileThinking, RunQuitWhileThinking, CheckQuitWhileThinkingSettings},
    {"windowed-under-wm", Test, PrepareWindowManager, RunWindowManager, nullptr},
};
// clang-format on

// The number after Name + "-" in Run: digits alone, at most four; -1 otherwise.
int NumberAfter(const std::string& Run, const std::string& Name) {
    const std::string prefix = Name + "-";
    // The prefix includes the "-", so "scene-" alone is refused as having no digits. The limit of
    // four digits keeps the result at 9999 or below, so the sum cannot overflow an int.
    if (!Run.starts_with(prefix) || Run.size() == prefix.size() || Run.size() > prefix.size() + 4)
        return -1;
    int number = 0;
    for (const char c : Run.substr(prefix.size())) {
        // A sign is refused too, so a parsed number is never negative and -1 stays free to mean no
        // match.
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

} // namespace

const TScenario* FindScenario(const std::string& Run, int& Number) {
    for (const TScenario& row : Scenarios) {
        // Written for every row tried, so it belongs to the row returned. "idle-cost-3" passes the
        // Test row "idle", which needs the whole name, and gives 3 at "idle-cost".
        Number = row.kind == Test ? -1 : NumberAfter(Run, row.name);
        if (row.kind == Test ? Run == row.name : Number >= 0)
            return &row;
    }
    Number = -1;
    return nullptr;
}

} // namespace smoke
