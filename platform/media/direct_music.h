// MIDI music: a performance synthesising General MIDI with the system's sound font into an
// output voice, a loader reading Standard MIDI Files into segments, and segments played
// with repeats. Results are the usual codes; the DMUS_E_* names come from ResultName.
#pragma once

#include "audio_device.h"
#include "media_types.h"

#include <memory>
#include <string>
#include <vector>

namespace media {

constexpr HRESULT DMUS_E_CANNOTREAD = static_cast<HRESULT>(0x88781213u);
constexpr HRESULT DMUS_E_LOADER_NOCLASSID = static_cast<HRESULT>(0x88781105u);
constexpr HRESULT DMUS_E_LOADER_FAILEDOPEN = static_cast<HRESULT>(0x88781101u);
constexpr HRESULT DMUS_E_LOADER_FORMATNOTSUPPORTED = static_cast<HRESULT>(0x88781102u);
constexpr HRESULT DMUS_E_LOADER_FAILEDCREATE = static_cast<HRESULT>(0x88781103u);
constexpr HRESULT DMUS_E_NOT_INIT = static_cast<HRESULT>(0x88781186u);
constexpr HRESULT DMUS_E_NOT_DOWNLOADED_TO_PORT = static_cast<HRESULT>(0x88781190u);

constexpr DWORD DMUS_APATH_SHARED_STEREOPLUSREVERB = 1;
constexpr DWORD DMUS_AUDIOF_ALL = 0x3F;
constexpr DWORD DMUS_SEG_REPEAT_INFINITE = 0xFFFFFFFFu;
constexpr DWORD DMUS_SEG_ALLTRACKS = 0x80000000u;
constexpr DWORD DMUS_SEGF_AFTERPREPARETIME = 0x400;

// The parameters this stand-in knows, in place of GUIDs.
enum class MusicParam { StandardMIDIFile, PerfMasterVolume };

// The name of a result among those a MIDI load reports ("E_FAIL", "DMUS_E_CANNOTREAD",
// ...); empty for others.
std::string ResultName(HRESULT Result);

class IDirectMusicPerformance8;

class IDirectMusicSegment8 {
public:
    virtual ~IDirectMusicSegment8() = default;
    virtual HRESULT SetParam(MusicParam Param, DWORD Group, DWORD Index, int64_t Time, const void* Data) = 0;
    virtual HRESULT SetRepeats(DWORD Repeats) = 0;
    virtual HRESULT Download(IDirectMusicPerformance8& Performance) = 0;
};

class IDirectMusicPerformance8 {
public:
    virtual ~IDirectMusicPerformance8() = default;
    // Opens the output and the synthesiser; E_FAIL without a sound device. The sound font
    // is read at the first Download.
    virtual HRESULT InitAudio(DWORD DefaultPath, DWORD Channels, DWORD Flags) = 0;
    // Plays Segment from its start, replacing what played; it needs a Download first.
    virtual HRESULT PlaySegment(IDirectMusicSegment8& Segment, DWORD Flags, int64_t StartTime) = 0;
    // Stops every segment (the arguments select all and now here).
    virtual HRESULT Stop() = 0;
    // PerfMasterVolume: a 32-bit volume in hundredths of a decibel.
    virtual HRESULT SetGlobalParam(MusicParam Param, const void* Data, DWORD Size) = 0;
    virtual HRESULT GetGlobalParam(MusicParam Param, void* Data, DWORD Size) = 0;
    virtual HRESULT CloseDown() = 0;
    // Whether a segment is sounding (for the engine's tests).
    virtual bool IsPlaying() = 0;
};

class IDirectMusicLoader8 {
public:
    virtual ~IDirectMusicLoader8() = default;
    // A Standard MIDI File as a segment: DMUS_E_LOADER_FAILEDOPEN for a file that cannot be
    // read, DMUS_E_LOADER_FORMATNOTSUPPORTED for one that is no MIDI file.
    virtual HRESULT LoadObjectFromFile(const std::u16string& FileName,
                                       std::unique_ptr<IDirectMusicSegment8>& Segment) = 0;
};

HRESULT CreateMusicPerformance(std::unique_ptr<IDirectMusicPerformance8>& Performance);
HRESULT CreateMusicLoader(std::unique_ptr<IDirectMusicLoader8>& Loader);

} // namespace media
