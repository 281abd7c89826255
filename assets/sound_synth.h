// Sound synthesis of the game's sounds and the WAV and MIDI encoders.
#pragma once

#include "picture_files.h"
#include "sound_recipes.h"

#include <cstdint>
#include <vector>

namespace assets {

constexpr int SampleRate = 22050;

// The sound of a recipe as samples in -1..1 at SampleRate: peak-normalised, with short
// fades at both ends, or (for loops) with the end crossfaded into the start so that it
// repeats without a seam.
std::vector<float> Synthesize(const SoundRecipe& recipe, uint32_t seed);

// 16-bit mono PCM WAV with the canonical 44-byte header.
Bytes EncodeWav(const std::vector<float>& samples, int sampleRate = SampleRate);

// A decoded WAV: format fields and samples in -1..1, or why the bytes are not one.
struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<float> samples; // first channel
    std::string error;
    bool Ok() const { return error.empty(); }
};
WavInfo DecodeWav(const Bytes& data);

// A short piece of music as a standard MIDI file (format 1: tempo track and instruments).
Bytes ComposeTheme(uint32_t seed);

} // namespace assets
