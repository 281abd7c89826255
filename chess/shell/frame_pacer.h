// Keeps the 3D view's frames from coming faster than the display shows them. Where the swap
// waits for the display's refresh this changes nothing; it matters where a swap does not
// wait (a hidden window, a display without refresh) and would otherwise spin.
#pragma once

#include <cstdint>

namespace shell {

// The display's refresh rate in frames a second; 60 where the display tells none.
double DisplayRefreshRate();

// Whole milliseconds to wait before the next frame, when the last one began Elapsed seconds
// ago and the display shows RefreshRate frames a second; 0 when the next frame is due.
int32_t MillisecondsToNextFrame(double Elapsed, double RefreshRate);

} // namespace shell
