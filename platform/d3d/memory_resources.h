// Surfaces, textures, buffers and vertex declarations kept in main memory. The null backend
// uses them as they are; the GL backend keeps its GPU copies beside them and re-uploads
// whatever changed since (each image and buffer counts its writing unlocks in Version).
#pragma once

#include "device_child.h"
#include "index_bounds.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace d3d {

// One image in memory: a surface, or one level (of one face) of a texture.
class TImage {
public:
    TImage(D3DFORMAT format, UINT width, UINT height);

    // Locks the whole image or the rectangle (which must lie inside it and, for compressed
    // formats, on block edges). A second lock before the unlock fails.
    HRESULT Lock(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD flags);
    HRESULT Unlock();

    D3DFORMAT Format() const { return format_; }
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }
    UINT Pitch() const { return pitch_; }
    uint8_t* Bits() { return bytes_.data(); }
    const uint8_t* Bits() const { return bytes_.data(); }
    uint64_t Version() const { return version_; }
    // For backends that write the image themselves (a render target read back).
    void MarkChanged() { ++version_; }

private:
    D3DFORMAT format_;
    UINT width_, height_, pitch_;
    std::vector<uint8_t> bytes_;
    bool locked_ = false;
    bool lockedForWriting_ = false;
    uint64_t version_ = 0;
};

class TMemorySurface : public TRefCounted<IDirect3DSurface9>, public TDeviceChild {
public:
    // A surface of its own: back buffer, render target or depth-stencil surface.
    TMemorySurface(TDeviceBase* device, const D3DSURFACE_DESC& desc, bool lockable, bool blocksReset);
    // A level of a texture: shares the container's lifetime and references.
    TMemorySurface(IDirect3DBaseTexture9* container, TDeviceChild* containerChild,
                   const D3DSURFACE_DESC& desc, bool lockable);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect() override;

    TImage& Image() { return image_; }
    const D3DSURFACE_DESC& Desc() const { return desc_; }
    // The texture this surface is a level of, or nullptr.
    IDirect3DBaseTexture9* Container() const { return container_; }

private:
    D3DSURFACE_DESC desc_;
    TImage image_;
    bool lockable_;
    IDirect3DBaseTexture9* container_ = nullptr;
    TDeviceChild* containerChild_ = nullptr;
};

// Lockable: every pool but the default one, and dynamic textures of the default pool.
bool IsLockableTexture(DWORD usage, D3DPOOL pool);

class TMemoryTexture : public TRefCounted<IDirect3DTexture9>, public TDeviceChild {
public:
    // Levels must already be resolved (0 is not allowed here).
    TMemoryTexture(TDeviceBase* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                   D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override { return GetDeviceInterface(ppDevice); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return DWORD(levels_.size()); }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;

    TMemorySurface& Level(UINT level) { return *levels_[level]; }

private:
    std::vector<std::unique_ptr<TMemorySurface>> levels_;
};

class TMemoryCubeTexture : public TRefCounted<IDirect3DCubeTexture9>, public TDeviceChild {
public:
    TMemoryCubeTexture(TDeviceBase* device, UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                       D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override { return GetDeviceInterface(ppDevice); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return levelCount_; }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES FaceType, UINT Level,
                              IDirect3DSurface9** ppCubeMapSurface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES FaceType, UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect,
                     DWORD Flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES FaceType, UINT Level) override;

    // nullptr for a face or level out of range.
    TMemorySurface* Face(DWORD face, UINT level);

private:
    DWORD levelCount_;
    std::vector<std::unique_ptr<TMemorySurface>> surfaces_; // face-major
};

template <class Interface, class Desc>
class TMemoryBuffer : public TRefCounted<Interface>, public TDeviceChild {
public:
    TMemoryBuffer(TDeviceBase* device, const Desc& desc)
        : TDeviceChild(device, desc.Pool == D3DPOOL_DEFAULT), desc_(desc), bytes_(desc.Size) {}

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override { return GetDeviceInterface(ppDevice); }
    D3DRESOURCETYPE GetType() override { return desc_.Type; }
    HRESULT GetDesc(Desc* pDesc) override {
        if (!pDesc)
            return D3DERR_INVALIDCALL;
        *pDesc = desc_;
        return S_OK;
    }
    // Nested locks are allowed; the range must lie inside the buffer.
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override {
        if (!ppbData)
            return D3DERR_INVALIDCALL;
        const UINT size = SizeToLock == 0 ? desc_.Size - std::min(OffsetToLock, desc_.Size) : SizeToLock;
        if (OffsetToLock > desc_.Size || size > desc_.Size - OffsetToLock)
            return D3DERR_INVALIDCALL;
        *ppbData = bytes_.data() + OffsetToLock;
        ++locks_;
        if (!(Flags & D3DLOCK_READONLY))
            writing_ = true;
        return S_OK;
    }
    HRESULT Unlock() override {
        if (locks_ == 0)
            return D3DERR_INVALIDCALL;
        if (--locks_ == 0 && writing_) {
            writing_ = false;
            ++version_;
        }
        return S_OK;
    }

    const Desc& Description() const { return desc_; }
    const uint8_t* Bytes() const { return bytes_.data(); }
    uint64_t Version() const { return version_; }
    bool Locked() const { return locks_ > 0; }

private:
    Desc desc_;
    std::vector<uint8_t> bytes_;
    int locks_ = 0;
    bool writing_ = false;
    uint64_t version_ = 0;
};

using TMemoryVertexBuffer = TMemoryBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;

class TMemoryIndexBuffer : public TMemoryBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC> {
public:
    using TMemoryBuffer::TMemoryBuffer;
    // The bounds of Count (at least 1) indices from index First on, which must lie inside the
    // buffer; remembered per span until the next writing unlock (read anew while locked).
    TIndexBounds Bounds(UINT First, UINT Count) const;

private:
    mutable TIndexBoundsCache bounds_;
};

class TVertexDeclaration : public TRefCounted<IDirect3DVertexDeclaration9>, public TDeviceChild {
public:
    // Elements without the end marker.
    TVertexDeclaration(TDeviceBase* device, std::vector<D3DVERTEXELEMENT9> elements);
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) override;
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }

private:
    std::vector<D3DVERTEXELEMENT9> elements_;
};

} // namespace d3d
