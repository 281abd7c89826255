// The skins of the animated pieces: an atlas of the figure kit's 4 x 4 coat cells, each
// painted for what its parts are (faces with eyes and mouth, cloth with folds and hems,
// armour plates with rivets, ...), in the white or the black side's colours.
#pragma once

#include "figure_kit.h"
#include "image.h"

#include <vector>

namespace assets {

// The SkinSize x SkinSize atlas; cells without a coat stay a neutral grey.
Image PaintSkin(const std::vector<Coat>& coats, bool white, uint32_t seed);

} // namespace assets
