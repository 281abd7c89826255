// The sprite drawer: textured screen quads queued between Begin and End and drawn in
// order as pre-transformed quads.
#pragma once

#include "d3d_interfaces.h"
#include "d3dx_math.h"

namespace d3d {

// Begin flags. Only alpha blending is offered: every sprite is drawn in screen space and
// the device's states are always restored at End.
constexpr DWORD D3DXSPRITE_ALPHABLEND = 16;

class ID3DXSprite : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual HRESULT GetTransform(D3DXMATRIX* pTransform) = 0;
    // The transform applies to the whole drawing, the position included: a sprite at (100,
    // 50) under a scaling by 2 is drawn with its corner at (200, 100). Identity at creation.
    virtual HRESULT SetTransform(const D3DXMATRIX* pTransform) = 0;
    // Only (nullptr, nullptr), screen space, is offered; anything else: D3DERR_INVALIDCALL.
    virtual HRESULT SetWorldViewLH(const D3DXMATRIX* pWorld, const D3DXMATRIX* pView) = 0;
    // Starts a batch. Flags 0 or D3DXSPRITE_ALPHABLEND; others, or a Begin inside a batch:
    // D3DERR_INVALIDCALL.
    virtual HRESULT Begin(DWORD Flags) = 0;
    // Queues one quad: pSrcRect of the texture (nullptr: all of it) with its pCenter
    // (nullptr: the corner) at pPosition (nullptr: the origin), each texel modulated by
    // Color. Without a texture the quad takes pSrcRect's size in Color alone (nothing is
    // drawn without either). Outside a batch: D3DERR_INVALIDCALL.
    virtual HRESULT Draw(IDirect3DTexture9* pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
                         const D3DXVECTOR3* pPosition, D3DCOLOR Color) = 0;
    // Draws what is queued (inside BeginScene/EndScene), keeping the batch open.
    virtual HRESULT Flush() = 0;
    // Draws what is queued, restores every device state the drawing changed and ends the
    // batch.
    virtual HRESULT End() = 0;
    // The sprite's state blocks hold up a device reset: released here, made again on reset
    // (or at the next Begin).
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite);

} // namespace d3d
