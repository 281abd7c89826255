// The keyboard and mouse of the main window: the application's message hook turns keys
// into camera movement, steps through the game and the side panel's shortcuts, and ends the
// message held for the player's next press; the mouse handlers keep the engine's input
// state, ask for a pick on every press and wrap the cursor while the right button turns the
// camera. Keys and buttons held are let go when another window takes the keys.
#include "chat.h"
#include "help_window.h"
#include "init_graphics.h"
#include "main_views.h"
#include "umain.h"

#include "game/game_objects.h"
#include "game/game_state.h"
#include "game/hud.h"
#include "game/pieces/figur.h"
#include "game/play/move_3d.h"
#include "game/play/picking.h"
#include "game/play/turn_flow.h"
#include "game/scenes/camera_room.h"

#include "engine/engine.h"
#include "engine/frame_loop.h"
#include "engine/mouse_buttons.h"

#include "vcl/application.h"
#include "vcl/keyboard_state.h"
#include "vcl/mouse_state.h"
#include "vcl/virtual_keys.h"

namespace shell {

namespace {

// The engine's key slots the keys move the camera with.
enum TCameraSlot : size_t {
    SlotForward = 0,
    SlotBack = 1,
    SlotLeft = 2,
    SlotRight = 3,
    SlotUp = 4,
    SlotDown = 5,
    SlotMouseLook = engine::MouseLookSlot
};

// Key down: Slot moves the camera, Opposite stops; the right button lets go of the look.
void StartCameraMove(size_t Slot, size_t Opposite, bool ReleaseRight) {
    engine::KeyState[Slot] = true;
    engine::KeyState[Opposite] = false;
    if (ReleaseRight)
        engine::MouseState.Right = false;
}

// The slot a key holds down while pressed, or nothing.
std::optional<size_t> SlotOfKey(uint16_t Key) {
    switch (Key) {
    case vcl::VK_SHIFT:
        return SlotMouseLook;
    case vcl::VK_PRIOR:
    case 'A':
        return SlotUp;
    case vcl::VK_NEXT:
    case 'Y':
        return SlotDown;
    case vcl::VK_LEFT:
        return SlotLeft;
    case vcl::VK_UP:
        return SlotForward;
    case vcl::VK_RIGHT:
        return SlotRight;
    case vcl::VK_DOWN:
        return SlotBack;
    default:
        return std::nullopt;
    }
}

// A press of a key or a mouse button anywhere in the program.
bool IsPlayerAction(vcl::UINT Message) {
    switch (Message) {
    case vcl::WM_KEYDOWN:
    case vcl::WM_SYSKEYDOWN:
    case vcl::WM_LBUTTONDOWN:
    case vcl::WM_RBUTTONDOWN:
    case vcl::WM_MBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

bool ShiftHeld() {
    return vcl::GetKeyState(vcl::VK_SHIFT) < 0 || engine::KeyState[SlotMouseLook];
}

// Presses a latching side-panel button and runs its click.
void PressAndClick(TSpeedBtn* Button, void (TFMain::*Click)(vcl::TObject*), TFMain& Form) {
    Button->SetPressed(true);
    (Form.*Click)(Button);
}

} // namespace

void TFMain::AppMessage(vcl::TMsg& Msg, bool& Handled) {
    Handled = false;
    if (IsPlayerAction(Msg.message))
        game::EndHeldHudMessage();
    if (!Active())
        return;
    if (Msg.message == vcl::WM_KEYDOWN)
        AppKeyDown(static_cast<uint16_t>(Msg.wParam));
    else if (Msg.message == vcl::WM_KEYUP)
        AppKeyUp(static_cast<uint16_t>(Msg.wParam));
}

namespace {

// A point of Sender's client area (the main window or its 3D view) in the main window's client
// coordinates, where the engine keeps the pointer.
vcl::TPoint WindowPoint(const vcl::TControl& Window, vcl::TObject* Sender, int X, int Y) {
    const auto* source = dynamic_cast<vcl::TControl*>(Sender);
    return Window.ScreenToClient((source != nullptr ? *source : Window).ClientToScreen({X, Y}));
}

// The hook as the application holds it; it names its window, so a window removes only its own.
struct TMainWindowHook {
    TFMain* Owner;
    void operator()(vcl::TMsg& Msg, bool& Handled) const { Owner->AppMessage(Msg, Handled); }
};

} // namespace

void TFMain::InstallMessageHook() {
    vcl::Application->OnMessage = TMainWindowHook{this};
}

void TFMain::RemoveMessageHook() {
    const TMainWindowHook* hook = vcl::Application->OnMessage.target<TMainWindowHook>();
    if (hook != nullptr && hook->Owner == this)
        vcl::Application->OnMessage = nullptr;
}

void TFMain::ClearKeysAndButtons() {
    engine::KeyState.fill(false);
    engine::MouseState.Left = false;
    engine::MouseState.Right = false;
}

void TFMain::AppKeyDown(uint16_t Key) {
    const bool noPanel = NoPanelOpen();
    // The side panel's keys act while its buttons show: the set-up panel covers them.
    const bool sidePanel = pControl->Enabled() && !SetupMode;
    switch (Key) {
    case vcl::VK_TAB:
        if (!game::ClocksRunning && Notation->Enabled()) {
            if (ShiftHeld())
                Notation->PrevMove();
            else
                Notation->NextMove();
        }
        return;
    case vcl::VK_RETURN:
        ClearKeysAndButtons();
        if (noPanel)
            game::ToggleControlPanel();
        return;
    case vcl::VK_SHIFT:
        engine::KeyState[SlotMouseLook] = true;
        return;
    case vcl::VK_ESCAPE:
        ClearKeysAndButtons();
        // The topmost first.
        if (FHelp != nullptr && FHelp->Visible())
            FHelp->bCloseClick(FHelp->bClose);
        else if (btFile->Pressed())
            CloseFilePanel();
        else if (pOptionen->Visible())
            btOptionsCloseClick(btOptionsClose);
        else if (btStop->Visible() && btStop->Enabled())
            btStopClick(btStop);
        return;
    case vcl::VK_SPACE:
        game::TogglePause();
        return;
    case vcl::VK_PRIOR:
    case 'A':
        if (noPanel)
            StartCameraMove(SlotUp, SlotDown, true);
        return;
    case vcl::VK_NEXT:
    case 'Y':
        if (noPanel)
            StartCameraMove(SlotDown, SlotUp, false);
        return;
    case vcl::VK_HOME:
        ClearKeysAndButtons();
        game::ResetCameraView();
        if (game::PhysicsActive)
            game::SnapFigursToSquares(true);
        return;
    case vcl::VK_LEFT:
        if (noPanel)
            StartCameraMove(SlotLeft, SlotRight, true);
        return;
    case vcl::VK_UP:
        if (noPanel)
            StartCameraMove(SlotForward, SlotBack, true);
        return;
    case vcl::VK_RIGHT:
        if (noPanel)
            StartCameraMove(SlotRight, SlotLeft, true);
        return;
    case vcl::VK_DOWN:
        if (noPanel)
            StartCameraMove(SlotBack, SlotForward, true);
        return;
    case 'C':
    case 'N':
    case vcl::VK_F1 + 5: // F6
        if (noPanel && FChat != nullptr)
            FChat->Show();
        return;
    case 'G':
        if (DebugSwitch && noPanel && engine::Engine != nullptr)
            engine::Engine->WireframeAll = !engine::Engine->WireframeAll;
        return;
    case 'R':
        if (game::PhysicsActive)
            game::SnapFigursToSquares(true); // every piece back on its square
        return;
    case vcl::VK_ADD:
    case vcl::VK_SUBTRACT:
        game::DebugFillModeKey(Key);
        return;
    case vcl::VK_F1:
        if (sidePanel && btNeu->Enabled())
            btNeuClick(btNeu);
        return;
    case vcl::VK_F1 + 1: // F2
        if (sidePanel && bSetPos->Enabled() && !bSetPos->Pressed())
            PressAndClick(bSetPos, &TFMain::bSetPosClick, *this);
        return;
    case vcl::VK_F1 + 2: // F3
        if (sidePanel && bOptionen->Enabled())
            bOptionenClick(bOptionen);
        return;
    case vcl::VK_F1 + 3: // F4
        if (sidePanel && btFile->Enabled())
            PressAndClick(btFile, &TFMain::btFileClick, *this);
        return;
    case vcl::VK_F1 + 4: // F5
        if (sidePanel && btSuggest->Enabled() && !SetupMode)
            PressAndClick(btSuggest, &TFMain::btSuggestClick, *this);
        return;
    default:
        return;
    }
}

void TFMain::AppKeyUp(uint16_t Key) {
    if (const std::optional<size_t> slot = SlotOfKey(Key))
        engine::KeyState[*slot] = false;
}

void TFMain::BindInputHandlers() {
    // Keys released while another window has the keys never reach the hook: a key is held no
    // longer than the main window has the keys.
    OnDeactivate = [this](vcl::TObject*) { ClearKeysAndButtons(); };
    for (vcl::TControl* control : std::initializer_list<vcl::TControl*>{this, pOut}) {
        control->OnMouseDown = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x,
                                      int y) { FormMouseDown(s, b, sh, x, y); };
        control->OnMouseUp = [this](vcl::TObject* s, vcl::TMouseButton b, vcl::TShiftState sh, int x, int y) {
            FormMouseUp(s, b, sh, x, y);
        };
        control->OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) {
            FormMouseMove(s, sh, x, y);
        };
        control->OnMouseWheel = [this](vcl::TObject* s, vcl::TShiftState sh, int delta, vcl::TPoint p,
                                       bool& handled) { FormMouseWheel(s, sh, delta, p, handled); };
    }
    pControl->OnMouseMove = [this](vcl::TObject* s, vcl::TShiftState sh, int x, int y) {
        pControlMouseMove(s, sh, x, y);
    };
}

void TFMain::FormMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y) {
    engine::SetMouseButton(Button, true);
    if (!Has3DDevice())
        return;
    // The pick goes where the button went down, not where the pointer is now: a press held
    // through a wait comes back after the pointer has moved on, to the next square clicked.
    const vcl::TPoint pressed = WindowPoint(*this, Sender, X, Y);
    engine::MouseState.X = engine::MouseState.PreviousX = pressed.X;
    engine::MouseState.Y = engine::MouseState.PreviousY = pressed.Y;
    engine::Engine->PickAt(Button == vcl::TMouseButton::mbMiddle);
}

void TFMain::FormMouseUp(vcl::TObject*, vcl::TMouseButton Button, vcl::TShiftState, int, int) {
    switch (Button) {
    case vcl::TMouseButton::mbLeft:
        engine::MouseState.Left = false;
        break;
    case vcl::TMouseButton::mbRight:
        engine::MouseState.Right = false;
        break;
    case vcl::TMouseButton::mbMiddle:
        engine::MouseState.Middle = false;
        break;
    }
}

void TFMain::FormMouseMove(vcl::TObject* Sender, vcl::TShiftState, int X, int Y) {
    if (!game::Mode3D)
        return;
    const vcl::TPoint p = WindowPoint(*this, Sender, X, Y);
    const vcl::TPoint screen = ClientToScreen(p);
    // The wrap is measured on the 3D view; the point is kept in the window's coordinates.
    const vcl::TPoint view = pOut->ScreenToClient(screen);
    const vcl::TPoint origin = ScreenToClient(pOut->ClientToScreen({0, 0}));
    vcl::TPoint next = p;
    bool wrapped = false;
    if (engine::MouseState.Right) {
        const int width = pOut->Width(), height = pOut->Height();
        if (view.X <= 9)
            next.X = origin.X + width - 3, wrapped = true;
        else if (view.X >= width - 2)
            next.X = origin.X + 10, wrapped = true;
        if (view.Y <= 1)
            next = {p.X, origin.Y + height - 10}, wrapped = true;
        else if (view.Y > height - 10)
            next = {p.X, origin.Y + 3}, wrapped = true;
    }
    engine::MouseState.PreviousX = engine::MouseState.X;
    engine::MouseState.PreviousY = engine::MouseState.Y;
    engine::MouseState.X = next.X;
    engine::MouseState.Y = next.Y;
    if (wrapped) {
        // No jump of the camera: the wrap is no movement.
        engine::MouseState.PreviousX = next.X;
        engine::MouseState.PreviousY = next.Y;
        const vcl::TPoint target = ClientToScreen(next);
        vcl::SetCursorPos(target.X, target.Y);
    }
    if (Has3DDevice()) {
        engine::D3DXVECTOR3 rayFrom, rayTo;
        engine::Engine->ScreenToRay(next, rayFrom, rayTo);
        game::DragPickedFigur(rayFrom, rayTo);
    }
}

void TFMain::FormMouseWheel(vcl::TObject*, vcl::TShiftState, int WheelDelta, vcl::TPoint, bool& Handled) {
    engine::MouseState.Wheel = WheelDelta;
    Handled = true;
}

void TFMain::pControlMouseMove(vcl::TObject* Sender, vcl::TShiftState Shift, int X, int Y) {
    FormMouseMove(Sender, Shift, X, Y);
}

} // namespace shell
