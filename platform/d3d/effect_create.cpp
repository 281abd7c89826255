// Creating effects from files and memory.
#include "d3dx_buffer.h"
#include "effect.h"
#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"

namespace d3d {

namespace {

// An entry with a null Name ends the array, and a null array gives no lines. A null Definition
// leaves the value blank: {"A", "1"}, {"B", null} becomes "#define A 1" and "#define B ", a line
// each.
std::string DefineLines(const D3DXMACRO* defines) {
    std::string lines;
    for (; defines && defines->Name; ++defines)
        lines += std::string("#define ") + defines->Name + " " +
                 (defines->Definition ? defines->Definition : "") + "\n";
    return lines;
}

HRESULT Refuse(const std::string& error, ID3DXBuffer** ppErrors) {
    os::Log("effect refused: " + error);
    HandOutText(error, ppErrors);
    return D3DXERR_INVALIDDATA;
}

HRESULT Create(IDirect3DDevice9* pDevice, std::string_view text, std::string_view source,
               const D3DXMACRO* pDefines, ID3DXEffect** ppEffect, ID3DXBuffer** ppErrors) {
    std::string error;
    auto description = ParseEffect(text, source, error);
    if (!description)
        return Refuse(error, ppErrors);
    // The downcast needs no test here because both entry points have been through Valid, which
    // checks the device's real type.
    auto* effect =
        new TEffect(static_cast<TDeviceBase*>(pDevice), std::move(*description), DefineLines(pDefines));
    if (FAILED(effect->Prepare(error))) {
        // *ppEffect keeps the null that Valid wrote. Prepare's error gets the source put in front,
        // which ParseEffect's messages already carry.
        effect->Release();
        return Refuse(std::string(source) + ": " + error, ppErrors);
    }
    *ppEffect = effect;
    return S_OK;
}

// The output is cleared before the device is tested, so a refused call leaves null there and not
// an old pointer. A null device fails the dynamic_cast as well.
bool Valid(IDirect3DDevice9* pDevice, ID3DXEffect** ppEffect) {
    if (ppEffect)
        *ppEffect = nullptr;
    return ppEffect && dynamic_cast<TDeviceBase*>(pDevice);
}

} // namespace

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile, const D3DXMACRO* pDefines,
                                  ID3DXInclude*, DWORD, ID3DXEffectPool*, ID3DXEffect** ppEffect,
                                  ID3DXBuffer** ppCompilationErrors) {
    if (ppCompilationErrors)
        *ppCompilationErrors = nullptr;
    // Valid stands first so that the output is cleared even when pSrcFile is null.
    if (!Valid(pDevice, ppEffect) || !pSrcFile)
        return D3DERR_INVALIDCALL;
    // Folder separators either way and names in any case, as the engine writes them.
    const auto path = os::FindPath(pSrcFile);
    // A name that isn't found and a file that can't be read both give an empty optional and share
    // one message.
    const auto text = path ? os::ReadWholeFile(*path) : std::nullopt;
    if (!text)
        return Refuse(std::string(pSrcFile) + ": cannot be read", ppCompilationErrors);
    return Create(pDevice, *text, pSrcFile, pDefines, ppEffect, ppCompilationErrors);
}

HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, const void* pSrcData, UINT SrcDataLen,
                         const D3DXMACRO* pDefines, ID3DXInclude*, DWORD, ID3DXEffectPool*,
                         ID3DXEffect** ppEffect, ID3DXBuffer** ppCompilationErrors) {
    if (ppCompilationErrors)
        *ppCompilationErrors = nullptr;
    if (!Valid(pDevice, ppEffect) || !pSrcData)
        return D3DERR_INVALIDCALL;
    // The length bounds the text, so it needs no terminating zero.
    return Create(pDevice, std::string_view(static_cast<const char*>(pSrcData), SrcDataLen), "(memory)",
                  pDefines, ppEffect, ppCompilationErrors);
}

} // namespace d3d
