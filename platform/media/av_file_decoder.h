// The decoder of files that libavformat opens, built into the module "brastel_media_av"
// (see CreateAvDecoder): only this module links the video libraries.
#pragma once

#include "av_decoder.h"

#include <deque>
#include <memory>
#include <vector>

namespace media {

class AvFileDecoder final : public AvDecoder {
public:
    AvFileDecoder();
    ~AvFileDecoder() override;
    AvFileDecoder(const AvFileDecoder&) = delete;
    AvFileDecoder& operator=(const AvFileDecoder&) = delete;

    bool Open(const std::string& Path) override;
    bool HasAudio() const override;
    bool HasVideo() const override;
    PcmFormat AudioFormat() const override;
    size_t ReadAudio(uint8_t* Data, size_t Size) override;
    bool ShowPictureAt(double Seconds) override;
    const VideoPicture& Picture() const override { return current_; }
    int32_t PicturesShown() const override { return shown_; }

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

// The module's one entry: a new decoder the caller owns.
extern "C" media::AvDecoder* BrastelMediaCreateAvDecoder();
