/*
 * Turns reference calls into entering and leaving a critical section; no references are counted,
 * so the object's life is up to its owner.
 */
#include "intf_critical_section.h"

#include "raw_memory.h"

namespace components {

vcl::HRESULT TOxuIntfCriticalSection::QueryInterface(const vcl::TGUID& IID, void** Obj) {
    if (SameGuid(IID, vcl::IID_IInterface)) {
        *Obj = static_cast<vcl::IInterface*>(this);
        return vcl::S_OK;
    }
    *Obj = nullptr;
    return vcl::E_NOINTERFACE;
}

int32_t TOxuIntfCriticalSection::_AddRef() {
    section_.Enter();
    return 0;
}

int32_t TOxuIntfCriticalSection::_Release() {
    section_.Leave();
    return 0;
}

} // namespace components
