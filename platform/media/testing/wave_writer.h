// Builds RIFF/WAVE images for the tests: a constant level of 16-bit samples, with optional
// extra chunks before "data" and a data size that may claim more than follows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace media::testing {

struct WaveSpec {
    uint16_t FormatTag = 1;
    uint16_t Channels = 1;
    uint32_t Rate = 8000;
    uint16_t Bits = 16;
    uint32_t Frames = 800;
    int16_t Level = 8000;
    std::string ExtraChunk;    // four letters; empty for none
    uint32_t ClaimedExtra = 0; // bytes the data size claims beyond the samples
    bool WithFormat = true;
    bool WithData = true;
};

inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(tag[i]));
}

inline std::vector<uint8_t> MakeWave(const WaveSpec& s) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);
    PutTag(b, "WAVE");
    if (s.WithFormat) {
        PutTag(b, "fmt ");
        Put32(b, 16);
        const uint16_t align = static_cast<uint16_t>(s.Channels * s.Bits / 8);
        Put16(b, s.FormatTag);
        Put16(b, s.Channels);
        Put32(b, s.Rate);
        Put32(b, s.Rate * align);
        Put16(b, align);
        Put16(b, s.Bits);
    }
    if (!s.ExtraChunk.empty()) {
        PutTag(b, s.ExtraChunk.c_str());
        Put32(b, 3);
        for (uint8_t x : {1, 2, 3, 0}) // odd size, padded
            b.push_back(x);
    }
    if (s.WithData) {
        const uint32_t bytes = s.Frames * s.Channels * s.Bits / 8;
        PutTag(b, "data");
        Put32(b, bytes + s.ClaimedExtra);
        for (uint32_t i = 0; i < s.Frames * s.Channels; ++i) {
            if (s.Bits == 8)
                b.push_back(static_cast<uint8_t>(0x80 + s.Level / 256));
            else
                Put16(b, static_cast<uint16_t>(s.Level));
        }
    }
    const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return b;
}

} // namespace media::testing
