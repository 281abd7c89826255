// A Standard MIDI File of one track: a piano chord held for about a second.
#pragma once

#include <cstdint>
#include <vector>

namespace media::testing {

inline std::vector<uint8_t> MakeMidiChord() {
    const std::vector<uint8_t> track = {0x00, 0xC0, 0x00,          // piano
                                        0x00, 0x90, 60,   100,     // note on C
                                        0x00, 0x90, 64,   100,     // E
                                        0x00, 0x90, 67,   100,     // G
                                        0x83, 0x60, 0x80, 60,   0, // 480 ticks later off
                                        0x00, 0x80, 64,   0,    0x00, 0x80,
                                        67,   0,    0x00, 0xFF, 0x2F, 0x00};          // end of track
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, // 480 per quarter
                              'M', 'T', 'r', 'k'};
    const uint32_t n = static_cast<uint32_t>(track.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<uint8_t>(n >> shift));
    for (uint8_t x : track)
        b.push_back(x);
    return b;
}

} // namespace media::testing
