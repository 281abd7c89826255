/*
 * Answers which state groups a changed render state or transform slot belongs to. Render states
 * are looked up in a table built at the first query and only read afterwards, while transform
 * slots are sorted by range.
 */
#include "state_groups.h"

#include "device_state.h"

#include <array>
#include <cassert>

namespace d3d {

namespace {
using TGroupTable = std::array<TStateGroups, kRenderStateCount>;

// Starts with empty sets and ORs groups in, so a state may be listed more than once and gather
// several groups. A state listed nowhere keeps 0, and changing it marks no group.
TGroupTable MakeGroupTable() {
    TGroupTable table{};
    const auto put = [&table](TStateGroups groups, std::initializer_list<D3DRENDERSTATETYPE> states) {
        for (D3DRENDERSTATETYPE state : states)
            table[state] |= groups;
    };
    put(GroupBit(kGroupProgram),
        {D3DRS_LIGHTING, D3DRS_SPECULARENABLE, D3DRS_LOCALVIEWER, D3DRS_COLORVERTEX,
         D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_AMBIENTMATERIALSOURCE, D3DRS_SPECULARMATERIALSOURCE,
         D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_FOGENABLE, D3DRS_FOGTABLEMODE, D3DRS_FOGVERTEXMODE,
         D3DRS_RANGEFOGENABLE, D3DRS_ALPHATESTENABLE, D3DRS_ALPHAFUNC});
    // The one state here with two groups, bits 13 and 19: a change concerns both the choice of
    // program and the clip enables outside it.
    put(GroupBit(kGroupProgram) | GroupBit(kGroupClipEnable), {D3DRS_CLIPPLANEENABLE});
    put(GroupBit(kGroupAmbient), {D3DRS_AMBIENT});
    put(GroupBit(kGroupPointSize), {D3DRS_POINTSIZE});
    put(GroupBit(kGroupTextureFactor), {D3DRS_TEXTUREFACTOR});
    put(GroupBit(kGroupAlphaRef), {D3DRS_ALPHAREF});
    put(GroupBit(kGroupFog), {D3DRS_FOGCOLOR, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY});
    put(GroupBit(kGroupBlend), {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_BLENDOP,
                                D3DRS_SEPARATEALPHABLENDENABLE, D3DRS_SRCBLENDALPHA, D3DRS_DESTBLENDALPHA,
                                D3DRS_BLENDOPALPHA, D3DRS_BLENDFACTOR});
    put(GroupBit(kGroupDepth), {D3DRS_ZENABLE, D3DRS_ZFUNC, D3DRS_ZWRITEENABLE});
    put(GroupBit(kGroupStencil),
        {D3DRS_STENCILENABLE, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS, D3DRS_STENCILFUNC,
         D3DRS_STENCILREF, D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK, D3DRS_TWOSIDEDSTENCILMODE,
         D3DRS_CCW_STENCILFAIL, D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS, D3DRS_CCW_STENCILFUNC});
    put(GroupBit(kGroupCullFill), {D3DRS_CULLMODE, D3DRS_FILLMODE});
    put(GroupBit(kGroupColorMask), {D3DRS_COLORWRITEENABLE});
    put(GroupBit(kGroupViewport), {D3DRS_SCISSORTESTENABLE});
    return table;
}
} // namespace

TStateGroups RenderStateGroups(D3DRENDERSTATETYPE state) {
    static const TGroupTable table = MakeGroupTable();
    assert(state < kRenderStateCount); // SetRenderState refuses the others first
    // The range is tested again because the assert vanishes in release builds; an index past the
    // table then gives no groups.
    return state < kRenderStateCount ? table[state] : 0;
}

// The tests run in ascending order and each relies on the ones before it. With 8 texture stages
// the texture limit is 2 + 8 = 10, so slot 9 is the last texture transform and slot 10 the first
// world matrix.
TStateGroup TransformSlotGroup(DWORD slot) {
    // Slots: view, projection, texture 0..7, world 0..3.
    assert(slot < kTransformSlotCount);
    if (slot == 0)
        return kGroupView;
    if (slot == 1)
        return kGroupProjection;
    if (slot < 2 + kMaxTextureStages)
        return kGroupTextureTransforms;
    return kGroupWorld;
}

} // namespace d3d
