// Effects: parameters, techniques and passes read from the project's effect files (GLSL
// stages under named techniques and passes, see README.md "Effect files"), drawn through the
// device. Parameter and technique handles are opaque; a handle may also be the name itself.
// A call through a null or unknown handle fails with D3DERR_INVALIDCALL and changes nothing.
#pragma once

#include "d3dx_math.h"
#include "d3dx_mesh.h"

namespace d3d {

using D3DXHANDLE = const char*;

// Begin flags.
constexpr DWORD D3DXFX_DONOTSAVESTATE = 1;
constexpr DWORD D3DXFX_DONOTSAVESHADERSTATE = 2;
constexpr DWORD D3DXFX_DONOTSAVESAMPLERSTATE = 4;
// Creation flag; effects are never cloned here, so it changes nothing.
constexpr DWORD D3DXFX_NOT_CLONEABLE = 0x800;

// A #define handed to every GLSL stage; an array of them ends with a null Name.
struct D3DXMACRO {
    const char* Name = nullptr;
    const char* Definition = nullptr;
};

// The format has no include directive and effects share no parameters, so include handlers
// and pools are accepted and not used.
class ID3DXInclude;
class ID3DXEffectPool;

class ID3DXEffect : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;

    // Parent nullptr: a top-level parameter, Name may be dotted ("material.ambient"). Parent a
    // struct (or an element of an array of structs): its member. nullptr when not declared.
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE hParent, const char* pName) = 0;
    // Element Index of the array hParent; with hParent nullptr the Index-th top-level
    // parameter. nullptr beyond the end.
    virtual D3DXHANDLE GetParameterElement(D3DXHANDLE hParent, UINT Index) = 0;

    virtual D3DXHANDLE GetTechniqueByName(const char* pName) = 0;
    virtual HRESULT SetTechnique(D3DXHANDLE hTechnique) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;

    // Starts drawing with the current technique; *pPasses := its pass count. Unless Flags
    // hold D3DXFX_DONOTSAVESTATE, the device states its passes set (render states, sampler
    // states, textures) are saved and End restores them.
    virtual HRESULT Begin(UINT* pPasses, DWORD Flags) = 0;
    // Sets the pass's states and textures on the device; draws until EndPass use its program
    // with the effect's values as they were at BeginPass or the last CommitChanges.
    virtual HRESULT BeginPass(UINT Pass) = 0;
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;

    // Setters check the parameter's type: SetFloat a float, SetInt an int or bool, SetBool a
    // bool or int, SetVector a float of 1 to 4 components (as many as it has), SetMatrix a
    // float4x4, SetTexture a texture of the same kind (2D or cube; nullptr: its default).
    // SetValue copies Bytes (at most the parameter's size) into any parameter but a texture.
    virtual HRESULT SetFloat(D3DXHANDLE hParameter, float f) = 0;
    virtual HRESULT SetBool(D3DXHANDLE hParameter, BOOL b) = 0;
    virtual HRESULT SetInt(D3DXHANDLE hParameter, INT n) = 0;
    virtual HRESULT SetValue(D3DXHANDLE hParameter, const void* pData, UINT Bytes) = 0;
    virtual HRESULT SetVector(D3DXHANDLE hParameter, const D3DXVECTOR4* pVector) = 0;
    virtual HRESULT SetMatrix(D3DXHANDLE hParameter, const D3DXMATRIX* pMatrix) = 0;
    virtual HRESULT SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture) = 0;
    virtual HRESULT GetFloat(D3DXHANDLE hParameter, float* pf) = 0;
    virtual HRESULT GetBool(D3DXHANDLE hParameter, BOOL* pb) = 0;
    virtual HRESULT GetInt(D3DXHANDLE hParameter, INT* pn) = 0;
    virtual HRESULT GetValue(D3DXHANDLE hParameter, void* pData, UINT Bytes) = 0;
    virtual HRESULT GetVector(D3DXHANDLE hParameter, D3DXVECTOR4* pVector) = 0;
    virtual HRESULT GetMatrix(D3DXHANDLE hParameter, D3DXMATRIX* pMatrix) = 0;
    // Adds a reference; *ppTexture nullptr when none was set.
    virtual HRESULT GetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9** ppTexture) = 0;

    // Before a device reset: ends a Begin still open and lets go of default-pool textures
    // set on parameters (they fall back to their defaults). Handles and values stay valid.
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

// Reads and checks an effect file and prepares its programs on the device (a GL device
// compiles them, once per device for each distinct program). Refusals: D3DERR_INVALIDCALL
// for missing arguments; D3DXERR_INVALIDDATA for a missing file, a fault of the format
// (the error buffer names file and line), or a GLSL stage the driver refuses (the buffer
// names technique and pass and holds the driver's log).
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile, const D3DXMACRO* pDefines,
                                  ID3DXInclude* pInclude, DWORD Flags, ID3DXEffectPool* pPool,
                                  ID3DXEffect** ppEffect, ID3DXBuffer** ppCompilationErrors);
// The same from memory; errors name the source "(memory)".
HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, const void* pSrcData, UINT SrcDataLen,
                         const D3DXMACRO* pDefines, ID3DXInclude* pInclude, DWORD Flags,
                         ID3DXEffectPool* pPool, ID3DXEffect** ppEffect, ID3DXBuffer** ppCompilationErrors);

} // namespace d3d
