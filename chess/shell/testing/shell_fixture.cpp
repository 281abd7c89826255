/*
 * Runs the real main window inside a test, away from the player's files and without a person to
 * answer it. SetUp redirects the program and settings folders, scripts the message boxes and
 * resets the global game state; a test then calls CreateMainWindow, after adding any engine
 * programs. The input helpers send the window the messages or clicks a player would cause. Since
 * much of the program's state is global, TearDown has to undo everything that would reach the next
 * test.
 */
#include "shell_fixture.h"

#include "shell/settings.h"
#include "shell/splash.h"

#include "game/game_services.h"
#include "game/game_state.h"
#include "rules/board.h"
#include "rules/game_state.h"
#include "rules/new_game.h"
#include "rules_testing/board_fixtures.h"
#include "rules_vcl/brett.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl/game_controller.h"

#include "os/paths.h"

#include "vcl/application.h"
#include "vcl/control.h"
#include "vcl/dialogs.h"
#include "vcl/messages.h"
#include "vcl_testing/message_wait.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace shell::testing {

void ShellTest::SetUp() {
    os::SetProgramFolder(folder.Path());
    // The settings file lies in the test's folder.
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    // An opening book of one empty record: the book opens without a question and has no move.
    folder.Add("olib.lib", std::string(52, '\0'));
    // The question is recorded first, then whileAsked runs, and answer is read last, so whileAsked
    // can still choose the reply to the question it is given.
    vcl::SetMessageBoxHook([this](const vcl::TMessageRequest& request) {
        questions.push_back(request.Text);
        if (whileAsked)
            whileAsked(request.Text);
        return answer;
    });
    game::ResetGameState();
    rules::testing::ResetGameState();
}

void ShellTest::CreateMainWindow() {
    form = new TFMain(nullptr);
    form->FormCreate(form);
    // Set after FormCreate, so it replaces a handler set there. Switching the timer off at its
    // first tick makes mainLoopStarts count starts rather than ticks.
    form->TStart->SetOnTimer([this](vcl::TObject*) {
        form->TStart->SetEnabled(false);
        ++mainLoopStarts;
    });
}

void ShellTest::AddEngineProgram(const std::string& Name, const std::string& Program,
                                 const std::string& Script) {
    namespace fs = std::filesystem;
    const fs::path path = fs::path(folder.Path()) / "Engines" / Name;
    fs::create_directories(path.parent_path());
    // copy_file throws when the target exists, so each Name can be added once per test.
    fs::copy_file(Program, path);
    if (!Script.empty())
        std::ofstream(path.string() + ".script") << Script;
}

void ShellTest::OpenListedPgnFile(const std::string& Name) {
    form->btPGN->SetPressed(true);
    form->btPGNClick(form->btPGN);
    // The name has to match exactly. The position found in FileInfos is used below as the row of
    // lbFiles, so both must keep the same order.
    const auto at = std::find_if(form->FileInfos.begin(), form->FileInfos.end(),
                                 [&](const auto& info) { return info.Name == Name; });
    ASSERT_NE(at, form->FileInfos.end()) << Name << " is listed";
    form->lbFiles->SetItemIndex(static_cast<int>(at - form->FileInfos.begin()));
    form->btLoadClick(form->btLoad);
}

std::vector<std::string> ShellTest::TakeQuestions() {
    std::vector<std::string> taken;
    // The swap empties the record while handing it over, so each question is returned once.
    taken.swap(questions);
    return taken;
}

vcl::LPARAM ShellTest::SquareCentre2D(uint8_t Square) const {
    const rules::TBrett& board = *form->Brett2D;
    // A flipped board is turned by 180 degrees, so cell 12 is drawn where cell 51 would be.
    const int32_t cell = board.Flipped() ? 63 - rules::SquareTo64(Square) : rules::SquareTo64(Square);
    const vcl::TRect r = board.CellRect(cell);
    return vcl::MakeLParam(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
}

void ShellTest::Drag2D(uint8_t From, uint8_t To) {
    form->Brett2D->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, SquareCentre2D(From));
    // The button counts as held during the move and as released in the last message, where the
    // flags are 0.
    form->Brett2D->Perform(vcl::WM_MOUSEMOVE, vcl::MK_LBUTTON, SquareCentre2D(To));
    form->Brett2D->Perform(vcl::WM_LBUTTONUP, 0, SquareCentre2D(To));
}

void ShellTest::ClickWithMouse(vcl::TControl& Control) {
    const vcl::LPARAM middle = vcl::MakeLParam(Control.Width() / 2, Control.Height() / 2);
    Control.Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, middle);
    Control.Perform(vcl::WM_LBUTTONUP, 0, middle);
    vcl::testing::ProcessMessages();
}

void ShellTest::ExpectBoard2DShowsTheGame(const std::string& When) const {
    rules::TSchachbrett shown{};
    form->Brett2D->GetPosition(shown);
    for (size_t square = 21; square <= 98; ++square) {
        // Border fields hold no square, so what the 2D board returns for them is not compared.
        if (rules::GameBoard[square] != rules::Border) {
            EXPECT_EQ(shown[square], rules::GameBoard[square])
                << "the 2D board on square " << square << " " << When;
        }
    }
}

void ShellTest::ShowActive() {
    form->Show();
    vcl::TMsg start;
    // Takes waiting start messages out of the queue, before ProcessMessages below could deliver
    // one and start the graphics again.
    while (vcl::PeekMessage(start, 0, WM_START_GRAPHICS, WM_START_GRAPHICS, vcl::PM_REMOVE)) {
    }
    form->InstallMessageHook(); // as the splash does when the graphics stand
    QApplication::setActiveWindow(form->Widget());
    vcl::testing::ProcessMessages();
    ASSERT_TRUE(form->Active());
}

void ShellTest::TearDown() {
    // Goes first, while the window and the game state that a calculation may use still exist.
    rules::FreeThinkThread();
    // Null when the test made no window, which delete allows. The message-box hook is still set
    // here, so a question asked while the window closes gets its answer.
    delete form;
    delete NetLock;
    // A global that outlives the test: left as it was, it would point to freed memory.
    NetLock = nullptr;
    rules::LeaveSetupMode();
    SetupMode = false;
    // The hook captured this fixture and must not outlive it.
    vcl::SetMessageBoxHook({});
    os::SetProgramFolder("");
    game::SetGameServices(nullptr); // a test's scripted services go with the test
    game::ResetGameState();
    rules::testing::ResetGameState();
    ResetOptionValues();
}

} // namespace shell::testing
