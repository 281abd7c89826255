/*
 * Translates what SystemSource and the vcl layer report into the records and values of the Win32
 * system calls. Version questions run through GetVersionInfo, which picks the record layout from
 * the size field its caller must set first; memory questions run through GetMemoryStatus, which is
 * asked anew for each figure. The state kept between calls is the flags record behind Flags:
 * DetectWindowsVersion fills it during static initialisation and PlatformFlags hands it out. A
 * numeric answer of 0 can mean either a real zero or a failed query.
 */
#include "vesk_sys_in.h"

#include "language_ids.h"
#include "system_source.h"

#include "vcl/gdi.h"
#include "vcl/keyboard_state.h"
#include "vcl/system_metrics.h"
#include "vcl/virtual_keys.h"

#include <cstring>

namespace widgets {

namespace {

// A function-local static is built on first use, so the detection below can write to it during
// static initialisation without depending on the order of globals.
TPlatformFlags& Flags() {
    static TPlatformFlags flags;
    return flags;
}

// Detection runs when the library is loaded, like the unit's start-up.
[[maybe_unused]] const bool kDetected = [] {
    // This reaches SystemSource through GetVersionInfo, so the system source has to be usable
    // during static initialisation.
    DetectWindowsVersion();
    return true;
}();

bool LockKeyOn(int VirtKey) {
    // The whole low byte is compared, not just the toggle bit: 0x01 counts as on, 0x81 does not.
    return (vcl::GetKeyState(VirtKey) & 0xFF) == 1;
}

// Each call takes a new snapshot, so two figures fetched through separate calls may describe
// different moments.
TMemoryStatusEx MemoryStatus() {
    TMemoryStatusEx status;
    GetMemoryStatus(status);
    return status;
}

std::string OrUnknown(const std::optional<std::string>& Text) {
    return Text ? *Text : kUnknownText;
}

} // namespace

// Builds a fresh record and assigns it whole, so nothing from an earlier detection survives,
// CompositionEnabled included. Kernel 5.15 sets NTFamily and Version5x; kernel 6.8 sets NTFamily
// but neither of the 5.x flags.
void DetectWindowsVersion() {
    TPlatformFlags flags;
    TOSVersionInfo info;
    InitVersionInfo(info);
    if (GetVersionInfo(info)) {
        flags.NTFamily = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
        flags.Win9x = info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
        flags.Win98OrLater = flags.Win9x && info.dwMinorVersion >= 10;
        flags.Version50 = flags.NTFamily && info.dwMajorVersion == 5 && info.dwMinorVersion == 0;
        flags.Version5x = info.dwMajorVersion == 5 && info.dwMinorVersion != 0;
    }
    // Stands outside the version check: after a failed query Win9x is still false, so this becomes
    // true while the family flags stay false.
    flags.ExtendedSettings = !flags.Win9x;
    Flags() = flags;
}

// The reference is to the live record, so a later detection or ReadCompositionState shows through
// it.
const TPlatformFlags& PlatformFlags() {
    return Flags();
}

// ---- Window metrics ----

int32_t CaptionButtonWidth() {
    return vcl::GetSystemMetrics(vcl::SM_CXSIZE);
}
int32_t CaptionHeight() {
    return vcl::GetSystemMetrics(vcl::SM_CYCAPTION);
}
int32_t DialogFrameWidth() {
    return vcl::GetSystemMetrics(vcl::SM_CXDLGFRAME);
}
int32_t DialogFrameHeight() {
    return vcl::GetSystemMetrics(vcl::SM_CYDLGFRAME);
}
int32_t SysBorderWidth() {
    return vcl::GetSystemMetrics(vcl::SM_CXBORDER);
}
int32_t SysBorderHeight() {
    return vcl::GetSystemMetrics(vcl::SM_CYBORDER);
}
int32_t FrameWidth() {
    return vcl::GetSystemMetrics(vcl::SM_CXFRAME);
}
int32_t FrameHeight() {
    return vcl::GetSystemMetrics(vcl::SM_CYFRAME);
}
// Without the new-style controls there are no separate small metrics to ask for, so the full-size
// caption values stand in.
int32_t SmallCaptionHeight() {
    return vcl::NewStyleControls ? vcl::GetSystemMetrics(vcl::SM_CYSMCAPTION) : CaptionHeight();
}
int32_t SmallCaptionButtonWidth() {
    return vcl::NewStyleControls ? vcl::GetSystemMetrics(vcl::SM_CXSMSIZE) : CaptionButtonWidth();
}
int32_t SmallIconWidth() {
    return vcl::NewStyleControls ? vcl::GetSystemMetrics(vcl::SM_CXSMICON) : CaptionButtonWidth();
}

// ---- Screen and input ----

uint8_t ScreenColorDepth() {
    vcl::HDC dc = vcl::GetDC(0);
    const int32_t depth = vcl::GetDeviceCaps(dc, vcl::PLANES) * vcl::GetDeviceCaps(dc, vcl::BITSPIXEL);
    // A device context from GetDC must be given back with ReleaseDC, and only after both
    // capability queries have used it. One plane of 32 bits gives 32.
    vcl::ReleaseDC(0, dc);
    return static_cast<uint8_t>(depth);
}

int32_t ScreenSaverMinutes() {
    const auto seconds = SystemSource().ScreenSaverTimeout();
    // Whole minutes, rounded down: 90 seconds give 1 and 59 seconds give 0, the same answer as for
    // no known time-out.
    return seconds ? static_cast<int32_t>(*seconds / 60) : 0;
}

bool NumLockOn() {
    return LockKeyOn(vcl::VK_NUMLOCK);
}
bool CapsLockOn() {
    return LockKeyOn(vcl::VK_CAPITAL);
}
bool ScrollLockOn() {
    return LockKeyOn(vcl::VK_SCROLL);
}

// ---- Version ----

void InitVersionInfo(TOSVersionInfo& Info) {
    std::memset(static_cast<void*>(&Info), 0, sizeof(TOSVersionInfo));
    Info.dwOSVersionInfoSize = sizeof(TOSVersionInfo);
}

// The size field alone tells which record Info really is. Nothing is written until the version has
// been read, which keeps Info unchanged on failure.
bool GetVersionInfo(TOSVersionInfo& Info) {
    const uint32_t size = Info.dwOSVersionInfoSize;
    if (size != sizeof(TOSVersionInfo) && size != sizeof(TOSVersionInfoEx))
        return false;
    const auto version = SystemSource().KernelVersion();
    if (!version)
        return false;
    Info.dwMajorVersion = static_cast<uint32_t>(version->Major);
    Info.dwMinorVersion = static_cast<uint32_t>(version->Minor);
    Info.dwBuildNumber = static_cast<uint32_t>(version->Build);
    Info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(Info.szCSDVersion, 0, sizeof Info.szCSDVersion);
    if (size == sizeof(TOSVersionInfoEx)) {
        // The downcast is valid only because size 156 promises a TOSVersionInfoEx; a caller that
        // puts that size on a basic record would have memory past its end overwritten.
        auto& extended = static_cast<TOSVersionInfoEx&>(Info);
        extended.wServicePackMajor = 0;
        extended.wServicePackMinor = 0;
        extended.wSuiteMask = 0;
        extended.wProductType = 1; // a workstation
        extended.wReserved = 0;
    }
    return true;
}

uint32_t OSVersionField(int Index) {
    TOSVersionInfoEx info;
    // The member initialisers have already zeroed the record. InitVersionInfo would not do here,
    // since it sets the basic size and fields 4 to 7 would then never be filled.
    info.dwOSVersionInfoSize = sizeof(TOSVersionInfoEx);
    if (!GetVersionInfo(info))
        return 0;
    switch (Index) {
    case 0:
        return info.dwMajorVersion;
    case 1:
        return info.dwMinorVersion;
    case 2:
        return info.dwPlatformId;
    case 3:
        return info.dwBuildNumber;
    case 4:
        return info.wServicePackMajor;
    case 5:
        return info.wServicePackMinor;
    case 6:
        return info.wSuiteMask;
    case 7:
        return info.wProductType;
    default:
        return 0;
    }
}

uint16_t OSMajorVersion() {
    return static_cast<uint16_t>(OSVersionField(0));
}
uint16_t OSMinorVersion() {
    return static_cast<uint16_t>(OSVersionField(1));
}
uint16_t OSBuildNumber() {
    // Only the low 16 bits are kept, so build numbers up to 65535 come through unchanged.
    return static_cast<uint16_t>(OSVersionField(3));
}
uint32_t OSProductType() {
    return OSVersionField(7);
}
uint32_t OSSuiteMask() {
    return OSVersionField(6);
}

std::string OSVersionText() {
    // Major and minor come from two separate queries. Kernel 6.8 gives "6.8", and a version that
    // cannot be read gives "0.0", not kUnknownText.
    return std::to_string(OSMajorVersion()) + "." + std::to_string(OSMinorVersion());
}

std::string PlatformName() {
    TOSVersionInfo info;
    InitVersionInfo(info);
    // The query serves only as a probe; the version numbers it fills in are not used.
    return GetVersionInfo(info) ? "Linux" : kUnknownText;
}

// ---- Memory ----

void GetMemoryStatus(TMemoryStatusEx& Status) {
    Status = {};
    // Set before the figures are read, so the length is 64 even when the query fails and the rest
    // stays zero.
    Status.dwLength = sizeof(TMemoryStatusEx);
    const auto figures = SystemSource().Memory();
    if (!figures)
        return;
    Status.ullTotalPhys = figures->TotalPhysical;
    // Available figures are capped at their totals. This keeps the unsigned subtraction for the
    // load from wrapping and the load itself within 0 to 100.
    Status.ullAvailPhys = std::min(figures->AvailablePhysical, figures->TotalPhysical);
    Status.ullTotalPageFile = figures->TotalPhysical + figures->TotalSwap;
    // Adds to the physical figure already capped above, so the free page file cannot exceed its
    // total.
    Status.ullAvailPageFile = Status.ullAvailPhys + std::min(figures->AvailableSwap, figures->TotalSwap);
    Status.ullTotalVirtual = figures->TotalAddressSpace;
    Status.ullAvailVirtual =
        figures->TotalAddressSpace - std::min(figures->UsedAddressSpace, figures->TotalAddressSpace);
    // Guards the division. Multiplying by 100 first keeps the fraction: 8000 total with 2000
    // available gives 6000 * 100 / 8000 = 75.
    if (Status.ullTotalPhys != 0)
        Status.dwMemoryLoad =
            static_cast<uint32_t>((Status.ullTotalPhys - Status.ullAvailPhys) * 100 / Status.ullTotalPhys);
}

uint32_t MemoryLoad() {
    return MemoryStatus().dwMemoryLoad;
}
uint64_t TotalPhysicalMemory() {
    return MemoryStatus().ullTotalPhys;
}
uint64_t FreePhysicalMemory() {
    return MemoryStatus().ullAvailPhys;
}
uint64_t TotalPageFile() {
    return MemoryStatus().ullTotalPageFile;
}
uint64_t FreePageFile() {
    return MemoryStatus().ullAvailPageFile;
}
uint64_t TotalVirtualMemory() {
    return MemoryStatus().ullTotalVirtual;
}
uint64_t FreeVirtualMemory() {
    return MemoryStatus().ullAvailVirtual;
}
uint64_t FreeExtendedVirtualMemory() {
    // GetMemoryStatus leaves this field at zero, so the answer is 0.
    return MemoryStatus().ullAvailExtendedVirtual;
}

// ---- System resources ----

int32_t FreeSystemResources(int) {
    // The resource meter's library belongs to the older family only and never exists here.
    return 100;
}
int32_t FreeSystemRes() {
    return FreeSystemResources(0);
}
int32_t FreeGDIResources() {
    return FreeSystemResources(1);
}
int32_t FreeUserRes() {
    return FreeSystemResources(2);
}

// ---- Processor ----

uint8_t ProcessorCount() {
    return static_cast<uint8_t>(SystemSource().ProcessorCount());
}

// Matches the machine name exactly, case included. i586 and i686 share the type 586.
uint32_t ProcessorType() {
    const std::string machine = SystemSource().Machine();
    if (machine == "x86_64" || machine == "amd64")
        return 8664;
    if (machine == "i386")
        return 386;
    if (machine == "i486")
        return 486;
    if (machine == "i586" || machine == "i686")
        return 586;
    return 0;
}

std::string ProcessorTypeName() {
    const uint32_t type = ProcessorType();
    switch (type) {
    case 386:
        return "Intel 386";
    case 486:
        return "Intel 486";
    case 586:
        return "Intel Pentium";
    case 2000:
    case 3000:
    case 4000:
        return "Mips R" + std::to_string(type);
    case 21064:
        return "Alpha 21064";
    default:
        // Type 8664 becomes "8664", and a machine such as aarch64, whose type is 0, becomes "0".
        return std::to_string(type);
    }
}

// ---- Names, folders and locale ----

std::string TempFolder() {
    if (auto folder = SystemSource().EnvironmentValue("TMPDIR"))
        return *folder;
    return SystemSource().TempFolder().value_or("");
}

// The variable wins over the home folder. The result is not checked for existence, and it is empty
// when neither source answers.
std::string WindowsFolder() {
    if (auto folder = SystemSource().EnvironmentValue("XDG_CONFIG_HOME"))
        return *folder;
    if (auto home = SystemSource().HomeFolder())
        return *home + "/.config";
    return {};
}

std::string SystemFolder() {
    return "/usr/lib";
}

void ReadEnvironment(vcl::TStrings* List) {
    if (List == nullptr)
        return;
    // The list may still hold an earlier reading, as TVeskSysInfo passes the same one each time,
    // so it is emptied first.
    List->Clear();
    for (const std::string& line : SystemSource().Environment())
        List->Add(line);
}

std::string RegisteredCompanyName() {
    return kUnknownText;
}
std::string RegisteredOwnerName() {
    return kUnknownText;
}

std::string ComputerNameText() {
    return OrUnknown(SystemSource().HostName());
}

std::string CurrentUserName() {
    return OrUnknown(SystemSource().UserName());
}

uint16_t SystemLanguageID() {
    return LanguageIdOfLocale(SystemSource().LocaleName());
}

std::string TimeZoneName() {
    return SystemSource().TimeZoneName();
}

int32_t TimeZoneBias() {
    return SystemSource().TimeZoneBias();
}

// ---- Desktop compositor ----

bool ReadCompositionState() {
    // Writes to the shared flags record, so readers of PlatformFlags see the same answer that is
    // returned here.
    Flags().CompositionEnabled = false;
    return false;
}
bool IsNCRenderingEnabled(vcl::HWND) {
    return false;
}
bool DisableNCRendering(vcl::HWND) {
    return false;
}
bool EnableNCRendering(vcl::HWND) {
    return false;
}

} // namespace widgets
