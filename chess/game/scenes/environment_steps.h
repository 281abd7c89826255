// The builder's steps shared by its two files (environment.cpp, environment_end.cpp).
#pragma once

#include "environment.h"

namespace game {

// The common end's part with an active engine: stand, board mesh and terrain, labels,
// world box, camera, captured rows, lighting, far plane and the fade back in.
void BuildBoardAndView(engine::TEngine& E, const TSceneBuild& Build);
// The end that runs with or without an engine: the scene's look (unless Initial) and
// the labels laid onto the board.
void FinishBuild(const TSceneBuild& Build, bool Initial);

} // namespace game
