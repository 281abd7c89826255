/*
 * Offers DirectSound-style buffers on top of streaming voices. DirectSoundCreate wraps the shared
 * device, CreateSoundBuffer checks the description and builds a buffer, and the caller fills it
 * through a Lock and Unlock pair. Play and Stop switch the voice, while the feeder thread calls
 * Pull to copy bytes from the ring at cursor_. The ring, its cursor and the play flags are shared
 * between those threads under mutex_.
 */
#include "direct_sound.h"

#include "os/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace media {

// The description keeps a pointer to Format, so Format must live until the buffer has been
// created.
DSBUFFERDESC StaticBufferDesc(const WAVEFORMATEX& Format, DWORD Bytes) {
    DSBUFFERDESC desc;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME;
    desc.dwBufferBytes = Bytes;
    desc.lpwfxFormat = &Format;
    return desc;
}

float GainOfVolume(LONG Volume) {
    // Out-of-range input is clamped, not refused. A volume of 0 gives 1.0 and -2000 gives 0.1; the
    // minimum gives exactly 0, which the formula alone would not reach.
    Volume = std::clamp(Volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
    if (Volume == DSBVOLUME_MIN)
        return 0.0f;
    return static_cast<float>(std::pow(10.0, Volume / 2000.0));
}

namespace {

// The primary buffer mixes everything; this stand-in only answers its calls.
class PrimaryBuffer final : public IDirectSoundBuffer {
public:
    HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return DSERR_INVALIDPARAM; }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDPARAM; }
    HRESULT Restore() override { return S_OK; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return S_OK; }
    HRESULT Stop() override { return S_OK; }
    HRESULT GetCurrentPosition(DWORD* Play, DWORD* Write) override {
        if (Play)
            *Play = 0;
        if (Write)
            *Write = 0;
        return S_OK;
    }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDPARAM; }
    HRESULT GetVolume(LONG* Volume) override {
        *Volume = 0;
        return S_OK;
    }
    HRESULT SetVolume(LONG) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT GetFrequency(DWORD*) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT GetStatus(DWORD* Status) override {
        *Status = 0;
        return S_OK;
    }
};

class SecondaryBuffer final : public IDirectSoundBuffer {
public:
    SecondaryBuffer(std::shared_ptr<AudioDevice> Device, const DSBUFFERDESC& Desc)
        : device_(std::move(Device)), flags_(Desc.dwFlags), bytes_(Desc.dwBufferBytes) {
        const WAVEFORMATEX& f = *Desc.lpwfxFormat;
        format_ = {f.nChannels, f.nSamplesPerSec, f.wBitsPerSample};
        // 8-bit PCM is unsigned, so its silence is the midpoint 0x80.
        const uint8_t silence = f.wBitsPerSample == 8 ? 0x80 : 0;
        bytes_.assign(Desc.dwBufferBytes, silence);
        voice_ =
            device_->CreateVoice(format_, [this](uint8_t* Data, size_t Size) { return Pull(Data, Size); });
    }
    // The voice must go while mutex_ and bytes_ still exist, since its callback uses both.
    ~SecondaryBuffer() override { voice_.reset(); }

    HRESULT Lock(DWORD Offset, DWORD Bytes, void** Ptr1, DWORD* Bytes1, void** Ptr2, DWORD* Bytes2,
                 DWORD Flags) override {
        std::lock_guard lock(mutex_);
        const DWORD size = static_cast<DWORD>(bytes_.size());
        if (Flags & DSBLOCK_ENTIREBUFFER)
            Bytes = size;
        if (Flags & DSBLOCK_FROMWRITECURSOR)
            Offset = WriteCursor();
        // A non-empty staging_ means that a lock is open, so a second Lock fails until Unlock
        // succeeds; refusing zero bytes keeps that sign reliable.
        if (!Ptr1 || !Bytes1 || Offset >= size || Bytes == 0 || Bytes > size || !staging_.empty())
            return DSERR_INVALIDPARAM;
        // The caller gets zeroed memory, not the buffer's present bytes, and so must write every
        // byte it later commits. Pull goes on reading bytes_ meanwhile.
        staging_.assign(Bytes, 0);
        lockOffset_ = Offset;
        // A range that passes the end is split: in a buffer of 1000 bytes, offset 900 and length
        // 300 give parts of 100 and 200. Both lie back to back in staging_.
        const DWORD first = std::min(Bytes, size - Offset);
        *Ptr1 = staging_.data();
        *Bytes1 = first;
        if (Ptr2)
            *Ptr2 = first < Bytes ? staging_.data() + first : nullptr;
        if (Bytes2)
            *Bytes2 = Bytes - first;
        return S_OK;
    }

    HRESULT Unlock(void* Ptr1, DWORD Bytes1, void*, DWORD Bytes2) override {
        std::lock_guard lock(mutex_);
        if (staging_.empty() || Ptr1 != staging_.data() || Bytes1 + Bytes2 > staging_.size())
            return DSERR_INVALIDPARAM;
        const DWORD size = static_cast<DWORD>(bytes_.size());
        const DWORD count = Bytes1 + Bytes2;
        // As the parts are contiguous, one index covers both and the second pointer is not needed:
        // from offset 900 in 1000 bytes, i = 100 lands at 0.
        for (DWORD i = 0; i < count; ++i)
            bytes_[(lockOffset_ + i) % size] = staging_[i];
        staging_.clear();
        return S_OK;
    }

    HRESULT Restore() override { return S_OK; }

    HRESULT Play(DWORD, DWORD, DWORD Flags) override {
        {
            std::lock_guard lock(mutex_);
            // Updated even when already playing, so a repeated Play can switch looping on or off
            // without a restart.
            looping_ = (Flags & DSBPLAY_LOOPING) != 0;
            if (playing_)
                return S_OK;
            // A one-shot that ran to its end starts over; otherwise playing goes on from cursor_.
            if (!looping_ && cursor_ >= bytes_.size())
                cursor_ = 0;
            playing_ = true;
        }
        // Started after playing_ is set, or the first Pull could find it false and return 0, and
        // outside mutex_, which Pull takes while the device lock is held.
        voice_->Start();
        return S_OK;
    }

    HRESULT Stop() override {
        {
            std::lock_guard lock(mutex_);
            playing_ = false;
        }
        voice_->Stop();
        return S_OK;
    }

    HRESULT GetCurrentPosition(DWORD* Play, DWORD* Write) override {
        std::lock_guard lock(mutex_);
        if (Play)
            *Play = static_cast<DWORD>(cursor_ % bytes_.size());
        if (Write)
            *Write = WriteCursor();
        return S_OK;
    }

    HRESULT SetCurrentPosition(DWORD Position) override {
        std::lock_guard lock(mutex_);
        if (Position >= bytes_.size())
            return DSERR_INVALIDPARAM;
        // Rounded down to a whole frame so that the channels stay in step: with 4-byte frames 1003
        // becomes 1000.
        cursor_ = Position / format_.BlockAlign() * format_.BlockAlign();
        return S_OK;
    }

    HRESULT GetVolume(LONG* Volume) override {
        if (!(flags_ & DSBCAPS_CTRLVOLUME))
            return DSERR_CONTROLUNAVAIL;
        *Volume = volume_;
        return S_OK;
    }

    HRESULT SetVolume(LONG Volume) override {
        if (!(flags_ & DSBCAPS_CTRLVOLUME))
            return DSERR_CONTROLUNAVAIL;
        if (Volume < DSBVOLUME_MIN || Volume > DSBVOLUME_MAX)
            return DSERR_INVALIDPARAM;
        volume_ = Volume;
        voice_->SetGain(GainOfVolume(Volume));
        return S_OK;
    }

    HRESULT GetFrequency(DWORD* Frequency) override {
        *Frequency = format_.SamplesPerSec;
        return S_OK;
    }

    HRESULT GetStatus(DWORD* Status) override {
        std::lock_guard lock(mutex_);
        *Status = playing_ ? DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0) : 0;
        return S_OK;
    }

private:
    // Runs on the feeder thread: hands out the bytes from the play cursor on.
    size_t Pull(uint8_t* Data, size_t Size) {
        std::lock_guard lock(mutex_);
        size_t done = 0;
        // With 1000 bytes, the cursor at 900 and 300 wanted, a looping buffer copies 100, wraps
        // and copies 200; a one-shot returns 100 and clears playing_. The loop cannot spin on an
        // empty ring, as CreateSoundBuffer demands at least one frame.
        while (playing_ && done < Size) {
            if (cursor_ >= bytes_.size()) {
                if (!looping_) {
                    playing_ = false; // the voice plays out what it has queued
                    break;
                }
                cursor_ = 0;
            }
            const size_t n = std::min(Size - done, bytes_.size() - cursor_);
            std::memcpy(Data + done, bytes_.data() + cursor_, n);
            cursor_ += n;
            done += n;
        }
        return done;
    }

    // A block ahead of the play cursor, as the mixer has it in hand.
    DWORD WriteCursor() const {
        // Ten milliseconds of sound: 44100 / 100 * 4 = 1764 bytes for 16-bit stereo, and nothing
        // while stopped. The caller must already hold mutex_.
        const size_t lead = format_.SamplesPerSec / 100 * format_.BlockAlign();
        return static_cast<DWORD>((cursor_ + (playing_ ? lead : 0)) % bytes_.size());
    }

    // Declared before voice_ and so destroyed after it: the voice holds a plain reference to the
    // device.
    std::shared_ptr<AudioDevice> device_;
    DWORD flags_;
    PcmFormat format_;
    std::mutex mutex_;
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> staging_;
    DWORD lockOffset_ = 0;
    size_t cursor_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    LONG volume_ = 0;
    std::unique_ptr<Voice> voice_;
};

class SoundObject final : public IDirectSound {
public:
    explicit SoundObject(std::shared_ptr<AudioDevice> Device) : device_(std::move(Device)) {}

    HRESULT SetCooperativeLevel(void*, DWORD) override { return S_OK; }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC& Desc,
                              std::unique_ptr<IDirectSoundBuffer>& Buffer) override {
        Buffer.reset();
        if (Desc.dwFlags & DSBCAPS_PRIMARYBUFFER) {
            if (Desc.lpwfxFormat || Desc.dwBufferBytes != 0)
                return DSERR_INVALIDPARAM;
            Buffer = std::make_unique<PrimaryBuffer>();
            return S_OK;
        }
        const WAVEFORMATEX* f = Desc.lpwfxFormat;
        // The channel and bit checks come first, so nBlockAlign is known to be non-zero before the
        // modulo. Only whole frames are accepted, which makes the wrap at the end fall on a frame
        // boundary.
        if (!f || f->wFormatTag != WAVE_FORMAT_PCM || (f->nChannels != 1 && f->nChannels != 2) ||
            (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) || f->nSamplesPerSec == 0 ||
            f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8 || Desc.dwBufferBytes < f->nBlockAlign ||
            Desc.dwBufferBytes % f->nBlockAlign != 0)
            return DSERR_INVALIDPARAM;
        Buffer = std::make_unique<SecondaryBuffer>(device_, Desc);
        return S_OK;
    }

private:
    std::shared_ptr<AudioDevice> device_;
};

} // namespace

HRESULT DirectSoundCreate(std::unique_ptr<IDirectSound>& Sound) {
    // Cleared first, so a failure leaves the caller with null and not with an older object.
    Sound.reset();
    auto device = SharedDevice();
    if (!device)
        return DSERR_NODRIVER;
    Sound = std::make_unique<SoundObject>(std::move(device));
    return S_OK;
}

} // namespace media
