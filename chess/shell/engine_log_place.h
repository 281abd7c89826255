// Where the engine log window stands: a window that stays on top must not hide the options
// panel's lists, nor the board's squares where it can, and as little as it can of the panel's
// other controls. Main thread only.
#pragma once

#include "vcl/types.h"

#include <optional>
#include <vector>

namespace shell {

class TFMain;

// The top-left corner for a window of Size inside Area (all in screen pixels), by what it covers
// of the rectangles of Free, a list of layers with the most important first: the place that
// covers the least of the first layer, among those the least of the next, and so on; among
// equals the place nearest to Preferred (Preferred itself, kept inside Area, when it covers
// nothing).
vcl::TPoint PlaceToolWindow(const vcl::TRect& Area, vcl::TPoint Preferred, vcl::TSize Size,
                            const std::vector<std::vector<vcl::TRect>>& Free);

// The options panel's lists (the players, levels, scene, board design, piece sets and
// material) where the panel opens, in screen pixels.
vcl::TRect OptionsListsOnScreen(TFMain& Form);

// The squares of the board in the view shown, in screen pixels, once the board is shown: the
// 2D board, or the 3D board as the camera shows it now; nothing before.
std::optional<vcl::TRect> BoardOnScreen(TFMain& Form);

// Moves the engine log window, when it is shown, by PlaceToolWindow within the screen's work
// area: off the options panel's lists above all, then off the board's squares, then as far as
// it can off the panel's other controls.
void PlaceEngineLogWindow(TFMain& Form);

} // namespace shell
