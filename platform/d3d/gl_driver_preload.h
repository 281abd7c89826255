// Loading the GL driver ahead: its libraries (with the compiler behind the software
// renderer, the largest the program loads) are loaded and relocated on a worker thread while
// the windows come up, so that the render window's context, made later on the main thread,
// finds them in place. Only the software driver is known ahead of a context: Mesa takes it
// where the machine has no GPU render node or the environment asks for it.
#pragma once

namespace d3d {

// Starts the loading when the software driver is the one to come; the program waits for it
// at its end. From the main thread; a second call does nothing. The window backend's
// preparation (see direct3d_create.h).
void PreloadGLDriver();

} // namespace d3d
