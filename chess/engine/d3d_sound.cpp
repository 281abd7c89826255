/*
 * Turns a wave file into a static DirectSound buffer and plays it from there. The constructor runs
 * LoadWave and, if that succeeds, ReadBufferState; after a failed first load buffer_ stays null,
 * and Play, Stop, SetVolume and GetStatus test it before they touch the buffer. Volume mirrors the
 * level last read from or accepted by the buffer, and Play relies on it to go back to that level
 * after a start at another one.
 */
#include "d3d_sound.h"

#include "engine_records.h"

#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"

#include "media/wave_data.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace engine {

using namespace media;

int32_t ClampSoundVolume(int32_t Volume) {
    return std::clamp(Volume, DSBVOLUME_MIN, DSBVOLUME_MAX);
}

// DirectSound buffers are circular, so a lock that runs past the end comes back in two parts: in a
// 1000-byte buffer, Offset 800 and Size 300 give n1 = 200 and n2 = 100.
bool FillBuffer(IDirectSoundBuffer& Buffer, int32_t Offset, const void* Data, int32_t Size) {
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    HRESULT hr = Buffer.Lock(static_cast<DWORD>(Offset), static_cast<DWORD>(Size), &p1, &n1, &p2, &n2, 0);
    if (hr == DSERR_BUFFERLOST) {
        Buffer.Restore();
        hr = Buffer.Lock(static_cast<DWORD>(Offset), static_cast<DWORD>(Size), &p1, &n1, &p2, &n2, 0);
    }
    if (FAILED(hr))
        return false;
    const auto* bytes = static_cast<const uint8_t*>(Data);
    std::memcpy(p1, bytes, n1);
    if (p2)
        std::memcpy(p2, bytes + n1, n2);
    return SUCCEEDED(Buffer.Unlock(p1, n1, p2, n2));
}

TD3DSound::TD3DSound(IDirectSound& Sound, int32_t Index, const std::string& Name, int32_t Serial)
    : FileName(Name) {
    Info.Kind = KIND_SOUND;
    Info.Index = Index;
    Info.Id = ObjectId(KIND_SOUND, Index);
    Info.Serial = Serial;
    if (LoadWave(Sound, os::ResolvePath("Sound\\" + Name)))
        ReadBufferState();
}

TD3DSound::~TD3DSound() {
    ReleaseBuffer();
}

bool TD3DSound::LoadWave(IDirectSound& Sound, const std::string& Path) {
    const std::optional<std::string> file = os::ReadWholeFile(Path);
    if (!file) {
        os::Log("Sound: cannot read " + Path);
        return false;
    }
    // A view into file, not a copy, so file must stay alive until FillBuffer has copied the
    // samples.
    const std::span image(reinterpret_cast<const uint8_t*>(file->data()), file->size());
    WaveData wave;
    std::string error;
    if (!ParseWave(image, wave, error)) {
        os::Log("Sound: " + Path + " refused: " + error);
        return false;
    }
    const DSBUFFERDESC desc = StaticBufferDesc(wave.Format, static_cast<DWORD>(wave.DataSize));
    std::unique_ptr<IDirectSoundBuffer> buffer;
    if (FAILED(Sound.CreateSoundBuffer(desc, buffer)) ||
        !FillBuffer(*buffer, 0, image.data() + wave.DataOffset, static_cast<int32_t>(wave.DataSize))) {
        os::Log("Sound: no sound buffer for " + Path);
        return false;
    }
    // Ownership moves only once the buffer is filled, so a failed reload leaves the former buffer_
    // in place.
    buffer_ = std::move(buffer);
    return true;
}

void TD3DSound::ReadBufferState() {
    Loaded = true;
    LONG volume = 0;
    buffer_->GetVolume(&volume);
    Volume = volume;
    DWORD frequency = 0;
    buffer_->GetFrequency(&frequency);
    Frequency = frequency;
}

void TD3DSound::Play(bool StopFirst, bool Looped, int32_t NewVolume) {
    if (!buffer_)
        return;
    if (StopFirst)
        Stop();
    // SetVolume overwrites Volume, so the sound's own level is kept here for the way back.
    const int32_t own = Volume;
    const bool other = NewVolume != 0 && NewVolume != Volume;
    if (other)
        SetVolume(NewVolume);
    if (FAILED(buffer_->Play(0, 0, Looped ? DSBPLAY_LOOPING : 0)))
        os::Log("Sound: lpdsb.Play() failed for " + FileName);
    if (other)
        SetVolume(own);
}

void TD3DSound::Stop() {
    if (!buffer_)
        return;
    buffer_->Stop();
    // DirectSound's Stop keeps the play position; without this the next Play would go on from
    // there.
    buffer_->SetCurrentPosition(0);
}

bool TD3DSound::SetVolume(int32_t NewVolume) {
    NewVolume = ClampSoundVolume(NewVolume);
    if (!buffer_ || FAILED(buffer_->SetVolume(NewVolume)))
        return false;
    Volume = NewVolume;
    return true;
}

uint32_t TD3DSound::GetStatus() {
    DWORD status = 0;
    if (buffer_)
        buffer_->GetStatus(&status);
    return status;
}

void TD3DSound::ReleaseBuffer() {
    buffer_.reset();
    Loaded = false;
}

} // namespace engine
