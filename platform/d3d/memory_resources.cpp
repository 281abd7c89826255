/*
 * Implements pixel images and the Direct3D 9 surfaces, textures and vertex declarations kept in
 * memory. A texture lock picks a level surface, the surface checks that it may be locked, and its
 * TImage hands out a pointer into its bytes; the matching unlock raises the image's version if the
 * lock allowed writing. Textures own their level surfaces, which pass reference counting back to
 * the texture. Index range queries use a cache tied to the buffer's version, except while the
 * buffer is locked.
 */
#include "memory_resources.h"

#include "formats.h"

namespace d3d {

// ---- TImage

TImage::TImage(D3DFORMAT format, UINT width, UINT height)
    : format_(format), width_(width), height_(height), pitch_(FormatPitch(format, width)),
      bytes_(size_t(pitch_) * FormatRows(format, height)) {}

HRESULT TImage::Lock(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD flags) {
    if (!pLockedRect || locked_)
        return D3DERR_INVALIDCALL;
    const TFormatLayout layout = FormatLayout(format_);
    UINT offset = 0;
    if (pRect) {
        const RECT& r = *pRect;
        const LONG block = LONG(layout.BlockSize);
        // A RECT is signed, so negative and empty cases are refused first; after that right and
        // bottom are above zero and the casts to UINT keep their values. Only left and top must
        // sit on a block edge, since they alone decide the offset.
        if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || UINT(r.right) > width_ ||
            UINT(r.bottom) > height_ || r.left % block != 0 || r.top % block != 0)
            return D3DERR_INVALIDCALL;
        // Pitch spans one row of blocks, not of pixels. With 4x4 blocks of 8 bytes and a pitch of
        // 128, left 8 and top 4 give 1 * 128 + 2 * 8 = 144.
        offset = UINT(r.top / block) * pitch_ + UINT(r.left / block) * layout.BytesPerBlock;
    }
    pLockedRect->Pitch = INT(pitch_);
    pLockedRect->pBits = bytes_.data() + offset;
    locked_ = true;
    // Unlock gets no flags, so the kind of lock is kept for it here.
    lockedForWriting_ = !(flags & D3DLOCK_READONLY);
    return S_OK;
}

HRESULT TImage::Unlock() {
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    // A read-only lock leaves the version alone, so whoever compares versions sees no change.
    if (lockedForWriting_)
        ++version_;
    return S_OK;
}

// ---- TMemorySurface

TMemorySurface::TMemorySurface(TDeviceBase* device, const D3DSURFACE_DESC& desc, bool lockable,
                               bool blocksReset)
    : TDeviceChild(device, blocksReset), desc_(desc), image_(desc.Format, desc.Width, desc.Height),
      lockable_(lockable) {}

// The container pointers take no reference: the texture owns this surface, and a counted reference
// back would keep the texture alive for good. The device base gets nullptr, which is why GetDevice
// asks containerChild_ instead.
TMemorySurface::TMemorySurface(IDirect3DBaseTexture9* container, TDeviceChild* containerChild,
                               const D3DSURFACE_DESC& desc, bool lockable)
    : TDeviceChild(nullptr, false), desc_(desc), image_(desc.Format, desc.Width, desc.Height),
      lockable_(lockable), container_(container), containerChild_(containerChild) {}

// Holding a level means holding its whole texture, since the count that moves is the texture's.
ULONG TMemorySurface::AddRef() {
    return container_ ? container_->AddRef() : TRefCounted<IDirect3DSurface9>::AddRef();
}

ULONG TMemorySurface::Release() {
    return container_ ? container_->Release() : TRefCounted<IDirect3DSurface9>::Release();
}

HRESULT TMemorySurface::GetDevice(IDirect3DDevice9** ppDevice) {
    return containerChild_ ? containerChild_->GetDeviceInterface(ppDevice) : GetDeviceInterface(ppDevice);
}

HRESULT TMemorySurface::GetDesc(D3DSURFACE_DESC* pDesc) {
    if (!pDesc)
        return D3DERR_INVALIDCALL;
    *pDesc = desc_;
    return S_OK;
}

HRESULT TMemorySurface::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    if (!lockable_)
        return D3DERR_INVALIDCALL;
    return image_.Lock(pLockedRect, pRect, Flags);
}

HRESULT TMemorySurface::UnlockRect() {
    return image_.Unlock();
}

// ---- textures

bool IsLockableTexture(DWORD usage, D3DPOOL pool) {
    return pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
}

namespace {
D3DSURFACE_DESC LevelDesc(UINT width, UINT height, UINT level, DWORD usage, D3DFORMAT format, D3DPOOL pool) {
    D3DSURFACE_DESC desc;
    desc.Format = format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = usage;
    desc.Pool = pool;
    // The floor of 1 keeps the short side of an oblong texture valid: 64x16 at level 5 is 2x1, as
    // 16 >> 5 would be 0.
    desc.Width = std::max(1u, width >> level);
    desc.Height = std::max(1u, height >> level);
    return desc;
}

HRESULT CopyDesc(const TMemorySurface* surface, D3DSURFACE_DESC* pDesc) {
    if (!surface || !pDesc)
        return D3DERR_INVALIDCALL;
    *pDesc = surface->Desc();
    return S_OK;
}

HRESULT HandOutSurface(TMemorySurface* surface, IDirect3DSurface9** ppSurface) {
    if (!surface || !ppSurface)
        return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own and must release it.
    surface->AddRef();
    *ppSurface = surface;
    return S_OK;
}
} // namespace

TMemoryTexture::TMemoryTexture(TDeviceBase* device, UINT width, UINT height, UINT levels, DWORD usage,
                               D3DFORMAT format, D3DPOOL pool)
    : TDeviceChild(device, pool == D3DPOOL_DEFAULT) {
    const bool lockable = IsLockableTexture(usage, pool);
    for (UINT level = 0; level < levels; ++level)
        levels_.push_back(std::make_unique<TMemorySurface>(
            this, this, LevelDesc(width, height, level, usage, format, pool), lockable));
}

HRESULT TMemoryTexture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
    return CopyDesc(Level < levels_.size() ? levels_[Level].get() : nullptr, pDesc);
}

HRESULT TMemoryTexture::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) {
    return HandOutSurface(Level < levels_.size() ? levels_[Level].get() : nullptr, ppSurfaceLevel);
}

HRESULT TMemoryTexture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    if (Level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[Level]->LockRect(pLockedRect, pRect, Flags);
}

HRESULT TMemoryTexture::UnlockRect(UINT Level) {
    if (Level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[Level]->UnlockRect();
}

TMemoryCubeTexture::TMemoryCubeTexture(TDeviceBase* device, UINT edgeLength, UINT levels, DWORD usage,
                                       D3DFORMAT format, D3DPOOL pool)
    : TDeviceChild(device, pool == D3DPOOL_DEFAULT), levelCount_(levels) {
    const bool lockable = IsLockableTexture(usage, pool);
    for (DWORD face = 0; face < 6; ++face)
        for (UINT level = 0; level < levels; ++level)
            surfaces_.push_back(std::make_unique<TMemorySurface>(
                this, this, LevelDesc(edgeLength, edgeLength, level, usage, format, pool), lockable));
}

TMemorySurface* TMemoryCubeTexture::Face(DWORD face, UINT level) {
    // The level test matters even where the index would stay inside the vector: with 3 levels,
    // face 0 level 3 would land on face 1 level 0.
    if (face >= 6 || level >= levelCount_)
        return nullptr;
    // With 3 levels, face 2 level 1 is at 2 * 3 + 1 = 7.
    return surfaces_[face * levelCount_ + level].get();
}

HRESULT TMemoryCubeTexture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
    // Face 0 stands for all six, which the constructor builds with the same descriptions.
    return CopyDesc(Face(0, Level), pDesc);
}

HRESULT TMemoryCubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level,
                                              IDirect3DSurface9** ppCubeMapSurface) {
    return HandOutSurface(Face(FaceType, Level), ppCubeMapSurface);
}

HRESULT TMemoryCubeTexture::LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect,
                                     const RECT* pRect, DWORD Flags) {
    TMemorySurface* surface = Face(FaceType, Level);
    return surface ? surface->LockRect(pLockedRect, pRect, Flags) : D3DERR_INVALIDCALL;
}

HRESULT TMemoryCubeTexture::UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) {
    TMemorySurface* surface = Face(FaceType, Level);
    return surface ? surface->UnlockRect() : D3DERR_INVALIDCALL;
}

// ---- vertex declarations

TVertexDeclaration::TVertexDeclaration(TDeviceBase* device, std::vector<D3DVERTEXELEMENT9> elements)
    : TDeviceChild(device, false), elements_(std::move(elements)) {}

// Serves the usual two calls: first with a null pElement to learn the count, then with an array of
// at least that many elements. The count includes the end marker, which elements_ leaves out.
HRESULT TVertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) {
    if (!pNumElements)
        return D3DERR_INVALIDCALL;
    *pNumElements = UINT(elements_.size() + 1);
    if (pElement) {
        std::copy(elements_.begin(), elements_.end(), pElement);
        pElement[elements_.size()] = D3DDECL_END();
    }
    return S_OK;
}

TIndexBounds TMemoryIndexBuffer::Bounds(UINT First, UINT Count) const {
    const UINT size = Description().Format == D3DFMT_INDEX32 ? 4 : 2;
    // The version moves only at the last unlock, so during a lock cached bounds could disagree
    // with the bytes; a direct scan avoids the cache.
    if (Locked())
        return ScanIndexBounds(Bytes() + size_t(First) * size, size, Count);
    return bounds_.Bounds(Bytes(), Version(), First, Count, size);
}

} // namespace d3d
