// MP3 files decoded to 16-bit PCM by mpg123.
#pragma once

#include "audio_device.h"

#include <string>

struct mpg123_handle_struct;

namespace media {

class Mp3Decoder {
public:
    Mp3Decoder() = default;
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // False when the file holds no MPEG audio stream.
    bool Open(const std::string& Path);
    const PcmFormat& Format() const { return format_; }
    // Up to Size bytes; 0 at the end.
    size_t Read(uint8_t* Data, size_t Size);

private:
    mpg123_handle_struct* handle_ = nullptr;
    PcmFormat format_;
};

} // namespace media
