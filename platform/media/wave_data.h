// RIFF/WAVE images: the checked reader both sound paths share.
#pragma once

#include "media_types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace media {

struct WaveData {
    WAVEFORMATEX Format;
    size_t DataOffset = 0; // of the sample bytes in the image
    size_t DataSize = 0;   // whole blocks, clamped to the image
};

// Checks "RIFF", "WAVE" and a "fmt " chunk of PCM with one or two channels of 8 or 16 bits,
// then walks the chunks to "data". A data chunk running past the image is cut to it. False
// with Error set for anything else.
bool ParseWave(std::span<const uint8_t> Image, WaveData& Wave, std::string& Error);

} // namespace media
