// Result codes and the PCM wave format shared by the media stand-in.
#pragma once

#include "os/result_codes.h"

#include <cstdint>

namespace media {

using os::HRESULT;
using DWORD = uint32_t;
using LONG = int32_t;
using WORD = uint16_t;

using os::E_FAIL;
using os::E_INVALIDARG;
using os::E_OUTOFMEMORY;
using os::E_POINTER;
using os::FAILED;
using os::S_FALSE;
using os::S_OK;
using os::SUCCEEDED;
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
    WORD wFormatTag = WAVE_FORMAT_PCM;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};

} // namespace media
