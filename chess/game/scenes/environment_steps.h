// The builder's steps shared by its two files (environment.cpp, environment_end.cpp).
#pragma once

#include "environment.h"

namespace game {

inline const D3DXVECTOR3 DefaultBoardScale{0.05222f, 0.0523f, 0.05222f};

// The common end's part with an active engine: stand, board mesh and terrain, labels,
// world box, camera, captured rows, lighting, far plane and the fade back in.
void BuildBoardAndView(engine::TEngine& E, const TSceneBuild& Build);
// The end that runs with or without an engine: the scene's look (unless Initial) and
// the labels laid onto the board.
void FinishBuild(const TSceneBuild& Build, bool Initial);

} // namespace game
