// System information routines: window metrics, the screen's colour depth, the platform
// version, memory figures, names, folders and the desktop compositor. Every routine
// answers a neutral value instead of failing: 0 for a failed query, "(Unbekannt)" for a
// name that cannot be read, 100 for system resources, false for the compositor.
//
// On this system the platform flags are those of the newer family with extended
// settings and without a compositor; the version numbers are the kernel's, and the
// platform's name is "Linux". Folders: the "Windows" folder is $XDG_CONFIG_HOME (or
// ~/.config), the system folder /usr/lib, the temporary folder $TMPDIR or the system's.
#pragma once

#include "vcl/messages.h"
#include "vcl/string_list.h"

#include <cstdint>
#include <string>

namespace widgets {

// The text that stands for any value that cannot be read.
inline constexpr const char* kUnknownText = "(Unbekannt)";

struct TPlatformFlags {
    bool Win9x = false;
    bool Win98OrLater = false;
    bool ExtendedSettings = false;
    bool NTFamily = false;
    bool Version50 = false;
    bool Version5x = false;
    bool CompositorPresent = false;
    bool CompositionEnabled = false;
};

// Detects the platform once (at start-up, and again when a test installs a system
// source) and keeps the flags.
void DetectWindowsVersion();
const TPlatformFlags& PlatformFlags();

// ---- Window metrics ----
int32_t CaptionButtonWidth();
int32_t CaptionHeight();
int32_t DialogFrameWidth();
int32_t DialogFrameHeight();
int32_t SysBorderWidth();
int32_t SysBorderHeight();
int32_t FrameWidth();
int32_t FrameHeight();
int32_t SmallCaptionHeight();
int32_t SmallCaptionButtonWidth();
int32_t SmallIconWidth();

// ---- Screen and input ----
// Colour planes times bits per pixel of the screen, kept to one byte.
uint8_t ScreenColorDepth();
// The screen saver's time-out in whole minutes; 0 when none is known.
int32_t ScreenSaverMinutes();
// True when the lock key is toggled on and not held.
bool NumLockOn();
bool CapsLockOn();
bool ScrollLockOn();

// ---- Version ----
constexpr uint32_t VER_PLATFORM_WIN32s = 0;
constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

#pragma pack(push, 1)
struct TOSVersionInfo {
    uint32_t dwOSVersionInfoSize = 0;
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
    uint32_t dwPlatformId = 0;
    char szCSDVersion[128] = {};
};
struct TOSVersionInfoEx : TOSVersionInfo {
    uint16_t wServicePackMajor = 0;
    uint16_t wServicePackMinor = 0;
    uint16_t wSuiteMask = 0;
    uint8_t wProductType = 0;
    uint8_t wReserved = 0;
};
#pragma pack(pop)
static_assert(sizeof(TOSVersionInfo) == 148);
static_assert(sizeof(TOSVersionInfoEx) == 156);

// Clears the basic record and sets its size field to 148.
void InitVersionInfo(TOSVersionInfo& Info);
// Fills Info from the kernel's version (platform NT, a workstation, no service pack);
// false, with Info untouched, when the version cannot be read or the size field names
// neither record.
bool GetVersionInfo(TOSVersionInfo& Info);
// 0 major, 1 minor, 2 platform id, 3 build, 4 and 5 service pack, 6 suite mask, 7 product
// type; 0 for any other index or a failed query.
uint32_t OSVersionField(int Index);
uint16_t OSMajorVersion();
uint16_t OSMinorVersion();
uint16_t OSBuildNumber();
uint32_t OSProductType();
uint32_t OSSuiteMask();
// "major.minor".
std::string OSVersionText();
// "Linux" on this system (the platform names of the original table do not fit it).
std::string PlatformName();

// ---- Memory ----
#pragma pack(push, 1)
struct TMemoryStatusEx {
    uint32_t dwLength = 0;
    uint32_t dwMemoryLoad = 0; // percent
    uint64_t ullTotalPhys = 0;
    uint64_t ullAvailPhys = 0;
    uint64_t ullTotalPageFile = 0;
    uint64_t ullAvailPageFile = 0;
    uint64_t ullTotalVirtual = 0;
    uint64_t ullAvailVirtual = 0;
    uint64_t ullAvailExtendedVirtual = 0;
};
#pragma pack(pop)
static_assert(sizeof(TMemoryStatusEx) == 64);

// Fills the record with 64-bit byte counts (also above 4 GiB): physical memory, the page
// file as memory plus swap, the virtual counts as the process's address space. All zero
// when the figures cannot be read.
void GetMemoryStatus(TMemoryStatusEx& Status);
uint32_t MemoryLoad();
uint64_t TotalPhysicalMemory();
uint64_t FreePhysicalMemory();
uint64_t TotalPageFile();
uint64_t FreePageFile();
uint64_t TotalVirtualMemory();
uint64_t FreeVirtualMemory();
uint64_t FreeExtendedVirtualMemory();

// ---- System resources (the older family's resource meter; absent here: 100) ----
int32_t FreeSystemResources(int Kind);
int32_t FreeSystemRes();
int32_t FreeGDIResources();
int32_t FreeUserRes();

// ---- Processor ----
uint8_t ProcessorCount();
// The processor type's name: 8664 on x86-64, 386/486/586 ("Intel 386", "Intel 486",
// "Intel Pentium") on 32-bit x86, the number as text for any other type.
std::string ProcessorTypeName();
// The type number behind ProcessorTypeName (0 for a machine the table does not know).
uint32_t ProcessorType();

// ---- Names, folders and locale ----
std::string TempFolder();
std::string WindowsFolder();
std::string SystemFolder();
// Clears List and fills it with the process environment, one NAME=value a line; nothing
// for nullptr.
void ReadEnvironment(vcl::TStrings* List);
// This system keeps no registered owner or organisation: "(Unbekannt)".
std::string RegisteredCompanyName();
std::string RegisteredOwnerName();
std::string ComputerNameText();
std::string CurrentUserName();
uint16_t SystemLanguageID();
std::string TimeZoneName();
int32_t TimeZoneBias();

// ---- Desktop compositor (absent: false, and nothing changes) ----
bool ReadCompositionState();
bool IsNCRenderingEnabled(vcl::HWND Wnd);
bool DisableNCRendering(vcl::HWND Wnd);
bool EnableNCRendering(vcl::HWND Wnd);

} // namespace widgets
