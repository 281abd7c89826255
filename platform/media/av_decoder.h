// Files that libavformat opens (AVI among them): their first audio stream decoded to
// 16-bit PCM and their first video stream decoded to 32-bit BGRA pictures, read in step
// as the audio output asks for more. A file without sound reads as silence as long as its
// pictures last, so the output paces its pictures all the same.
#pragma once

#include "audio_device.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace media {

struct VideoPicture {
    int32_t Width = 0, Height = 0;
    std::vector<uint32_t> Pixels; // 0xAARRGGBB, rows top down
};

class AvDecoder {
public:
    AvDecoder();
    ~AvDecoder();
    AvDecoder(const AvDecoder&) = delete;
    AvDecoder& operator=(const AvDecoder&) = delete;

    // False when the file cannot be opened or holds neither audio nor video.
    bool Open(const std::string& Path);
    bool HasAudio() const;
    bool HasVideo() const;
    // The PCM layout of the decoded sound (stereo 16-bit at the stream's rate; at 22050 Hz
    // for a file without sound).
    PcmFormat AudioFormat() const;
    // Up to Size bytes of decoded sound (of silence without a sound stream); the pictures
    // due by the end of those bytes are decoded on the way and wait for their time. 0 at
    // the end.
    size_t ReadAudio(uint8_t* Data, size_t Size);
    // Makes the last picture due at Seconds (from the start of the file) the current one;
    // false while none is due.
    bool ShowPictureAt(double Seconds);
    const VideoPicture& Picture() const { return current_; }
    // How many pictures have been made current.
    int32_t PicturesShown() const { return shown_; }

private:
    struct State;
    bool DecodePacket();
    size_t ReadSilence(uint8_t* Data, size_t Size);
    std::unique_ptr<State> state_;
    std::vector<uint8_t> pending_; // decoded sound not yet handed out
    struct TimedPicture {
        double Start = 0; // seconds from the start of the file
        VideoPicture Picture;
    };
    std::deque<TimedPicture> waiting_; // decoded, not yet due
    VideoPicture current_;
    int32_t shown_ = 0;
    double pictureEnd_ = 0;  // seconds: when the last decoded picture's time is over
    double silenceTime_ = 0; // seconds of silence handed out (files without sound)
};

} // namespace media
