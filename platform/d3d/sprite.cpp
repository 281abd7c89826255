// The sprite drawer. Quads are transformed when they are queued (the transform in force
// at Draw counts) and drawn at Flush/End as pre-transformed triangles, one draw per run of
// quads with the same texture. Two recorded state blocks hold the states it sets: one
// captures the device's values before drawing and puts them back afterwards.
#include "d3dx_sprite.h"

#include "d3dx_object.h"
#include "os/log.h"

#include <vector>

namespace d3d {

namespace {

// The field order is the one kSpriteFVF prescribes: position with rhw, diffuse colour, then one
// pair of texture coordinates. Flush passes the size, 28 bytes, as the vertex stride, so a change
// here needs a matching change in the FVF.
struct TSpriteVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kSpriteFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The pointer is raw, so copies made while the vector grows leave the reference count alone;
// DropQueue gives the reference back.
struct TQueuedQuad {
    IDirect3DTexture9* texture; // one reference held while queued
    TSpriteVertex corners[4];   // top-left, top-right, bottom-left, bottom-right
};

class TSprite final : public TD3DXObject<ID3DXSprite> {
public:
    explicit TSprite(IDirect3DDevice9* device) : TD3DXObject(device) { D3DXMatrixIdentity(&transform_); }
    // A sprite destroyed in mid-batch may still hold texture references, and the blocks are raw
    // pointers, so both are released by hand.
    ~TSprite() override {
        DropQueue();
        OnLostDevice();
    }

    HRESULT GetTransform(D3DXMATRIX* pTransform) override {
        if (!pTransform)
            return D3DERR_INVALIDCALL;
        *pTransform = transform_;
        return S_OK;
    }
    HRESULT SetTransform(const D3DXMATRIX* pTransform) override {
        if (!pTransform)
            return D3DERR_INVALIDCALL;
        transform_ = *pTransform;
        return S_OK;
    }
    HRESULT SetWorldViewLH(const D3DXMATRIX* pWorld, const D3DXMATRIX* pView) override {
        if (pWorld || pView) {
            os::Log("sprite: only screen-space drawing is offered; world and view matrices refused");
            return D3DERR_INVALIDCALL;
        }
        return S_OK;
    }

    // Refuses a nested Begin and every flag but D3DXSPRITE_ALPHABLEND. The state blocks are made
    // here if they don't exist yet; when that fails inBatch_ stays false, so Draw, Flush and End
    // keep refusing.
    HRESULT Begin(DWORD Flags) override {
        if (inBatch_ || (Flags & ~D3DXSPRITE_ALPHABLEND))
            return D3DERR_INVALIDCALL;
        if (HRESULT hr = MakeStateBlocks(); FAILED(hr))
            return hr;
        flags_ = Flags;
        inBatch_ = true;
        return S_OK;
    }

    HRESULT Draw(IDirect3DTexture9* pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
                 const D3DXVECTOR3* pPosition, D3DCOLOR Color) override {
        if (!inBatch_)
            return D3DERR_INVALIDCALL;
        // Without a texture the size can come only from pSrcRect; with neither, the rectangle
        // stays empty and nothing is queued. The divisors of 1 then merely keep the unused texture
        // coordinates finite.
        RECT source{};
        float texWidth = 1, texHeight = 1;
        if (pTexture) {
            D3DSURFACE_DESC desc{};
            if (FAILED(pTexture->GetLevelDesc(0, &desc)))
                return D3DERR_INVALIDCALL;
            texWidth = static_cast<float>(desc.Width);
            texHeight = static_cast<float>(desc.Height);
            source = {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
        }
        if (pSrcRect)
            source = *pSrcRect;
        const float width = static_cast<float>(source.right - source.left);
        const float height = static_cast<float>(source.bottom - source.top);
        // Only an exact zero drops the quad, and that counts as success. A reversed rectangle
        // gives a negative size and is still queued.
        if (width == 0 || height == 0)
            return S_OK;
        const D3DXVECTOR3 centre = pCenter ? *pCenter : D3DXVECTOR3(0, 0, 0);
        const D3DXVECTOR3 position = pPosition ? *pPosition : D3DXVECTOR3(0, 0, 0);
        TQueuedQuad quad{pTexture, {}};
        // Bit 0 of i picks the right edge and bit 1 the bottom, which gives the order of corners.
        // Example: source (64, 0)-(128, 32) of a 256 x 128 texture, centre (32, 16), position
        // (100, 50), identity transform. Corner 0 lands at (67.5, 33.5) with u 0.25, v 0; corner 3
        // at (131.5, 65.5) with u 0.5, v 0.25.
        for (int i = 0; i < 4; ++i) {
            const float cx = (i & 1) ? width : 0, cy = (i & 2) ? height : 0;
            D3DXVECTOR3 corner(cx - centre.x + position.x, cy - centre.y + position.y, position.z - centre.z);
            // The result is already divided by w, so the vertices can carry a constant rhw of 1.
            D3DXVec3TransformCoord(&corner, &corner, &transform_);
            // Pixel centres lie on whole coordinates: the half-pixel shift puts texel centres on them.
            quad.corners[i] = {corner.x - 0.5f,
                               corner.y - 0.5f,
                               corner.z,
                               1.0f,
                               Color,
                               (source.left + cx) / texWidth,
                               (source.top + cy) / texHeight};
        }
        // Taken after the last early return, so a refused or empty quad leaves no reference
        // behind. It lets the caller release its texture before Flush.
        if (pTexture)
            pTexture->AddRef();
        queue_.push_back(quad);
        return S_OK;
    }

    // May be called in mid-batch: it draws what is queued so far and leaves the batch open. An
    // empty queue returns before the device is touched.
    HRESULT Flush() override {
        if (!inBatch_)
            return D3DERR_INVALIDCALL;
        if (queue_.empty())
            return S_OK;
        // Capture must come before draw_ is applied, or the sprite's own states would be saved as
        // the caller's. It is repeated at each flush because the caller may change states in
        // between.
        saved_->Capture();
        draw_->Apply();
        // The block was recorded with blending on, so the flag given to Begin has to override it
        // after Apply.
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, (flags_ & D3DXSPRITE_ALPHABLEND) ? TRUE : FALSE);
        HRESULT result = S_OK;
        std::vector<TSpriteVertex> vertices;
        // Only neighbouring quads are merged, which keeps the queued order; with depth testing
        // off, later quads must cover earlier ones. Textures A, A, B, A give three draws, the
        // first with 12 vertices and 4 triangles.
        for (size_t first = 0; first < queue_.size();) {
            IDirect3DTexture9* texture = queue_[first].texture;
            vertices.clear();
            size_t next = first;
            for (; next < queue_.size() && queue_[next].texture == texture; ++next) {
                const TSpriteVertex* c = queue_[next].corners;
                vertices.insert(vertices.end(), {c[0], c[1], c[2], c[2], c[1], c[3]});
            }
            device_->SetTexture(0, texture);
            // A textured quad multiplies the texel by its colour. Without a texture the second
            // argument, the diffuse colour, is taken alone. It is set for each run because both
            // kinds may mix in one queue.
            const DWORD op = texture ? D3DTOP_MODULATE : D3DTOP_SELECTARG2;
            device_->SetTextureStageState(0, D3DTSS_COLOROP, op);
            device_->SetTextureStageState(0, D3DTSS_ALPHAOP, op);
            const HRESULT hr =
                device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3),
                                         vertices.data(), sizeof(TSpriteVertex));
            // A failed draw doesn't stop the later runs, and the states are still put back and the
            // queue emptied. The last failure is the one returned.
            if (FAILED(hr))
                result = hr;
            first = next;
        }
        saved_->Apply();
        DropQueue();
        return result;
    }

    HRESULT End() override {
        if (!inBatch_)
            return D3DERR_INVALIDCALL;
        // Flush refuses to work outside a batch, so inBatch_ is cleared after it; the batch closes
        // even when drawing fails.
        const HRESULT result = Flush();
        inBatch_ = false;
        return result;
    }

    // Direct3D 9 can't reset a device while such state blocks exist, so both go before a reset. It
    // accepts missing blocks, which lets the destructor and MakeStateBlocks use it for cleaning
    // up.
    HRESULT OnLostDevice() override {
        if (saved_)
            saved_->Release();
        if (draw_)
            draw_->Release();
        saved_ = draw_ = nullptr;
        return S_OK;
    }
    HRESULT OnResetDevice() override { return MakeStateBlocks(); }

private:
    // Records the states the drawing sets, once for saving and once for drawing.
    HRESULT MakeStateBlocks() {
        if (saved_ && draw_)
            return S_OK;
        // If the second BeginStateBlock failed earlier, saved_ is left without draw_; it is
        // released here before both are recorded anew.
        OnLostDevice();
        for (IDirect3DStateBlock9** block : {&saved_, &draw_}) {
            if (HRESULT hr = device_->BeginStateBlock(); FAILED(hr))
                return hr;
            // While a block is being recorded, Set calls go into it and not to the device.
            // Recording the same list twice makes saved_ cover exactly the states draw_ changes.
            // Any further state that Flush sets must be listed there too, or it would not be
            // restored.
            SetDrawStates();
            if (HRESULT hr = device_->EndStateBlock(block); FAILED(hr)) {
                OnLostDevice();
                return hr;
            }
        }
        return S_OK;
    }

    void SetDrawStates() {
        IDirect3DDevice9* d = device_;
        const std::pair<D3DRENDERSTATETYPE, DWORD> renderStates[] = {
            {D3DRS_ZENABLE, D3DZB_FALSE},
            {D3DRS_ZWRITEENABLE, FALSE},
            {D3DRS_LIGHTING, FALSE},
            {D3DRS_CULLMODE, D3DCULL_NONE},
            {D3DRS_FILLMODE, D3DFILL_SOLID},
            {D3DRS_FOGENABLE, FALSE},
            {D3DRS_SPECULARENABLE, FALSE},
            {D3DRS_ALPHATESTENABLE, FALSE},
            {D3DRS_STENCILENABLE, FALSE},
            {D3DRS_CLIPPLANEENABLE, 0},
            {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
            {D3DRS_COLORWRITEENABLE, 0xF},
            {D3DRS_ALPHABLENDENABLE, TRUE},
            {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
            {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
            {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
            {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        };
        for (const auto& [state, value] : renderStates)
            d->SetRenderState(state, value);
        const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> stage0[] = {
            {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE},
            {D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
            {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
            {D3DTSS_TEXCOORDINDEX, 0},         {D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
        };
        for (const auto& [state, value] : stage0)
            d->SetTextureStageState(0, state, value);
        // Disabling stage 1 ends the texture cascade after stage 0, whatever the caller had set up
        // beyond it.
        d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        const std::pair<D3DSAMPLERSTATETYPE, DWORD> sampler0[] = {
            {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
            {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
            {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
        };
        for (const auto& [state, value] : sampler0)
            d->SetSamplerState(0, state, value);
        // Recorded mainly so that saved_ covers these bindings: Flush binds the real textures
        // itself, and DrawPrimitiveUP clears stream 0, which the caller expects to find again.
        d->SetTexture(0, nullptr);
        d->SetFVF(kSpriteFVF);
        d->SetStreamSource(0, nullptr, 0, 0);
    }

    void DropQueue() {
        for (TQueuedQuad& quad : queue_)
            if (quad.texture)
                quad.texture->Release();
        queue_.clear();
    }

    D3DXMATRIX transform_;
    bool inBatch_ = false;
    DWORD flags_ = 0;
    std::vector<TQueuedQuad> queue_;
    IDirect3DStateBlock9* saved_ = nullptr;
    IDirect3DStateBlock9* draw_ = nullptr;
};

} // namespace

// Creating a sprite records no state blocks, so a failure to make them shows up only at Begin or
// OnResetDevice.
HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite) {
    if (!pDevice || !ppSprite)
        return D3DERR_INVALIDCALL;
    *ppSprite = new TSprite(pDevice);
    return S_OK;
}

} // namespace d3d
