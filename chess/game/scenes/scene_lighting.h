// The scene's lighting from the brightness slider. Main thread only.
#pragma once

namespace engine {
class TEngine;
}

namespace game {

// Ambient grey and light 0 from the brightness slider and the scene's effect light 0.
void ApplyLighting();
// Light object 0 of the engine uploaded to the device with its current values.
void UploadLight0(engine::TEngine& Engine);

} // namespace game
