// The application's connection to the X server, for what Qt does not tell of X11 windows.
// Main thread only.
#pragma once

#include <xcb/xcb.h>

namespace shell {

// Null off X11 (Qt's offscreen platform of the tests).
xcb_connection_t* XConnection();

} // namespace shell
