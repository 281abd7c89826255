// A looping sound buffer used as a ring and refilled from a data stream as it plays: the
// data repeats a given number of times (or without end), and may fade out over its last
// fifth. The engine holds at most one and pumps it once per frame; a framework timer pumps
// it every 200 ms while it plays as well. Main thread only.
#pragma once

#include "media/direct_sound.h"
#include "vcl/streams.h"
#include "vcl/timers.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

// Seconds of a clock (the engine timer's absolute time).
using TSecondsClock = std::function<double()>;

struct TSoundStreamSetup {
    std::unique_ptr<media::IDirectSoundBuffer> Buffer; // the ring
    int32_t BufferSize = 0;                            // ring bytes
    std::unique_ptr<vcl::TStream> Source;              // owned; the sound data inside it
    int32_t DataStart = 0;                             // of the data in Source
    uint32_t DataSize = 0;                             // bytes of data
    int32_t Loops = 0;                                 // repetitions still to play; -1 without end
    int32_t Duration = 0; // ms after a (re)start during which the ring is refilled
    int32_t Volume = 0;
    TSecondsClock Clock;
};

class TSoundStream {
public:
    explicit TSoundStream(TSoundStreamSetup Setup);
    ~TSoundStream();
    TSoundStream(const TSoundStream&) = delete;
    TSoundStream& operator=(const TSoundStream&) = delete;

    // Fills the ring and plays it looping; Fade fades out over the last fifth of the data
    // once no loops remain. A refused start is logged and leaves the stream stopped.
    void Play(bool Fade);
    // While playing: stops and rewinds; with loops left counts one down and plays again.
    void Stop();
    bool SetVolume(int32_t NewVolume);
    // One pump: refills the free part of the ring (data, the next loop, or silence), or
    // stops once past the duration with the data played. False when a fill failed or the
    // ring had no room.
    bool Update();
    bool FillSilence(uint32_t Count);
    bool FillFromStream(uint32_t Count);
    // Bytes between the write cursor and the play position (the whole ring when they meet);
    // 0 when the position cannot be read.
    uint32_t FreeSpace();

    bool Playing() const { return playing_; }
    int32_t Loops() const { return loops_; }
    int32_t WriteCursor() const { return writeCursor_; }
    uint32_t Written() const { return written_; }
    int32_t Volume = 0;

private:
    // Counts a loop down (never below -1's "without end") and seeks to the data start.
    void NextLoop();

    std::unique_ptr<media::IDirectSoundBuffer> buffer_;
    std::unique_ptr<vcl::TTimer> timer_;
    int32_t writeCursor_ = 0;
    int32_t bufferSize_;
    int32_t duration_;
    double startTime_ = 0, elapsed_ = 0;
    uint32_t dataSize_;
    int32_t dataStart_;
    uint32_t written_ = 0;
    std::unique_ptr<vcl::TStream> source_;
    int32_t loops_;
    bool playing_ = false, restart_ = false, fade_ = false;
    TSecondsClock clock_;
};

} // namespace engine
