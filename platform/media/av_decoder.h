// Files that libavformat opens (AVI among them): their first audio stream decoded to
// 16-bit PCM and their first video stream decoded to 32-bit BGRA pictures, read in step
// as the audio output asks for more. A file without sound reads as silence as long as its
// pictures last, so the output paces its pictures all the same.
#pragma once

#include "audio_device.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace media {

struct VideoPicture {
    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> Pixels; // 0xAARRGGBB, rows top down
};

// The decoder lives in a module of its own that is loaded at the first call: the video
// libraries and the codecs they pull in are large, and only videos need them, so the
// program does not load them at its start.
class AvDecoder {
public:
    virtual ~AvDecoder() = default;

    // False when the file cannot be opened or holds neither audio nor video.
    virtual bool Open(const std::string& Path) = 0;
    virtual bool HasAudio() const = 0;
    virtual bool HasVideo() const = 0;
    // The PCM layout of the decoded sound (stereo 16-bit at the stream's rate; at 22050 Hz
    // for a file without sound).
    virtual PcmFormat AudioFormat() const = 0;
    // Up to Size bytes of decoded sound (of silence without a sound stream); the pictures
    // due by the end of those bytes are decoded on the way and wait for their time. 0 at
    // the end.
    virtual size_t ReadAudio(uint8_t* Data, size_t Size) = 0;
    // Makes the last picture due at Seconds (from the start of the file) the current one;
    // false while none is due.
    virtual bool ShowPictureAt(double Seconds) = 0;
    virtual const VideoPicture& Picture() const = 0;
    // How many pictures have been made current.
    virtual int32_t PicturesShown() const = 0;
};

// A new decoder; nullptr (the reason logged once) when its module cannot be loaded.
std::unique_ptr<AvDecoder> CreateAvDecoder();

} // namespace media
