// The base of the utility objects (sprites, fonts) made on a device: reference-counted,
// holding a reference to their device for as long as they live.
#pragma once

#include "device_child.h"

namespace d3d {

template <class Interface> class TD3DXObject : public TRefCounted<Interface> {
public:
    explicit TD3DXObject(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }
    ~TD3DXObject() override { device_->Release(); }
    TD3DXObject(const TD3DXObject&) = delete;
    TD3DXObject& operator=(const TD3DXObject&) = delete;

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override {
        if (!ppDevice)
            return D3DERR_INVALIDCALL;
        device_->AddRef();
        *ppDevice = device_;
        return S_OK;
    }

protected:
    IDirect3DDevice9* const device_;
};

} // namespace d3d
