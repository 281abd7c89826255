/*
 * Answers whether a key is down or a lock is on, outside of key messages. A lock key asks the
 * installed source function or, when that is empty, looks for a lit LED under /sys/class/leds.
 * Shift, Ctrl and Alt ask Qt for the current modifiers, and other codes give 0.
 */
#include "vcl/keyboard_state.h"

#include "vcl/forms.h"
#include "vcl/virtual_keys.h"

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace vcl {

namespace {

std::function<bool(int)>& LockKeySource() {
    static std::function<bool(int)> source;
    return source;
}

const char* LightSuffix(int VirtKey) {
    switch (VirtKey) {
    case VK_NUMLOCK:
        return "::numlock";
    case VK_CAPITAL:
        return "::capslock";
    case VK_SCROLL:
        return "::scrolllock";
    default:
        return nullptr;
    }
}

bool KeyboardLightOn(const std::string& Suffix) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The error-code overloads do not throw: a missing or unreadable directory ends the loop, and
    // the light counts as off.
    for (fs::directory_iterator it("/sys/class/leds", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() < Suffix.size() ||
            name.compare(name.size() - Suffix.size(), Suffix.size(), Suffix) != 0)
            continue;
        std::ifstream file(it->path() / "brightness");
        int brightness = 0;
        if (file >> brightness && brightness > 0)
            return true;
    }
    return false;
}

Qt::KeyboardModifier ModifierOf(int VirtKey) {
    switch (VirtKey) {
    case VK_SHIFT:
        return Qt::ShiftModifier;
    case VK_CONTROL:
        return Qt::ControlModifier;
    case VK_MENU:
        return Qt::AltModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

int16_t GetKeyState(int VirtKey) {
    if (const char* suffix = LightSuffix(VirtKey)) {
        const bool on = LockKeySource() ? LockKeySource()(VirtKey) : KeyboardLightOn(suffix);
        return on ? 1 : 0;
    }
    const Qt::KeyboardModifier modifier = ModifierOf(VirtKey);
    // The screen test must come before the Qt query, which needs a window system to answer.
    if (modifier == Qt::NoModifier || !ScreenAvailable())
        return 0;
    // As a signed 16-bit value 0x8000 is -32768, so a held key can be tested with "< 0".
    return (QGuiApplication::queryKeyboardModifiers() & modifier) ? static_cast<int16_t>(0x8000) : 0;
}

void SetLockKeySource(std::function<bool(int)> Source) {
    LockKeySource() = std::move(Source);
}

} // namespace vcl
