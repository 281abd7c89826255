// System information and the classification of the running system. The classification
// codes describe releases of the platform the library was first written for; this system
// is none of them, so its live answer is code 0 ("anything else") with no flag set.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace components {

// Processor architectures as the system information reports them.
constexpr uint16_t PROCESSOR_ARCHITECTURE_INTEL = 0;
constexpr uint16_t PROCESSOR_ARCHITECTURE_ARM = 5;
constexpr uint16_t PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr uint16_t PROCESSOR_ARCHITECTURE_ARM64 = 12;
constexpr uint16_t PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;

struct TSystemInfo {
    uint16_t ProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
    uint32_t PageSize = 0;
    uintptr_t MinimumApplicationAddress = 0;
    uintptr_t MaximumApplicationAddress = 0; // the last usable byte
    uint32_t NumberOfProcessors = 0;
    uint32_t AllocationGranularity = 0;
};

// The system information for this process: page size, the range of addresses a program
// may map, online processors, and the processor architecture it was built for. Mappings
// are placed page by page here, so the allocation granularity is the page size.
TSystemInfo GetSystemInfo();

// Fills Info like GetSystemInfo, but with the architecture of the machine (which differs
// when a 32-bit program runs on a 64-bit system). The system always answers this query
// here (uname), so the result is true; false only when that call fails, and Info then
// holds the ordinary information.
bool QueryNativeSystemInfo(TSystemInfo& Info);

enum class TPlatformFamily { Windows9x, NT, Other };

constexpr int32_t VER_NT_WORKSTATION = 1;

// What the classification looks at. Live values on this system: family Other (so neither
// family's rows apply), version and service text of no release, and no probe answers.
struct TSystemVersionFacts {
    TPlatformFamily Platform = TPlatformFamily::Other;
    int32_t Major = 0;
    int32_t Minor = 0;
    std::string ServicePack;           // spaces are trimmed before it is compared
    uint32_t KernelProductVersion = 0; // most significant product version; 9x family only
    int32_t ServerR2Metric = 0;        // the system metric 89
    uint16_t NativeArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    std::optional<int32_t> ProductType; // from the extended version query, when it answers
};

constexpr int32_t SystemVersionCodeCount = 17; // codes 0 to 16

// The classification code of the system Facts describe (0 for anything the table does not
// list).
int32_t ClassifySystemVersion(const TSystemVersionFacts& Facts);

// The facts of the running system (see TSystemVersionFacts).
TSystemVersionFacts CurrentSystemVersionFacts();

// The classification code of the running system.
int32_t ClassifySystemVersion();

// What the system-information unit records at start-up; no window of the game reads it.
struct TSystemValues {
    uint32_t ProcessorCount = 0;
    uint32_t AllocationGranularity = 0;
    uint32_t PageSize = 0;
    bool IsWinNT = false;
    uint32_t KernelVersion = 0; // product version of the kernel library; 0 in the NT family
    int32_t Code = 0;
    std::array<bool, SystemVersionCodeCount> IsCode{}; // IsCode[0] is never set
    bool IsNT3 = false;                                // codes 6, 7 and 8
};

// Derives the start-up values from the system information and version facts.
TSystemValues ComputeSystemValues(const TSystemInfo& Info, const TSystemVersionFacts& Facts);

// The values of this process (all zero before StartUpSystemInfo).
const TSystemValues& SystemValues();
// The system-information unit's start-up: records ComputeSystemValues of the live system.
void StartUpSystemInfo();

} // namespace components
