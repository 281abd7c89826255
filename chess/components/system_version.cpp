/*
 * Describes the machine and sorts a system's version facts into a code from 0 to 16.
 * StartUpSystemInfo gathers live facts, adds the kernel library's version where it counts, and
 * stores what ComputeSystemValues derives. Until then SystemValues returns the zeroed record. The
 * classification works only on the facts it is given, so it can be run for systems other than the
 * live one.
 */
#include "system_version.h"

#include "module_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>

namespace components {

namespace {

TSystemValues systemValues;

// The architecture this program was compiled for, which can differ from that of the machine.
constexpr uint16_t BuildArchitecture() {
#if defined(__x86_64__)
    return PROCESSOR_ARCHITECTURE_AMD64;
#elif defined(__i386__)
    return PROCESSOR_ARCHITECTURE_INTEL;
#elif defined(__aarch64__)
    return PROCESSOR_ARCHITECTURE_ARM64;
#elif defined(__arm__)
    return PROCESSOR_ARCHITECTURE_ARM;
#else
    return PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
}

uint16_t ArchitectureOfMachine(const char* machine) {
    if (std::strcmp(machine, "x86_64") == 0)
        return PROCESSOR_ARCHITECTURE_AMD64;
    if (std::strcmp(machine, "aarch64") == 0 || std::strcmp(machine, "arm64") == 0)
        return PROCESSOR_ARCHITECTURE_ARM64;
    // The prefix catches names such as armv7l. It has to follow the arm64 test, because that name
    // starts with the same letters.
    if (std::strncmp(machine, "arm", 3) == 0)
        return PROCESSOR_ARCHITECTURE_ARM;
    // Skips the second character, so i386 and i686 both match.
    if (machine[0] == 'i' && std::strcmp(machine + 2, "86") == 0)
        return PROCESSOR_ARCHITECTURE_INTEL;
    return PROCESSOR_ARCHITECTURE_UNKNOWN;
}

// Removes spaces only, not tabs; text of nothing but spaces becomes empty. In " B " both searches
// find index 1, which gives "B".
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

int32_t Classify9x(const TSystemVersionFacts& facts, const std::string& service) {
    if (facts.Minor < 10)
        return service == "B" || service == "C" ? 2 : 1;
    if (facts.Minor <= 89) {
        // 0x0004005A is version 4.90 (0x5A is 90), so it gets the same code 5 as minor version 90
        // below and overrides the service text.
        if (facts.KernelProductVersion == 0x0004005A)
            return 5;
        return service == "A" || service == "B" ? 4 : 3;
    }
    return facts.Minor == 90 ? 5 : 0;
}

int32_t ClassifyNT(const TSystemVersionFacts& facts) {
    // An absent ProductType compares unequal, so it counts as not being a workstation.
    const bool workstation = facts.ProductType == VER_NT_WORKSTATION;
    switch (facts.Major) {
    case 3: // 3.1, 3.5 and 3.51 report the minor versions 10, 50 and 51
        return facts.Minor == 10 ? 6 : facts.Minor == 50 ? 7 : facts.Minor == 51 ? 8 : 0;
    case 4:
        return 9;
    // 5.0 gives 10 and 5.1 gives 11. For 5.2 the metric is tested first and gives 14 whatever the
    // architecture; after that only a workstation on a non-Intel machine gives 13, and the rest
    // give 12.
    case 5:
        if (facts.Minor == 0 || facts.Minor == 1)
            return 10 + facts.Minor;
        if (facts.Minor != 2)
            return 0;
        if (facts.ServerR2Metric != 0)
            return 14;
        return facts.NativeArchitecture != PROCESSOR_ARCHITECTURE_INTEL && workstation ? 13 : 12;
    case 6:
        if (facts.Minor != 0)
            return 0;
        return workstation ? 15 : 16;
    default:
        return 0;
    }
}

} // namespace

TSystemInfo GetSystemInfo() {
    TSystemInfo info;
    info.ProcessorArchitecture = BuildArchitecture();
    info.PageSize = static_cast<uint32_t>(sysconf(_SC_PAGESIZE));
    info.AllocationGranularity = info.PageSize;
    info.MinimumApplicationAddress = info.PageSize; // page 0 is never mapped
    // The top of the user address space: 47 bits on 64-bit systems (what x86-64 and arm64
    // kernels give every program that does not ask for more), minus the guard page.
    info.MaximumApplicationAddress =
        sizeof(void*) == 8 ? static_cast<uintptr_t>((uint64_t{1} << 47) - info.PageSize - 1) : 0xBFFEFFFF;
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 on failure, so at least one processor is reported.
    info.NumberOfProcessors = processors > 0 ? static_cast<uint32_t>(processors) : 1;
    return info;
}

bool QueryNativeSystemInfo(TSystemInfo& Info) {
    Info = GetSystemInfo();
    utsname name{};
    if (uname(&name) != 0)
        return false;
    const uint16_t native = ArchitectureOfMachine(name.machine);
    // An unrecognised machine name leaves the compiled-for architecture in place.
    if (native != PROCESSOR_ARCHITECTURE_UNKNOWN)
        Info.ProcessorArchitecture = native;
    return true;
}

int32_t ClassifySystemVersion(const TSystemVersionFacts& Facts) {
    switch (Facts.Platform) {
    case TPlatformFamily::Windows9x:
        return Classify9x(Facts, Trimmed(Facts.ServicePack));
    case TPlatformFamily::NT:
        return ClassifyNT(Facts);
    default:
        return 0;
    }
}

TSystemVersionFacts CurrentSystemVersionFacts() {
    TSystemVersionFacts facts;
    TSystemInfo native;
    // The result can be ignored because Info is filled even on failure. The other facts keep their
    // defaults, so Platform stays Other.
    QueryNativeSystemInfo(native);
    facts.NativeArchitecture = native.ProcessorArchitecture;
    return facts;
}

int32_t ClassifySystemVersion() {
    return ClassifySystemVersion(CurrentSystemVersionFacts());
}

TSystemValues ComputeSystemValues(const TSystemInfo& Info, const TSystemVersionFacts& Facts) {
    TSystemValues values;
    values.ProcessorCount = Info.NumberOfProcessors;
    values.AllocationGranularity = Info.AllocationGranularity;
    values.PageSize = Info.PageSize;
    values.IsWinNT = Facts.Platform == TPlatformFamily::NT;
    if (!values.IsWinNT)
        values.KernelVersion = Facts.KernelProductVersion;
    values.Code = ClassifySystemVersion(Facts);
    // Code 0 sets no flag, and the upper bound keeps the index inside the array.
    if (values.Code > 0 && values.Code < SystemVersionCodeCount)
        values.IsCode[static_cast<size_t>(values.Code)] = true;
    values.IsNT3 = values.Code >= 6 && values.Code <= 8;
    // Code 8 also sets the flag of code 7: version 3.51 has IsCode[7], IsCode[8] and IsNT3 all
    // true.
    if (values.Code == 8)
        values.IsCode[7] = true;
    return values;
}

const TSystemValues& SystemValues() {
    return systemValues;
}

void StartUpSystemInfo() {
    TSystemVersionFacts facts = CurrentSystemVersionFacts();
    // Off the NT family the kernel library's product version counts. The C library stands
    // in for it; its file carries no version resource, which the start-up records as 0.
    TVSFixedFileInfo version{};
    // The address of uname serves to find the library file that contains it.
    const auto kernelLibrary = reinterpret_cast<HINSTANCE>(&uname);
    if (facts.Platform != TPlatformFamily::NT && ReadFixedFileVersion(ModuleFileName(kernelLibrary), version))
        facts.KernelProductVersion = version.dwProductVersionMS;
    // Comes last because the product version must already be in the facts when the values are
    // derived.
    systemValues = ComputeSystemValues(GetSystemInfo(), facts);
}

} // namespace components
