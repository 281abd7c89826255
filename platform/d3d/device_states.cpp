// The Set and Get calls of the device state, and state blocks.
#include "device_base.h"
#include "state_block.h"

#include <algorithm>
#include <utility>

namespace d3d {

namespace {
// Lights are indexed by the caller's numbers; this bounds the table a wild index can grow.
constexpr DWORD kLightIndexLimit = 4096;

// Grows the table on first use of a number: index 5 in an empty table makes six slots, with 0 to 4
// left undefined and disabled. Callers must bound the index first, since index + 1 sets the size.
// The returned reference is good only until the next resize of the same table.
TLightSlot& LightSlot(std::vector<TLightSlot>& lights, DWORD index) {
    if (index >= lights.size())
        lights.resize(index + 1);
    return lights[index];
}

// Accepts just the three known light types, so a light whose type field was left at zero is
// refused by SetLight.
bool ValidLight(const D3DLIGHT9& light) {
    return light.Type == D3DLIGHT_POINT || light.Type == D3DLIGHT_SPOT || light.Type == D3DLIGHT_DIRECTIONAL;
}
} // namespace

// Picks where a Set call writes: the block being recorded, or the live state. A null Selection is
// how the setters tell that the write is live. The Get calls read state_ directly, so during a
// recording they still report the device's values and not the ones just recorded.
TDeviceBase::TSink TDeviceBase::Sink() {
    if (recording_)
        return {recording_->Values(), &recording_->Selection()};
    return {state_, nullptr};
}

// A recorded value has not reached the device, so a sink with a selection marks nothing. The value
// is already stored when this runs, because callers pass the outcome of the store as the changed
// argument.
void TDeviceBase::Changed(const TSink& sink, bool changed, TStateGroups groups) {
    if (changed && !sink.Selection)
        MarkChanged(groups);
}

// Gives all the named groups the same new serial: with lastSerial_ at 7 and two groups named, both
// become 8 and the other groups keep their older numbers. An empty mask returns before the counter
// moves, which covers a render state that belongs to no group.
void TDeviceBase::MarkChanged(TStateGroups groups) {
    if (groups == 0)
        return;
    ++lastSerial_;
    for (DWORD group = 0; group < kStateGroupCount; ++group)
        if (groups & GroupBit(group))
            groupSerials_[group] = lastSerial_;
}

// Stops at the first requested group that has changed and records nothing, so asking again gives
// the same answer until See or SeeAll is called.
bool TStateSeen::AnyChanged(const TDeviceBase& device, TStateGroups groups) const {
    for (DWORD group = 0; group < kStateGroupCount; ++group)
        if ((groups & GroupBit(group)) && Changed(device, TStateGroup(group)))
            return true;
    return false;
}

// Notes only the groups in the mask. A change in a group left out of it stays unseen and is still
// reported by a later AnyChanged that asks for it.
void TStateSeen::SeeAll(const TDeviceBase& device, TStateGroups groups) {
    for (DWORD group = 0; group < kStateGroupCount; ++group)
        if (groups & GroupBit(group))
            See(device, TStateGroup(group));
}

// The slot lookup doubles as validation, since a transform the device does not keep yields -1. The
// group depends on the slot, so changing one kind of transform need not mark the others.
HRESULT TDeviceBase::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    const int slot = TransformSlot(State);
    if (slot < 0 || !pMatrix)
        return D3DERR_INVALIDCALL;
    TSink sink = Sink();
    Changed(sink, Assign(sink.Values.Transforms[slot], *pMatrix), GroupBit(TransformSlotGroup(DWORD(slot))));
    // The selection is set even when the matrix equals the old one: a recorded block must hold
    // each state that was set, changed or not.
    if (sink.Selection)
        sink.Selection->Transforms.set(slot);
    return S_OK;
}

HRESULT TDeviceBase::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) {
    const int slot = TransformSlot(State);
    if (slot < 0 || !pMatrix)
        return D3DERR_INVALIDCALL;
    *pMatrix = state_.Transforms[slot];
    return S_OK;
}

// Puts the new matrix on the left of the current one, so with Direct3D's row vectors it acts
// first. With a current translation of 1 along x and a scale of 2 passed in, the product maps x to
// 2x + 1. The current matrix comes from the sink, so successive calls within a recording build on
// each other.
HRESULT TDeviceBase::MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    const int slot = TransformSlot(State);
    if (slot < 0 || !pMatrix)
        return D3DERR_INVALIDCALL;
    const D3DMATRIX& current = Sink().Values.Transforms[slot];
    // The product is built apart from the current matrix, because writing in place would overwrite
    // elements that later sums still read. It also lets SetTransform compare the result with the
    // old value. It must start at zero, as the loop only adds.
    D3DMATRIX product{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                product.m[r][c] += pMatrix->m[r][k] * current.m[k][c];
    return SetTransform(State, &product);
}

// Shared tail of the setters whose state is one whole value with one selection flag: viewport,
// scissor rectangle and material. Member pointers name the value and its flag, so the same code
// serves the live state and a recorded block. Arguments must be validated before the call, as
// nothing is refused here.
template <class T>
HRESULT TDeviceBase::Store(T TStateValues::*Slot, bool TStateSelection::*Selected, const T& Value,
                           TStateGroup Group) {
    TSink sink = Sink();
    Changed(sink, Assign(sink.Values.*Slot, Value), GroupBit(Group));
    if (sink.Selection)
        sink.Selection->*Selected = true;
    return S_OK;
}

// Needs a current render target, because the rectangle is checked against its size. On an 800 by
// 600 target, X 700 with Width 200 ends at 900 and is refused, while X 600 with Width 200 ends
// exactly at the edge and passes. MinZ may equal MaxZ.
HRESULT TDeviceBase::SetViewport(const D3DVIEWPORT9* pViewport) {
    if (!pViewport || !renderTarget_)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC target;
    renderTarget_->GetDesc(&target);
    const D3DVIEWPORT9& v = *pViewport;
    if (v.Width == 0 || v.Height == 0 || v.X + v.Width > target.Width || v.Y + v.Height > target.Height ||
        v.MinZ < 0 || v.MaxZ > 1 || v.MinZ > v.MaxZ)
        return D3DERR_INVALIDCALL;
    return Store(&TStateValues::Viewport, &TStateSelection::Viewport, v, kGroupViewport);
}

HRESULT TDeviceBase::GetViewport(D3DVIEWPORT9* pViewport) {
    if (!pViewport)
        return D3DERR_INVALIDCALL;
    *pViewport = state_.Viewport;
    return S_OK;
}

// An empty rectangle, with right equal to left or bottom equal to top, is accepted; an inverted
// one or a negative origin is not. It marks the viewport group, so a reader of that group picks up
// both rectangles.
HRESULT TDeviceBase::SetScissorRect(const RECT* pRect) {
    if (!pRect || pRect->left < 0 || pRect->top < 0 || pRect->right < pRect->left ||
        pRect->bottom < pRect->top)
        return D3DERR_INVALIDCALL;
    return Store(&TStateValues::ScissorRect, &TStateSelection::ScissorRect, *pRect, kGroupViewport);
}

HRESULT TDeviceBase::GetScissorRect(RECT* pRect) {
    if (!pRect)
        return D3DERR_INVALIDCALL;
    *pRect = state_.ScissorRect;
    return S_OK;
}

HRESULT TDeviceBase::SetMaterial(const D3DMATERIAL9* pMaterial) {
    if (!pMaterial)
        return D3DERR_INVALIDCALL;
    return Store(&TStateValues::Material, &TStateSelection::Material, *pMaterial, kGroupMaterial);
}

HRESULT TDeviceBase::GetMaterial(D3DMATERIAL9* pMaterial) {
    if (!pMaterial)
        return D3DERR_INVALIDCALL;
    *pMaterial = state_.Material;
    return S_OK;
}

HRESULT TDeviceBase::SetLight(DWORD Index, const D3DLIGHT9* pLight) {
    if (!pLight || Index >= kLightIndexLimit || !ValidLight(*pLight))
        return D3DERR_INVALIDCALL;
    TSink sink = Sink();
    TLightSlot& slot = LightSlot(sink.Values.Lights, Index);
    // Reads the old flag while setting the new one, because the first definition of a light counts
    // as a change even if its values happen to match what the slot holds.
    const bool defined = std::exchange(slot.Defined, true);
    // Assign has to stay on the left: with the operands swapped, a newly defined light would
    // short-circuit the expression and its values would never be stored.
    const bool changed = Assign(slot.Light, *pLight) || !defined;
    // Only enabled lights reach a backend: a change to a disabled one marks nothing.
    Changed(sink, changed && slot.Enabled, GroupBit(kGroupLights));
    if (sink.Selection)
        sink.Selection->SelectLight(sink.Selection->LightDefinitions, Index);
    return S_OK;
}

// Being inside the table is not enough. After SetLight(5) on an empty table, slots 0 to 4 exist
// only as filler and a query for one of them fails.
HRESULT TDeviceBase::GetLight(DWORD Index, D3DLIGHT9* pLight) {
    if (!pLight || Index >= state_.Lights.size() || !state_.Lights[Index].Defined)
        return D3DERR_INVALIDCALL;
    *pLight = state_.Lights[Index].Light;
    return S_OK;
}

HRESULT TDeviceBase::LightEnable(DWORD Index, BOOL Enable) {
    if (Index >= kLightIndexLimit)
        return D3DERR_INVALIDCALL;
    TSink sink = Sink();
    TLightSlot& slot = LightSlot(sink.Values.Lights, Index);
    // Enabling or disabling a number that was never set creates the light, so a later GetLight on
    // it succeeds.
    if (!slot.Defined) {
        slot.Light = DefaultLight();
        slot.Defined = true;
        // The default light goes into the recording along with its enable flag. Without this the
        // block would switch the light on or off but carry no definition for it to the device.
        if (sink.Selection)
            sink.Selection->SelectLight(sink.Selection->LightDefinitions, Index);
    }
    // Any nonzero Enable is reduced to true before the comparison, so passing 2 for a light that
    // is already on marks nothing. The exchange stores the new flag and yields the old one.
    Changed(sink, std::exchange(slot.Enabled, Enable != FALSE) != (Enable != FALSE), GroupBit(kGroupLights));
    if (sink.Selection)
        sink.Selection->SelectLight(sink.Selection->LightEnables, Index);
    return S_OK;
}

HRESULT TDeviceBase::GetLightEnable(DWORD Index, BOOL* pEnable) {
    if (!pEnable || Index >= state_.Lights.size() || !state_.Lights[Index].Defined)
        return D3DERR_INVALIDCALL;
    *pEnable = state_.Lights[Index].Enabled ? TRUE : FALSE;
    return S_OK;
}

HRESULT TDeviceBase::SetClipPlane(DWORD Index, const float* pPlane) {
    if (!pPlane || Index >= kMaxClipPlanes)
        return D3DERR_INVALIDCALL;
    TSink sink = Sink();
    // The four floats are copied into an array so that the plane can be compared and stored as one
    // value; the caller must supply at least four.
    const std::array<float, 4> plane{pPlane[0], pPlane[1], pPlane[2], pPlane[3]};
    Changed(sink, Assign(sink.Values.ClipPlanes[Index], plane), GroupBit(kGroupClipPlanes));
    if (sink.Selection)
        sink.Selection->ClipPlanes.set(Index);
    return S_OK;
}

HRESULT TDeviceBase::GetClipPlane(DWORD Index, float* pPlane) {
    if (!pPlane || Index >= kMaxClipPlanes)
        return D3DERR_INVALIDCALL;
    std::copy(state_.ClipPlanes[Index].begin(), state_.ClipPlanes[Index].end(), pPlane);
    return S_OK;
}

// One render state can concern several groups or none, so the mask comes from RenderStateGroups
// instead of a fixed group.
HRESULT TDeviceBase::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    if (State >= kRenderStateCount)
        return D3DERR_INVALIDCALL;
    TSink sink = Sink();
    Changed(sink, std::exchange(sink.Values.RenderStates[State], Value) != Value, RenderStateGroups(State));
    if (sink.Selection)
        sink.Selection->RenderStates.set(State);
    return S_OK;
}

HRESULT TDeviceBase::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
    if (State >= kRenderStateCount || !pValue)
        return D3DERR_INVALIDCALL;
    *pValue = state_.RenderStates[State];
    return S_OK;
}

HRESULT TDeviceBase::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
    if (Stage >= kMaxSamplers)
        return D3DERR_INVALIDCALL;
    TSink sink = Sink();
    // The group is found by adding the stage to the first texture group, so the texture groups
    // must stay consecutive and in sampler order. The stage and sampler groups below depend on the
    // same layout.
    Changed(sink, Rebind(sink.Values.Textures[Stage], pTexture), GroupBit(kGroupTexture0 + Stage));
    if (sink.Selection)
        sink.Selection->Textures.set(Stage);
    return S_OK;
}

HRESULT TDeviceBase::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) {
    if (Stage >= kMaxSamplers || !ppTexture)
        return D3DERR_INVALIDCALL;
    *ppTexture = state_.Textures[Stage];
    // The caller receives its own reference and has to release it. With nothing bound the call
    // still succeeds and hands back null.
    if (*ppTexture)
        (*ppTexture)->AddRef();
    return S_OK;
}

HRESULT TDeviceBase::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
    if (Stage >= kMaxTextureStages || Type >= kTextureStageStateCount)
        return D3DERR_INVALIDCALL;
    TSink sink = Sink();
    Changed(sink, std::exchange(sink.Values.StageStates[Stage][Type], Value) != Value,
            GroupBit(kGroupTextureStage0 + Stage));
    if (sink.Selection)
        sink.Selection->StageStates[Stage].set(Type);
    return S_OK;
}

HRESULT TDeviceBase::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) {
    if (Stage >= kMaxTextureStages || Type >= kTextureStageStateCount || !pValue)
        return D3DERR_INVALIDCALL;
    *pValue = state_.StageStates[Stage][Type];
    return S_OK;
}

HRESULT TDeviceBase::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
    if (Sampler >= kMaxSamplers || Type >= kSamplerStateCount)
        return D3DERR_INVALIDCALL;
    TSink sink = Sink();
    Changed(sink, std::exchange(sink.Values.SamplerStates[Sampler][Type], Value) != Value,
            GroupBit(kGroupSampler0 + Sampler));
    if (sink.Selection)
        sink.Selection->SamplerStates[Sampler].set(Type);
    return S_OK;
}

HRESULT TDeviceBase::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) {
    if (Sampler >= kMaxSamplers || Type >= kSamplerStateCount || !pValue)
        return D3DERR_INVALIDCALL;
    *pValue = state_.SamplerStates[Sampler][Type];
    return S_OK;
}

// Declaration and FVF exclude each other, so setting one clears the other. A null declaration is
// accepted and leaves neither in force.
HRESULT TDeviceBase::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) {
    TSink sink = Sink();
    // Rebind runs in its own statement, ahead of the test, so that both the pointer and the FVF
    // are updated whatever either comparison gives. Setting the same declaration again with FVF
    // already 0 marks nothing.
    const bool changed = Rebind(sink.Values.Declaration, pDecl);
    Changed(sink, std::exchange(sink.Values.FVF, 0) != 0 || changed, GroupBit(kGroupVertexInput));
    if (sink.Selection)
        sink.Selection->VertexInput = true;
    return S_OK;
}

HRESULT TDeviceBase::GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) {
    if (!ppDecl)
        return D3DERR_INVALIDCALL;
    *ppDecl = state_.Declaration;
    if (*ppDecl)
        (*ppDecl)->AddRef();
    return S_OK;
}

HRESULT TDeviceBase::SetFVF(DWORD FVF) {
    TSink sink = Sink();
    // The declaration is dropped even when the FVF code is unchanged or 0. The cast gives Rebind a
    // typed null from which to deduce its pointer type.
    const bool changed = Rebind(sink.Values.Declaration, static_cast<IDirect3DVertexDeclaration9*>(nullptr));
    Changed(sink, std::exchange(sink.Values.FVF, FVF) != FVF || changed, GroupBit(kGroupVertexInput));
    if (sink.Selection)
        sink.Selection->VertexInput = true;
    return S_OK;
}

HRESULT TDeviceBase::GetFVF(DWORD* pFVF) {
    if (!pFVF)
        return D3DERR_INVALIDCALL;
    *pFVF = state_.FVF;
    return S_OK;
}

HRESULT TDeviceBase::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData,
                                     UINT OffsetInBytes, UINT Stride) {
    if (StreamNumber >= kMaxStreams)
        return D3DERR_INVALIDCALL;
    TSink sink = Sink();
    TStreamSource& stream = sink.Values.Streams[StreamNumber];
    bool changed = Rebind(stream.Buffer, pStreamData);
    // The results are gathered with |= because a short-circuiting || would skip storing the offset
    // or stride once the buffer had changed. A change in any of the three marks the stream group,
    // which is shared by all streams.
    changed |= std::exchange(stream.Offset, OffsetInBytes) != OffsetInBytes;
    changed |= std::exchange(stream.Stride, Stride) != Stride;
    Changed(sink, changed, GroupBit(kGroupStreams));
    if (sink.Selection)
        sink.Selection->Streams.set(StreamNumber);
    return S_OK;
}

HRESULT TDeviceBase::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData,
                                     UINT* pOffsetInBytes, UINT* pStride) {
    // All three outputs are required, and they are checked before anything is written or
    // referenced, so a failed call leaves no reference to release.
    if (StreamNumber >= kMaxStreams || !ppStreamData || !pOffsetInBytes || !pStride)
        return D3DERR_INVALIDCALL;
    const TStreamSource& stream = state_.Streams[StreamNumber];
    *ppStreamData = stream.Buffer;
    if (stream.Buffer)
        stream.Buffer->AddRef();
    *pOffsetInBytes = stream.Offset;
    *pStride = stream.Stride;
    return S_OK;
}

HRESULT TDeviceBase::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
    TSink sink = Sink();
    Changed(sink, Rebind(sink.Values.Indices, pIndexData), GroupBit(kGroupIndices));
    if (sink.Selection)
        sink.Selection->Indices = true;
    return S_OK;
}

HRESULT TDeviceBase::GetIndices(IDirect3DIndexBuffer9** ppIndexData) {
    if (!ppIndexData)
        return D3DERR_INVALIDCALL;
    *ppIndexData = state_.Indices;
    if (*ppIndexData)
        (*ppIndexData)->AddRef();
    return S_OK;
}

// ---- state blocks

HRESULT TDeviceBase::CreateStateBlock(D3DSTATEBLOCKTYPE Type, IDirect3DStateBlock9** ppSB) {
    // Only full blocks can be created directly, and not during a recording. The selection covers
    // the lights present in the table now; ones added later are outside the block.
    if (!ppSB || Type != D3DSBT_ALL || recording_)
        return D3DERR_INVALIDCALL;
    *ppSB = new TStateBlock(this, state_, TStateSelection::All(state_.Lights.size()));
    return S_OK;
}

// Starts with an empty selection, so the block holds nothing until a Set call selects it. From
// here until EndStateBlock, Sink sends those calls to the block and the device's own state stays
// as it was. Recordings do not nest.
HRESULT TDeviceBase::BeginStateBlock() {
    if (recording_)
        return D3DERR_INVALIDCALL;
    recording_ = new TStateBlock(this, state_, TStateSelection{});
    return S_OK;
}

// Hands the block over without AddRef or Release, so the reference made in BeginStateBlock passes
// to the caller. Clearing recording_ sends later Set calls to the live state again. A null ppSB
// fails and leaves the recording running.
HRESULT TDeviceBase::EndStateBlock(IDirect3DStateBlock9** ppSB) {
    if (!ppSB || !recording_)
        return D3DERR_INVALIDCALL;
    *ppSB = recording_;
    recording_ = nullptr;
    return S_OK;
}

// Refreshes the selected values from the live state and leaves the rest of the record untouched.
// It writes straight into the record, so no group is marked. Resource pointers go through Rebind
// instead of plain assignment, because the state block holds references to them.
void TDeviceBase::CaptureInto(TStateValues& values, const TStateSelection& selection) const {
    const TStateValues& from = state_;
    for (DWORD i = 0; i < kRenderStateCount; ++i)
        if (selection.RenderStates[i])
            values.RenderStates[i] = from.RenderStates[i];
    for (DWORD stage = 0; stage < kMaxTextureStages; ++stage)
        for (DWORD i = 0; i < kTextureStageStateCount; ++i)
            if (selection.StageStates[stage][i])
                values.StageStates[stage][i] = from.StageStates[stage][i];
    for (DWORD sampler = 0; sampler < kMaxSamplers; ++sampler) {
        for (DWORD i = 0; i < kSamplerStateCount; ++i)
            if (selection.SamplerStates[sampler][i])
                values.SamplerStates[sampler][i] = from.SamplerStates[sampler][i];
        if (selection.Textures[sampler])
            Rebind(values.Textures[sampler], from.Textures[sampler]);
    }
    for (DWORD slot = 0; slot < kTransformSlotCount; ++slot)
        if (selection.Transforms[slot])
            values.Transforms[slot] = from.Transforms[slot];
    for (DWORD stream = 0; stream < kMaxStreams; ++stream)
        if (selection.Streams[stream]) {
            Rebind(values.Streams[stream].Buffer, from.Streams[stream].Buffer);
            values.Streams[stream].Offset = from.Streams[stream].Offset;
            values.Streams[stream].Stride = from.Streams[stream].Stride;
        }
    if (selection.Indices)
        Rebind(values.Indices, from.Indices);
    // The pair is copied together, since ApplyFrom reads FVF to decide whether the declaration
    // counts.
    if (selection.VertexInput) {
        Rebind(values.Declaration, from.Declaration);
        values.FVF = from.FVF;
    }
    if (selection.Material)
        values.Material = from.Material;
    if (selection.Viewport)
        values.Viewport = from.Viewport;
    if (selection.ScissorRect)
        values.ScissorRect = from.ScissorRect;
    for (DWORD plane = 0; plane < kMaxClipPlanes; ++plane)
        if (selection.ClipPlanes[plane])
            values.ClipPlanes[plane] = from.ClipPlanes[plane];
    // The two light selections can differ in length, so the loop runs to the longer one and Has
    // answers false past the end of the shorter. With lengths 3 and 6 it visits 0 to 5, and
    // numbers 3 to 5 can only be enable selections.
    const DWORD lightCount =
        DWORD(std::max(selection.LightDefinitions.size(), selection.LightEnables.size()));
    for (DWORD index = 0; index < lightCount; ++index) {
        const bool definition = TStateSelection::Has(selection.LightDefinitions, index);
        const bool enable = TStateSelection::Has(selection.LightEnables, index);
        if (!definition && !enable)
            continue;
        // A number beyond the live table reads as an undefined, disabled light. Capturing it
        // therefore clears an older definition in the record instead of leaving it in place.
        const TLightSlot current = index < from.Lights.size() ? from.Lights[index] : TLightSlot{};
        TLightSlot& slot = LightSlot(values.Lights, index);
        // Definition and enable flag are copied separately, so a block that selects just one of
        // them keeps its own value for the other.
        if (definition) {
            slot.Light = current.Light;
            slot.Defined = current.Defined;
        }
        if (enable)
            slot.Enabled = current.Enabled;
    }
}

// Replays the selected values through the public Set calls, which brings their checks, reference
// handling and change detection along. Applying a block that matches the live state therefore
// marks no group. The results of the calls are not examined, so a value that is refused leaves the
// device's current one in place.
void TDeviceBase::ApplyFrom(const TStateValues& values, const TStateSelection& selection) {
    for (DWORD i = 0; i < kRenderStateCount; ++i)
        if (selection.RenderStates[i])
            SetRenderState(static_cast<D3DRENDERSTATETYPE>(i), values.RenderStates[i]);
    for (DWORD stage = 0; stage < kMaxTextureStages; ++stage)
        for (DWORD i = 0; i < kTextureStageStateCount; ++i)
            if (selection.StageStates[stage][i])
                SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(i),
                                     values.StageStates[stage][i]);
    for (DWORD sampler = 0; sampler < kMaxSamplers; ++sampler) {
        for (DWORD i = 0; i < kSamplerStateCount; ++i)
            if (selection.SamplerStates[sampler][i])
                SetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(i),
                                values.SamplerStates[sampler][i]);
        if (selection.Textures[sampler])
            SetTexture(sampler, values.Textures[sampler]);
    }
    // SetTransform takes a transform state and not a slot, so the slot is turned back into the
    // state it stands for.
    for (DWORD slot = 0; slot < kTransformSlotCount; ++slot)
        if (selection.Transforms[slot])
            SetTransform(TransformOfSlot(slot), &values.Transforms[slot]);
    for (DWORD stream = 0; stream < kMaxStreams; ++stream)
        if (selection.Streams[stream])
            SetStreamSource(stream, values.Streams[stream].Buffer, values.Streams[stream].Offset,
                            values.Streams[stream].Stride);
    if (selection.Indices)
        SetIndices(values.Indices);
    // Only one of the two setters may run, because each clears what the other sets. A nonzero FVF
    // decides for the code; otherwise the declaration is applied, even if it is null.
    if (selection.VertexInput) {
        if (values.FVF != 0)
            SetFVF(values.FVF);
        else
            SetVertexDeclaration(values.Declaration);
    }
    if (selection.Material)
        SetMaterial(&values.Material);
    if (selection.Viewport)
        SetViewport(&values.Viewport);
    if (selection.ScissorRect)
        SetScissorRect(&values.ScissorRect);
    for (DWORD plane = 0; plane < kMaxClipPlanes; ++plane)
        if (selection.ClipPlanes[plane])
            SetClipPlane(plane, values.ClipPlanes[plane].data());
    // Capped by the record's own table, which is indexed directly below. With 5 lights recorded
    // and selections of 6 and 4 entries, the loop stops after light 4.
    const DWORD lightCount = DWORD(std::min(
        values.Lights.size(), std::max(selection.LightDefinitions.size(), selection.LightEnables.size())));
    for (DWORD index = 0; index < lightCount; ++index) {
        const TLightSlot& slot = values.Lights[index];
        // The definition goes first, so that LightEnable finds the light defined and does not
        // create a default one. Undefined slots are skipped in both steps for the same reason:
        // enabling one would add a light to the device that the block never held.
        if (TStateSelection::Has(selection.LightDefinitions, index) && slot.Defined)
            SetLight(index, &slot.Light);
        if (TStateSelection::Has(selection.LightEnables, index) && slot.Defined)
            LightEnable(index, slot.Enabled ? TRUE : FALSE);
    }
}

} // namespace d3d
