// Starting and releasing the 3D graphics. Without a usable device the game runs on the 2D
// board alone.
#pragma once

namespace shell {

// Creates the engine object, its device in the 3D view panel, the physics world and the
// game objects; chooses the 3D or the 2D view. False when the game objects could not be
// made (the main window is then closed).
bool InitGraphics();
// Shuts the engine's device and scene down (called only while the main window closes).
void ReleaseGraphics();

// The 3D view is on and the engine has a device.
bool Has3DDevice();

// The engine's device can draw the reflections on the pieces. Only with a device.
bool DeviceDrawsReflections();

} // namespace shell
