// The device's state groups: a Set call that really changes a value marks its own groups and
// no others; setting the current value, recording a block or applying it twice marks nothing.
#include "d3d_testing/null_device_fixture.h"

#include "d3d/d3dx_math.h"

#include <array>
#include <functional>

namespace d3d {
namespace {

using TSerials = std::array<uint64_t, kStateGroupCount>;

// Detects which groups a call marks by comparing the serials of all groups before and after it.
// Only a difference counts, not its size, so a group marked twice by one change looks the same as
// one marked once.
class StateGroupsTest : public NullDeviceTest {
protected:
    TSerials Serials() const {
        TSerials serials;
        for (DWORD group = 0; group < kStateGroupCount; ++group)
            serials[group] = device->GroupSerial(TStateGroup(group));
        return serials;
    }
    // The groups whose serial differs between the two.
    static TStateGroups Changed(const TSerials& before, const TSerials& after) {
        // One bit per group, so the result compares directly with a combination of GroupBit
        // values, and 0 means nothing was marked.
        TStateGroups groups = 0;
        for (DWORD group = 0; group < kStateGroupCount; ++group)
            if (before[group] != after[group])
                groups |= GroupBit(group);
        return groups;
    }
    TStateGroups ChangedBy(const std::function<void()>& change) {
        // Taken before the change runs; whatever the change does, including several calls, is
        // reported as one set.
        const TSerials before = Serials();
        change();
        return Changed(before, Serials());
    }
};

// A translation, because transforms start as identity and setting that again would change nothing.
D3DXMATRIX Shift(float x) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, 0, 0);
    return m;
}

// The cases share one device and are not undone, so the second pass meets the values left by the
// first. Each value therefore has to differ from the device's default, and no two cases may set
// the same state. Switching clip planes on marks two groups, the program and the clip enables,
// while moving a plane marks just the planes. Stages, samplers and textures have a group per
// index: sampler 5 is kGroupSampler0 + 5.
TEST_F(StateGroupsTest, AChangeMarksOnlyItsGroups) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), S_OK);
    const D3DXMATRIX shifted = Shift(1);
    D3DMATERIAL9 red;
    red.Diffuse = {1, 0, 0, 1};
    const float plane[4] = {0, 1, 0, 0};
    const struct {
        const char* name;
        std::function<void()> change;
        TStateGroups groups;
    } cases[] = {
        {"world", [&] { device->SetTransform(D3DTS_WORLD, &shifted); }, GroupBit(kGroupWorld)},
        {"view", [&] { device->SetTransform(D3DTS_VIEW, &shifted); }, GroupBit(kGroupView)},
        {"texture transform", [&] { device->SetTransform(D3DTS_TEXTURE3, &shifted); },
         GroupBit(kGroupTextureTransforms)},
        {"material", [&] { device->SetMaterial(&red); }, GroupBit(kGroupMaterial)},
        {"depth function", [&] { device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS); },
         GroupBit(kGroupDepth)},
        {"blending", [&] { device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE); }, GroupBit(kGroupBlend)},
        {"stencil reference", [&] { device->SetRenderState(D3DRS_STENCILREF, 3); }, GroupBit(kGroupStencil)},
        {"lighting", [&] { device->SetRenderState(D3DRS_LIGHTING, FALSE); }, GroupBit(kGroupProgram)},
        {"clip planes on", [&] { device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1); },
         GroupBit(kGroupProgram) | GroupBit(kGroupClipEnable)},
        {"clip plane", [&] { device->SetClipPlane(0, plane); }, GroupBit(kGroupClipPlanes)},
        {"fog colour", [&] { device->SetRenderState(D3DRS_FOGCOLOR, 0xFF00FF00); }, GroupBit(kGroupFog)},
        {"state no one reads", [&] { device->SetRenderState(D3DRS_DITHERENABLE, TRUE); }, 0},
        {"stage 2", [&] { device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_ADD); },
         GroupBit(kGroupTextureStage0 + 2)},
        {"sampler 5", [&] { device->SetSamplerState(5, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR); },
         GroupBit(kGroupSampler0 + 5)},
        {"texture 1", [&] { device->SetTexture(1, texture); }, GroupBit(kGroupTexture0 + 1)},
        {"FVF", [&] { device->SetFVF(D3DFVF_XYZ); }, GroupBit(kGroupVertexInput)},
        {"light enable", [&] { device->LightEnable(0, TRUE); }, GroupBit(kGroupLights)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangedBy(c.change), c.groups) << c.name;
    // The same values again: nothing.
    for (const auto& c : cases)
        EXPECT_EQ(ChangedBy(c.change), 0u) << c.name << " again";
    // Unbinds the texture first, so that releasing the test's reference leaves none with the
    // device.
    device->SetTexture(1, nullptr);
    texture->Release();
}

// A light that is off has no effect on drawing, so setting its values marks nothing. Enabling it
// does, and from then on a changed value does as well.
TEST_F(StateGroupsTest, DisabledLightsAndRecordedBlocksMarkNothing) {
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {0, 0, 1};
    EXPECT_EQ(ChangedBy([&] { device->SetLight(2, &light); }), 0u);
    EXPECT_EQ(ChangedBy([&] { device->LightEnable(2, TRUE); }), GroupBit(kGroupLights));
    // A new colour is needed here: the same light again would be no change and mark nothing.
    light.Diffuse = {1, 0, 0, 1};
    EXPECT_EQ(ChangedBy([&] { device->SetLight(2, &light); }), GroupBit(kGroupLights));

    IDirect3DStateBlock9* block = nullptr;
    // Covers the recording from Begin to End; the states go into the block and the device's own
    // values stay.
    EXPECT_EQ(ChangedBy([&] {
                  device->BeginStateBlock();
                  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
                  device->EndStateBlock(&block);
              }),
              0u);
    // The first Apply brings the recorded values to the device and marks their two groups. The
    // second finds them already set.
    EXPECT_EQ(ChangedBy([&] { block->Apply(); }), GroupBit(kGroupBlend) | GroupBit(kGroupCullFill));
    EXPECT_EQ(ChangedBy([&] { block->Apply(); }), 0u);
    block->Release();
}

// Setting a render target also resets the viewport to the size of that target, hence two groups
// from one call. Setting the same target again marks neither.
TEST_F(StateGroupsTest, TargetsAndResetMarkTheirGroups) {
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &target),
              S_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetRenderTarget(0, &backBuffer);
    EXPECT_EQ(ChangedBy([&] { device->SetRenderTarget(0, target); }),
              GroupBit(kGroupTargets) | GroupBit(kGroupViewport));
    EXPECT_EQ(ChangedBy([&] { device->SetRenderTarget(0, target); }), 0u);
    // The back buffer goes in again and both references are released before the reset, since a
    // render target still in use would make it fail.
    device->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    target->Release();
    // A reset puts the states back to their defaults, so every group counts as changed, whatever
    // its value was before.
    EXPECT_EQ(ChangedBy([&] { device->Reset(&presentParameters); }), kAllStateGroups);
}

} // namespace
} // namespace d3d
