// The gallery's sheets of the component library's controls: image buttons and the grid.
#pragma once

#include "gallery_sheets.h"

namespace widgets::gallery {

std::vector<Sheet> ComponentSheets();

} // namespace widgets::gallery
