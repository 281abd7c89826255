// A frame drawn before the first one that is shown, so that the renderer builds its
// programs while the program still waits anyway.
#include "engine.h"

namespace engine {

void TEngine::WarmUp() {
    if (!DeviceReady || RenderPaused || OnCustomRender)
        return;
    // Whatever the passes update moves by no time, and the frame's flags and counters stay.
    const float frameTime = FrameTime;
    const uint8_t flags = RenderFlags;
    const TFrameStats stats = FrameStats;
    FrameTime = 0;
    RenderFlags = 0;
    if (d3d::SUCCEEDED(Device->BeginScene())) {
        DrawScene();
        Device->EndScene();
    }
    FrameTime = frameTime;
    RenderFlags = flags;
    FrameStats = stats;
}

} // namespace engine
