/*
 * Converts between float samples and the bytes of a 16-bit PCM WAV file. EncodeWav writes a fixed
 * 44-byte mono header followed by the samples. DecodeWav reads the format from the fixed header
 * positions, then searches for the data chunk, and reports a problem through the error field of
 * its result instead of throwing.
 */
#include "files.h"
#include "sound_synth.h"

#include <algorithm>
#include <cmath>

namespace assets {

Bytes EncodeWav(const std::vector<float>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    Bytes out = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own first 8 bytes: 100 samples are 200 data bytes, so 236 is
    // stored for a 244-byte file.
    PutU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, static_cast<uint32_t>(sampleRate));
    PutU32(out, static_cast<uint32_t>(sampleRate * 2));
    PutU16(out, 2);
    PutU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutU32(out, dataBytes);
    for (float s : samples) {
        // Clamping first keeps the rounded value within -32767..32767, so the cast to 16 bits
        // cannot overflow.
        auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        PutU16(out, static_cast<uint16_t>(v));
    }
    return out;
}

WavInfo DecodeWav(const Bytes& data) {
    WavInfo info;
    // The 44-byte minimum also covers the fixed-offset reads below.
    if (data.size() < 44 || data[0] != 'R' || data[1] != 'I' || data[2] != 'F' || data[3] != 'F' ||
        data[8] != 'W' || data[9] != 'A' || data[10] != 'V' || data[11] != 'E') {
        info.error = "not a RIFF WAVE file";
        return info;
    }
    info.channels = static_cast<int>(GetU16(data, 22));
    info.sampleRate = static_cast<int>(GetU32(data, 24));
    info.bitsPerSample = static_cast<int>(GetU16(data, 34));
    // The game's reader searches for the data chunk from offset 34 on, byte by byte.
    size_t at = 34;
    while (at + 8 <= data.size() &&
           !(data[at] == 'd' && data[at + 1] == 'a' && data[at + 2] == 't' && data[at + 3] == 'a'))
        ++at;
    if (at + 8 > data.size()) {
        info.error = "no data chunk";
        return info;
    }
    const size_t size = GetU32(data, at + 4), start = at + 8;
    // Compares with the bytes left rather than adding to start, so a huge size cannot wrap around.
    // The search above guarantees start <= data.size().
    if (size > data.size() - start) {
        info.error = "data chunk is truncated";
        return info;
    }
    if (info.bitsPerSample != 16 || info.channels < 1) {
        info.error = "not 16-bit PCM";
        return info;
    }
    const size_t frame = 2 * static_cast<size_t>(info.channels);
    // Takes the first channel of each frame and drops an incomplete last one: stereo data of 10
    // bytes has 4-byte frames and gives 2 samples.
    for (size_t i = 0; i + frame <= size; i += frame)
        info.samples.push_back(static_cast<int16_t>(GetU16(data, start + i)) / 32768.0f);
    return info;
}

} // namespace assets
