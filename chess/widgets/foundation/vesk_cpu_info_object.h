// The processor's identification, read once with the identification instruction, as
// the system-information component's ProcessorInfo.
#pragma once

#include "vesk_object.h"

#include <array>
#include <cstdint>
#include <string>

namespace widgets {

// The feature flags in the order of TVeskCPUInfoObject's Boolean properties.
enum TVeskCPUFeature : int {
    cfFPU,
    cfVirtualModeExtensions,
    cfDebuggingExtensions,
    cfPageSizeExtensions,
    cfTimeStampCounter,
    cfModelSpecificRegisters,
    cfMachineCheckException,
    cfCmpXchg8B,
    cfAPIC,
    cfMemoryTypeRangeRegisters,
    cfGlobalPaging,
    cfConditionalMove,
    cfMMX,
    cfSysCallAndSysRet,  // AMD only
    cfFPConditionalMove, // AMD only
    cfAMD3DNow,          // AMD only
    cfFeatureCount
};

struct TVeskCPUInfo {
    std::string VendorId; // 12 characters: EBX, EDX, ECX of function 0
    int32_t Stepping = 0;
    int32_t Model = 0;
    int32_t Family = 0;
    std::array<bool, cfFeatureCount> Features{};
    std::string BrandName;
};

// Whether the processor has the identification instruction (always asked anew).
bool HasCPUID();
// EAX of function 0x80000000; 0 without the instruction.
uint32_t MaxExtendedCPUIDLeaf();
// Clears Info and fills it: vendor, stepping, model, family and the function-1 flags;
// for "AuthenticAMD" with extended functions also the three AMD flags and, from function
// 0x80000004 on, the brand name. Other vendors keep the AMD flags false and the brand
// name empty. Answers HasCPUID.
bool FillCPUInfo(TVeskCPUInfo& Info);

// Published, read-only: IDString, CPUName, Stepping, Model, Family, the sixteen feature
// flags and ExistCPUInfo. They are written with the form (as stored properties) and their
// values are ignored when read back, as their setters do nothing.
class TVeskCPUInfoObject : public TVeskObject {
public:
    TVeskCPUInfoObject();

    const std::string& IDString() const { return info_.VendorId; }
    const std::string& CPUName() const { return info_.BrandName; }
    int32_t Stepping() const { return info_.Stepping; }
    int32_t Model() const { return info_.Model; }
    int32_t Family() const { return info_.Family; }
    bool Feature(TVeskCPUFeature Feature) const { return info_.Features.at(static_cast<size_t>(Feature)); }
    bool FPU() const { return Feature(cfFPU); }
    bool MMX() const { return Feature(cfMMX); }
    bool AMD3DNow() const { return Feature(cfAMD3DNow); }
    // HasCPUID, asked again at every read.
    bool ExistCPUInfo() const { return HasCPUID(); }

    void DefineProperties(vcl::TFiler& Filer) override;

    // The published names of the feature flags, in TVeskCPUFeature order.
    static const std::array<const char*, cfFeatureCount> FeatureNames;

private:
    TVeskCPUInfo info_;
};

} // namespace widgets
