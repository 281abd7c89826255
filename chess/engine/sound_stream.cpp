/*
 * Keeps a looping sound buffer fed from a stream. Play fills the ring through Update before
 * starting the buffer, and a 200 ms timer then calls Update again for as long as the stream plays.
 * Each Update measures the free part of the ring and writes data, the start of the next
 * repetition, or silence there. The write cursor, the count of data bytes written and the loops
 * left carry the state from one pump to the next.
 */
#include "sound_stream.h"

#include "d3d_sound.h"

#include "os/log.h"

#include <cmath>
#include <cstring>

namespace engine {

using namespace media;

TSoundStream::TSoundStream(TSoundStreamSetup Setup)
    : Volume(Setup.Volume), buffer_(std::move(Setup.Buffer)), bufferSize_(Setup.BufferSize),
      duration_(Setup.Duration), dataSize_(Setup.DataSize), dataStart_(Setup.DataStart),
      source_(std::move(Setup.Source)), loops_(Setup.Loops), clock_(std::move(Setup.Clock)) {
    timer_ = std::make_unique<vcl::TTimer>(nullptr);
    timer_->SetEnabled(false);
    timer_->SetInterval(200);
    timer_->SetOnTimer([this](vcl::TObject*) { Update(); });
    if (source_)
        source_->SetPosition(dataStart_);
}

TSoundStream::~TSoundStream() {
    if (buffer_) {
        // With loops left, Stop would start the sound again instead of ending it.
        loops_ = 0;
        Stop();
        buffer_.reset();
        source_.reset();
    }
    timer_->SetEnabled(false);
}

void TSoundStream::Play(bool Fade) {
    playing_ = true;
    // Makes the Update below take a new start time, so the duration counts from this start.
    restart_ = true;
    fade_ = Fade;
    written_ = 0;
    timer_->SetEnabled(true);
    Update();
    if (FAILED(buffer_->Play(0, 0, DSBPLAY_LOOPING))) {
        os::Log("Soundstream: lpdsb.Play() failed");
        playing_ = false;
        timer_->SetEnabled(false);
    }
}

void TSoundStream::Stop() {
    if (!playing_)
        return;
    buffer_->Stop();
    buffer_->SetCurrentPosition(0);
    // With 2 loops left, one is counted off and the data plays again from its start; with 0 the
    // timer is switched off too.
    if (loops_ != 0) {
        NextLoop();
        Play(true);
    } else {
        playing_ = false;
        timer_->SetEnabled(false);
    }
}

bool TSoundStream::SetVolume(int32_t NewVolume) {
    NewVolume = ClampSoundVolume(NewVolume);
    if (!buffer_ || FAILED(buffer_->SetVolume(NewVolume)))
        return false;
    // Changed only once the buffer has accepted the clamped value.
    Volume = NewVolume;
    return true;
}

void TSoundStream::NextLoop() {
    if (loops_ > 0)
        --loops_;
    source_->SetPosition(dataStart_);
}

uint32_t TSoundStream::FreeSpace() {
    DWORD play = 0;
    if (FAILED(buffer_->GetCurrentPosition(&play, nullptr)))
        return 0;
    const int32_t p = static_cast<int32_t>(play);
    if (writeCursor_ < p)
        return static_cast<uint32_t>(p - writeCursor_);
    if (writeCursor_ == p)
        return static_cast<uint32_t>(bufferSize_);
    // The free part wraps past the end: in a ring of 1000 with the cursor at 900 and play at 200,
    // 100 + 200 = 300 bytes.
    return static_cast<uint32_t>(bufferSize_ - writeCursor_ + p);
}

// Leaves written_ alone, since silence is not part of the data.
bool TSoundStream::FillSilence(uint32_t Count) {
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(buffer_->Lock(static_cast<DWORD>(writeCursor_), Count, &p1, &n1, &p2, &n2, 0)))
        return false;
    std::memset(p1, 0, n1);
    if (p2)
        std::memset(p2, 0, n2);
    buffer_->Unlock(p1, n1, p2, n2);
    // Lock splits a range that wraps: 300 bytes from 900 in a ring of 1000 come as 100 and 200,
    // and the cursor ends at 200.
    writeCursor_ = static_cast<int32_t>((writeCursor_ + n1 + n2) % static_cast<uint32_t>(bufferSize_));
    return true;
}

bool TSoundStream::FillFromStream(uint32_t Count) {
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(buffer_->Lock(static_cast<DWORD>(writeCursor_), Count, &p1, &n1, &p2, &n2, 0)))
        return false;
    if (!p1) {
        os::Log("Soundstream: Invalid pointer!");
        return false;
    }
    // A negative result counts as nothing read. The second part is read only when the first was
    // filled, so the data stays contiguous in the ring.
    uint32_t read = static_cast<uint32_t>(std::max(0, source_->Read(p1, static_cast<int32_t>(n1))));
    bool whole = read == n1;
    if (whole && p2 && n2 > 0) {
        const auto second = static_cast<uint32_t>(std::max(0, source_->Read(p2, static_cast<int32_t>(n2))));
        whole = second == n2;
        read += second;
    }
    // Moves by the bytes really read, so after a short read the next fill continues right behind
    // them.
    writeCursor_ = static_cast<int32_t>((writeCursor_ + read) % static_cast<uint32_t>(bufferSize_));
    written_ += read;
    return SUCCEEDED(buffer_->Unlock(p1, n1, p2, n2)) && whole;
}

bool TSoundStream::Update() {
    if (!playing_)
        return true;
    if (restart_) {
        restart_ = false;
        startTime_ = clock_();
        elapsed_ = 0;
    } else {
        elapsed_ = clock_() - startTime_;
    }
    if (loops_ == 0 && fade_ && dataSize_ > 0) {
        const auto p = static_cast<int32_t>(std::lround(written_ * 100.0 / dataSize_));
        if (p >= 80 && p <= 100)
            SetVolume(Volume - (p - 80) * 5);
    }
    // elapsed_ is in seconds and duration_ in milliseconds. While loops remain, refilling goes on
    // whatever the time.
    if (elapsed_ * 1000 <= duration_ || loops_ != 0) {
        const uint32_t free = FreeSpace();
        if (free == 0)
            return false;
        const uint32_t rest = dataSize_ - std::min(written_, dataSize_);
        if (rest >= free && rest > 0)
            return FillFromStream(free);
        bool ok = rest == 0 || FillFromStream(rest);
        // The data ends inside the free part: with 100 bytes left and 300 free, the gap of 200
        // takes silence or the next repetition's first 200 bytes.
        const uint32_t gap = free - rest;
        if (loops_ == 0)
            return FillSilence(gap) && ok;
        NextLoop();
        ok = FillFromStream(gap) && ok;
        // written_ counts within the current repetition, so it starts over at what was just put in
        // the gap.
        written_ = gap;
        restart_ = true;
        return ok;
    }
    DWORD play = 0;
    buffer_->GetCurrentPosition(&play, nullptr);
    if (writeCursor_ > static_cast<int32_t>(play))
        Stop();
    return true;
}

} // namespace engine
