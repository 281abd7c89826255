// The game's device window: a QWindow embedded in a panel of the form framework, filling
// the panel's client area and following its size. The panel's handle stays the engine's
// render window; the backend maps it to this window when a device is created or reset.
#pragma once

#include "direct3d_base.h"
#include "vcl/messages.h"

class QWindow;

namespace d3d {

// The device window inside the windowed control with this handle, made on first use and
// freed with the control; nullptr for 0 or a handle that names no windowed control. Its
// mouse, wheel and key events become the control's messages (through the application's
// hook first).
QWindow* PanelDeviceWindow(vcl::HWND Panel);

// Installs the game's backend: GL devices drawing into the panel's device window; a device
// for no window (handle 0) draws off-screen at the adapter's window size. Fonts made later
// take their glyphs from Qt.
void InstallWindowBackend(TAdapterConfig Config = {});

} // namespace d3d
