/*
 * Encodes a test clip frame by frame and muxes it as AVI. The writer opens both encoders, adds the
 * streams and writes the header; each turn of the loop then sends one picture and, if wanted, a
 * tenth of a second of tone. At the end the encoders are flushed before the trailer is written,
 * and the Writer's destructor releases what is left on each way out.
 */
#include "avi_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}

#include <cmath>

namespace media::testing {
namespace {

// Owns the muxer, encoders and packet, so an early return needs no cleanup of its own. The two
// stream pointers are borrowed: they are freed with format.
struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVPacket* packet = av_packet_alloc();

    ~Writer() {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
        av_packet_free(&packet);
    }

    // Sends one frame and writes the packets the encoder has ready, which may be none or several.
    // A null frame starts the flush, after which the encoder hands out what it held back.
    bool Send(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        if (avcodec_send_frame(codec, frame) < 0)
            return false;
        while (avcodec_receive_packet(codec, packet) >= 0) {
            // The encoder counts in its own time base and the muxer may have chosen another for
            // the stream. A tenth of a second is 1 in units of 1/10 but 2205 in units of 1/22050.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
        return true;
    }
};

} // namespace

bool WriteAvi(const std::string& Path, int Frames, int Width, int Height, uint32_t Colour, bool Sound) {
    Writer w;
    const AVCodec* mjpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!mjpeg || !pcm || avformat_alloc_output_context2(&w.format, nullptr, "avi", Path.c_str()) < 0)
        return false;
    w.video = avcodec_alloc_context3(mjpeg);
    w.video->width = Width;
    w.video->height = Height;
    w.video->time_base = {1, 10};
    // This is the full-range 4:2:0 format, which is why the luma below is computed without an
    // offset.
    w.video->pix_fmt = AV_PIX_FMT_YUVJ420P;
    w.audio = avcodec_alloc_context3(pcm);
    w.audio->sample_rate = 22050;
    w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    w.audio->time_base = {1, 22050};
    av_channel_layout_default(&w.audio->ch_layout, 1);
    if (avcodec_open2(w.video, mjpeg, nullptr) < 0 || avcodec_open2(w.audio, pcm, nullptr) < 0)
        return false;
    w.videoStream = avformat_new_stream(w.format, nullptr);
    avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
    w.videoStream->time_base = w.video->time_base;
    if (Sound) {
        w.audioStream = avformat_new_stream(w.format, nullptr);
        avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
        w.audioStream->time_base = w.audio->time_base;
    }
    if (avio_open(&w.format->pb, Path.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(w.format, nullptr) < 0)
        return false;

    AVFrame* picture = av_frame_alloc();
    picture->format = w.video->pix_fmt;
    picture->width = Width;
    picture->height = Height;
    av_frame_get_buffer(picture, 0);
    const double r = (Colour >> 16) & 0xFF, g = (Colour >> 8) & 0xFF, b = Colour & 0xFF;
    // Full-range BT.601 conversion, truncated to whole numbers. Green 0x00FF00 gives y = 149, u =
    // 43 and v = 21.
    const auto y = uint8_t(0.299 * r + 0.587 * g + 0.114 * b);
    const auto u = uint8_t(128 - 0.168736 * r - 0.331264 * g + 0.5 * b);
    const auto v = uint8_t(128 + 0.5 * r - 0.418688 * g - 0.081312 * b);
    AVFrame* sound = av_frame_alloc();
    sound->format = AV_SAMPLE_FMT_S16;
    // 2205 samples at 22050 Hz last 0.1 s, exactly one picture, so sound and pictures advance
    // together.
    sound->nb_samples = 2205;
    av_channel_layout_copy(&sound->ch_layout, &w.audio->ch_layout);
    av_frame_get_buffer(sound, 0);
    bool ok = true;
    for (int i = 0; i < Frames && ok; ++i) {
        // The encoder may still hold a reference to the last frame's data; this gives the frame
        // its own copy before it is overwritten.
        av_frame_make_writable(picture);
        for (int row = 0; row < Height; ++row)
            std::fill_n(picture->data[0] + row * picture->linesize[0], Width, y);
        for (int row = 0; row < Height / 2; ++row) {
            std::fill_n(picture->data[1] + row * picture->linesize[1], Width / 2, u);
            std::fill_n(picture->data[2] + row * picture->linesize[2], Width / 2, v);
        }
        picture->pts = i;
        av_frame_make_writable(sound);
        auto* samples = reinterpret_cast<int16_t*>(sound->data[0]);
        // The phase counts from the start of the clip, so frames join without a click; each holds
        // 44 whole cycles.
        for (int k = 0; k < sound->nb_samples; ++k)
            samples[k] = int16_t(12000 * std::sin(2 * M_PI * 440 * (i * 2205 + k) / 22050.0));
        sound->pts = int64_t(i) * 2205;
        ok = w.Send(w.video, w.videoStream, picture) && (!Sound || w.Send(w.audio, w.audioStream, sound));
    }
    ok = ok && w.Send(w.video, w.videoStream, nullptr) && (!Sound || w.Send(w.audio, w.audioStream, nullptr));
    av_frame_free(&picture);
    av_frame_free(&sound);
    return ok && av_write_trailer(w.format) >= 0;
}

} // namespace media::testing
