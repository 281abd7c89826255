// Hidden windows whose messages go to an object's method: how the process runner gets its
// reader threads' posts handled on the main thread.
#pragma once

#include "vcl/messages.h"

#include <string>

namespace components {

// The window class name used when a caller gives none.
inline constexpr const char* DefaultMethodWindowClass = "TPUtilWindowEx";

// Makes a hidden window and answers its handle. Every message sent or posted to it runs
// Method on the thread that made the window, with the message's Result (0 unless Method
// sets it) as the answer; without a Method the window does default processing.
// Windows of the framework stand-in have no window classes, so ClassName (empty: the
// default) names nothing that could clash: repeated calls always get a fresh window.
// Only the main thread runs a message loop; called from any other thread, nothing is
// made, the refusal is logged and 0 answered.
vcl::HWND AllocateMethodWindow(const std::string& ClassName, vcl::TWndMethod Method);

// Destroys a window made by AllocateMethodWindow; messages still queued for it are
// dropped. False when Wnd is no window.
bool DeallocateMethodWindow(vcl::HWND Wnd);

} // namespace components
