/*
 * Maps numbered indexes to system facts, with one switch per result type that calls the routines
 * of vesk_sys_in.h, SystemSource or vcl::Screen at each read. Named properties in the class only
 * pass their index, so an index here and in the header must change together. The environment, font
 * and printer lists are owned by the component and refilled in place on each request, so a caller
 * holds a pointer into shared storage, not a copy. Platform-dependent answers rest on the flags of
 * the last DetectWindowsVersion call.
 */
#include "vesk_sys_info.h"

#include "language_ids.h"
#include "stream_properties.h"
#include "system_source.h"
#include "vesk_sys_in.h"

#include "vcl/class_registry.h"
#include "vcl/filer.h"
#include "vcl/forms.h"
#include "vcl/printers.h"

namespace widgets {

namespace {

// Registers the class during static initialisation, so that it can be found by name when a form is
// loaded.
[[maybe_unused]] const bool kRegistered = [] {
    vcl::RegisterClass<TVeskSysInfo>();
    return true;
}();

std::string Percent(int32_t Value) {
    return std::to_string(Value) + " %";
}

// The older family's resource meter, cut to seven bits; 0 on the newer family.
int32_t Resources(int32_t Value) {
    // The meters answer 100. With NTFamily set the caller shows "0 %"; if the version could not be
    // read, 100 & 0x7F stays 100 and it shows "100 %".
    return PlatformFlags().NTFamily ? 0 : Value & 0x7F;
}

// The target list lives on between calls, so old names are dropped first. Sorting is on before the
// first Add, and an empty Names leaves the list empty.
void FillSorted(vcl::TStringList& List, const std::vector<std::string>& Names) {
    List.Clear();
    List.SetSorted(true);
    for (const std::string& name : Names)
        List.Add(name);
}

} // namespace

TVeskSysInfo::TVeskSysInfo(vcl::TComponent* AOwner)
    : TVeskCustomComponent(AOwner), environment_(std::make_unique<vcl::TStringList>()),
      fonts_(std::make_unique<vcl::TStringList>()), printers_(std::make_unique<vcl::TStringList>()),
      processorInfo_(std::make_unique<TVeskCPUInfoObject>()) {}

TVeskSysInfo::~TVeskSysInfo() = default;

std::string TVeskSysInfo::GetStringInfo(int Index) {
    switch (Index) {
    case 0:
        return CurrentUserName();
    case 1:
        return RegisteredCompanyName();
    case 2:
        return RegisteredOwnerName();
    case 3:
        return OSVersionText();
    case 4:
        return WindowsFolder();
    case 5:
        return SystemFolder();
    case 6:
        return Percent(Resources(FreeGDIResources()));
    case 7:
        return Percent(Resources(FreeUserRes()));
    case 8:
        return Percent(Resources(FreeSystemRes()));
    case 9:
        // The load lies between 0 and 100, so the mask changes nothing in that range.
        return Percent(static_cast<int32_t>(MemoryLoad() & 0xFF));
    case 10:
        return PlatformName();
    case 11:
        return TempFolder();
    case 12:
        return ComputerNameText();
    case 13:
        return ProcessorTypeName();
    case 14:
        // Caps the name at 255 characters; a shorter one passes unchanged.
        return LanguageNameOf(SystemLanguageID()).substr(0, 255);
    case 15:
        return TimeZoneName();
    default:
        return {};
    }
}

int32_t TVeskSysInfo::GetIntegerInfo(int Index) {
    // Checked before any use of vcl::Screen, so the screen figures become 0 when no screen object
    // is available.
    const bool screen = vcl::ScreenAvailable();
    switch (Index) {
    case 0:
        return OSBuildNumber();
    case 7:
        return ScreenSaverMinutes();
    case 8:
        return SystemLanguageID();
    case 9:
        return TimeZoneBias();
    case 10:
        return screen ? vcl::Screen->Width() : 0;
    case 11:
        return screen ? vcl::Screen->Height() : 0;
    case 12:
        return screen ? vcl::Screen->PixelsPerInch() : 0;
    default:
        return 0;
    }
}

// Indexes start at 1, so 0 falls to the default. The whole record is read even though one field is
// used.
int64_t TVeskSysInfo::GetMemoryInfo(int Index) {
    TMemoryStatusEx status;
    GetMemoryStatus(status);
    uint64_t bytes = 0;
    switch (Index) {
    case 1:
        bytes = status.ullTotalPhys;
        break;
    case 2:
        bytes = status.ullAvailPhys;
        break;
    case 3:
        bytes = status.ullTotalVirtual;
        break;
    case 4:
        bytes = status.ullAvailVirtual;
        break;
    case 5:
        bytes = status.ullTotalPageFile;
        break;
    case 6:
        bytes = status.ullAvailPageFile;
        break;
    case 7:
        bytes = status.ullAvailExtendedVirtual;
        break;
    default:
        return 0;
    }
    // Rounds down to whole kilobytes: 8589934592 bytes give 8388608. The division also brings any
    // 64-bit count into the signed range.
    return static_cast<int64_t>(bytes / 1024);
}

bool TVeskSysInfo::GetBoolInfo(int Index) {
    // The flags come from the last detection, whereas the desktop settings below are asked for at
    // each call.
    const TPlatformFlags& flags = PlatformFlags();
    TSystemSource& source = SystemSource();
    switch (Index) {
    case 0:
        return NumLockOn();
    case 1:
        return CapsLockOn();
    case 2:
        return ScrollLockOn();
    case 3:
        return source.DesktopSetting(TDesktopSetting::MinimizeAnimation) != 0;
    case 4:
        return source.DesktopSetting(TDesktopSetting::WarningBeep) != 0;
    case 5:
        return source.DesktopSetting(TDesktopSetting::ScreenSaverActive) != 0;
    case 6:
        // The flag is tested first, so the source is not asked for the setting when the platform
        // lacks it. The next two cases work the same way.
        return flags.ExtendedSettings && source.DesktopSetting(TDesktopSetting::FontSmoothing) != 0;
    case 7:
        return flags.ExtendedSettings && source.DesktopSetting(TDesktopSetting::DragFullWindows) != 0;
    case 8:
        return flags.NTFamily && source.DesktopSetting(TDesktopSetting::SnapToDefaultButton) != 0;
    case 9:
        return flags.ExtendedSettings;
    default:
        return false;
    }
}

std::string TVeskSysInfo::GetLocaleInfo(int Index) {
    // Keeps out-of-range indexes from reaching the system source.
    if (Index < 0 || Index > 27)
        return {};
    return SystemSource().LocaleItem(Index).value_or("");
}

uint8_t TVeskSysInfo::ProcessorNumber() {
    return ProcessorCount();
}

uint8_t TVeskSysInfo::ColorDepth() {
    return ScreenColorDepth();
}

int32_t TVeskSysInfo::KeyboardDelay() {
    return SystemSource().DesktopSetting(TDesktopSetting::KeyboardDelay);
}

int32_t TVeskSysInfo::KeyboardSpeed() {
    return SystemSource().DesktopSetting(TDesktopSetting::KeyboardSpeed);
}

// Returns the same list each time, so a second call replaces what an earlier pointer shows. The
// lines keep the order of the source, unlike the fonts and printers. The component keeps
// ownership; callers must not delete the list.
vcl::TStringList* TVeskSysInfo::Environment() {
    ReadEnvironment(environment_.get());
    return environment_.get();
}

vcl::TStringList* TVeskSysInfo::AllFonts() {
    // Without a screen an empty set is passed, which also clears fonts left from an earlier call.
    FillSorted(*fonts_, vcl::ScreenAvailable() ? vcl::Screen->Fonts() : std::vector<std::string>{});
    return fonts_.get();
}

vcl::TStringList* TVeskSysInfo::AllPrinters() {
    vcl::TStrings* printers = vcl::Printer()->Printers();
    // Names are copied out first, so sorting happens in the component's own list and the printer
    // object's list keeps its order.
    std::vector<std::string> names;
    for (int i = 0; i < printers->Count(); ++i)
        names.push_back(printers->Strings(i));
    FillSorted(*printers_, names);
    return printers_.get();
}

// Inherited entries come first, then the about text and the processor object. The filer gets a
// plain pointer, and processorInfo_ remains the owner.
void TVeskSysInfo::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomComponent::DefineProperties(Filer);
    DefineAboutProperty(Filer, About);
    Filer.DefineObject("ProcessorInfo", processorInfo_.get());
}

} // namespace widgets
