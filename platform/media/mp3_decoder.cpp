/*
 * Wraps an mpg123 handle that Open sets up and Read drains as 16-bit PCM; Read needs a successful
 * Open first.
 */
#include "mp3_decoder.h"

#include <mpg123.h>

namespace media {

// Also cleans up after an Open that failed once the handle existed.
Mp3Decoder::~Mp3Decoder() {
    if (handle_) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

bool Mp3Decoder::Open(const std::string& Path) {
    static const bool ready = mpg123_init() == MPG123_OK;
    if (!ready)
        return false;
    handle_ = mpg123_new(nullptr, nullptr);
    if (!handle_)
        return false;
    mpg123_param(handle_, MPG123_FLAGS, MPG123_QUIET, 0);
    // All output formats are cleared and only 16-bit ones allowed again, before the file is
    // opened, so the fixed 16 in format_ holds.
    mpg123_format_none(handle_);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle_, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(handle_, Path.c_str()) != MPG123_OK ||
        mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK)
        return false;
    format_ = {static_cast<uint16_t>(channels), static_cast<uint32_t>(rate), 16};
    return true;
}

size_t Mp3Decoder::Read(uint8_t* Data, size_t Size) {
    size_t done = 0;
    const int result = mpg123_read(handle_, Data, Size, &done);
    // MPG123_DONE can arrive with the last bytes, so its count is passed on. Errors give 0, which
    // the graph takes as the end.
    return result == MPG123_OK || result == MPG123_DONE ? done : 0;
}

} // namespace media
