/*
 * Finds the PCM samples in a RIFF/WAVE image and reports their place without copying them.
 * ParseWave checks the outer tags, then walks the chunks from offset 12, passing over unknown
 * ones, until the data chunk decides the result; the format chunk has to come first. On failure
 * Wave may already be partly filled.
 */
#include "wave_data.h"

#include <algorithm>
#include <cstring>

namespace media {
namespace {

// The caller makes sure that four bytes are there. The top byte is widened to unsigned first, as
// from 0x80 up its shift would reach an int's sign bit.
uint32_t Read32(std::span<const uint8_t> b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Read16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
bool TagAt(std::span<const uint8_t> b, size_t at, const char* tag) {
    return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

} // namespace

bool ParseWave(std::span<const uint8_t> Image, WaveData& Wave, std::string& Error) {
    if (!TagAt(Image, 0, "RIFF") || !TagAt(Image, 8, "WAVE")) {
        Error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t at = 12;
    while (at + 8 <= Image.size()) {
        const size_t size = Read32(Image, at + 4);
        const size_t body = at + 8;
        if (TagAt(Image, at, "fmt ")) {
            // The fields read below end at offset 16 of the body.
            if (size < 16 || body + 16 > Image.size()) {
                Error = "format chunk cut short";
                return false;
            }
            WAVEFORMATEX& f = Wave.Format;
            f.wFormatTag = Read16(Image, body);
            f.nChannels = Read16(Image, body + 2);
            f.nSamplesPerSec = Read32(Image, body + 4);
            f.wBitsPerSample = Read16(Image, body + 14);
            if (f.wFormatTag != WAVE_FORMAT_PCM || (f.nChannels != 1 && f.nChannels != 2) ||
                (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) || f.nSamplesPerSec == 0) {
                Error = "not PCM of 8 or 16 bits in one or two channels";
                return false;
            }
            // Computed instead of read from the chunk: stereo of 16 bits gives 2 * 16 / 8 = 4.
            f.nBlockAlign = static_cast<WORD>(f.nChannels * f.wBitsPerSample / 8);
            f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
            f.cbSize = 0;
            haveFormat = true;
        } else if (TagAt(Image, at, "data")) {
            if (!haveFormat) {
                Error = "data before the format chunk";
                return false;
            }
            // The loop condition keeps body within the image, so the subtraction cannot wrap.
            const size_t available = std::min(size, Image.size() - body);
            Wave.DataOffset = body;
            // Drops a partial block at the end. The format check leaves nBlockAlign at 1 or more,
            // so the division is defined.
            Wave.DataSize = available / Wave.Format.nBlockAlign * Wave.Format.nBlockAlign;
            if (Wave.DataSize == 0) {
                Error = "no sample data";
                return false;
            }
            return true;
        }
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    Error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

} // namespace media
