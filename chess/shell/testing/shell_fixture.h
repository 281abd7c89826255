// The main window as the program makes it, in a fresh program folder, with every question
// answered through the message-box hook: the answer is scripted, the questions recorded.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game_services.h"
#include "os_testing/temp_folder.h"
#include "shell/umain.h"
#include "vcl/messages.h"

namespace shell::testing {

// The game's time of day as the test moves it on; the rest as the program has it.
class FakeTimeOfDay : public game::IGameServices {
public:
    double TimeOfDay() override { return Day; }
    void Advance(double Seconds) { Day += Seconds / game::SecondsPerDay; }
    double Day = 0.25;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the main window and runs its creation steps. Its start timer only counts in
    // mainLoopStarts: the tests run frames and the loop themselves.
    void CreateMainWindow();
    // Copies Program into the program folder's "Engines" as Name, with Script beside it as
    // Name.script when given (the scripted engine's part); found when the main window is made.
    void AddEngineProgram(const std::string& Name, const std::string& Program,
                          const std::string& Script = "");
    // The PGN files listed in the saved-games panel and Name among them opened by "Load game",
    // as the player does it; a name that is not listed fails the test.
    void OpenListedPgnFile(const std::string& Name);
    // The questions and notices shown since the last call.
    std::vector<std::string> TakeQuestions();
    // The middle of a 10x12 square on the main window's 2D board, as its mouse messages carry
    // it, whichever side is below.
    vcl::LPARAM SquareCentre2D(uint8_t Square) const;
    // A person drags the piece on From to To on the 2D board: button down, a move, button up.
    void Drag2D(uint8_t From, uint8_t To);
    // A person clicks Control with the left button: down and up at its middle, then the event
    // loop handles what the click left for it.
    static void ClickWithMouse(vcl::TControl& Control);
    // The 2D board shows the game board on every square (When names the moment in a failure).
    void ExpectBoard2DShowsTheGame(const std::string& When = "") const;
    // Shows the main window as the player's active window with its key hook, so that the
    // window system's keys reach it; its splash does not start the graphics a second time
    // (the test has).
    void ShowActive();

    os::testing::TempFolder folder;
    TFMain* form = nullptr;
    int32_t mainLoopStarts = 0;
    // The answer of the next message boxes (a modal result).
    int answer = vcl::mrYes;
    // Runs while a question stands, before its answer: the test looks at the program then.
    std::function<void(const std::string& Question)> whileAsked;
    std::vector<std::string> questions;
};

} // namespace shell::testing
