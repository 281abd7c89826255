/*
 * Plays one wave image at a time through a DirectSound buffer held in one process-wide state. Each
 * play call first drops the previous sound, then parses the image, copies its samples into a new
 * static buffer and starts it. The mutex covers the whole play call, so the playing query can't
 * see a half-replaced sound.
 */
#include "simple_sound.h"

#include "direct_sound.h"
#include "os/log.h"
#include "wave_data.h"

#include <cstring>
#include <mutex>

namespace media {
namespace {

struct SimpleSound {
    std::mutex mutex;
    std::unique_ptr<IDirectSound> sound; // on the device of the current sound
    std::unique_ptr<IDirectSoundBuffer> buffer;
};
SimpleSound& State() {
    static SimpleSound state;
    return state;
}

} // namespace

bool PlaySoundMemory(const void* Sound, size_t Size, DWORD Flags) {
    SimpleSound& state = State();
    std::lock_guard lock(state.mutex);
    // The old sound goes before the checks below, so a refused image silences it too. The buffer
    // is released ahead of the sound object that created it.
    state.buffer.reset();
    state.sound.reset();
    if (!Sound)
        return true;
    if (!(Flags & SND_MEMORY)) {
        os::Log("media: the simple sound call plays wave images from memory only");
        return false;
    }
    WaveData wave;
    std::string error;
    const std::span image(static_cast<const uint8_t*>(Sound), Size);
    if (!ParseWave(image, wave, error)) {
        os::Log("media: simple sound refused: " + error);
        return false;
    }
    if (FAILED(DirectSoundCreate(state.sound)))
        return false;
    const DSBUFFERDESC desc = StaticBufferDesc(wave.Format, static_cast<DWORD>(wave.DataSize));
    std::unique_ptr<IDirectSoundBuffer> buffer;
    if (FAILED(state.sound->CreateSoundBuffer(desc, buffer)))
        return false;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(buffer->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0)))
        return false;
    // A lock of the whole buffer from offset 0 doesn't wrap, so the first region takes all the
    // samples.
    std::memcpy(p1, image.data() + wave.DataOffset, n1);
    buffer->Unlock(p1, n1, p2, n2);
    if (FAILED(buffer->Play(0, 0, 0)))
        return false;
    // Kept only once playing has begun; on the earlier returns the local buffer is destroyed.
    state.buffer = std::move(buffer);
    return true;
}

uint32_t waveOutGetNumDevs() {
    return SharedDevice() ? 1 : 0;
}

bool SimpleSoundPlaying() {
    SimpleSound& state = State();
    std::lock_guard lock(state.mutex);
    DWORD status = 0;
    return state.buffer && SUCCEEDED(state.buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}

} // namespace media
