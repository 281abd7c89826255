// Recorded and captured state blocks.
#pragma once

#include "device_base.h"

#include <cstring>
#include <type_traits>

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

// Reference helpers for holders of live state. Rebind answers whether the slot changed.
template <class T> bool Rebind(T*& slot, T* value) {
    if (value == slot)
        return false;
    if (value)
        value->AddRef();
    if (slot)
        slot->Release();
    slot = value;
    return true;
}

// Stores a plain record and answers whether its bytes changed.
template <class T> bool Assign(T& slot, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (std::memcmp(&slot, &value, sizeof(T)) == 0)
        return false;
    slot = value;
    return true;
}
void AddRefResources(const TStateValues& values);
void ReleaseResources(TStateValues& values);

} // namespace d3d
