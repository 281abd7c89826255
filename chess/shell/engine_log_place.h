// Where the engine log window stands: a window that stays on top must not hide the options
// panel's lists, and as little as it can of the panel's other controls. Main thread only.
#pragma once

#include "vcl/types.h"

#include <vector>

namespace shell {

class TFMain;

// The top-left corner for a window of Size inside Area (both screen pixels): Preferred, kept
// inside Area, when no other place covers less; else the place nearest to it that covers
// nothing of Keep and the least of Spare (Keep is covered only when no place misses it).
vcl::TPoint PlaceToolWindow(const vcl::TRect& Area, vcl::TPoint Preferred, vcl::TSize Size,
                            const vcl::TRect& Keep, const std::vector<vcl::TRect>& Spare);

// The options panel's lists (the players, levels, scene, board design, piece sets and
// material) where the panel opens, in screen pixels.
vcl::TRect OptionsListsOnScreen(TFMain& Form);

// Moves the engine log window, when it is shown, by PlaceToolWindow: off the options panel's
// lists and as far as it can off its other controls, within the screen's work area.
void PlaceEngineLogWindow(TFMain& Form);

} // namespace shell
