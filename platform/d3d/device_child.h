// Reference counting and the link between a device and the objects it made.
#pragma once

#include "d3d_interfaces.h"

namespace d3d {

class TDeviceBase;

// Implements AddRef/Release of an interface: the object starts with one reference (its
// creator's) and deletes itself when the last one goes.
template <class Interface> class TRefCounted : public Interface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    ULONG references_ = 1;
};

// An object a device made. The device lists its children so that Reset can refuse while
// default-pool objects are alive, backends can drop what they keep for a child that dies,
// and a device that goes first can cut the links of the children that outlive it.
class TDeviceChild {
public:
    // BlocksReset: the object must be released before the device can be reset.
    TDeviceChild(TDeviceBase* device, bool blocksReset);
    TDeviceChild(const TDeviceChild&) = delete;
    TDeviceChild& operator=(const TDeviceChild&) = delete;
    virtual ~TDeviceChild();

    TDeviceBase* Device() const { return device_; }
    bool BlocksReset() const { return blocksReset_; }
    void DetachFromDevice() { device_ = nullptr; }
    // GetDevice of the interfaces: the device with a new reference, D3DERR_INVALIDCALL when
    // the device is gone.
    HRESULT GetDeviceInterface(IDirect3DDevice9** ppDevice) const;

private:
    TDeviceBase* device_;
    bool blocksReset_;
};

} // namespace d3d
