// Fills the engine's creation table with the scene classes.
#pragma once

namespace scene {

void RegisterSceneClasses();

} // namespace scene
