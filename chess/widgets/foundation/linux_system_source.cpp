// The running system's answers to the system-information routines.
#include "linux_locale_items.h"
#include "system_source.h"
#include "vesk_sys_in.h"

#include <pwd.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

// Answers the system-information queries of TSystemSource from the running Linux system: uname,
// /proc, the password database, the environment and the C library. Callers reach it through
// SystemSource(), which returns the installed replacement if there is one and otherwise a single
// LinuxSystemSource. That class holds no data, so each call asks the system afresh. A fact that
// cannot be read comes back as nullopt, an empty string or zero. The replacement pointer is the
// one piece of shared state.
extern char** environ;

namespace widgets {

namespace {

// "MemTotal:  16318196 kB" lines of /proc/meminfo, in bytes.
std::map<std::string, uint64_t> ReadMeminfo() {
    // Returns an empty map when the file cannot be opened, which Memory() takes as its cue to ask
    // sysinfo instead.
    std::map<std::string, uint64_t> values;
    std::ifstream file("/proc/meminfo");
    std::string name;
    uint64_t kilobytes = 0;
    std::string unit;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        // A line counts only if it starts with a word ending in a colon followed by a number. The
        // colon is then cut off, so "MemTotal:  16318196 kB" is stored under "MemTotal" as
        // 16318196 * 1024 = 16709832704 bytes.
        if (fields >> name >> kilobytes && !name.empty() && name.back() == ':') {
            name.pop_back();
            values[name] = kilobytes * 1024;
        }
    }
    return values;
}

uint64_t AddressSpaceLimit() {
    rlimit limit{};
    // The soft limit is the one the kernel enforces, so it takes precedence over the
    // architecture's figure unless it is unlimited.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return limit.rlim_cur;
    // The user half of the address space: 128 TiB on 64-bit systems, 3 GiB on 32-bit ones.
    return sizeof(void*) == 8 ? (uint64_t(1) << 47) : (uint64_t(3) << 30);
}

// The first field of statm is the total mapped size in pages; 2500 pages of 4096 bytes give
// 10240000. Without the file, pages stays 0 and so does the result.
uint64_t MappedBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// The record lies in static storage of the C library and a later password lookup may overwrite it,
// so callers copy the strings out at once. It is null when the effective user has no entry, for
// example in a container.
const passwd* CurrentUser() {
    return getpwuid(geteuid());
}

class LinuxSystemSource final : public TSystemSource {
public:
    std::optional<TKernelVersion> KernelVersion() override {
        utsname names{};
        if (uname(&names) != 0)
            return std::nullopt;
        TKernelVersion version;
        // Two numbers are enough: a release such as "6.1-rc3" matches only major and minor, and
        // Build keeps its initial 0. Text after the third number, as in "6.1.55-generic", is
        // ignored.
        if (std::sscanf(names.release, "%d.%d.%d", &version.Major, &version.Minor, &version.Build) < 2)
            return std::nullopt;
        return version;
    }

    std::string Machine() override {
        utsname names{};
        return uname(&names) == 0 ? names.machine : "";
    }

    std::optional<TMemoryFigures> Memory() override {
        TMemoryFigures figures;
        const auto meminfo = ReadMeminfo();
        if (meminfo.contains("MemTotal")) {
            figures.TotalPhysical = meminfo.at("MemTotal");
            figures.AvailablePhysical =
                meminfo.contains("MemAvailable") ? meminfo.at("MemAvailable") : meminfo.at("MemFree");
            figures.TotalSwap = meminfo.contains("SwapTotal") ? meminfo.at("SwapTotal") : 0;
            figures.AvailableSwap = meminfo.contains("SwapFree") ? meminfo.at("SwapFree") : 0;
        } else {
            // The word struct is required here because a function of the same name hides the type.
            struct sysinfo info {};
            if (sysinfo(&info) != 0)
                return std::nullopt;
            // sysinfo counts in blocks of mem_unit bytes. Widening to 64 bits before multiplying
            // keeps the product from overflowing where unsigned long has 32 bits.
            figures.TotalPhysical = uint64_t(info.totalram) * info.mem_unit;
            figures.AvailablePhysical = uint64_t(info.freeram + info.bufferram) * info.mem_unit;
            figures.TotalSwap = uint64_t(info.totalswap) * info.mem_unit;
            figures.AvailableSwap = uint64_t(info.freeswap) * info.mem_unit;
        }
        figures.TotalAddressSpace = AddressSpaceLimit();
        // Capped so that used never exceeds total, and a caller subtracting the two unsigned
        // figures cannot wrap around.
        figures.UsedAddressSpace = std::min(MappedBytes(), figures.TotalAddressSpace);
        return figures;
    }

    uint32_t ProcessorCount() override {
        const long count = sysconf(_SC_NPROCESSORS_ONLN);
        // sysconf returns -1 on failure, which would become a huge count if it were cast
        // unchecked.
        return count > 0 ? static_cast<uint32_t>(count) : 0;
    }

    std::optional<std::string> HostName() override {
        char name[256] = {};
        // The last byte is withheld from the call and stays zero, since gethostname need not
        // terminate a name it had to truncate.
        if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0)
            return std::nullopt;
        return std::string(name);
    }

    std::optional<std::string> UserName() override {
        const passwd* user = CurrentUser();
        if (user == nullptr || user->pw_name == nullptr)
            return std::nullopt;
        return std::string(user->pw_name);
    }

    std::optional<std::string> HomeFolder() override {
        // HOME wins over the password database, so a user can redirect the folder.
        // EnvironmentValue reports an empty HOME as missing, which also leads to the database
        // entry.
        if (auto home = EnvironmentValue("HOME"))
            return home;
        const passwd* user = CurrentUser();
        if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] == 0)
            return std::nullopt;
        return std::string(user->pw_dir);
    }

    std::vector<std::string> Environment() override {
        std::vector<std::string> lines;
        for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
            lines.emplace_back(*entry);
        return lines;
    }

    // A variable that is set but empty is treated like one that is not set. The value is copied
    // because getenv's pointer may become invalid when the environment changes.
    std::optional<std::string> EnvironmentValue(const std::string& Name) override {
        const char* value = std::getenv(Name.c_str());
        if (value == nullptr || value[0] == 0)
            return std::nullopt;
        return std::string(value);
    }

    std::optional<std::string> TempFolder() override {
        std::error_code error;
        // The overload with an error code reports a missing or unusable folder without throwing.
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        if (error)
            return std::nullopt;
        return folder.string();
    }

    std::string TimeZoneName() override {
        // tzset fills tzname and timezone from TZ or the system's setting, so it has to run before
        // either is read.
        tzset();
        return tzname[0] != nullptr ? tzname[0] : "";
    }

    int32_t TimeZoneBias() override {
        tzset();
        // timezone holds the seconds west of UTC for standard time, which already has the sign of
        // UTC - local: -3600 for Berlin gives -60, 18000 for New York gives 300. Daylight saving
        // is not included.
        return static_cast<int32_t>(timezone / 60);
    }

    std::string LocaleName() override {
        // A null locale only queries the current setting. The answer stays "C" until the program
        // itself calls setlocale to adopt the user's locale.
        const char* name = std::setlocale(LC_MESSAGES, nullptr);
        return name != nullptr ? name : "C";
    }

    std::optional<std::string> LocaleItem(int Index) override { return ReadLocaleItem(Index); }

    // The desktop keeps no screen saver the program could ask.
    std::optional<uint32_t> ScreenSaverTimeout() override { return std::nullopt; }

    // The desktop keeps these settings where a program cannot read them: the usual
    // defaults (half-second delay, fastest repeat, animations, beep and smoothing on).
    int32_t DesktopSetting(TDesktopSetting Setting) override {
        switch (Setting) {
        case TDesktopSetting::KeyboardDelay:
            return 1;
        case TDesktopSetting::KeyboardSpeed:
            return 31;
        case TDesktopSetting::ScreenSaverActive:
        case TDesktopSetting::SnapToDefaultButton:
            return 0;
        // Covers animation, beep, font smoothing and full-window dragging, which are all reported
        // as on. A setting added to the enumeration also lands here and reads as 1.
        default:
            return 1;
        }
    }

    bool HasCpuid() override {
#if defined(__i386__) || defined(__x86_64__)
        // The highest basic leaf is 0 when the processor lacks the instruction, which can happen
        // on old 32-bit ones.
        return __get_cpuid_max(0, nullptr) != 0;
#else
        return false;
#endif
    }

    TCpuidRegisters Cpuid(uint32_t Leaf) override {
        TCpuidRegisters r;
#if defined(__i386__) || defined(__x86_64__)
        // Subleaf 0 is requested explicitly because some leaves select their answer by ECX. On
        // other architectures the registers keep their initial zeros, so callers ask HasCpuid
        // first.
        __cpuid_count(Leaf, 0, r.Eax, r.Ebx, r.Ecx, r.Edx);
#else
        (void)Leaf;
#endif
        return r;
    }
};

// Not owned: whoever installs a source keeps it alive until another one, or nullptr, replaces it.
TSystemSource* installedSource = nullptr;

} // namespace

TSystemSource& SystemSource() {
    static LinuxSystemSource live;
    return installedSource != nullptr ? *installedSource : live;
}

void SetSystemSource(TSystemSource* Source) {
    // The pointer is stored before the detection, so the platform flags are worked out with the
    // new source already in place.
    installedSource = Source;
    DetectWindowsVersion();
}

} // namespace widgets
