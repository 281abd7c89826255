// The engine's input hook: window messages into the key and mouse state the frame update
// reads.
#include "engine.h"

#include "vcl/application.h"
#include "vcl/ext_ctrls.h"
#include "vcl/mouse_state.h"
#include "vcl/win_control.h"
#include "vcl/window_functions.h"

namespace engine {

using vcl::TPoint;

// Indexed by the same slots as KeyMap. Key messages write it, and UpdateFrame reads it and also
// clears the losing key of an opposed pair.
std::array<bool, KeySlotCount> KeyState{};
TMouseState MouseState;

namespace {

// Message coordinates are signed 16-bit: a captured cursor left of the window is negative.
TPoint PointOf(vcl::LPARAM LParam) {
    // The cast to 16 bits restores the sign: a low word of 0xFFF6 is read as -10, not as 65526.
    return {int16_t(LParam & 0xFFFF), int16_t((LParam >> 16) & 0xFFFF)};
}

TPoint ClientToScreen(vcl::HWND Window, TPoint P) {
    const vcl::TWinControl* control = vcl::FindControl(Window);
    // A window that belongs to no control leaves the point unchanged.
    return control ? control->ClientToScreen(P) : P;
}

TPoint ScreenToClient(vcl::HWND Window, TPoint P) {
    const vcl::TWinControl* control = vcl::FindControl(Window);
    return control ? control->ScreenToClient(P) : P;
}

// The flag of the button a button message names.
bool& ButtonFlag(vcl::UINT Message) {
    // Returns a reference, so the caller can set or clear the flag. Whatever is not a left or
    // right button message ends up as the middle button, so pass button messages only.
    if (Message == vcl::WM_LBUTTONDOWN || Message == vcl::WM_LBUTTONUP)
        return MouseState.Left;
    if (Message == vcl::WM_RBUTTONDOWN || Message == vcl::WM_RBUTTONUP)
        return MouseState.Right;
    return MouseState.Middle;
}

// The hook as a callable the application holds; it names its engine, so an engine removes
// only its own.
struct TInputHook {
    // A plain pointer that owns nothing: the engine has to call RemoveInputHook before it is
    // destroyed.
    TEngine* Owner;
    void operator()(vcl::TMsg& Msg, bool& Handled) const { Owner->ApplicationMessage(Msg, Handled); }
};

} // namespace

void TEngine::InstallInputHook() {
    // Replaces whatever handler the application had; the former one is not called.
    vcl::Application->OnMessage = TInputHook{this};
}

void TEngine::RemoveInputHook() {
    // Gives null when the handler is empty or of another type, so a handler that someone else
    // installed later is left alone.
    const TInputHook* hook = vcl::Application->OnMessage.target<TInputHook>();
    if (hook && hook->Owner == this)
        vcl::Application->OnMessage = nullptr;
}

// Until the device is ready, messages are neither recorded nor passed on. Afterwards
// OnWindowMessage sees every message last, and it alone can set Handled.
void TEngine::ApplicationMessage(vcl::TMsg& Msg, bool& Handled) {
    Handled = false;
    if (!DeviceReady)
        return;
    switch (Msg.message) {
    case vcl::WM_SIZE:
        ResetDevice();
        break;
    case vcl::WM_KEYDOWN:
    case vcl::WM_KEYUP:
        // The loop goes through all slots, so one key may serve several of them. While keys are
        // disabled, releases are ignored as well as presses.
        if (KeysEnabled)
            for (int slot = 0; slot < KeySlotCount; ++slot)
                if (KeyMap[size_t(slot)] == Msg.wParam)
                    KeyState[size_t(slot)] = Msg.message == vcl::WM_KEYDOWN;
        break;
    case vcl::WM_MOUSEMOVE: {
        TPoint out = PointOf(Msg.lParam);
        bool wrapped = false;
        if (RenderWindow != 0 && RenderPanel) {
            // The message may come from another window than the render window, so the point is
            // converted by way of screen coordinates.
            const TPoint screen = ClientToScreen(Msg.hwnd, out);
            const TPoint p = ScreenToClient(RenderWindow, screen);
            const int32_t width = RenderPanel->Width(), height = RenderPanel->Height();
            // While dragging to look around, the cursor wraps at the panel's edges.
            if (MouseState.Right) {
                // The landing points lie outside the zones that trigger a wrap, so the cursor does
                // not bounce back: in a panel 800 wide, 5 goes to 797 and 798 goes to 10.
                if (p.X < 10)
                    out = {width - 3, p.Y}, wrapped = true;
                else if (p.X >= width - 2)
                    out = {10, p.Y}, wrapped = true;
                // Takes X from the point so far, which keeps a horizontal wrap made by the same
                // message.
                if (p.Y < 2)
                    out = {out.X, height - 10}, wrapped = true;
                else if (p.Y > height - 10)
                    out = {out.X, 3}, wrapped = true;
            }
            // Beyond the left or right edge of the panel X is held at 0 or at the width; Y is not
            // limited here.
            const TPoint panelLeft = ClientToScreen(RenderWindow, {0, 0});
            if (screen.X < panelLeft.X)
                out.X = 0;
            else if (screen.X > panelLeft.X + width)
                out.X = width;
        }
        MouseState.PreviousX = MouseState.X;
        MouseState.PreviousY = MouseState.Y;
        MouseState.X = out.X;
        MouseState.Y = out.Y;
        if (wrapped) {
            // No look jump: the wrap is not a movement.
            MouseState.PreviousX = out.X;
            MouseState.PreviousY = out.Y;
            const TPoint screen = ClientToScreen(RenderWindow, out);
            // The cursor is set in screen coordinates, hence the conversion just before.
            vcl::SetCursorPos(screen.X, screen.Y);
        }
        if (OnMouseRay) {
            D3DXVECTOR3 origin, target;
            ScreenToRay(out, origin, target);
            OnMouseRay(origin, target);
        }
        break;
    }
    case vcl::WM_LBUTTONDOWN:
    case vcl::WM_RBUTTONDOWN:
    case vcl::WM_MBUTTONDOWN:
        // A press in another window is ignored, but a release is taken from any window, so a
        // button let go outside does not stay held.
        if (RenderWindow != 0 && Msg.hwnd != RenderWindow)
            break;
        ButtonFlag(Msg.message) = true;
        if (OnMouseDown)
            OnMouseDown(this);
        break;
    case vcl::WM_LBUTTONUP:
    case vcl::WM_RBUTTONUP:
    case vcl::WM_MBUTTONUP:
        ButtonFlag(Msg.message) = false;
        if (OnMouseUp)
            OnMouseUp(this);
        break;
    case vcl::WM_MOUSEWHEEL:
        // Only the sign matters to UpdateFrame. The wheel distance is in the high word, so -120
        // arrives as 0xFF880000 and is negative after the cast, whatever key flags the low word
        // holds.
        MouseState.Wheel = int32_t(uint32_t(Msg.wParam));
        break;
    default:
        break;
    }
    if (OnWindowMessage)
        OnWindowMessage(Msg, Handled);
}

} // namespace engine
