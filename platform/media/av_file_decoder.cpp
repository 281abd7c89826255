/*
 * Turns a media file into two outputs that advance together: 16-bit stereo PCM and BGRA pictures.
 * Open must succeed first; after that ReadAudio drives the work, calling DecodePacket until enough
 * bytes are pending, and the pictures met on the way land in waiting_ with their start times.
 * ShowPictureAt then moves the due ones into current_. Without sound, ReadSilence hands out zeros
 * and takes the ends of the pictures as its limit. Nothing is locked here, so calls must not
 * overlap.
 */
#include "av_file_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace media {

struct AvFileDecoder::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* audio = nullptr;
    AVCodecContext* video = nullptr;
    int audioStream = -1, videoStream = -1;
    SwrContext* resampler = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ended = false;

    // Open can fail halfway, so some of these pointers may still be null; the libraries' free
    // functions accept that.
    ~State() {
        sws_freeContext(scaler);
        swr_free(&resampler);
        avcodec_free_context(&audio);
        avcodec_free_context(&video);
        avformat_close_input(&format);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    // Seconds from the start of the file to the start of the picture in frame, and its
    // length; a picture without a time follows the one before.
    std::pair<double, double> PictureTime(double Previous) const {
        AVStream* st = format->streams[videoStream];
        const AVRational rate = av_guess_frame_rate(format, st, frame);
        // The length is the inverse of the frame rate, 25 per second giving 0.04 s; the same 0.04
        // stands in when no rate can be guessed.
        const double length = rate.num > 0 ? av_q2d(av_inv_q(rate)) : 0.04;
        const int64_t at = frame->best_effort_timestamp;
        return {at == AV_NOPTS_VALUE ? Previous : double(at) * av_q2d(st->time_base), length};
    }

    AVCodecContext* OpenCodec(int stream) {
        const AVCodecParameters* parameters = format->streams[stream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (context && (avcodec_parameters_to_context(context, parameters) < 0 ||
                        avcodec_open2(context, codec, nullptr) < 0))
            avcodec_free_context(&context);
        return context;
    }
};

AvFileDecoder::AvFileDecoder() : state_(std::make_unique<State>()) {}
AvFileDecoder::~AvFileDecoder() = default;

bool AvFileDecoder::Open(const std::string& Path) {
    av_log_set_level(AV_LOG_ERROR); // damaged files are refused or played as far as they go
    State& s = *state_;
    if (avformat_open_input(&s.format, Path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(s.format, nullptr) < 0)
        return false;
    s.audioStream = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    s.videoStream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A stream whose codec fails is dropped without failing the file. Its index goes back to -1,
    // which matches no packet, so DecodePacket skips its data.
    if (s.audioStream >= 0 && !(s.audio = s.OpenCodec(s.audioStream)))
        s.audioStream = -1;
    if (s.videoStream >= 0 && !(s.video = s.OpenCodec(s.videoStream)))
        s.videoStream = -1;
    // The sample rate stays as it is and only layout and sample format change, so DecodePacket can
    // size its output by the input's sample count. Without a working resampler the file is treated
    // as one without sound.
    if (s.audio) {
        AVChannelLayout stereo;
        av_channel_layout_default(&stereo, 2);
        if (swr_alloc_set_opts2(&s.resampler, &stereo, AV_SAMPLE_FMT_S16, s.audio->sample_rate,
                                &s.audio->ch_layout, s.audio->sample_fmt, s.audio->sample_rate, 0,
                                nullptr) < 0 ||
            swr_init(s.resampler) < 0) {
            avcodec_free_context(&s.audio);
            s.audioStream = -1;
        }
    }
    return HasAudio() || HasVideo();
}

bool AvFileDecoder::HasAudio() const {
    return state_->audio != nullptr;
}
bool AvFileDecoder::HasVideo() const {
    return state_->video != nullptr;
}

namespace {
constexpr uint32_t kSilenceRate = 22050;
// Pictures wait for their time about as long as the sound output queues ahead (a tenth of a
// second); this many are kept at most when nobody shows them.
constexpr size_t kMostWaitingPictures = 32;
} // namespace

PcmFormat AvFileDecoder::AudioFormat() const {
    return {2, state_->audio ? static_cast<uint32_t>(state_->audio->sample_rate) : kSilenceRate, 16};
}

// Reads one packet and decodes it into pending sound or the current picture; false at the end.
bool AvFileDecoder::DecodePacket() {
    State& s = *state_;
    // A read error ends the file just as its real end does, and ended keeps later calls from
    // reading again.
    if (s.ended || av_read_frame(s.format, s.packet) < 0) {
        s.ended = true;
        return false;
    }
    AVCodecContext* codec = s.packet->stream_index == s.audioStream   ? s.audio
                            : s.packet->stream_index == s.videoStream ? s.video
                                                                      : nullptr;
    if (codec && avcodec_send_packet(codec, s.packet) >= 0) {
        // One packet may yield no frame, one or several, so the decoder is drained before the next
        // packet is sent.
        while (avcodec_receive_frame(codec, s.frame) >= 0) {
            if (codec == s.audio) {
                const int samples = s.frame->nb_samples;
                const size_t at = pending_.size();
                // Four bytes per stereo 16-bit sample: 1024 samples reserve 4096 bytes. The second
                // resize trims to what the resampler returned, and a negative error code leaves
                // nothing added.
                pending_.resize(at + size_t(samples) * 4);
                uint8_t* out = pending_.data() + at;
                const int got = swr_convert(s.resampler, &out, samples,
                                            const_cast<const uint8_t**>(s.frame->extended_data), samples);
                pending_.resize(at + size_t(std::max(got, 0)) * 4);
            } else {
                const int w = s.frame->width, h = s.frame->height;
                s.scaler = sws_getCachedContext(s.scaler, w, h, AVPixelFormat(s.frame->format), w, h,
                                                AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                const auto [start, length] = s.PictureTime(pictureEnd_);
                TimedPicture& timed = waiting_.emplace_back();
                timed.Start = start;
                timed.Picture.Width = w;
                timed.Picture.Height = h;
                timed.Picture.Pixels.assign(size_t(w) * size_t(h), 0);
                uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(timed.Picture.Pixels.data())};
                const int strides[1] = {w * 4};
                sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, h, planes, strides);
                pictureEnd_ = start + length;
                // The 33rd waiting picture pushes the oldest into current_, where it counts as
                // shown.
                if (waiting_.size() > kMostWaitingPictures)
                    ShowPictureAt(waiting_.front().Start); // nobody asks: keep the memory bounded
            }
        }
    }
    av_packet_unref(s.packet);
    return true;
}

size_t AvFileDecoder::ReadAudio(uint8_t* Data, size_t Size) {
    if (!HasAudio())
        return ReadSilence(Data, Size);
    while (pending_.size() < Size && DecodePacket()) {
    }
    const size_t n = std::min(Size, pending_.size());
    std::memcpy(Data, pending_.data(), n);
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(n));
    return n;
}

size_t AvFileDecoder::ReadSilence(uint8_t* Data, size_t Size) {
    const PcmFormat format = AudioFormat();
    // At 22050 Hz a second of stereo is 88200 bytes, so 8820 bytes are 0.1 s. The loop below
    // decodes until the pictures reach past this block, so those due within it are already
    // waiting.
    const double until = silenceTime_ + double(Size) / (format.SamplesPerSec * format.BlockAlign());
    while (pictureEnd_ <= until && DecodePacket()) {
    }
    // With pictures ending at 0.25 s and blocks of 0.1 s, the calls starting at 0, 0.1 and 0.2
    // return silence and the one at 0.3 returns 0.
    if (silenceTime_ >= pictureEnd_)
        return 0; // every picture has had its time
    std::memset(Data, 0, Size);
    silenceTime_ = until;
    return Size;
}

// Late calls skip ahead: with pictures at 0, 0.04 and 0.08, asking for 0.09 moves through all
// three, counts three and leaves the last one current. The result stays true once a picture has
// been shown, even if this call moved none.
bool AvFileDecoder::ShowPictureAt(double Seconds) {
    while (!waiting_.empty() && waiting_.front().Start <= Seconds) {
        current_ = std::move(waiting_.front().Picture);
        waiting_.pop_front();
        ++shown_;
    }
    return shown_ > 0;
}

} // namespace media

// C linkage keeps the symbol's name unmangled, so that it can be looked up by name in the loaded
// module.
extern "C" media::AvDecoder* BrastelMediaCreateAvDecoder() {
    return new media::AvFileDecoder();
}
