// Fills the engine's creation table (engine/scene_factories.h) with the scene classes.
// The program calls it once at start-up, before the engine's factories run.
#pragma once

namespace scene {

void RegisterSceneClasses();

} // namespace scene
