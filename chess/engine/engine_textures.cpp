// Textures, materials and cube maps of the engine object.
#include "engine.h"
#include "global_system.h"
#include "release_ref.h"

#include "d3d/d3dx_tex.h"
#include "d3d/d3dx_xmesh.h"
#include "os/log.h"
#include "os/paths.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"
#include "vcl/dialogs.h"
#include "vcl/rounding.h"
#include "vcl/streams.h"

#include <cstring>
#include <filesystem>

namespace engine {

using namespace d3d;

// Holds the outcome of the last ReplaceTextureBitmap or ReplaceCubicEnv that got as far as
// creating a texture. GetTexture loads through LoadTextureSlot and leaves it unchanged.
HRESULT LastTextureResult = S_OK;

// Turns a TColor (red in the lowest byte) into a D3DCOLOR (blue in the lowest byte) by swapping
// red and blue: 0x00FF8040 becomes 0xFF4080FF.
D3DCOLOR DeviceColourKey(bool ColourKeyed, vcl::TColor ColourKey) {
    // A key of 0 switches keying off in D3DX. A black key stays distinct from it, because the
    // opaque alpha added below makes it 0xFF000000.
    if (!ColourKeyed)
        return 0;
    const uint32_t key = static_cast<uint32_t>(ColourKey);
    return 0xFF000000u | (key & 0xFF) << 16 | (key & 0xFF00) | (key >> 16 & 0xFF);
}

namespace {

constexpr UINT kRenderCubeSize = 256;

// "Textures\" + Name below the program folder when it exists, else Name itself (absolute or
// from the current folder).
std::string TextureFilePath(const std::string& name) {
    if (auto found = os::FindPath("Textures\\" + name))
        return *found;
    if (auto found = os::FindPath(name, std::filesystem::current_path().string()))
        return *found;
    // Nothing was found, so the name goes back unchanged and the caller's load attempt reports the
    // error.
    return name;
}

// The bytes of the package entry of that name; false when there is none or it is cut short.
bool PackageBytes(const TPakDirectory& directory, const std::string& name, std::string& bytes) {
    int32_t entry[2] = {0, 0};
    if (FindPakEntry(directory, name, entry) < 0)
        return false;
    if (FAILED(ReadFileRange(PakFilePath(), entry[0], entry[1], bytes))) {
        os::Log("3D engine: package entry " + name + " is cut short");
        return false;
    }
    return true;
}

// The next power of two from Size up (a power of two stays).
int32_t PowerOfTwoAtLeast(int32_t size) {
    // 300 gives 512, 256 stays 256, and sizes of 1 or less give 1.
    int32_t power = 1;
    while (power < size)
        power *= 2;
    return power;
}

// Where a picture of the gaps dW, dH sits in its power-of-two enlargement.
vcl::TPoint PlacementOffset(uint8_t placement, int32_t dW, int32_t dH) {
    // The offset is the picture's top left corner in the larger bitmap: 0 puts it at the left or
    // top edge, the whole gap at the right or bottom edge, half the gap in the middle. For gaps of
    // 212 and 56, placement 9 gives (212, 56), 5 gives (0, 0) and an unlisted value gives (106,
    // 28).
    const int32_t centreX = static_cast<int32_t>(vcl::Round(dW / 2.0));
    const int32_t centreY = static_cast<int32_t>(vcl::Round(dH / 2.0));
    switch (placement) {
    case 4:
        return {0, centreY};
    case 5:
        return {0, 0};
    case 6:
        return {0, dH};
    case 8:
        return {dW, centreY};
    case 9:
        return {dW, dH};
    case 10:
        return {dW, 0};
    case 12:
        return {centreX, dH};
    case 13:
        return {centreX, 0};
    default:
        return {centreX, centreY};
    }
}

// A blank bitmap like Source (pixel format, brush colour) of the given size.
std::unique_ptr<vcl::TBitmap> ScratchLike(vcl::TBitmap& source, int32_t width, int32_t height) {
    auto scratch = std::make_unique<vcl::TBitmap>();
    scratch->SetPixelFormat(source.PixelFormat());
    scratch->Canvas()->Brush()->SetColor(source.Canvas()->Brush()->Color());
    scratch->SetSize(width, height);
    return scratch;
}

// Shrinks the bitmap to the device's texture limits, keeping its aspect ratio.
void FitDeviceLimits(vcl::TBitmap& bitmap, int32_t maxWidth, int32_t maxHeight) {
    int32_t width = bitmap.Width(), height = bitmap.Height();
    if (width <= maxWidth && height <= maxHeight)
        return;
    // The two limits are applied in turn, the second to the size already reduced by the first.
    // With limits of 2048 x 1024, a 4000 x 3000 picture first becomes 2048 x 1536 and then 1365 x
    // 1024. The arithmetic runs in double so that the ratio is not cut to a whole number.
    if (width > maxWidth) {
        height = static_cast<int32_t>(vcl::Round(double(height) * maxWidth / width));
        width = maxWidth;
    }
    if (height > maxHeight) {
        width = static_cast<int32_t>(vcl::Round(double(width) * maxHeight / height));
        height = maxHeight;
    }
    auto scratch = ScratchLike(bitmap, width, height);
    scratch->Canvas()->StretchDraw({0, 0, width, height}, &bitmap);
    bitmap.Assign(scratch.get());
}

// Puts the bitmap unscaled into the next power-of-two size at its placement.
void EnlargeToPowerOfTwo(vcl::TBitmap& bitmap, uint8_t placement) {
    const int32_t width = PowerOfTwoAtLeast(bitmap.Width()), height = PowerOfTwoAtLeast(bitmap.Height());
    // A picture that already has power-of-two sides has no gaps to place it in, so it is left
    // untouched.
    if (width == bitmap.Width() && height == bitmap.Height())
        return;
    auto scratch = ScratchLike(bitmap, width, height);
    scratch->SetTransparentMode(vcl::TTransparentMode::tmFixed);
    scratch->SetTransparent(false);
    // A 300 x 200 picture goes into 512 x 256, so the gaps handed over are 212 and 56.
    const vcl::TPoint at = PlacementOffset(placement, width - bitmap.Width(), height - bitmap.Height());
    scratch->Canvas()->Draw(at.X, at.Y, &bitmap);
    bitmap.Assign(scratch.get());
}

// The zeros for width, height and mip levels let D3DX take the size from the image and build the
// full mip chain. Managed textures survive a device reset, so they need no reloading after one.
HRESULT TextureFromBytes(IDirect3DDevice9* device, const void* bytes, UINT size, D3DCOLOR key,
                         IDirect3DTexture9*& texture, D3DXIMAGE_INFO& info) {
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes, size, 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                               D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, key,
                                               &info, nullptr, &texture);
}

// Writes the bitmap as file bytes into memory so that it passes through the same D3DX loader, with
// the same key and filters, as a picture from the package. The stream owns the bytes and has to
// live until the loader returns.
HRESULT TextureFromBitmapFile(IDirect3DDevice9* device, vcl::TBitmap& bitmap, D3DCOLOR key,
                              IDirect3DTexture9*& texture, D3DXIMAGE_INFO& info) {
    vcl::TMemoryStream stream;
    bitmap.SaveToStream(stream);
    return TextureFromBytes(device, stream.Memory(), UINT(stream.Size()), key, texture, info);
}

} // namespace

// ---- textures

int32_t TEngine::GetTexture(const std::string& Name, bool ColourKeyed, vcl::TColor ColourKey) {
    // Returns the slot of the texture, or -1 for an empty name or a failed load. Each successful
    // call adds one use to the slot it returns, whether the texture was found or newly loaded.
    if (Name.empty())
        return -1;
    std::string name = Name;
    const int32_t found = FindResourceByName(Textures, Name);
    if (found >= 0) {
        // Only the keying flag is compared, not the colour: a keyed request for a picture that is
        // already loaded keyed shares that texture, whatever its ColourKey.
        if (Textures[found]->ColourKeyed == ColourKeyed) {
            Textures[found]->IncUse();
            return found;
        }
        // The other keying of a loaded picture lives under "*" + Name; one such texture serves
        // every later request of that keying.
        name = "*" + Name;
        const int32_t variant = FindResourceByName(Textures, name);
        if (variant >= 0) {
            Textures[variant]->IncUse();
            return variant;
        }
    }
    // The object goes into its slot before anything is loaded, because LoadTextureSlot writes into
    // the object it finds at that index.
    const int32_t slot = Textures.TakeSlot();
    auto texture = std::make_unique<TTexture>(name);
    texture->IncUse();
    texture->ColourKeyed = ColourKeyed;
    texture->Placement = 1;
    Textures.Put(slot, std::move(texture));
    if (OnProgress)
        OnProgress("Loading Texture " + Name + "...");
    // The load uses the plain Name even for a "*" entry; the star belongs only to the name in the
    // list, not to a file.
    if (SUCCEEDED(LoadTextureSlot(Name, ColourKeyed, ColourKey, slot)))
        return slot;
    os::Log("3D engine: texture " + Name + " cannot be loaded");
    if (DebugMode)
        vcl::ShowMessage("Creating Texture " + Name + " failed!");
    // Emptying the slot removes the name from the list, so a later request tries to load the
    // picture again instead of finding a texture without content.
    Textures.Put(slot, nullptr);
    return -1;
}

// Loads a picture into an occupied slot and fails on an empty one. The slot's object stays, with
// its name, use count and placement; only the texture and its image info are renewed. The keying
// flag is not stored here, so the caller has to set it.
HRESULT TEngine::LoadTextureSlot(const std::string& Name, bool ColourKeyed, vcl::TColor ColourKey,
                                 int32_t Index) {
    TTexture* texture = Textures[Index];
    if (!texture)
        return E_FAIL;
    // The old reference must go first, since a successful load overwrites the pointer and the old
    // texture could then no longer be released.
    ReleaseRef(texture->Texture);
    texture->ImageInfo = {};
    return LoadTextureFile(Name, ColourKeyed, ColourKey, texture->Texture, texture->ImageInfo);
}

// Tries the sources in a fixed order: a loose file, the package, then a resource of the program. A
// loose file therefore overrides a package entry of the same name.
HRESULT TEngine::LoadTextureFile(const std::string& Name, bool ColourKeyed, vcl::TColor ColourKey,
                                 IDirect3DTexture9*& Texture, D3DXIMAGE_INFO& ImageInfo) {
    if (OnProgress)
        OnProgress("Create Texture from File");
    if (!Device)
        return E_FAIL;
    const D3DCOLOR key = DeviceColourKey(ColourKeyed, ColourKey);
    const auto fromFile = [&](const std::string& path) {
        return D3DXCreateTextureFromFileExA(Device, path.c_str(), 0, 0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                            D3DX_FILTER_LINEAR, D3DX_FILTER_LINEAR, key, &ImageInfo, nullptr,
                                            &Texture);
    };
    const std::string path = TextureFilePath(Name);
    if (std::filesystem::is_regular_file(path) && SUCCEEDED(fromFile(path)))
        return S_OK;
    std::string bytes;
    // The package read comes first in the condition, so D3DX only sees bytes that were read
    // completely.
    if (PackageBytes(PakDirectory, Name, bytes) &&
        SUCCEEDED(TextureFromBytes(Device, bytes.data(), UINT(bytes.size()), key, Texture, ImageInfo)))
        return S_OK;
    // Resources are looked up by a name derived from the file name, not by the path; the null
    // module below means the program's own executable.
    const std::string resource = WithoutExtension(FileNamePart(Name));
    if (SUCCEEDED(D3DXCreateTextureFromResourceExA(Device, nullptr, resource.c_str(), 0, 0, 0, 0,
                                                   D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_LINEAR,
                                                   D3DX_FILTER_LINEAR, key, &ImageInfo, nullptr, &Texture)))
        return S_OK;
    // When every source has failed, the file is tried once more, so the caller gets the result of
    // the file load rather than that of the resource lookup.
    return fromFile(path);
}

int32_t TEngine::GetTextureFromBitmap(vcl::TBitmap* Bitmap, const std::string& Name, bool ColourKeyed,
                                      vcl::TColor ColourKey, bool Replace, uint8_t Placement, int32_t Index) {
    if (!Bitmap)
        return -1;
    // An occupied Index takes precedence over the name: its picture is replaced in place, no use
    // is added, and Index comes back even if the replacement failed. LastTextureResult tells
    // whether it worked.
    if (Textures.IsUsed(Index)) {
        ReplaceTextureBitmap(Bitmap, Name, static_cast<int16_t>(Index), ColourKeyed, ColourKey);
        return Index;
    }
    const int32_t found = FindResourceByName(Textures, Name);
    if (found >= 0) {
        // With Replace the existing slot gets the new picture and its use count stays. Without it
        // the caller shares the existing texture, one use is added and Bitmap is ignored. Either
        // way the slot keeps its stored placement, not the Placement passed in.
        if (Replace)
            ReplaceTextureBitmap(Bitmap, Name, static_cast<int16_t>(found), ColourKeyed, ColourKey);
        else
            Textures[found]->IncUse();
        return found;
    }
    const int32_t slot = Textures.TakeSlot();
    auto texture = std::make_unique<TTexture>(Name);
    texture->IncUse();
    texture->ColourKeyed = ColourKeyed;
    // Must be stored before RecreateTexture runs, which reads the placement from the slot and not
    // from a parameter.
    texture->Placement = Placement;
    Textures.Put(slot, std::move(texture));
    if (OnProgress)
        OnProgress("Create Texture " + Name + " from Bitmap");
    if (SUCCEEDED(RecreateTexture(Bitmap, ColourKeyed, ColourKey, slot)))
        return slot;
    os::Log("3D engine: Create Texture " + Name + " failed");
    Textures.Put(slot, nullptr);
    return -1;
}

// Rebuilds the texture of an occupied slot from a bitmap, using the placement stored there.
// GetTextureFromBitmap uses it for new slots and ReplaceTextureBitmap for existing ones.
HRESULT TEngine::RecreateTexture(vcl::TBitmap* Bitmap, bool ColourKeyed, vcl::TColor ColourKey,
                                 int32_t Index) {
    TTexture* texture = Textures[Index];
    if (!texture || !Bitmap)
        return E_FAIL;
    ReleaseRef(texture->Texture);
    texture->ImageInfo = {};
    return LoadTextureFromBitmap(*Bitmap, ColourKeyed, ColourKey, texture->Texture, texture->ImageInfo,
                                 texture->Placement);
}

bool TEngine::ReplaceTextureBitmap(vcl::TBitmap* Bitmap, const std::string& Name, int16_t Index,
                                   bool ColourKeyed, vcl::TColor ColourKey) {
    TTexture* texture = Textures[Index];
    if (!texture)
        return false;
    ReleaseRef(texture->Texture);
    // An empty name keeps the old one; a longer name is cut to its first 100 characters.
    if (!Name.empty())
        texture->Name = Name.substr(0, 100);
    texture->ColourKeyed = ColourKeyed;
    // A failure leaves the slot occupied, with its new name and flag but without the old picture,
    // which has already been released.
    LastTextureResult = RecreateTexture(Bitmap, ColourKeyed, ColourKey, Index);
    return SUCCEEDED(LastTextureResult);
}

HRESULT TEngine::LoadTextureFromBitmap(vcl::TBitmap& Bitmap, bool ColourKeyed, vcl::TColor ColourKey,
                                       IDirect3DTexture9*& Texture, D3DXIMAGE_INFO& ImageInfo,
                                       uint8_t Placement) {
    if (OnProgress)
        OnProgress("Create Texture from Memory");
    const D3DCOLOR key = DeviceColourKey(ColourKeyed, ColourKey);
    // The old texture is dropped before the checks, so a missing device or an empty bitmap also
    // ends without the previous picture.
    ReleaseRef(Texture);
    ImageInfo = {};
    if (!Device || Bitmap.Empty())
        return E_FAIL;
    // The caller's picture stays as it is: fitting and enlarging work on a copy.
    vcl::TBitmap fitted;
    fitted.Assign(&Bitmap);
    // The limits come before the enlargement, so the power-of-two size is worked out from the
    // reduced picture and not from the original.
    FitDeviceLimits(fitted, int32_t(Caps.MaxTextureWidth), int32_t(Caps.MaxTextureHeight));
    // Placement 0 skips the padding and hands the picture to the loader in its fitted size.
    if (Placement != 0)
        EnlargeToPowerOfTwo(fitted, Placement);
    HRESULT result = TextureFromBitmapFile(Device, fitted, key, Texture, ImageInfo);
    // If the loader refuses the bitmap, a second attempt is made with the copy reduced to 8 bits
    // per pixel, and the result of that attempt is the one returned.
    if (FAILED(result)) {
        fitted.SetPixelFormat(vcl::TPixelFormat::pf8bit);
        result = TextureFromBitmapFile(Device, fitted, key, Texture, ImageInfo);
    }
    return result;
}

// ---- materials

int32_t TEngine::CreateMaterial(const std::string& Name, const D3DMATERIAL9& Material) {
    static const D3DMATERIAL9 zero{};
    // A material whose bytes are all zero counts as not given. Names are not looked up here: a
    // second call with the same name takes another slot.
    if (Name.empty() || std::memcmp(&Material, &zero, sizeof(D3DMATERIAL9)) == 0)
        return -1;
    const int32_t slot = Materials.TakeSlot();
    auto material = std::make_unique<TMaterial>(Name);
    material->Material = Material;
    material->IncUse();
    Materials.Put(slot, std::move(material));
    return slot;
}

// ---- cube maps

int32_t TEngine::GetCubicEnv(const std::string& Name, bool RenderTarget) {
    if (Name.empty())
        return -1;
    // A cube map that is found is returned as it is: no use is counted, and RenderTarget matters
    // only when the cube is first made.
    if (const int32_t found = FindResourceByName(CubeMaps, Name); found >= 0)
        return found;
    const int32_t slot = CubeMaps.TakeSlot();
    // The empty object has to be in place first, because ReplaceCubicEnv returns -1 for a slot
    // without one.
    CubeMaps.Put(slot, std::make_unique<TCubicEnv>(Name));
    if (ReplaceCubicEnv(Name, static_cast<int16_t>(slot), RenderTarget) == slot)
        return slot;
    CubeMaps.Put(slot, nullptr);
    return -1;
}

// Renews the cube texture of an occupied slot and returns Index, or -1 on failure. After a failure
// the slot stays occupied; GetCubicEnv empties it itself for a cube it has just added.
int32_t TEngine::ReplaceCubicEnv(const std::string& Name, int16_t Index, bool RenderTarget) {
    TCubicEnv* cube = CubeMaps[Index];
    if (!cube)
        return -1;
    ReleaseRef(cube->CubeTexture);
    cube->Name = Name.substr(0, 100);
    LastTextureResult = RenderTarget ? CreateRenderCubeTexture(cube->CubeTexture)
                                     : LoadCubeTextureFile(Name, cube->CubeTexture);
    if (FAILED(LastTextureResult)) {
        os::Log("3D engine: Create Texture " + Name + " failed");
        return -1;
    }
    return Index;
}

HRESULT TEngine::LoadCubeTextureFile(const std::string& Name, IDirect3DCubeTexture9*& CubeTexture) {
    if (!Device)
        return E_FAIL;
    std::string bytes;
    // Here the package comes before the loose file, the reverse of the order in LoadTextureFile.
    if (PackageBytes(PakDirectory, Name, bytes) &&
        SUCCEEDED(
            D3DXCreateCubeTextureFromFileInMemory(Device, bytes.data(), UINT(bytes.size()), &CubeTexture)))
        return S_OK;
    return D3DXCreateCubeTextureFromFileA(Device, os::ResolvePath("Textures\\" + Name).c_str(), &CubeTexture);
}

HRESULT TEngine::CreateRenderCubeTexture(IDirect3DCubeTexture9*& CubeTexture) {
    if (!Device)
        return E_FAIL;
    // Direct3D accepts render targets only in the default pool. Unlike the managed textures, this
    // cube must therefore be released before a device reset and drawn again afterwards. It has a
    // single mip level, so no smaller levels need filling after each drawing.
    return Device->CreateCubeTexture(kRenderCubeSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R8G8B8,
                                     D3DPOOL_DEFAULT, &CubeTexture, nullptr);
}

} // namespace engine
