// Where the system-information routines get their facts. The running system answers
// through the Linux source (uname, sysinfo and /proc/meminfo, gethostname, the password
// database, the environment, tzname, the C library's locale, CPUID on x86); tests install
// a source of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace widgets {

struct TKernelVersion {
    int32_t Major = 0;
    int32_t Minor = 0;
    int32_t Build = 0; // the third number of the release ("6.1.55" -> 55)
};

// Byte counts of the machine and the process.
struct TMemoryFigures {
    uint64_t TotalPhysical = 0;
    uint64_t AvailablePhysical = 0;
    uint64_t TotalSwap = 0;
    uint64_t AvailableSwap = 0;
    uint64_t TotalAddressSpace = 0; // what the process may map
    uint64_t UsedAddressSpace = 0;  // what it has mapped
};

struct TCpuidRegisters {
    uint32_t Eax = 0;
    uint32_t Ebx = 0;
    uint32_t Ecx = 0;
    uint32_t Edx = 0;
};

// The desktop settings the system-information component reads.
enum class TDesktopSetting {
    KeyboardDelay,       // 0 (250 ms) .. 3 (1 s)
    KeyboardSpeed,       // 0 (slow) .. 31 (fast)
    MinimizeAnimation,   // 0 or 1
    WarningBeep,         // 0 or 1
    ScreenSaverActive,   // 0 or 1
    FontSmoothing,       // 0 or 1
    DragFullWindows,     // 0 or 1
    SnapToDefaultButton, // 0 or 1
};

class TSystemSource {
public:
    virtual ~TSystemSource() = default;

    // The kernel's version; nothing when it cannot be read.
    virtual std::optional<TKernelVersion> KernelVersion() = 0;
    // The machine name uname reports ("x86_64", "aarch64"); empty when unknown.
    virtual std::string Machine() = 0;
    virtual std::optional<TMemoryFigures> Memory() = 0;
    // Processors online; 0 when unknown.
    virtual uint32_t ProcessorCount() = 0;
    virtual std::optional<std::string> HostName() = 0;
    virtual std::optional<std::string> UserName() = 0;
    virtual std::optional<std::string> HomeFolder() = 0;
    // The process environment as NAME=value lines.
    virtual std::vector<std::string> Environment() = 0;
    virtual std::optional<std::string> EnvironmentValue(const std::string& Name) = 0;
    virtual std::optional<std::string> TempFolder() = 0;
    // The standard name of the local time zone and its bias (UTC - local) in minutes.
    virtual std::string TimeZoneName() = 0;
    virtual int32_t TimeZoneBias() = 0;
    // The name of the locale of the messages category ("de_DE.UTF-8", "C").
    virtual std::string LocaleName() = 0;
    // Locale item Index (0 .. 27, the component's locale properties); nothing when the
    // locale does not define it.
    virtual std::optional<std::string> LocaleItem(int Index) = 0;
    // The screen saver's time-out in seconds; nothing when none is known.
    virtual std::optional<uint32_t> ScreenSaverTimeout() = 0;
    virtual int32_t DesktopSetting(TDesktopSetting Setting) = 0;
    // Whether the processor has the identification instruction, and its answer for Leaf.
    virtual bool HasCpuid() = 0;
    virtual TCpuidRegisters Cpuid(uint32_t Leaf) = 0;
};

// The source in use: the Linux one unless a test installed another.
TSystemSource& SystemSource();
// Installs Source (not owned; nullptr returns to the Linux source) and detects the
// platform flags again.
void SetSystemSource(TSystemSource* Source);

} // namespace widgets
