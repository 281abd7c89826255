// The state of keys outside of key messages.
#pragma once

#include <cstdint>
#include <functional>

namespace vcl {

// The state of a virtual key as the platform's GetKeyState answers it: bit 0x8000 (the
// value is negative) while the key is held, bit 1 while a lock key (VK_NUMLOCK,
// VK_CAPITAL, VK_SCROLL) is toggled on. Shift, Ctrl and Alt are read from the window
// system; the lock keys from the keyboard lights the kernel exposes (any
// /sys/class/leds/*::numlock, ::capslock, ::scrolllock that is lit), off where there are
// none (a virtual display or no display). Other keys answer 0.
int16_t GetKeyState(int VirtKey);

// Replaces where the lock keys' states come from (tests); an empty function restores the
// keyboard lights.
void SetLockKeySource(std::function<bool(int VirtKey)> Source);

} // namespace vcl
