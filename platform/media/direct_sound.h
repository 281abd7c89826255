// Sound buffers: a sound object on the default output device, its primary buffer and
// static secondary buffers holding PCM bytes, played once or looping with volume control.
// A playing buffer streams from its bytes through the layer's feeder thread, so writes
// through Lock/Unlock reach a playing (ring) buffer.
#pragma once

#include "audio_device.h"
#include "media_types.h"

#include <memory>
#include <mutex>
#include <vector>

namespace media {

constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr DWORD DSBCAPS_STATIC = 0x2;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
constexpr DWORD DSBPLAY_LOOPING = 0x1;
constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x1;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);

struct DSBUFFERDESC {
    DWORD dwSize = sizeof(DSBUFFERDESC);
    DWORD dwFlags = 0;
    DWORD dwBufferBytes = 0;
    const WAVEFORMATEX* lpwfxFormat = nullptr;
};

// The description of a static secondary buffer with volume control for Bytes of Format;
// Format must outlive the description.
DSBUFFERDESC StaticBufferDesc(const WAVEFORMATEX& Format, DWORD Bytes);

// Linear gain of a volume in hundredths of a decibel (-10000 silent, 0 full).
float GainOfVolume(LONG Volume);

class IDirectSoundBuffer {
public:
    virtual ~IDirectSoundBuffer() = default;
    // Two regions of Bytes starting at Offset (the second when the range wraps, else nil and
    // 0); DSBLOCK_ENTIREBUFFER locks all. The data lands in the buffer at Unlock.
    virtual HRESULT Lock(DWORD Offset, DWORD Bytes, void** Ptr1, DWORD* Bytes1, void** Ptr2, DWORD* Bytes2,
                         DWORD Flags) = 0;
    virtual HRESULT Unlock(void* Ptr1, DWORD Bytes1, void* Ptr2, DWORD Bytes2) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT Play(DWORD Reserved, DWORD Priority, DWORD Flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetCurrentPosition(DWORD* Play, DWORD* Write) = 0;
    virtual HRESULT SetCurrentPosition(DWORD Position) = 0;
    virtual HRESULT GetVolume(LONG* Volume) = 0;
    virtual HRESULT SetVolume(LONG Volume) = 0;
    virtual HRESULT GetFrequency(DWORD* Frequency) = 0;
    virtual HRESULT GetStatus(DWORD* Status) = 0;
};

class IDirectSound {
public:
    virtual ~IDirectSound() = default;
    virtual HRESULT SetCooperativeLevel(void* Window, DWORD Level) = 0;
    // A primary buffer (DSBCAPS_PRIMARYBUFFER, no format) or a secondary buffer of
    // dwBufferBytes in an 8- or 16-bit PCM format of one or two channels.
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC& Desc,
                                      std::unique_ptr<IDirectSoundBuffer>& Buffer) = 0;
};

// A sound object on the shared output device; DSERR_NODRIVER (Sound nil) without one.
HRESULT DirectSoundCreate(std::unique_ptr<IDirectSound>& Sound);

} // namespace media
