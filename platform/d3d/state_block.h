// Recorded and captured state blocks.
#pragma once

#include "device_base.h"

namespace d3d {

// Holds references to the resources among its values.
class TStateBlock : public TRefCounted<IDirect3DStateBlock9>, public TDeviceChild {
public:
    TStateBlock(TDeviceBase* device, const TStateValues& initial, const TStateSelection& selection);
    ~TStateBlock() override;

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override { return GetDeviceInterface(ppDevice); }
    HRESULT Capture() override;
    HRESULT Apply() override;

    TStateValues& Values() { return values_; }
    TStateSelection& Selection() { return selection_; }

private:
    TStateValues values_;
    TStateSelection selection_;
};

// Reference helpers for holders of live state.
template <class T> void Rebind(T*& slot, T* value) {
    if (value == slot)
        return;
    if (value)
        value->AddRef();
    if (slot)
        slot->Release();
    slot = value;
}
void AddRefResources(const TStateValues& values);
void ReleaseResources(TStateValues& values);

} // namespace d3d
