/*
 * Encodes a sine tone with libmp3lame and writes the packets straight to the file, one after
 * another, with no container around them. The codec objects and the file sit in smart pointers, so
 * each early return releases them. Every frame sent is followed by a drain, and a last null frame
 * brings out what the encoder still holds.
 */
#include "mp3_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <cstdio>
#include <memory>

namespace media::testing {
namespace {

// Writes packets until the encoder has none ready. EAGAIN means it wants more input and EOF that
// the flush is complete; both count as success.
bool Drain(AVCodecContext* context, AVPacket* packet, std::FILE* file) {
    while (true) {
        const int result = avcodec_receive_packet(context, packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        std::fwrite(packet->data, 1, size_t(packet->size), file);
        av_packet_unref(packet);
    }
}

} // namespace

bool WriteMp3Tone(const std::string& Path, double Seconds) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
    if (!codec)
        return false;
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> context(
        avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
    context->sample_rate = 44100;
    context->sample_fmt = AV_SAMPLE_FMT_S16P;
    context->bit_rate = 64000;
    av_channel_layout_default(&context->ch_layout, 1);
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(Path.c_str(), "wb"), std::fclose);
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(),
                                                       [](AVFrame* f) { av_frame_free(&f); });
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(),
                                                          [](AVPacket* p) { av_packet_free(&p); });
    // The encoder sets frame_size when it is opened, so this can't be read before avcodec_open2.
    frame->nb_samples = context->frame_size;
    frame->format = context->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
    if (!file || av_frame_get_buffer(frame.get(), 0) < 0)
        return false;
    const auto total = static_cast<int64_t>(Seconds * 44100);
    // Only whole frames are sent, so the length rounds up: 0.5 s is 22050 samples, which at 1152 a
    // frame become 20 frames or 23040 samples.
    for (int64_t at = 0; at < total; at += frame->nb_samples) {
        av_frame_make_writable(frame.get());
        // The format is planar, but with one channel the first plane holds everything.
        auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
        for (int i = 0; i < frame->nb_samples; ++i)
            samples[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * double(at + i) / 44100));
        frame->pts = at;
        if (avcodec_send_frame(context.get(), frame.get()) < 0 ||
            !Drain(context.get(), packet.get(), file.get()))
            return false;
    }
    avcodec_send_frame(context.get(), nullptr);
    return Drain(context.get(), packet.get(), file.get());
}

} // namespace media::testing
