// The engine's effect table: which file and shader versions each effect type needs, and
// loading each pair of type and name once.
#include "engine.h"

#include "d3d/d3dx_buffer.h"
#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"
#include "vcl/dialogs.h"

namespace engine {

using namespace d3d;

namespace {

// A minimum of 0 asks nothing of that shader kind, because IsEffectSupported only tests that the
// device's version is not below it.
struct TEffectTypeInfo {
    const char* File;
    float MinVS, MinPS;
};

// The effect type is the index, so rows must stay in the order of the type numbers. Types 2 and 3
// share lights.fx, and types 5 and 8 share water1.fx with different vertex shader minima. A row
// left out would leave a null File at the end, which GetEffectFileInfo appends to a string.
constexpr TEffectTypeInfo kEffectTypes[EffectTypeCount] = {
    {"wave.fx", 1.1f, 0},      {"vlights.fx", 2.0f, 2.0f}, {"lights.fx", 2.0f, 2.0f},
    {"lights.fx", 2.0f, 2.0f}, {"pmap.fx", 2.0f, 2.0f},    {"water1.fx", 1.1f, 2.0f},
    {"water2.fx", 2.0f, 2.0f}, {"oceanrm.fx", 1.1f, 2.0f}, {"water1.fx", 2.0f, 2.0f},
    {"glass.fx", 2.0f, 2.0f},  {"postprocess.fx", 0, 2.0f}};

// The length comes from the buffer's size, not from a terminator; without a buffer the text is
// empty.
std::string CompilerText(ID3DXBuffer* errors) {
    if (!errors)
        return {};
    return std::string(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
}

// Why a compilation failed, as the debug switch shows it. The device reports every fault of
// a file as invalid data, so its compiler text is shown whenever there is one.
void ShowCompileFailure(HRESULT result, ID3DXBuffer* errors) {
    if (result == E_OUTOFMEMORY)
        vcl::ShowMessage("CreateEffectFromFile: Out of memory");
    else if (result == D3DERR_INVALIDCALL)
        vcl::ShowMessage("CreateEffectFromFile: The method call is invalid.");
    else if (result == D3DXERR_INVALIDDATA && !errors)
        vcl::ShowMessage("CreateEffectFromFile: The data is invalid.");
    else
        vcl::MessageBox(CompilerText(errors), "Compile error in shader", vcl::MB_ICONWARNING);
}

} // namespace

// An unknown type clears all three outputs. For a known type they are filled even when the result
// is false, which then means that the file is missing.
bool TEngine::GetEffectFileInfo(uint8_t EffectType, std::string& Path, float& MinVS, float& MinPS) {
    if (EffectType >= EffectTypeCount) {
        Path.clear();
        MinVS = MinPS = 0;
        return false;
    }
    const TEffectTypeInfo& info = kEffectTypes[EffectType];
    Path = os::ResolvePath(std::string("Shader\\") + info.File);
    MinVS = info.MinVS;
    MinPS = info.MinPS;
    return os::FileExists(Path);
}

// Slots may be empty, hence the null test. Both type and name must match, so one name can be
// loaded once for each type.
int32_t TEngine::FindEffect(uint8_t EffectType, const std::string& Name) {
    for (int32_t i = 0; i < EffectFiles.Count(); ++i)
        if (const TEffectFile* file = EffectFiles[i];
            file && file->GetEffectType() == EffectType && file->GetName() == Name)
            return i;
    return -1;
}

bool TEngine::IsEffectSupported(uint8_t EffectType) {
    std::string path;
    float minVS = 0, minPS = 0;
    // A small margin keeps 1.1 >= 1.1 true however the versions were rounded.
    return GetEffectFileInfo(EffectType, path, minVS, minPS) && GetShaderVersion(false) + 0.001f >= minVS &&
           GetShaderVersion(true) + 0.001f >= minPS;
}

// Returns the slot in EffectFiles, 0 for the post-process effect, or -1 when there is no device,
// no support or no successful compilation.
int32_t TEngine::LoadEffect(uint8_t EffectType, const std::string& Name, bool PostProcess) {
    if (!PostProcess) {
        if (const int32_t found = FindEffect(EffectType, Name); found >= 0)
            return found;
    } else if (PostProcessEffect && PostProcessEffect->GetEffectType() == EffectType &&
               PostProcessEffect->GetName() == Name) {
        // The post-process effect has its own single holder, so this 0 means success and is not a
        // slot of EffectFiles.
        return 0;
    }
    std::string path;
    if (!Device || !IsEffectSupported(EffectType))
        return -1;
    float minVS = 0, minPS = 0;
    // Called again only for the path; IsEffectSupported has already checked the minima and that
    // the file exists.
    GetEffectFileInfo(EffectType, path, minVS, minPS);

    TRef<ID3DXEffect> effect;
    TRef<ID3DXBuffer> errors;
    const HRESULT result = D3DXCreateEffectFromFileA(
        Device, path.c_str(), nullptr, nullptr, D3DXFX_NOT_CLONEABLE, nullptr, effect.Out(), errors.Out());
    if (FAILED(result)) {
        os::Log("3D engine: effect " + Name + " (" + path +
                ") cannot be compiled: " + CompilerText(errors.Get()));
        if (DebugMode)
            ShowCompileFailure(result, errors.Get());
        return -1;
    }
    if (PostProcess) {
        // Replaces and destroys the former post-process effect. This comes after the compilation,
        // so a failed load leaves the former one in use.
        PostProcessEffect = std::make_unique<TEffectFile>(effect.Get(), EffectType, Name);
        LogObject(KIND_POSTPROCESS, -1);
        return 0;
    }
    // The slot is taken only once the effect exists, so the failure paths above have nothing to
    // give back.
    const int32_t slot = EffectFiles.TakeSlot();
    EffectFiles.Put(slot, std::make_unique<TEffectFile>(effect.Get(), EffectType, Name));
    return slot;
}

} // namespace engine
