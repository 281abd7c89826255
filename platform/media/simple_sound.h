// The widget library's simple sound call: one RIFF/WAVE image from memory at a time,
// played asynchronously on the shared output device.
#pragma once

#include "media_types.h"

#include <cstddef>
#include <cstdint>

namespace media {

constexpr DWORD SND_ASYNC = 0x1;
constexpr DWORD SND_NODEFAULT = 0x2;
constexpr DWORD SND_MEMORY = 0x4;

// With Sound nil, stops the current sound and answers true. Otherwise Sound is a wave
// image in memory (SND_MEMORY; file names are not played) of Size bytes, copied here; the
// previous sound stops. False (logged) for a damaged image or without an output device.
bool PlaySoundMemory(const void* Sound, size_t Size, DWORD Flags);
// Number of wave output devices: 1 when the shared device opens, else 0.
uint32_t waveOutGetNumDevs();
// Whether the simple sound call is still playing (for tests and the wave object).
bool SimpleSoundPlaying();

} // namespace media
