// The effect object behind ID3DXEffect: values of the parameters, the current technique,
// and the Begin/BeginPass bracket that hands passes to the device.
#pragma once

#include "d3dx_effect.h"
#include "device_base.h"
#include "effect_parameters.h"
#include "effect_switches.h"

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace d3d {

class TEffect final : public TRefCounted<ID3DXEffect> {
public:
    // The device must be a backend of this stand-in; defines are GLSL #define lines.
    TEffect(TDeviceBase* device, TEffectDescription description, const std::string& defines);
    ~TEffect() override;
    // Prepares every pass's program on the device; on a refusal error names technique and pass.
    HRESULT Prepare(std::string& error);

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    D3DXHANDLE GetParameterByName(D3DXHANDLE hParent, const char* pName) override;
    D3DXHANDLE GetParameterElement(D3DXHANDLE hParent, UINT Index) override;
    D3DXHANDLE GetTechniqueByName(const char* pName) override;
    HRESULT SetTechnique(D3DXHANDLE hTechnique) override;
    D3DXHANDLE GetCurrentTechnique() override;
    HRESULT Begin(UINT* pPasses, DWORD Flags) override;
    HRESULT BeginPass(UINT Pass) override;
    HRESULT CommitChanges() override;
    HRESULT EndPass() override;
    HRESULT End() override;
    HRESULT SetFloat(D3DXHANDLE hParameter, float f) override;
    HRESULT SetBool(D3DXHANDLE hParameter, BOOL b) override;
    HRESULT SetInt(D3DXHANDLE hParameter, INT n) override;
    HRESULT SetValue(D3DXHANDLE hParameter, const void* pData, UINT Bytes) override;
    HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) override;
    HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) override;
    HRESULT SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetFloat(D3DXHANDLE hParameter, float* pf) override;
    HRESULT GetBool(D3DXHANDLE hParameter, BOOL* pb) override;
    HRESULT GetInt(D3DXHANDLE hParameter, INT* pn) override;
    HRESULT GetValue(D3DXHANDLE hParameter, void* pData, UINT Bytes) override;
    HRESULT GetVector(D3DXHANDLE hParameter, D3DXVECTOR4* pVector) override;
    HRESULT GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) override;
    HRESULT GetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;

private:
    struct TPass {
        const TEffectPassDecl* Decl;
        // The programs of the combinations of switches drawn with so far: first the one of the
        // file's initial values, checked when the effect is made (the engine's values mostly
        // keep it, so the first frame builds nothing more).
        mutable std::vector<std::pair<uint32_t, std::shared_ptr<const TEffectProgramSource>>> Built;
    };
    struct TTechnique {
        const TEffectTechniqueDecl* Decl;
        std::vector<TPass> Passes;
    };
    // What Begin saved of the device and End puts back.
    struct TSaved {
        std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> RenderStates;
        std::vector<std::tuple<DWORD, D3DSAMPLERSTATETYPE, DWORD>> SamplerStates;
        std::vector<IDirect3DBaseTexture9*> Textures; // referenced; one per texture slot
    };

    const TEffectParameterNode* Parameter(D3DXHANDLE handle) const;
    // A single (not struct, not array) parameter of one of the scalars, else nullptr.
    const TEffectParameterNode* Single(D3DXHANDLE handle, TEffectScalar a, TEffectScalar b) const;
    const TTechnique* Technique(D3DXHANDLE handle) const;
    IDirect3DBaseTexture9* DefaultTexture(size_t slot);
    void SetPassStates(const TPass& pass);
    // The pass's program for the switches as the values set them, built on first use; where
    // the driver refuses it, the one with every switch on; nullptr when both are refused.
    std::shared_ptr<const TEffectProgramSource> ProgramFor(const TPass& pass);
    // The pass's program of the combination, built on first use; nullptr when refused.
    const std::shared_ptr<const TEffectProgramSource>* Build(const TPass& pass, uint32_t combination);
    void BindTextures();
    void HandToDevice();
    void Save(DWORD flags);
    void Restore();

    TDeviceBase* device_;
    const TEffectDescription description_; // the parameters below point into it
    const TEffectParameters parameters_;
    const TEffectSwitches switches_;
    std::string defines_;
    std::vector<TTechnique> techniques_;
    std::vector<uint32_t> values_;
    std::vector<IDirect3DBaseTexture9*> textures_;     // set per slot, referenced
    std::vector<TDefaultTexture> textureDefaults_;     // per slot
    std::array<IDirect3DBaseTexture9*, 6> defaults_{}; // made on first use: 3 kinds, flat and cube
    const TTechnique* current_ = nullptr;
    bool begun_ = false;
    const TPass* pass_ = nullptr;
    TSaved saved_;
};

} // namespace d3d
