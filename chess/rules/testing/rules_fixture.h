// A test fixture that plugs recording fakes into every neighbour of the rules and starts
// from a fresh game; the defaults come back after each test.
#pragma once

#include <gtest/gtest.h>

#include "rules/game_random.h"
#include "rules_testing/board_fixtures.h"
#include "rules_testing/fake_neighbours.h"

namespace rules::testing {

class RulesTest : public ::testing::Test {
protected:
    RecordingGameView view;
    RecordingShell shell;
    RecordingWidgetHooks widgets;
    ScriptedPromotionChooser chooser{Queen};
    RecordingEngineHost engines;
    RecordingNotation notation;
    RecordingBook book;
    FixedClock clock;

    void SetUp() override {
        SetGameView(&view);
        SetShell(&shell);
        SetWidgetHooks(&widgets);
        SetPromotionChooser(&chooser);
        SetEngineHost(&engines);
        SetNotationLink(&notation);
        SetBookLink(&book);
        SetClock(&clock);
        ResetGameState();
        view.Calls.clear();
        shell.Calls.clear();
        widgets.Calls.clear();
    }
    void TearDown() override {
        SetGameView(nullptr);
        SetShell(nullptr);
        SetWidgetHooks(nullptr);
        SetPromotionChooser(nullptr);
        SetEngineHost(nullptr);
        SetNotationLink(nullptr);
        SetBookLink(nullptr);
        SetClock(nullptr);
        SetRandomSource(nullptr);
        ResetGameState();
    }
};

} // namespace rules::testing
