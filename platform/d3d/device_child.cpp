/*
 * Registers a child with its device on construction and unregisters it on destruction; a child
 * detached earlier has a null link, skips the unregistering and answers D3DERR_INVALIDCALL.
 */
#include "device_child.h"

#include "device_base.h"

namespace d3d {

TDeviceChild::TDeviceChild(TDeviceBase* device, bool blocksReset)
    : device_(device), blocksReset_(blocksReset) {
    if (device_)
        device_->RegisterChild(this);
}

TDeviceChild::~TDeviceChild() {
    if (device_)
        device_->UnregisterChild(this);
}

HRESULT TDeviceChild::GetDeviceInterface(IDirect3DDevice9** ppDevice) const {
    if (!ppDevice || !device_)
        return D3DERR_INVALIDCALL;
    device_->AddRef();
    *ppDevice = device_;
    return S_OK;
}

} // namespace d3d
