// One loaded sound effect: a wave file of the "Sound" folder in a static sound buffer,
// played once or looping at a volume in hundredths of a decibel.
#pragma once

#include "global_types.h"

#include "media/direct_sound.h"

#include <memory>
#include <string>

namespace engine {

class TD3DSound {
public:
    // Loads program folder + "Sound\" + FileName through Sound. A file that cannot be read,
    // is no RIFF/WAVE of 8- or 16-bit PCM, or finds no buffer keeps no buffer (logged) and
    // plays nothing.
    TD3DSound(media::IDirectSound& Sound, int32_t Index, const std::string& FileName, int32_t Serial);
    virtual ~TD3DSound();
    TD3DSound(const TD3DSound&) = delete;
    TD3DSound& operator=(const TD3DSound&) = delete;

    // A Volume other than 0 and the current one plays at that volume; the sound's own
    // volume is set back right after the start. A refused start is logged.
    void Play(bool StopFirst, bool Looped, int32_t Volume);
    // Stops and rewinds.
    virtual void Stop();
    // Clamped to -10000..0; false without buffer or when the buffer refuses.
    bool SetVolume(int32_t NewVolume);
    // The buffer's status bits; 0 without buffer.
    uint32_t GetStatus();
    const std::string& GetName() const { return FileName; }
    bool LoadWave(media::IDirectSound& Sound, const std::string& Path);
    void ReadBufferState();
    void ReleaseBuffer();

    bool Loaded = false;
    // Users of the sound: every LoadSound of its name hands out one, ReleaseResource takes
    // one back.
    int32_t UseCount = 0;
    int32_t Volume = 0;
    uint32_t Frequency = 0;
    std::string FileName;
    TObjectInfo Info;

private:
    std::unique_ptr<media::IDirectSoundBuffer> buffer_;
};

// Copies Size bytes of Data into Buffer from Offset on, over both regions of a wrapping
// lock; a lost buffer is restored once. False when the lock or the unlock fails.
bool FillBuffer(media::IDirectSoundBuffer& Buffer, int32_t Offset, const void* Data, int32_t Size);

// A sound volume clamped to the buffers' range, -10000 (silent) .. 0 (full).
int32_t ClampSoundVolume(int32_t Volume);

} // namespace engine
