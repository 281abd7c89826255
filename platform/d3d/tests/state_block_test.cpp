/*
 * Checks how state blocks are recorded, captured and applied on the null device, and what they
 * keep alive. Between BeginStateBlock and EndStateBlock the Set calls go into the block and leave
 * the device as it was; Apply later writes those states, and no others, to the device. Capture
 * goes the other way and refreshes the block's values from the device. Blocks are counted
 * references that the tests release themselves, and the device cannot be reset while one is alive.
 */
#include "d3d_testing/null_device_fixture.h"

namespace d3d {
namespace {

// Starts from 0, so a failed read compares as 0 rather than as a random value.
DWORD RenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    device->GetRenderState(state, &value);
    return value;
}

TEST_F(NullDeviceTest, RecordingStoresTheStatesWithoutChangingTheDevice) {
    ASSERT_EQ(device->BeginStateBlock(), S_OK);
    // Recordings do not nest; the refused call leaves the first one running, as the states set
    // next still land in the block.
    EXPECT_EQ(device->BeginStateBlock(), D3DERR_INVALIDCALL);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    IDirect3DStateBlock9* block = nullptr;
    ASSERT_EQ(device->EndStateBlock(&block), S_OK);
    EXPECT_EQ(RenderState(device, D3DRS_ALPHABLENDENABLE), DWORD(FALSE));

    device->SetRenderState(D3DRS_ZENABLE, FALSE); // not in the block: Apply leaves it alone
    ASSERT_EQ(block->Apply(), S_OK);
    EXPECT_EQ(RenderState(device, D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    EXPECT_EQ(RenderState(device, D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(RenderState(device, D3DRS_ZENABLE), DWORD(FALSE));
    DWORD op = 0;
    device->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, DWORD(D3DTOP_SELECTARG1));
    block->Release();
}

// The save-draw-restore pattern: capture the caller's values of the block's states, apply
// the drawing states, draw, apply the captured block.
TEST_F(NullDeviceTest, CaptureSavesOnlyTheRecordedStatesForRestoring) {
    IDirect3DStateBlock9* saved = nullptr;
    IDirect3DStateBlock9* draw = nullptr;
    // Two blocks with the same list of states but separate values: one will hold the caller's, the
    // other the drawing ones. The values recorded into the saved block do not matter, since
    // Capture overwrites them.
    for (IDirect3DStateBlock9** block : {&saved, &draw}) {
        device->BeginStateBlock();
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->EndStateBlock(block);
    }
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);

    // Must come before the drawing block is applied, or it would save the drawing states and the
    // caller's would be lost.
    saved->Capture();
    draw->Apply();
    EXPECT_EQ(RenderState(device, D3DRS_LIGHTING), DWORD(FALSE));
    // Changed between Capture and the restore to show that a state outside the block keeps its
    // latest value.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    saved->Apply();
    EXPECT_EQ(RenderState(device, D3DRS_LIGHTING), DWORD(TRUE));
    EXPECT_EQ(RenderState(device, D3DRS_ZENABLE), DWORD(D3DZB_TRUE));
    EXPECT_EQ(RenderState(device, D3DRS_CULLMODE), DWORD(D3DCULL_NONE)) << "not part of the block";
    saved->Release();
    draw->Release();
}

TEST_F(NullDeviceTest, BlocksHoldTexturesLightsAndVertexInput) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), S_OK);
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_POINT;
    light.Range = 500;

    device->BeginStateBlock();
    device->SetTexture(1, texture);
    device->SetLight(2, &light);
    device->LightEnable(2, TRUE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    IDirect3DStateBlock9* block = nullptr;
    device->EndStateBlock(&block);
    // The block keeps the texture alive after its creator lets go.
    EXPECT_EQ(texture->Release(), 1u);

    // Recording bound nothing, so the texture, light and vertex format read below can only have
    // come from this call.
    block->Apply();
    IDirect3DBaseTexture9* bound = nullptr;
    device->GetTexture(1, &bound);
    EXPECT_EQ(bound, texture);
    // GetTexture hands out a reference of its own, which has to be given back or the texture would
    // outlive the block.
    bound->Release();
    D3DLIGHT9 read;
    ASSERT_EQ(device->GetLight(2, &read), S_OK);
    EXPECT_EQ(read.Range, 500.0f);
    BOOL enabled = FALSE;
    device->GetLightEnable(2, &enabled);
    EXPECT_TRUE(enabled);
    DWORD fvf = 0;
    device->GetFVF(&fvf);
    EXPECT_EQ(fvf, D3DFVF_XYZ | D3DFVF_DIFFUSE);

    // The device's binding holds a reference too, so it goes first and leaves the block as the
    // last holder.
    device->SetTexture(1, nullptr);
    block->Release(); // the last reference to the texture goes with it
    EXPECT_EQ(device->ChildrenBlockingReset(), 0u);
}

TEST_F(NullDeviceTest, WholeStateBlockRestoresEverythingAndBlocksReset) {
    IDirect3DStateBlock9* all = nullptr;
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &all), S_OK);
    // The refused call must leave the pointer alone, because the first block is still applied and
    // released through it.
    EXPECT_EQ(device->CreateStateBlock(D3DSBT_PIXELSTATE, &all), D3DERR_INVALIDCALL);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    // The block took its values when it was created, so applying it undoes both changes made
    // since.
    all->Apply();
    EXPECT_EQ(RenderState(device, D3DRS_FOGENABLE), DWORD(FALSE));
    DWORD address = 0;
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
    EXPECT_EQ(address, DWORD(D3DTADDRESS_WRAP));

    // State blocks must go before a reset, like default-pool resources.
    EXPECT_EQ(device->Reset(&presentParameters), D3DERR_INVALIDCALL);
    all->Release();
    EXPECT_EQ(device->Reset(&presentParameters), S_OK);
}

} // namespace
} // namespace d3d
