// The mesh files a scene's build loads, asked for ahead: the start reads and prepares them
// on worker threads while the windows and the device come up, and the build takes them
// from there. A file the list leaves out only loads the usual way. Main thread only.
#pragma once

#include "scene/meshes/mesh_preload.h"

#include <cstdint>
#include <vector>

namespace game {

// The asset files of Scene where its row has them prepared ahead, the board stand, the
// design's board body and the models of the two mesh piece sets as the build will load
// them, with the look chosen in the settings, in build order.
std::vector<scene::TMeshRequest> SceneMeshRequests(uint8_t Scene);

// Starts preparing SceneMeshRequests(Scene).
void PreloadSceneMeshes(uint8_t Scene);

} // namespace game
