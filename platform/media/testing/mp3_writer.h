// Writes an MP3 file of a steady tone with libavcodec's MP3 encoder, for the graph tests.
#pragma once

#include <string>

namespace media::testing {

// Seconds of a 440 Hz mono tone at 44100 Hz; false when the encoder is missing or fails.
bool WriteMp3Tone(const std::string& Path, double Seconds);

} // namespace media::testing
