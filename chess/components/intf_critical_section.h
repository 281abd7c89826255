// A critical section handed out as an interface: taking a reference enters it, dropping
// the reference leaves it, so holding the interface means holding the lock.
#pragma once

#include "vcl/interfaces.h"
#include "vcl/threads.h"

namespace components {

class TOxuIntfCriticalSection : public vcl::TObject, public vcl::IInterface {
public:
    // Answers this object for IID_IInterface, else E_NOINTERFACE. Does not take the lock;
    // the caller's reference does (see TInterfaceReference).
    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override;
    // Enters the critical section (recursively); answers 0.
    int32_t _AddRef() override;
    // Leaves it; answers 0.
    int32_t _Release() override;

private:
    vcl::TCriticalSection section_;
};

// One counted reference to an interface, dropped when this object goes.
class TInterfaceReference {
public:
    explicit TInterfaceReference(vcl::IInterface& Intf) : intf_(Intf) { intf_._AddRef(); }
    ~TInterfaceReference() { intf_._Release(); }
    TInterfaceReference(const TInterfaceReference&) = delete;
    TInterfaceReference& operator=(const TInterfaceReference&) = delete;

private:
    vcl::IInterface& intf_;
};

} // namespace components
