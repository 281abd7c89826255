// How light each side's pieces read in a drawn frame: the median brightness of the pixels
// whose nearest surface is a white or a black piece.
#pragma once

#include "engine/engine.h"

#include <cstdint>
#include <vector>

namespace game::stage {

struct TSideBrightness {
    // Median brightness 0..255 of the side's piece pixels; -1 when none was seen.
    int32_t White = -1, Black = -1;
    int32_t WhitePixels = 0, BlackPixels = 0;
};

// Pixels: the frame as 0xAARRGGBB, top row first, Width x Height, drawn from the engine's
// current camera. Every Step-th pixel in both directions is cast into the scene.
TSideBrightness MeasurePieceBrightness(engine::TEngine& Engine, const std::vector<uint32_t>& Pixels,
                                       uint32_t Width, uint32_t Height, int32_t Step);

// White and black read apart and both are lit: white at least 45 brighter than black,
// white at least 100, black at least 12 (not lost in shadow) and both seen.
bool SidesReadApart(const TSideBrightness& Brightness);

} // namespace game::stage
