/*
 * Exercises textures, surfaces, buffers and vertex declarations made by the fixture's device, plus
 * the size arithmetic for vertex and pixel formats. The device tests create a resource, lock or
 * describe it, compare result codes and numbers, then release it themselves. Refused calls are
 * tested beside accepted ones, often one step past a limit. The format test stands apart and needs
 * no device.
 */
#include "d3d/formats.h"
#include "d3d/memory_resources.h"
#include "d3d_testing/null_device_fixture.h"

namespace d3d {
namespace {

// A level count of 0 asks for the full chain: 256 halves down to 1 in nine levels, so valid
// indices run from 0 to 8.
TEST_F(NullDeviceTest, TexturesBuildTheirMipChainAndDescribeEachLevel) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(256, 64, 0, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture), S_OK);
    EXPECT_EQ(texture->GetLevelCount(), 9u);
    D3DSURFACE_DESC desc;
    // Level 7 is 256 >> 7 = 2 wide; 64 >> 7 would be 0, so the height is held at 1.
    ASSERT_EQ(texture->GetLevelDesc(7, &desc), S_OK);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(desc.Format, D3DFMT_A4R4G4B4);
    EXPECT_EQ(texture->GetLevelDesc(9, &desc), D3DERR_INVALIDCALL);

    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    // 256 texels of 2 bytes make a row of 512 bytes.
    EXPECT_EQ(locked.Pitch, 512);
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "already locked";
    EXPECT_EQ(texture->UnlockRect(0), S_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL) << "not locked";

    // The second rectangle ends at x = 260, past the 256 texels of level 0, and is refused rather
    // than clipped.
    const RECT inside{4, 2, 8, 4}, outside{250, 0, 260, 4};
    ASSERT_EQ(texture->LockRect(0, &locked, &inside, 0), S_OK);
    // Without this unlock the next call would be refused for being locked already, whatever its
    // rectangle.
    texture->UnlockRect(0);
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    texture->Release();
}

TEST_F(NullDeviceTest, LevelSurfacesShareTheTexturesMemoryAndLifetime) {
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), S_OK);
    D3DLOCKED_RECT locked;
    surface->LockRect(&locked, nullptr, 0);
    // Written through the surface and read back through the texture below, this byte shows that
    // both reach the same storage and not a copy.
    static_cast<uint8_t*>(locked.pBits)[0] = 0xFE;
    surface->UnlockRect();
    texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[0], 0xFE);
    texture->UnlockRect(0);

    // Release returns the references left. The surface still counts as one, so the texture
    // outlives its caller's reference until the surface goes too.
    EXPECT_EQ(texture->Release(), 1u) << "the surface keeps its texture";
    EXPECT_EQ(surface->Release(), 0u);
}

TEST_F(NullDeviceTest, RefusesResourcesItCannotMakeOrLock) {
    struct Case {
        const char* name;
        UINT width, levels;
        DWORD usage;
        D3DFORMAT format;
        D3DPOOL pool;
    };
    // The width serves as the height as well. A 16 x 16 texture has five levels (16, 8, 4, 2, 1),
    // so asking for six is one too many.
    const Case refused[] = {
        {"zero size", 0, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"too many levels", 16, 6, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"render target outside the default pool", 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
         D3DPOOL_MANAGED},
        {"unknown format", 16, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED},
        {"depth format", 16, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED},
        {"wider than the device allows", 8192, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
    };
    for (const Case& c : refused) {
        // Starting from null for each case lets the check below show that a refused call hands out
        // no object that would need releasing.
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(device->CreateTexture(c.width, c.width, c.levels, c.usage, c.format, c.pool, &texture),
                  D3DERR_INVALIDCALL)
            << c.name;
        EXPECT_EQ(texture, nullptr) << c.name;
    }

    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device->CreateRenderTarget(kMaxSurfaceEdge + 1, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                         FALSE, &surface),
              D3DERR_INVALIDCALL);
    // A colour format is refused here, just as the depth format was refused for a texture above.
    EXPECT_EQ(
        device->CreateDepthStencilSurface(8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &surface),
        D3DERR_INVALIDCALL);
    IDirect3DVertexBuffer9* huge = nullptr;
    // One byte over the limit is reported as lack of memory, not as an invalid call like the other
    // refusals here.
    EXPECT_EQ(device->CreateVertexBuffer(kMaxBufferBytes + 1, 0, 0, D3DPOOL_MANAGED, &huge),
              D3DERR_OUTOFVIDEOMEMORY);

    IDirect3DTexture9* target = nullptr;
    device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "default pool is not lockable";
    target->Release();
}

TEST_F(NullDeviceTest, CubeTexturesHaveSixFacesOfTheirOwn) {
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), S_OK);
    IDirect3DSurface9* positiveX = nullptr;
    IDirect3DSurface9* negativeZ = nullptr;
    cube->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_X, 0, &positiveX);
    cube->GetCubeMapSurface(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &negativeZ);
    EXPECT_NE(positiveX, negativeZ);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &locked, nullptr, 0), S_OK);
    // 16 texels of 4 bytes give 64 bytes a row.
    EXPECT_EQ(locked.Pitch, 64);
    cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0);
    IDirect3DSurface9* missing = nullptr;
    // The six faces are numbered 0 to 5, so 6 is the first value past the end.
    EXPECT_EQ(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(6), 0, &missing), D3DERR_INVALIDCALL);
    positiveX->Release();
    negativeZ->Release();
    cube->Release();
}

TEST_F(NullDeviceTest, BufferLocksStayInsideTheBufferAndCountWrites) {
    IDirect3DIndexBuffer9* indices = nullptr;
    EXPECT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &indices),
              D3DERR_INVALIDCALL);
    ASSERT_EQ(device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices),
              S_OK);
    // The cast reaches Bytes() and Version(), which the interface does not offer. It relies on
    // this device making its index buffers as TMemoryIndexBuffer.
    auto* memory = static_cast<TMemoryIndexBuffer*>(indices);
    void* bytes = nullptr;
    // 8 + 8 = 16 runs past the 12 bytes, and offset 13 lies beyond the end even with a size of 0.
    EXPECT_EQ(indices->Lock(8, 8, &bytes, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(indices->Lock(13, 0, &bytes, 0), D3DERR_INVALIDCALL);
    // Size 0 means from the offset to the end, here bytes 8 to 11. The pointer handed back already
    // includes the offset.
    ASSERT_EQ(indices->Lock(8, 0, &bytes, D3DLOCK_DISCARD), S_OK);
    EXPECT_EQ(static_cast<uint8_t*>(bytes) - memory->Bytes(), 8);
    // The version moves when the last nested lock is undone, so these two writing locks count as
    // one change.
    ASSERT_EQ(indices->Lock(0, 4, &bytes, 0), S_OK) << "locks nest";
    indices->Unlock();
    EXPECT_EQ(memory->Version(), 0u) << "still locked once";
    indices->Unlock();
    EXPECT_EQ(memory->Version(), 1u);
    indices->Lock(0, 0, &bytes, D3DLOCK_READONLY);
    indices->Unlock();
    EXPECT_EQ(memory->Version(), 1u) << "reading changes nothing";
    // Locks and unlocks are balanced by now, so one more unlock is an error.
    EXPECT_EQ(indices->Unlock(), D3DERR_INVALIDCALL);
    indices->Release();
}

TEST_F(NullDeviceTest, VertexDeclarationsEndAtTheMarker) {
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DDECL_END(),
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), S_OK);
    UINT count = 0;
    // A null array asks for the count alone. The end marker is counted, so two elements give 3.
    declaration->GetDeclaration(nullptr, &count);
    EXPECT_EQ(count, 3u);
    device->SetVertexDeclaration(declaration);
    // Starting at 1 shows that GetFVF really writes the 0 it reports while a declaration is set.
    DWORD fvf = 1;
    device->GetFVF(&fvf);
    EXPECT_EQ(fvf, 0u);
    // Setting a format code displaces the declaration. The pointer below starts non-null so that a
    // null result must have been written by the call.
    device->SetFVF(D3DFVF_XYZ);
    IDirect3DVertexDeclaration9* current = declaration;
    device->GetVertexDeclaration(&current);
    EXPECT_EQ(current, nullptr);
    declaration->Release();
}

TEST_F(NullDeviceTest, ObjectsOutlivingTheirDeviceLoseOnlyTheLink) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(32, 0, 0, D3DPOOL_DEFAULT, &buffer), S_OK);
    // The device goes before its buffer on purpose: the buffer must then report no device, yet
    // still lock its own memory.
    device->Release();
    device = nullptr;
    IDirect3DDevice9* owner = nullptr;
    EXPECT_EQ(buffer->GetDevice(&owner), D3DERR_INVALIDCALL);
    void* bytes = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &bytes, 0), S_OK);
    buffer->Unlock();
    buffer->Release();
    // Recreate a device for the fixture to release.
    IDirect3DDevice9* created = nullptr;
    direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &presentParameters, &created);
    // The fixture's pointer has the concrete type, hence the cast. It was cleared above and must
    // point at a live device again before teardown.
    device = static_cast<TNullDevice*>(created);
}

TEST(Formats, VertexSizesOfTheEngineFormats) {
    struct Case {
        DWORD fvf;
        UINT size;
    };
    // Sizes are the sum of the parts. Three-component texture coordinates add 12 bytes to a
    // 12-byte position, giving 24; two blend weights and a normal add 8 + 12, giving 32.
    const Case cases[] = {
        {0x112, 32},
        {0x152, 36},
        {0x1C2, 28},
        {0x144, 28},
        {0x142, 24},
        {0x252, 44},
        {D3DFVF_XYZ, 12},
        {D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0), 24},
        {D3DFVF_XYZB2 | D3DFVF_NORMAL, 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D3DXGetFVFVertexSize(c.fvf), c.size) << std::hex << c.fvf;
    // A strip needs two vertices more than its triangles, 4 + 2 = 6, while separate lines take two
    // each, 4 x 2 = 8.
    EXPECT_EQ(VertexCountOf(D3DPT_TRIANGLESTRIP, 4), 6u);
    EXPECT_EQ(VertexCountOf(D3DPT_LINELIST, 4), 8u);
    // Compressed formats are measured in blocks of 4 x 4 texels, so 10 rounds up to 3 blocks. DXT1
    // has 8 bytes a block, hence 24; ten rows make 3 rows of blocks.
    EXPECT_EQ(FormatPitch(D3DFMT_DXT1, 10), 24u);
    EXPECT_EQ(FormatRows(D3DFMT_DXT5, 10), 3u);
}

} // namespace
} // namespace d3d
