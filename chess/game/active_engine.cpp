/*
 * Gives the game its engine pointer only once the device is ready; the viewport sizes need just an
 * engine object, and a zeroed viewport otherwise.
 */
#include "active_engine.h"

namespace game {

engine::TEngine* ActiveEngine() {
    return engine::Engine && engine::Engine->DeviceReady ? engine::Engine : nullptr;
}

namespace {
d3d::D3DVIEWPORT9 Viewport() {
    d3d::D3DVIEWPORT9 viewport{};
    if (engine::Engine)
        engine::Engine->GetViewport(viewport);
    return viewport;
}
} // namespace

int32_t ViewportWidth() {
    return int32_t(Viewport().Width);
}

int32_t ViewportHeight() {
    return int32_t(Viewport().Height);
}

} // namespace game
