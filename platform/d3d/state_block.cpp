/*
 * Keeps a copy of device state values and one reference on each texture, stream buffer, index
 * buffer and declaration among them, from construction to destruction. Capture and Apply leave the
 * copying to the device, which gets the values together with the selection.
 */
#include "state_block.h"

namespace d3d {

void AddRefResources(const TStateValues& values) {
    for (IDirect3DBaseTexture9* texture : values.Textures)
        if (texture)
            texture->AddRef();
    for (const TStreamSource& stream : values.Streams)
        if (stream.Buffer)
            stream.Buffer->AddRef();
    if (values.Indices)
        values.Indices->AddRef();
    if (values.Declaration)
        values.Declaration->AddRef();
}

// Rebinding to null releases and clears each slot, so a second call finds nothing to release. The
// casts let the template deduce a single type.
void ReleaseResources(TStateValues& values) {
    for (IDirect3DBaseTexture9*& texture : values.Textures)
        Rebind(texture, static_cast<IDirect3DBaseTexture9*>(nullptr));
    for (TStreamSource& stream : values.Streams)
        Rebind(stream.Buffer, static_cast<IDirect3DVertexBuffer9*>(nullptr));
    Rebind(values.Indices, static_cast<IDirect3DIndexBuffer9*>(nullptr));
    Rebind(values.Declaration, static_cast<IDirect3DVertexDeclaration9*>(nullptr));
}

TStateBlock::TStateBlock(TDeviceBase* device, const TStateValues& initial, const TStateSelection& selection)
    : TDeviceChild(device, true), values_(initial), selection_(selection) {
    AddRefResources(values_);
}

TStateBlock::~TStateBlock() {
    ReleaseResources(values_);
}

HRESULT TStateBlock::Capture() {
    // A block that no longer has a device refuses, as Apply does.
    if (!Device())
        return D3DERR_INVALIDCALL;
    Device()->CaptureInto(values_, selection_);
    return S_OK;
}

HRESULT TStateBlock::Apply() {
    if (!Device())
        return D3DERR_INVALIDCALL;
    Device()->ApplyFrom(values_, selection_);
    return S_OK;
}

} // namespace d3d
