// The texture loaders: a decoded picture is fitted to the request and the device, and its
// levels are written into a new texture or cube texture.
#include "d3dx_tex.h"
#include "formats.h"
#include "picture_convert.h"

#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"
#include "os/resources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace d3d {

namespace {

// The exported functions fill this by position, so the order of the fields must stay that of their
// initialiser lists. Left at its defaults it asks for the file's own size, a full mip chain, a
// format chosen from the file and no colour key, which is what cube loads use.
struct TLoadRequest {
    UINT Width = D3DX_DEFAULT;
    UINT Height = D3DX_DEFAULT;
    UINT MipLevels = D3DX_DEFAULT;
    DWORD Usage = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DPOOL Pool = D3DPOOL_MANAGED;
    DWORD Filter = D3DX_DEFAULT;
    DWORD MipFilter = D3DX_DEFAULT;
    D3DCOLOR ColorKey = 0;
};

// What is made of one picture for one request.
struct TLoadPlan {
    UINT Width = 0, Height = 0, Levels = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    bool CopyBlocks = false; // the file's DXT blocks go in as stored
};

// Gives the same result back after logging, so a caller can refuse in one return statement.
// MakePlan and ReadPictureFile log through it themselves, and their callers pass the failure on
// without a second message.
HRESULT Refused(HRESULT result, const std::string& source, const std::string& why) {
    os::Log("texture " + source + " refused: " + why);
    return result;
}

// For a load these values all mean the file's own size, with no rounding up to a power of two.
// D3DXCreateTexture puts 256 in their place.
bool IsDefaultSize(UINT v) {
    return v == 0 || v == D3DX_DEFAULT || v == D3DX_DEFAULT_NONPOW2;
}

// The low byte holds the kind of filter. D3DX_DEFAULT has all bits set, so its low byte 0xFF
// matches neither kind and it does not count as nearest.
bool NearestFilter(DWORD filter) {
    const DWORD kind = filter & 0xFF;
    return kind == D3DX_FILTER_NONE || kind == D3DX_FILTER_POINT;
}

// Shrinks (width, height) into the device's limits, keeping the aspect ratio.
void FitToDevice(IDirect3DDevice9* device, UINT& width, UINT& height) {
    D3DCAPS9 caps{};
    if (FAILED(device->GetDeviceCaps(&caps)) || caps.MaxTextureWidth == 0 || caps.MaxTextureHeight == 0)
        return;
    if (width <= caps.MaxTextureWidth && height <= caps.MaxTextureHeight)
        return;
    // The tighter side sets one scale for both: 4096x1024 under a limit of 2048x2048 gives
    // min(0.5, 2) = 0.5 and so 2048x512.
    const double scale = std::min(static_cast<double>(caps.MaxTextureWidth) / width,
                                  static_cast<double>(caps.MaxTextureHeight) / height);
    // A thin picture can round away, as 8192x1 scaled by 0.25 gets a height of 0, so each side is
    // held at 1 or more.
    width = std::clamp<UINT>(static_cast<UINT>(std::lround(width * scale)), 1, caps.MaxTextureWidth);
    height = std::clamp<UINT>(static_cast<UINT>(std::lround(height * scale)), 1, caps.MaxTextureHeight);
}

// Caps each answer at the full chain for the given size, so that size must be final before the
// call.
UINT LevelCount(UINT requested, UINT width, UINT height, UINT stored) {
    const UINT full = FullMipChainLength(width, height);
    if (requested == 0 || requested == D3DX_DEFAULT)
        return full;
    if (requested == D3DX_FROM_FILE)
        return std::min(stored, full);
    return std::min(requested, full);
}

// Settles size, then levels, then format, since each rests on the one before: the levels on the
// fitted size, the format on whether size and levels still match the file. After a failure the
// reason is already logged and plan may be half filled, so it must not be used.
HRESULT MakePlan(IDirect3DDevice9* device, const TPicture& picture, const TLoadRequest& request,
                 const std::string& source, TLoadPlan& plan) {
    // FillFaces writes through locks, and a default-pool texture can be locked only when it is
    // dynamic, so the request is turned down before anything is created.
    if (request.Pool == D3DPOOL_DEFAULT && !(request.Usage & D3DUSAGE_DYNAMIC))
        return Refused(D3DERR_INVALIDCALL, source, "a default-pool texture cannot be filled");
    const D3DXIMAGE_INFO& info = picture.Info;
    // Each side falls back on its own, whatever the aspect ratio: a 512x256 file requested at
    // width 128 and default height becomes 128x256.
    plan.Width = IsDefaultSize(request.Width) ? info.Width : request.Width;
    plan.Height = IsDefaultSize(request.Height) ? info.Height : request.Height;
    FitToDevice(device, plan.Width, plan.Height);
    plan.Levels = LevelCount(request.MipLevels, plan.Width, plan.Height, info.MipLevels);

    // True when no pixel has to be computed: the size is the file's, no key is set and each
    // planned level is stored.
    const bool asStored = plan.Width == info.Width && plan.Height == info.Height &&
                          plan.Levels <= info.MipLevels && request.ColorKey == 0;
    const bool alpha = picture.HasAlpha || request.ColorKey != 0;
    plan.Format = request.Format;
    // A 256x256 DXT1 file with one stored level, loaded with a full chain, lacks levels it would
    // need, so it becomes a 32-bit texture instead of keeping its blocks.
    if (plan.Format == D3DFMT_UNKNOWN) {
        if (IsDxtFormat(info.Format) && asStored)
            plan.Format = info.Format;
        else
            plan.Format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    }
    // A DXT format named by the request gets here too. Nothing in this path compresses pixels, so
    // DXT5 asked of a DXT1 file, or of a DXT5 file that must be resized, is refused.
    plan.CopyBlocks = IsDxtFormat(plan.Format);
    if (plan.CopyBlocks && (plan.Format != info.Format || !asStored))
        return Refused(D3DERR_INVALIDCALL, source,
                       "compressed textures are made only from the file's own blocks at their stored size");
    if (!plan.CopyBlocks && !IsWritableFormat(plan.Format))
        return Refused(D3DERR_INVALIDCALL, source,
                       "pictures cannot be converted to format " + std::to_string(plan.Format));
    return S_OK;
}

// The levels of one face at the planned size, as 32-bit pixels.
std::vector<TPictureImage> FaceLevels(const TPicture& picture, UINT face, const TLoadPlan& plan,
                                      const TLoadRequest& request) {
    std::vector<TPictureImage> levels;
    // A copy, so keying leaves the decoded picture as it was. When CopyBlocks is set, MakePlan has
    // ruled out a key, a resize and missing levels, so each level pushed below is a stored one.
    TPictureImage top = picture.Image(face, 0);
    // The key comes before scaling, which could blend the key colour into its neighbours before it
    // is looked for.
    if (request.ColorKey != 0)
        ApplyColourKey(top, request.ColorKey);
    const bool resized = top.Width != plan.Width || top.Height != plan.Height;
    levels.push_back(resized ? ResizeImage(top, plan.Width, plan.Height, NearestFilter(request.Filter))
                             : top);
    // With 3 levels stored and 5 planned, levels 1 and 2 come from the file, 3 is made from 2 and
    // 4 from 3. After scaling or keying, the stored levels no longer match the top one, so the
    // whole chain is derived from it.
    for (UINT level = 1; level < plan.Levels; ++level) {
        // A stored level is used as it is unless the picture was scaled or keyed.
        if (!resized && request.ColorKey == 0 && level < picture.Info.MipLevels)
            levels.push_back(picture.Image(face, level));
        else
            levels.push_back(NextMipLevel(levels.back(), NearestFilter(request.MipFilter)));
    }
    return levels;
}

// Writes one level through a locked rectangle.
void WriteLevel(const D3DLOCKED_RECT& locked, const TPictureImage& image, const TLoadPlan& plan) {
    auto* out = static_cast<uint8_t*>(locked.pBits);
    if (plan.CopyBlocks) {
        // Source rows are packed, while locked rows lie Pitch bytes apart, which may be more than
        // rowBytes, so the level cannot be copied in one piece. A row here is a row of 4x4 blocks:
        // 64x64 in DXT1 is 16 rows of 128 bytes.
        const UINT rowBytes = FormatPitch(plan.Format, image.Width);
        for (UINT row = 0; row < FormatRows(plan.Format, image.Height); ++row)
            std::memcpy(out + size_t{row} * locked.Pitch, &image.Blocks[size_t{row} * rowBytes], rowBytes);
        return;
    }
    for (UINT y = 0; y < image.Height; ++y)
        PixelsToFormat(plan.Format, &image.Pixels[size_t{y} * image.Width], image.Width,
                       out + size_t{y} * locked.Pitch);
}

using TLockLevel = std::function<HRESULT(UINT face, UINT level, D3DLOCKED_RECT*)>;
using TUnlockLevel = std::function<HRESULT(UINT face, UINT level)>;

// One loop serves plain and cube textures, because the two callbacks hide their different LockRect
// signatures. FaceLevels gives an image for each planned level, so levels[level] stays in range,
// and the levels of just one face are held at a time.
HRESULT FillFaces(const TPicture& picture, UINT faces, const TLoadPlan& plan, const TLoadRequest& request,
                  const TLockLevel& lock, const TUnlockLevel& unlock) {
    for (UINT face = 0; face < faces; ++face) {
        const std::vector<TPictureImage> levels = FaceLevels(picture, face, plan, request);
        for (UINT level = 0; level < plan.Levels; ++level) {
            D3DLOCKED_RECT locked{};
            // Earlier levels are already unlocked and this one never was locked, so the caller can
            // release the texture straight away.
            if (HRESULT hr = lock(face, level, &locked); FAILED(hr))
                return hr;
            WriteLevel(locked, levels[level], plan);
            unlock(face, level);
        }
    }
    return S_OK;
}

// Turns null data into a failed result with a message, so the callers have a single kind of
// decoding failure to test.
TPictureResult Decode(const void* data, UINT size) {
    if (!data)
        return {{}, "no data"};
    return DecodePicture(TByteSpan(static_cast<const uint8_t*>(data), size));
}

// Decodes, plans, creates and fills, returning at the first failure. *texture stays null until the
// last level is written, so a half-filled texture is not handed out; on success the caller owns
// the reference.
HRESULT TextureFromMemory(IDirect3DDevice9* device, const void* data, UINT size, const TLoadRequest& request,
                          const std::string& source, D3DXIMAGE_INFO* info, IDirect3DTexture9** texture) {
    if (!device || !texture)
        return Refused(D3DERR_INVALIDCALL, source, "no device or no place for the texture");
    *texture = nullptr;
    const TPictureResult decoded = Decode(data, size);
    if (!decoded.Ok())
        return Refused(D3DXERR_INVALIDDATA, source, decoded.Error);
    TLoadPlan plan;
    if (HRESULT hr = MakePlan(device, decoded.Picture, request, source, plan); FAILED(hr))
        return hr;
    IDirect3DTexture9* made = nullptr;
    HRESULT hr = device->CreateTexture(plan.Width, plan.Height, plan.Levels, request.Usage, plan.Format,
                                       request.Pool, &made);
    if (FAILED(hr))
        return Refused(hr, source, "the device made no texture");
    hr = FillFaces(
        decoded.Picture, 1, plan, request,
        [made](UINT, UINT level, D3DLOCKED_RECT* locked) {
            return made->LockRect(level, locked, nullptr, 0);
        },
        [made](UINT, UINT level) { return made->UnlockRect(level); });
    if (FAILED(hr)) {
        made->Release();
        return Refused(hr, source, "the texture could not be written");
    }
    // Reports the file's own size, format and levels, not the planned ones; it is left untouched
    // on failure.
    if (info)
        *info = decoded.Picture.Info;
    *texture = made;
    return S_OK;
}

HRESULT CubeFromMemory(IDirect3DDevice9* device, const void* data, UINT size, const std::string& source,
                       IDirect3DCubeTexture9** cube) {
    if (!device || !cube)
        return Refused(D3DERR_INVALIDCALL, source, "no device or no place for the cube texture");
    *cube = nullptr;
    const TPictureResult decoded = Decode(data, size);
    if (!decoded.Ok())
        return Refused(D3DXERR_INVALIDDATA, source, decoded.Error);
    // FillFaces asks the picture for faces 0 to 5, so all six must be there before anything is
    // created.
    if (decoded.Picture.Faces != 6)
        return Refused(D3DXERR_INVALIDDATA, source, "the picture is not a cube map");
    const TLoadRequest request;
    TLoadPlan plan;
    if (HRESULT hr = MakePlan(device, decoded.Picture, request, source, plan); FAILED(hr))
        return hr;
    plan.Height = plan.Width; // the limit may not shrink the faces out of square
    IDirect3DCubeTexture9* made = nullptr;
    HRESULT hr = device->CreateCubeTexture(plan.Width, plan.Levels, 0, plan.Format, request.Pool, &made);
    if (FAILED(hr))
        return Refused(hr, source, "the device made no cube texture");
    hr = FillFaces(
        decoded.Picture, 6, plan, request,
        [made](UINT face, UINT level, D3DLOCKED_RECT* locked) {
            // D3DCUBEMAP_FACES numbers the faces 0 to 5, from positive X to negative Z, so the
            // loop index can be cast; the picture's faces have to come in that order.
            return made->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, locked, nullptr, 0);
        },
        [made](UINT face, UINT level) {
            return made->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level);
        });
    if (FAILED(hr)) {
        made->Release();
        return Refused(hr, source, "the cube texture could not be written");
    }
    *cube = made;
    return S_OK;
}

// The file's bytes; a refusal is logged and answered with D3DERR_NOTFOUND.
HRESULT ReadPictureFile(const char* file, std::string& bytes) {
    // A missing name is answered with D3DERR_INVALIDCALL. The callers rely on this test: after
    // success they build a std::string from the name, which must not be null.
    if (!file)
        return Refused(D3DERR_INVALIDCALL, "(no name)", "no file name");
    const auto path = os::FindPath(file);
    const auto contents = path ? os::ReadWholeFile(*path) : std::nullopt;
    if (!contents)
        return Refused(D3DERR_NOTFOUND, std::string("'") + file + "'",
                       "the file does not exist or cannot be read");
    bytes = *contents;
    return S_OK;
}

} // namespace

// The unnamed palette argument is ignored and nothing is written to it.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, const void* pSrcData, UINT SrcDataSize,
                                            UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                                            D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                            D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY*,
                                            IDirect3DTexture9** ppTexture) {
    const TLoadRequest request{Width, Height, MipLevels, Usage, Format, Pool, Filter, MipFilter, ColorKey};
    return TextureFromMemory(pDevice, pSrcData, SrcDataSize, request, "from memory", pSrcInfo, ppTexture);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, const char* pSrcFile, UINT Width, UINT Height,
                                     UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                     DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                     D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY*, IDirect3DTexture9** ppTexture) {
    // Cleared here as well, because an unreadable file returns before TextureFromMemory gets to do
    // it.
    if (ppTexture)
        *ppTexture = nullptr;
    std::string bytes;
    if (HRESULT hr = ReadPictureFile(pSrcFile, bytes); FAILED(hr))
        return hr;
    const TLoadRequest request{Width, Height, MipLevels, Usage, Format, Pool, Filter, MipFilter, ColorKey};
    return TextureFromMemory(pDevice, bytes.data(), static_cast<UINT>(bytes.size()), request,
                             std::string("'") + pSrcFile + "'", pSrcInfo, ppTexture);
}

HRESULT D3DXCreateTextureFromResourceExA(IDirect3DDevice9* pDevice, HMODULE, const char* pSrcResource,
                                         UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                                         D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                         D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY*,
                                         IDirect3DTexture9** ppTexture) {
    if (ppTexture)
        *ppTexture = nullptr;
    // A std::string must not be built from a null pointer, so a null name is looked up as an empty
    // one.
    const std::string name = pSrcResource ? pSrcResource : "";
    const std::vector<uint8_t>* data = os::FindResource(name);
    if (!data)
        return Refused(D3DXERR_INVALIDDATA, "resource '" + name + "'", "no resource of that name");
    const TLoadRequest request{Width, Height, MipLevels, Usage, Format, Pool, Filter, MipFilter, ColorKey};
    return TextureFromMemory(pDevice, data->data(), static_cast<UINT>(data->size()), request,
                             "resource '" + name + "'", pSrcInfo, ppTexture);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile,
                                   IDirect3DTexture9** ppTexture) {
    return D3DXCreateTextureFromFileExA(pDevice, pSrcFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                        nullptr, nullptr, ppTexture);
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                          D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture) {
    if (!pDevice || !ppTexture)
        return D3DERR_INVALIDCALL;
    UINT width = IsDefaultSize(Width) ? 256 : Width, height = IsDefaultSize(Height) ? 256 : Height;
    D3DCAPS9 caps{};
    if (SUCCEEDED(pDevice->GetDeviceCaps(&caps)) && caps.MaxTextureWidth && caps.MaxTextureHeight) {
        // Each side is cut on its own, not scaled as in FitToDevice, since there is no picture to
        // distort: 4096x1024 under a limit of 2048 becomes 2048x1024.
        width = std::min(width, caps.MaxTextureWidth);
        height = std::min(height, caps.MaxTextureHeight);
    }
    // No file stands behind this texture, so D3DX_FROM_FILE yields one level. The count uses the
    // cut size, as a chain for the larger size could be too long.
    const UINT levels = LevelCount(MipLevels, width, height, 1);
    return pDevice->CreateTexture(width, height, levels, Usage,
                                  Format == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : Format, Pool, ppTexture);
}

HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* pDevice, const void* pSrcData,
                                              UINT SrcDataSize, IDirect3DCubeTexture9** ppCubeTexture) {
    return CubeFromMemory(pDevice, pSrcData, SrcDataSize, "cube map from memory", ppCubeTexture);
}

HRESULT D3DXCreateCubeTextureFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile,
                                       IDirect3DCubeTexture9** ppCubeTexture) {
    if (ppCubeTexture)
        *ppCubeTexture = nullptr;
    std::string bytes;
    if (HRESULT hr = ReadPictureFile(pSrcFile, bytes); FAILED(hr))
        return hr;
    return CubeFromMemory(pDevice, bytes.data(), static_cast<UINT>(bytes.size()),
                          std::string("cube map '") + pSrcFile + "'", ppCubeTexture);
}

} // namespace d3d
