// The device state in groups that a backend sends together. A Set call that really changes a
// value marks only the groups that value belongs to; a backend compares each group's serial
// with the one it last sent (TStateSeen in device_base.h) and sends only what changed.
#pragma once

#include "d3d_constants.h"

#include <cstdint>

namespace d3d {

enum TStateGroup : uint8_t {
    // Values the generated programs read as uniforms.
    kGroupWorld,
    kGroupView,
    kGroupProjection,
    kGroupTextureTransforms,
    kGroupViewport, // and the scissor rectangle and test
    kGroupMaterial,
    kGroupAmbient,
    kGroupLights, // definitions and enables (their types also choose the program)
    kGroupClipPlanes,
    kGroupPointSize,
    kGroupTextureFactor,
    kGroupAlphaRef,
    kGroupFog, // colour, start, end, density
    // Render states that choose the generated program.
    kGroupProgram,
    // Raster state outside the programs.
    kGroupBlend,
    kGroupDepth,
    kGroupStencil,
    kGroupCullFill,
    kGroupColorMask,
    kGroupClipEnable,
    // Vertex input and targets.
    kGroupVertexInput, // FVF or declaration
    kGroupStreams,
    kGroupIndices,
    kGroupTargets, // render target and depth-stencil surface
    // Per texture stage (stage states), sampler (sampler states) and texture binding.
    kGroupTextureStage0,
    kGroupSampler0 = kGroupTextureStage0 + kMaxTextureStages,
    kGroupTexture0 = kGroupSampler0 + kMaxSamplers,
    kStateGroupCount = kGroupTexture0 + kMaxSamplers,
};
static_assert(kStateGroupCount <= 64, "a group set is one 64-bit mask");

// A set of groups, one bit each.
using TStateGroups = uint64_t;
constexpr TStateGroups GroupBit(DWORD group) {
    return TStateGroups(1) << group;
}
constexpr TStateGroups kAllStateGroups =
    kStateGroupCount == 64 ? ~TStateGroups(0) : GroupBit(kStateGroupCount) - 1;

// The groups a render state belongs to; none for the states no backend reads.
TStateGroups RenderStateGroups(D3DRENDERSTATETYPE state);
// The group of a transform slot (see TransformSlot in device_state.h).
TStateGroup TransformSlotGroup(DWORD slot);

} // namespace d3d
