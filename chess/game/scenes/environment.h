// The environment builder: replaces the 3D backdrop by one of the scenes 0..SceneCount-1
// (scene_tables.h; any other number builds the default look) and sets everything that
// depends on the scene: where the board lies and how large a square is, the piece size, the
// physics floor and contact values, the camera's region, lights and ambient levels, the
// ambient and check sounds and, when the user picks a scene, the look that goes with it.
// Everything a build creates is logged by the engine and removed at the start of the next
// build. Main thread only.
#pragma once

#include "game/scenes/scene_objects.h"

#include <cstdint>

namespace game {

using engine::D3DXVECTOR3;

extern int32_t SceneSound; // engine sound of the scene's looped ambient sound, -1 none

// Replaces the backdrop by scene Scene. Initial: the start-up build, which keeps the look
// the settings chose (the new game applies it) and fades nothing out, since no frame has
// been shown yet; otherwise the shown scene fades out and the new scene's look is applied.
// Without an active engine only the scene number, the defaults, the check sound and the
// end's look, physics and labels take effect. A file that does not load is logged by name
// and its object left out; the build goes on.
void BuildEnvironment(uint8_t Scene, bool Initial);

} // namespace game
