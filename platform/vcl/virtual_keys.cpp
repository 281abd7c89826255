/*
 * Translates Qt key codes into the virtual key codes carried by key messages. The contiguous
 * ranges (digits, letters, function keys) are handled by arithmetic and the remaining keys by a
 * switch; the result depends on the two arguments alone.
 */
#include "vcl/virtual_keys.h"

#include <Qt>

namespace vcl {

uint16_t VirtualKeyFromQt(int QtKey, bool Keypad) {
    // Has to come before the general digit test, which would also accept number pad digits: Key_5
    // gives 0x60 + 5 = 0x65 with Keypad and 0x35 without.
    if (Keypad && QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
        return static_cast<uint16_t>(VK_NUMPAD0 + (QtKey - Qt::Key_0));
    if ((QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) || (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z))
        return static_cast<uint16_t>(QtKey); // same codes as ASCII
    // F1 to F24 are consecutive in both code sets, so the offset carries over: F5 gives 0x70 + 4 =
    // 0x74.
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
        return static_cast<uint16_t>(VK_F1 + (QtKey - Qt::Key_F1));
    switch (QtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a separate key; both become VK_TAB, so the direction has to come
    // from the shift state.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Help:
        return VK_HELP;
    // Unlike the operators below, an asterisk typed off the number pad has no code here and gives
    // 0.
    case Qt::Key_Asterisk:
        return Keypad ? VK_MULTIPLY : 0;
    case Qt::Key_Plus:
        return Keypad ? VK_ADD : 0xBB;
    case Qt::Key_Minus:
        return Keypad ? VK_SUBTRACT : 0xBD;
    case Qt::Key_Period:
        return Keypad ? VK_DECIMAL : 0xBE;
    case Qt::Key_Slash:
        return Keypad ? VK_DIVIDE : 0xBF;
    case Qt::Key_Comma:
        return 0xBC;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    default:
        return 0;
    }
}

} // namespace vcl
