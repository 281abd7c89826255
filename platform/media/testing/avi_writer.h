// Writes an AVI file with libavformat: MJPEG pictures of one colour and a PCM tone.
#pragma once

#include <cstdint>
#include <string>

namespace media::testing {

// Frames pictures of Width x Height at 10 per second, each of the colour 0xRRGGBB, and, with
// Sound, as many tenths of a second of a 440 Hz tone (16-bit mono, 22050 Hz). False on failure.
bool WriteAvi(const std::string& Path, int Frames, int Width, int Height, uint32_t Colour, bool Sound = true);

} // namespace media::testing
