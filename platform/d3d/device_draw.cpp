// Scene bracket, clears and draws: validation before the backend sees them.
#include "device_base.h"

#include "formats.h"
#include "memory_resources.h"
#include "state_block.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace d3d {

namespace {
bool HasStencil(D3DFORMAT format) {
    return format == D3DFMT_D24S8 || format == D3DFMT_D24X4S4 || format == D3DFMT_D24FS8 ||
           format == D3DFMT_D15S1;
}

// The enum runs without gaps from point list (1) to triangle fan (6), so two comparisons suffice
// and a zero type is refused.
bool ValidPrimitiveType(D3DPRIMITIVETYPE type) {
    return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN;
}

// Vertices a stream holds from its offset on; 0 when the stream is unset.
UINT StreamVertexCount(const TStreamSource& stream) {
    if (!stream.Buffer || stream.Stride == 0)
        return 0;
    const auto* buffer = static_cast<TMemoryVertexBuffer*>(stream.Buffer);
    const UINT size = buffer->Description().Size;
    // The offset test comes first because the subtraction is unsigned and would wrap. The division
    // drops a partial last vertex: 100 bytes from offset 20 at stride 32 give 80 / 32 = 2
    // vertices.
    return stream.Offset >= size ? 0 : (size - stream.Offset) / stream.Stride;
}
} // namespace

// Scenes do not nest: a second BeginScene fails until EndScene clears the flag. The device
// condition is not looked at, so the bracket works on a lost device too.
HRESULT TDeviceBase::BeginScene() {
    if (inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = true;
    return S_OK;
}

HRESULT TDeviceBase::EndScene() {
    if (!inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = false;
    return S_OK;
}

HRESULT TDeviceBase::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                           DWORD Stencil) {
    if ((Count > 0 && !pRects) || (Flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) ||
        Flags == 0)
        return D3DERR_INVALIDCALL;
    // Depth and stencil clears need a bound depth surface. These checks run before the condition
    // test, so a bad call fails even on a lost device.
    if (Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) {
        if (!depthStencil_)
            return D3DERR_INVALIDCALL;
        D3DSURFACE_DESC desc;
        depthStencil_->GetDesc(&desc);
        if ((Flags & D3DCLEAR_STENCIL) && !HasStencil(desc.Format))
            return D3DERR_INVALIDCALL;
    }
    if (condition_ != TDeviceCondition::Operational)
        return S_OK; // a lost device accepts and ignores rendering calls
    // Count is zero whenever pRects is null, as checked above. Z is brought into 0 to 1, so 1.5
    // clears to 1.0.
    return DoClear(pRects ? Count : 0, pRects, Flags, Color, std::clamp(Z, 0.0f, 1.0f), Stencil);
}

// Every element the vertex input reads must lie inside a vertex of its stream, so that no
// backend reads past a buffer. vertexLimit receives how many vertices the streams can
// supply. userStride is set for draws from caller memory, which feed stream 0 alone.
HRESULT TDeviceBase::CheckVertexInput(UINT userStride, UINT& vertexLimit) const {
    constexpr UINT kUnlimited = std::numeric_limits<UINT>::max();
    const auto stride = [&](UINT stream) -> UINT {
        // Caller memory stands in for stream 0 only; the other streams get stride 0, so an element
        // reading one fails the size test below.
        if (userStride)
            return stream == 0 ? userStride : 0;
        return state_.Streams[stream].Stride;
    };
    const auto limit = [&](UINT stream) {
        return userStride ? kUnlimited : StreamVertexCount(state_.Streams[stream]);
    };
    vertexLimit = kUnlimited;
    // A nonzero FVF takes precedence over the declaration and reads one packed vertex from stream
    // 0, whose stride may be larger than the FVF size but not smaller.
    if (state_.FVF != 0) {
        const UINT size = D3DXGetFVFVertexSize(state_.FVF);
        if (size == 0 || stride(0) < size)
            return D3DERR_INVALIDCALL;
        vertexLimit = limit(0);
        return S_OK;
    }
    if (!state_.Declaration)
        return D3DERR_INVALIDCALL;
    for (const D3DVERTEXELEMENT9& element :
         static_cast<TVertexDeclaration*>(state_.Declaration)->Elements()) {
        const UINT size = DeclTypeSize(element.Type);
        // An element of 12 bytes at offset 12 fits a stride of 24 but not one of 20.
        if (size == 0 || UINT(element.Offset) + size > stride(element.Stream))
            return D3DERR_INVALIDCALL;
        // The stream that runs out first decides; an unset stream gives 0, which makes a draw from
        // buffers fail.
        vertexLimit = std::min(vertexLimit, limit(element.Stream));
    }
    return S_OK;
}

HRESULT TDeviceBase::CheckIndices(const TIndexBounds& bounds, INT baseVertex, UINT limit) const {
    // Widened to 64 bits because the base may be negative and the sum may pass the UINT range.
    // Indices 4 to 10 with base -4 name vertices 0 to 6 and need a limit of at least 7; base -5
    // fails at -1.
    const int64_t first = int64_t(bounds.Min) + baseVertex, last = int64_t(bounds.Max) + baseVertex;
    return first < 0 || last >= int64_t(limit) ? D3DERR_INVALIDCALL : S_OK;
}

HRESULT TDeviceBase::Draw(const TDrawCall& call) {
    // Validation is done by now, so a lost device drops a correct draw silently while a wrong one
    // has already failed.
    if (condition_ != TDeviceCondition::Operational)
        return S_OK;
    return DoDraw(call);
}

HRESULT TDeviceBase::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
    if (!inScene_ || !ValidPrimitiveType(PrimitiveType))
        return D3DERR_INVALIDCALL;
    if (PrimitiveCount == 0)
        return S_OK;
    UINT limit = 0;
    if (FAILED(CheckVertexInput(0, limit)))
        return D3DERR_INVALIDCALL;
    // Summed in 64 bits so that a large StartVertex cannot wrap past the check. Start 4 with 6
    // vertices ends at 10, which a limit of 10 allows and 9 refuses.
    const uint64_t end = uint64_t(StartVertex) + VertexCountOf(PrimitiveType, PrimitiveCount);
    if (end > limit)
        return D3DERR_INVALIDCALL;
    TDrawCall call;
    call.Kind = TDrawKind::Primitive;
    call.Type = PrimitiveType;
    call.PrimitiveCount = PrimitiveCount;
    call.StartVertex = StartVertex;
    return Draw(call);
}

HRESULT TDeviceBase::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex,
                                          UINT MinVertexIndex, UINT NumVertices, UINT StartIndex,
                                          UINT PrimitiveCount) {
    if (!inScene_ || !ValidPrimitiveType(PrimitiveType) || !state_.Indices)
        return D3DERR_INVALIDCALL;
    if (PrimitiveCount == 0)
        return S_OK;
    UINT limit = 0;
    if (FAILED(CheckVertexInput(0, limit)))
        return D3DERR_INVALIDCALL;
    const auto* indices = static_cast<TMemoryIndexBuffer*>(state_.Indices);
    const D3DFORMAT format = indices->Description().Format;
    const UINT indexSize = format == D3DFMT_INDEX32 ? 4 : 2;
    const UINT indexCount = VertexCountOf(PrimitiveType, PrimitiveCount);
    // Must precede Bounds, which is then asked only for indices inside the buffer. Start 6 with 3
    // indices of 2 bytes needs 18 bytes.
    if ((uint64_t(StartIndex) + indexCount) * indexSize > indices->Description().Size)
        return D3DERR_INVALIDCALL;
    // Tested with the range found in the index buffer, not with the caller's MinVertexIndex and
    // NumVertices.
    if (FAILED(CheckIndices(indices->Bounds(StartIndex, indexCount), BaseVertexIndex, limit)))
        return D3DERR_INVALIDCALL;
    TDrawCall call;
    call.Kind = TDrawKind::IndexedPrimitive;
    call.Type = PrimitiveType;
    call.PrimitiveCount = PrimitiveCount;
    call.BaseVertexIndex = BaseVertexIndex;
    call.MinVertexIndex = MinVertexIndex;
    call.NumVertices = NumVertices;
    call.StartIndex = StartIndex;
    return Draw(call);
}

HRESULT TDeviceBase::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                     const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) {
    UINT unlimited = 0;
    // Stride 0 is refused before CheckVertexInput runs, since there it would mean reading the
    // bound streams instead.
    if (!inScene_ || !ValidPrimitiveType(PrimitiveType) || !pVertexStreamZeroData ||
        VertexStreamZeroStride == 0 || FAILED(CheckVertexInput(VertexStreamZeroStride, unlimited)))
        return D3DERR_INVALIDCALL;
    HRESULT result = S_OK;
    // No early return for zero primitives, unlike DrawPrimitive: stream 0 is still unset below.
    if (PrimitiveCount > 0) {
        TDrawCall call;
        call.Kind = TDrawKind::PrimitiveUP;
        call.Type = PrimitiveType;
        call.PrimitiveCount = PrimitiveCount;
        call.NumVertices = VertexCountOf(PrimitiveType, PrimitiveCount);
        call.UserVertices = pVertexStreamZeroData;
        call.UserStride = VertexStreamZeroStride;
        result = Draw(call);
    }
    // A UP draw leaves stream 0 unset, as Direct3D 9 specifies, whatever the backend returned.
    SetStreamSource(0, nullptr, 0, 0);
    return result;
}

HRESULT TDeviceBase::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex,
                                            UINT NumVertices, UINT PrimitiveCount, const void* pIndexData,
                                            D3DFORMAT IndexDataFormat, const void* pVertexStreamZeroData,
                                            UINT VertexStreamZeroStride) {
    if (!inScene_ || !ValidPrimitiveType(PrimitiveType) || !pIndexData || !pVertexStreamZeroData ||
        VertexStreamZeroStride == 0 ||
        (IndexDataFormat != D3DFMT_INDEX16 && IndexDataFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    UINT unlimited = 0;
    if (FAILED(CheckVertexInput(VertexStreamZeroStride, unlimited)))
        return D3DERR_INVALIDCALL;
    const UINT indexCount = VertexCountOf(PrimitiveType, PrimitiveCount);
    HRESULT result = S_OK;
    if (PrimitiveCount > 0) {
        const TIndexBounds bounds =
            ScanIndexBounds(pIndexData, IndexDataFormat == D3DFMT_INDEX32 ? 4 : 2, indexCount);
        // Indices count from the start of pVertexStreamZeroData, hence base 0. With MinVertexIndex
        // 2 and NumVertices 4, index 5 passes and 6 fails.
        if (FAILED(CheckIndices(bounds, 0, MinVertexIndex + NumVertices)))
            return D3DERR_INVALIDCALL;
        TDrawCall call;
        call.Kind = TDrawKind::IndexedPrimitiveUP;
        call.Type = PrimitiveType;
        call.PrimitiveCount = PrimitiveCount;
        call.MinVertexIndex = MinVertexIndex;
        call.NumVertices = NumVertices;
        call.UserVertices = pVertexStreamZeroData;
        call.UserStride = VertexStreamZeroStride;
        call.UserIndices = pIndexData;
        call.UserIndexFormat = IndexDataFormat;
        result = Draw(call);
    }
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr);
    return result;
}

} // namespace d3d
