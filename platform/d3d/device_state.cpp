/*
 * Maps Direct3D 9 state onto the compact tables of TStateValues and TStateSelection. Transform
 * states are sparse numbers, so TransformSlot packs them into consecutive slots and
 * TransformOfSlot reverses that; the two must change together. Float render states are kept as the
 * bits of the float, written here when the defaults are built and turned back by RenderStateFloat.
 * DefaultStateValues builds a full set of starting values, while TStateSelection only marks which
 * values are meant and holds none.
 */
#include "device_state.h"

#include <cassert>
#include <cstring>

namespace d3d {

namespace {
D3DMATRIX IdentityMatrix() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Copies the bytes because a cast would convert the value: 1.0f must be stored as 0x3F800000, not
// as 1.
DWORD FloatBits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

// The layout is view 0, projection 1, then kMaxTextureStages texture slots, then the world
// matrices. D3DTS_TEXTURE3 gets 2 + 3 = 5. Any other state gives -1, which the caller must test
// before indexing.
int TransformSlot(D3DTRANSFORMSTATETYPE state) {
    if (state == D3DTS_VIEW)
        return 0;
    if (state == D3DTS_PROJECTION)
        return 1;
    if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        return int(2 + state - D3DTS_TEXTURE0);
    if (state >= D3DTS_WORLD && state < D3DTS_WORLD + kMaxWorldMatrices)
        return int(2 + kMaxTextureStages + state - D3DTS_WORLD);
    return -1;
}

D3DTRANSFORMSTATETYPE TransformOfSlot(DWORD slot) {
    assert(slot < kTransformSlotCount);
    if (slot == 0)
        return D3DTS_VIEW;
    if (slot == 1)
        return D3DTS_PROJECTION;
    // Slot 5 lies in the texture range and gives D3DTS_TEXTURE0 + 3; past that range the remainder
    // is the world matrix number.
    if (slot < 2 + kMaxTextureStages)
        return static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + slot - 2);
    return D3DTS_WORLDMATRIX(slot - 2 - kMaxTextureStages);
}

float TStateValues::RenderStateFloat(D3DRENDERSTATETYPE state) const {
    float value;
    const DWORD bits = RenderState(state);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

const D3DMATRIX& TStateValues::Transform(D3DTRANSFORMSTATETYPE state) const {
    const int slot = TransformSlot(state);
    assert(slot >= 0);
    // With asserts compiled out, an unknown state reads slot 0, the view matrix, instead of
    // indexing at -1.
    return Transforms[slot < 0 ? 0 : slot];
}

D3DLIGHT9 DefaultLight() {
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 0};
    light.Direction = {0, 0, 1};
    return light;
}

// RECT holds edges, not sizes: X 10 with Width 100 gives right 110, one past the last column.
RECT WholeRect(const D3DVIEWPORT9& viewport) {
    return {LONG(viewport.X), LONG(viewport.Y), LONG(viewport.X + viewport.Width),
            LONG(viewport.Y + viewport.Height)};
}

TStateValues DefaultStateValues(const D3DVIEWPORT9& viewport, bool depthBuffer) {
    TStateValues v;
    auto& rs = v.RenderStates;
    // The depthBuffer argument affects this state alone; without a depth buffer the depth test
    // starts off.
    rs[D3DRS_ZENABLE] = depthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    for (DWORD stage = 0; stage < kMaxTextureStages; ++stage) {
        auto& s = v.StageStates[stage];
        // Stage 1 starts disabled, which ends the cascade there, so setting up a later stage has
        // no effect until the ones before it are enabled.
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        s[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        s[D3DTSS_TEXCOORDINDEX] = stage;
    }
    for (auto& s : v.SamplerStates) {
        s[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        s[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        s[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        s[D3DSAMP_MAXANISOTROPY] = 1;
    }
    v.Transforms.fill(IdentityMatrix());
    v.Viewport = viewport;
    v.ScissorRect = WholeRect(viewport);
    return v;
}

TStateSelection TStateSelection::All(size_t lightCount) {
    TStateSelection s;
    s.RenderStates.set();
    for (auto& stage : s.StageStates)
        stage.set();
    for (auto& sampler : s.SamplerStates)
        sampler.set();
    s.Transforms.set();
    s.Textures.set();
    s.Streams.set();
    s.Indices = s.VertexInput = s.Material = s.Viewport = s.ScissorRect = true;
    s.ClipPlanes.set();
    // The light lists have no fixed length, so the caller passes how many lights to mark; a light
    // with a higher index stays unselected.
    s.LightDefinitions.assign(lightCount, true);
    s.LightEnables.assign(lightCount, true);
    return s;
}

void TStateSelection::SelectLight(std::vector<bool>& lights, DWORD index) {
    // Grows only when needed and keeps earlier marks: index 5 on a list of 2 makes it 6 long, with
    // 2 to 4 false.
    if (index >= lights.size())
        lights.resize(index + 1, false);
    lights[index] = true;
}

} // namespace d3d
