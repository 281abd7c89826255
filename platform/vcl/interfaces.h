// Interface identity and the framework's basic reference-counted interface, for the few
// objects that hand out interfaces (a lock taken by holding an interface reference).
#pragma once

#include "os/result_codes.h"

#include <cstdint>
#include <cstring>

namespace vcl {

// A globally unique interface identifier, laid out as the system stores it.
struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {};
};
static_assert(sizeof(TGUID) == 16);

// Byte-wise equality, as the system compares identifiers.
inline bool IsEqualGUID(const TGUID& A, const TGUID& B) {
    return std::memcmp(&A, &B, sizeof(TGUID)) == 0;
}

using os::HRESULT;
using os::S_OK;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

// {00000000-0000-0000-C000-000000000046}
constexpr TGUID IID_IInterface{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The basic interface: identity queries and reference counting.
class IInterface {
public:
    // Stores the interface for IID in Obj and answers S_OK, or answers E_NOINTERFACE and
    // stores nullptr.
    virtual HRESULT QueryInterface(const TGUID& IID, void** Obj) = 0;
    virtual int32_t _AddRef() = 0;
    virtual int32_t _Release() = 0;

protected:
    ~IInterface() = default;
};

} // namespace vcl
