// The main window's keys and mouse: the camera flags, the panel rules, Esc's order, Tab
// through the record, the right-drag wrap, and keys while another window is active.
#include "shell_testing/shell_3d_fixture.h"
#include "shell_testing/shell_fixture.h"

#include "game_testing/game_fixture.h"

#include "shell/chat.h"
#include "shell/help_window.h"

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/pieces/pick_mode.h"
#include "game/play/turn_flow.h"
#include "game/scenes/camera_room.h"
#include "rules/game_state.h"
#include "rules/move_entry.h"

#include "engine/engine.h"
#include "engine/frame_loop.h"

#include "vcl/application.h"
#include "vcl/messages.h"
#include "vcl/mouse_state.h"
#include "vcl/virtual_keys.h"
#include "vcl_testing/message_wait.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace shell::testing {
namespace {

// The main window active and sized, with the engine's input state cleared; Base is the
// main window alone or with its 3D game.
template <class Base> class InputFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (this->form == nullptr)
            this->CreateMainWindow();
        this->form->SetBounds(0, 0, 1000, 700);
        Activate(this->form);
        // The input state is global and outlives a test, so it is emptied here, after the
        // activation has pumped its messages, and each test starts with no key or button held.
        engine::KeyState.fill(false);
        engine::MouseState = {};
    }
    void TearDown() override {
        engine::KeyState.fill(false);
        engine::MouseState = {};
        Base::TearDown();
    }
    // Shows a form and makes it the active window. The pending messages are pumped before
    // returning, so that Active() already tells the new state when the next key is sent; a key
    // sent earlier could be ignored.
    static void Activate(vcl::TForm* Form) {
        Form->Show();
        Form->Widget()->activateWindow();
        QApplication::setActiveWindow(Form->Widget());
        vcl::testing::ProcessMessages();
    }
    // Hands the message straight to the window's AppMessage without the queue. The flag starts as
    // true, so the check passes only when AppMessage itself sets it to false, and every Down and
    // Up in these tests repeats that check.
    void Key(vcl::UINT Message, uint16_t Code) {
        vcl::TMsg msg;
        msg.hwnd = this->form->Handle();
        msg.message = Message;
        msg.wParam = Code;
        bool handled = true;
        this->form->AppMessage(msg, handled);
        EXPECT_FALSE(handled) << "every message goes on to its control";
    }
    void Down(uint16_t Code) { Key(vcl::WM_KEYDOWN, Code); }
    void Up(uint16_t Code) { Key(vcl::WM_KEYUP, Code); }
    std::array<bool, engine::KeySlotCount>& Flags() { return engine::KeyState; }
};

using InputTest = InputFixture<ShellTest>;
using Input3DTest = InputFixture<Shell3DTest>;

TEST_F(InputTest, TheChatKeysShowTheChatWithNoPanelOpen) {
    FChat = new TFChat(nullptr);
    form->pOptionen->Show();
    Down('C');
    EXPECT_FALSE(FChat->Visible()) << "not with a panel open";
    form->pOptionen->Hide();
    // The third key is VK_F1 + 5, which is F6, as the function keys are numbered in a row. Each
    // round hides the chat and activates the main window again, because a shown chat may hold the
    // activation and the window ignores keys while another one has it.
    for (const uint16_t key : {uint16_t('C'), uint16_t('N'), uint16_t(vcl::VK_F1 + 5)}) {
        FChat->Hide();
        Activate(form);
        Down(key);
        EXPECT_TRUE(FChat->Visible()) << key;
    }
    // FChat is a global pointer, so it goes back to null with its form; otherwise a later test
    // would find a pointer to a deleted window.
    delete FChat;
    FChat = nullptr;
}

TEST_F(InputTest, TheWindowIsActive) {
    ASSERT_TRUE(form->Active());
}

// A virtual key and the index of the KeyState flag it holds. Two keys may share a flag: Page Up
// and A both hold 4, Page Down and Y both hold 5.
struct CameraKey {
    uint16_t key;
    size_t slot;
};

TEST_F(InputTest, EachCameraKeyHoldsItsFlagUntilReleased) {
    for (const CameraKey& c :
         {CameraKey{vcl::VK_UP, 0}, CameraKey{vcl::VK_DOWN, 1}, CameraKey{vcl::VK_LEFT, 2},
          CameraKey{vcl::VK_RIGHT, 3}, CameraKey{vcl::VK_PRIOR, 4}, CameraKey{'A', 4},
          CameraKey{vcl::VK_NEXT, 5}, CameraKey{'Y', 5}, CameraKey{vcl::VK_SHIFT, 12}}) {
        Down(c.key);
        EXPECT_TRUE(Flags()[c.slot]) << c.key;
        Up(c.key);
        EXPECT_FALSE(Flags()[c.slot]) << c.key;
    }
}

TEST_F(InputTest, UpThenDownLeavesOnlyBackAndReleasingDownStops) {
    engine::MouseState.Right = true;
    Down(vcl::VK_UP);
    EXPECT_FALSE(engine::MouseState.Right) << "a camera key ends the right-button look";
    Down(vcl::VK_DOWN);
    // Up has never been released, yet pressing Down clears flag 0 as it sets flag 1, so the two
    // opposite directions are not held together. Releasing Down afterwards does not bring flag 0
    // back.
    EXPECT_FALSE(Flags()[0]);
    EXPECT_TRUE(Flags()[1]);
    Up(vcl::VK_DOWN);
    EXPECT_FALSE(Flags()[0]);
    EXPECT_FALSE(Flags()[1]);
}

TEST_F(InputTest, CameraKeysAreIgnoredWithAPanelOpen) {
    for (vcl::TPanel* panel : {form->pFile, form->pOptionen}) {
        panel->Show();
        for (uint16_t key :
             {uint16_t(vcl::VK_UP), uint16_t(vcl::VK_LEFT), uint16_t('A'), uint16_t(vcl::VK_NEXT)})
            Down(key);
        EXPECT_EQ(std::count(Flags().begin(), Flags().end(), true), 0);
        panel->Hide();
    }
}

// Esc has two things it could end here: the open panel and the computer's search, whose stop
// button is shown by hand. It closes the panel, drops the held key and mouse button, and leaves
// btStop as it was.
TEST_F(InputTest, EscClosesTheSavedGamesPanelBeforeStoppingTheComputer) {
    // A handler called directly gets no press from the mouse, so the button's pressed state is set
    // first, as in other tests here that call a click handler.
    form->btFile->SetPressed(true);
    form->btFileClick(form->btFile);
    form->btStop->Show();
    Flags()[0] = true;
    engine::MouseState.Left = true;
    Down(vcl::VK_ESCAPE);
    EXPECT_FALSE(form->pFile->Visible());
    EXPECT_FALSE(form->btFile->Pressed());
    EXPECT_FALSE(Flags()[0]);
    EXPECT_FALSE(engine::MouseState.Left);
    EXPECT_TRUE(form->btStop->Visible()) << "one thing at a time";
}

TEST_F(InputTest, F3OpensTheOptionsAndEscClosesThemBeforeStoppingTheComputer) {
    Down(vcl::VK_F1 + 2);
    ASSERT_TRUE(form->pOptionen->Visible());
    EXPECT_FALSE(form->pControl->Enabled());
    form->btStop->Show();
    Down(vcl::VK_ESCAPE);
    EXPECT_FALSE(form->pOptionen->Visible());
    EXPECT_TRUE(form->pControl->Enabled());
    EXPECT_TRUE(form->btStop->Visible()) << "one thing at a time";
}

// 1. e4 e5 is entered (35 is e2, 55 is e4, 85 is e7, 65 is e5), so the black pawn tells the place
// in the record: on 65 after the last move, on 85 one step back. Tab goes forward and Shift+Tab
// back; with running clocks the step back is refused.
TEST_F(InputTest, TabStepsThroughTheRecordOnlyWhileTheClocksStand) {
    ASSERT_TRUE(rules::EnterMove(35, 55, false));
    ASSERT_TRUE(rules::EnterMove(85, 65, false));
    // Passes the clocks' present values back and changes only whether they run.
    game::SetClocks(game::WhiteClock, game::BlackClock, true);
    Down(vcl::VK_SHIFT);
    Down(vcl::VK_TAB);
    EXPECT_EQ(rules::GameBoard[65], -rules::Pawn) << "no step during a running game";

    game::StopClocks();
    Down(vcl::VK_TAB); // Shift held: back
    EXPECT_EQ(rules::GameBoard[85], -rules::Pawn);
    Up(vcl::VK_SHIFT);
    game::StopClocks();
    Down(vcl::VK_TAB);
    EXPECT_EQ(rules::GameBoard[65], -rules::Pawn);
}

TEST_F(InputTest, FunctionKeysPressTheirButtons) {
    Down(vcl::VK_F1 + 3);
    EXPECT_TRUE(form->btFile->Pressed());
    EXPECT_TRUE(form->pFile->Visible());
    Down(vcl::VK_ESCAPE);
    form->pControl->SetEnabled(false);
    Down(vcl::VK_F1 + 3);
    EXPECT_FALSE(form->pFile->Visible()) << "not while the side panel is disabled";
}

// The set-up panel covers the side panel: its keys wait until the set-up has ended, so that
// New game cannot leave the set-up open over a new game.
TEST_F(InputTest, TheSidePanelsKeysRestWhileTheSetUpIsOpen) {
    TakeQuestions();
    form->bSetPos->SetPressed(true);
    form->bSetPosClick(form->bSetPos);
    ASSERT_TRUE(SetupMode);
    for (const uint16_t key : {uint16_t(vcl::VK_F1), uint16_t(vcl::VK_F1 + 2), uint16_t(vcl::VK_F1 + 3)})
        Down(key);
    EXPECT_TRUE(SetupMode);
    EXPECT_TRUE(form->pSetFigures->Visible());
    EXPECT_FALSE(form->pOptionen->Visible());
    EXPECT_FALSE(form->pFile->Visible());
    EXPECT_THAT(TakeQuestions(), ::testing::IsEmpty());
}

TEST_F(InputTest, KeysAreIgnoredWhileAnotherWindowIsActive) {
    vcl::TForm other(nullptr);
    Activate(&other);
    ASSERT_FALSE(form->Active());
    Down(vcl::VK_UP);
    Down(vcl::VK_F1 + 3);
    EXPECT_FALSE(Flags()[0]);
    EXPECT_FALSE(form->pFile->Visible());
}

TEST_F(InputTest, TheWindowsHookTakesKeysUntilTheWindowGoes) {
    form->InstallMessageHook();
    vcl::TMsg msg;
    msg.hwnd = form->Handle();
    msg.message = vcl::WM_KEYDOWN;
    msg.wParam = vcl::VK_UP;
    bool handled = true;
    vcl::Application->OnMessage(msg, handled);
    EXPECT_TRUE(Flags()[0]);
    EXPECT_FALSE(handled);
    delete form;
    form = nullptr;
    EXPECT_FALSE(vcl::Application->OnMessage) << "no hook is left to a window that has gone";
}

TEST_F(InputTest, ARightDragWrapsAtTheViewsEdgesWithoutACameraJump) {
    game::SetView3D(true);
    form->pOut->Show();
    const int width = form->pOut->Width();
    const int height = form->pOut->Height();
    ASSERT_GT(width, 100);
    form->FormMouseMove(form->pOut, {}, 300, 200);
    EXPECT_EQ(engine::MouseState.X, 300);
    form->FormMouseMove(form->pOut, {}, 290, 210);
    // A move first shifts the last point into PreviousX, so the difference of the two is how far
    // the mouse went: 300 to 290 here.
    EXPECT_EQ(engine::MouseState.PreviousX, 300) << "a plain move keeps the previous point";

    form->FormMouseDown(form->pOut, vcl::TMouseButton::mbRight, {}, 290, 210);
    EXPECT_TRUE(engine::MouseState.Right);
    // x = 5 is close to the left edge, so the cursor is put at width - 3 near the right one.
    // Current and previous X both take that value: with PreviousX left at 290 the difference would
    // be taken for a drag and turn the camera.
    form->FormMouseMove(form->pOut, {}, 5, 210);
    EXPECT_EQ(engine::MouseState.X, width - 3);
    EXPECT_EQ(engine::MouseState.PreviousX, width - 3) << "no jump of the camera";
    vcl::TPoint cursor;
    ASSERT_TRUE(vcl::GetCursorPos(cursor));
    EXPECT_EQ(cursor, form->pOut->ClientToScreen({width - 3, 210}));
    form->FormMouseMove(form->pOut, {}, width - 1, 210);
    EXPECT_EQ(engine::MouseState.X, 10);
    form->FormMouseMove(form->pOut, {}, 250, 0);
    EXPECT_EQ(engine::MouseState.X, 250) << "a vertical wrap keeps the horizontal place";
    EXPECT_EQ(engine::MouseState.Y, height - 10);

    form->FormMouseUp(form->pOut, vcl::TMouseButton::mbRight, {}, 250, 0);
    form->FormMouseMove(form->pOut, {}, 5, 210);
    EXPECT_EQ(engine::MouseState.X, 5) << "no wrap without the right button";
}

TEST_F(InputTest, TheWheelIsTakenAndTheMouseIsIgnoredIn2D) {
    bool handled = false;
    form->FormMouseWheel(form->pOut, {}, -120, {0, 0}, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(engine::MouseState.Wheel, -120);
    game::SetView3D(false);
    form->FormMouseMove(form->pOut, {}, 40, 50);
    // X is still 0 from the set-up: in the 2D view the move is not stored, since there is no
    // camera for it to turn.
    EXPECT_EQ(engine::MouseState.X, 0);
}

TEST_F(Input3DTest, RAndHomeStandThePiecesBackOnTheirSquaresOnlyUnderPhysics) {
    for (const uint16_t key : {uint16_t('R'), uint16_t(vcl::VK_HOME)})
        for (const bool physics : {false, true}) {
            game::ChoosePhysics(physics, false);
            // PushAside moves piece 5 off its square and returns where it stood. Only with physics
            // on may the key bring it back to that point, so the expected result is the physics
            // flag itself; the last line puts the piece home for the next of the four rounds.
            const engine::D3DXVECTOR3 home = PushAside(5);
            Down(key);
            Up(key);
            EXPECT_EQ(StandsAt(5, home), physics) << "key " << key << ", physics " << physics;
            Figur(5).SetPosition(home);
        }
}

// A camera key released while a question box is up: its key-up goes to the box, so the
// main window lets go of the keys when it loses activation and has it back when the box closes.
TEST_F(Input3DTest, AKeyReleasedUnderABoxLeavesTheCameraStillAndTheKeysActAfterIt) {
    engine::TEngine& e = *engine::Engine;
    game::ResetCameraView();
    const engine::D3DXVECTOR3 start = e.Cameras[e.CurrentCamera]->Position;
    // Moves the camera off its start pose, so that Home at the end has something to restore.
    e.SetCameraPose(start + engine::D3DXVECTOR3(3, 2, 1), engine::D3DXVECTOR3(0.4f, 0, 0), true);
    form->InstallMessageHook();
    vcl::SetMessageBoxHook({});                                // the box shows as the player sees it
    game::SetClocks(game::WhiteClock, game::BlackClock, true); // so F1 asks first
    Down(vcl::VK_LEFT);
    Down(vcl::VK_SHIFT);
    engine::MouseState.Right = true;
    ASSERT_TRUE(Flags()[2]);

    // Once the box shows: the key-ups reach the program as the box's, then Esc answers "No".
    bool asked = false;
    form->MsgBoxDlg->OnCustomize = [&](vcl::TObject* Sender) {
        auto* box = dynamic_cast<vcl::TCustomForm*>(Sender);
        asked = box != nullptr;
        // The box is modal, so F1 below does not return until it closes. The zero timer puts this
        // work into the box's own message loop, after it has been shown; run directly in
        // OnCustomize it would wait for a box that is not up yet.
        QTimer::singleShot(0, [&, box] {
            EXPECT_TRUE(vcl::testing::PumpUntil([box] { return box->Active(); })) << "the box has the keys";
            EXPECT_FALSE(form->Active());
            for (const uint16_t key : {uint16_t(vcl::VK_LEFT), uint16_t(vcl::VK_SHIFT)}) {
                // The key-ups carry the box's handle, as the focus is there, so the main window
                // gets none of its own and has to have dropped the flags by itself.
                vcl::TMsg up{box->Handle(), vcl::WM_KEYUP, key, 0, 0, {}};
                bool handled = false;
                vcl::Application->OnMessage(up, handled);
            }
            box->Close();
        });
    };
    Down(vcl::VK_F1);
    // The callback refers to locals of this test, so it must not stay on the dialog.
    form->MsgBoxDlg->OnCustomize = nullptr;
    // Without this check a box that never showed would leave the checks inside the callback unrun
    // and unnoticed.
    ASSERT_TRUE(asked) << "the question box showed";
    EXPECT_EQ(std::count(Flags().begin(), Flags().end(), true), 0) << "no key is held any more";
    EXPECT_FALSE(engine::MouseState.Right);
    EXPECT_TRUE(game::ClocksRunning) << "the game goes on";

    vcl::testing::ProcessMessages(); // as the program's loop does before the next key
    EXPECT_TRUE(form->Active()) << "the main window has the keys again";
    for (const uint16_t key : {uint16_t(vcl::VK_HOME), uint16_t(vcl::VK_F1 + 2)}) {
        vcl::TMsg down{form->Handle(), vcl::WM_KEYDOWN, key, 0, 0, {}};
        bool handled = false;
        vcl::Application->OnMessage(down, handled);
    }
    EXPECT_EQ(e.Cameras[e.CurrentCamera]->Position, start) << "Home";
    EXPECT_TRUE(form->pOptionen->Visible()) << "F3";
}

TEST_F(Input3DTest, TheKeypadPlusAndMinusSetTheFillModeUnderTheDebugSwitch) {
    auto fillMode = [] {
        d3d::DWORD mode = 0;
        engine::Engine->Device->GetRenderState(d3d::D3DRS_FILLMODE, &mode);
        return mode;
    };
    engine::DebugMode = true;
    Down(vcl::VK_SUBTRACT);
    EXPECT_EQ(fillMode(), 2u) << "wire frame";
    Down(vcl::VK_ADD);
    EXPECT_EQ(fillMode(), 3u) << "solid";
    engine::DebugMode = false;
    Down(vcl::VK_SUBTRACT);
    EXPECT_EQ(fillMode(), 3u) << "nothing without the debug switch";
}

TEST_F(Input3DTest, TheHeldPieceFollowsTheMouseOverTheBoard) {
    form->pOut->Show();
    const int32_t knight = FigurOn("b1");
    ASSERT_GE(knight, 0);
    game::testing::ArrangeGameState({.HeldFigur = knight});
    engine::D3DXVECTOR3 before, after;
    Figur(static_cast<size_t>(knight)).GetPosition(before);
    form->FormMouseMove(form->pOut, {}, form->pOut->Width() / 2, form->pOut->Height() / 2);
    Figur(static_cast<size_t>(knight)).GetPosition(after);
    // Only x and z are added up: y is the height, and a piece that was merely lifted must not
    // count as following the mouse.
    EXPECT_GT(std::fabs(after.x - before.x) + std::fabs(after.z - before.z), 0.1F)
        << "the knight left b1 for the point under the cursor";
}

} // namespace
} // namespace shell::testing
