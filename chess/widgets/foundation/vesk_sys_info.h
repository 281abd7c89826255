// The system-information component: facts about the computer and the platform as
// properties, computed at every read (nothing is cached). The game's main window reads
// its colour depth, screen size and pixels per inch, platform, processor and memory for
// its start-up checks and log.
//
// The indexed properties share one getter per type, keyed by the index the names below
// pass. Any other index answers the empty value (0, "", false). The properties are
// read-only: the desktop settings they show are the system's, and this program changes
// none of them. Only About and ProcessorInfo are written with a form.
#pragma once

#include "vesk_cpu_info_object.h"
#include "vesk_custom_component.h"

#include "vcl/string_list.h"

#include <cstdint>
#include <memory>
#include <string>

namespace widgets {

class TVeskSysInfo : public TVeskCustomComponent {
public:
    explicit TVeskSysInfo(vcl::TComponent* AOwner);
    ~TVeskSysInfo() override;

    // Strings 0-15: user, company, owner, version, Windows and system folders, free GDI,
    // user and system resources and memory load ("%d %"), platform, temporary folder,
    // computer name, processor type, language name, time zone.
    std::string GetStringInfo(int Index);
    // Integers 0 build, 7 screen saver minutes, 8 language id, 9 time-zone bias,
    // 10 and 11 screen width and height, 12 pixels per inch.
    int32_t GetIntegerInfo(int Index);
    // Kilobytes 1-7: physical total and free, virtual total and free, page file total
    // and free, extended virtual free.
    int64_t GetMemoryInfo(int Index);
    // Booleans 0-2 lock keys, 3 window animation, 4 warning beep, 5 screen saver active,
    // 6 font smoothing and 7 dragging full windows (with extended settings), 8 snapping
    // to the default button (newer family), 9 extended settings.
    bool GetBoolInfo(int Index);
    // Locale items 0-27; "" when the locale leaves the item undefined.
    std::string GetLocaleInfo(int Index);

    std::string CurrentUser() { return GetStringInfo(0); }
    std::string RegisteredCompany() { return GetStringInfo(1); }
    std::string RegisteredOwner() { return GetStringInfo(2); }
    std::string VersionWIN() { return GetStringInfo(3); }
    std::string WinPath() { return GetStringInfo(4); }
    std::string WinSysPath() { return GetStringInfo(5); }
    std::string FreeGdiRes() { return GetStringInfo(6); }
    std::string FreeUsrRes() { return GetStringInfo(7); }
    std::string FreeSysRes() { return GetStringInfo(8); }
    std::string MemoryLoaded() { return GetStringInfo(9); }
    std::string Platform() { return GetStringInfo(10); }
    std::string TempPath() { return GetStringInfo(11); }
    std::string Computername() { return GetStringInfo(12); }
    std::string ProcessorType() { return GetStringInfo(13); }
    std::string DefaultLanguageString() { return GetStringInfo(14); }
    std::string TimeZone() { return GetStringInfo(15); }

    int32_t BuildNumber() { return GetIntegerInfo(0); }
    int32_t ScreenSaverDelay() { return GetIntegerInfo(7); }
    int32_t DefaultLanguageID() { return GetIntegerInfo(8); }
    int32_t TimeZoneDiff() { return GetIntegerInfo(9); }
    int32_t ScreenWidth() { return GetIntegerInfo(10); }
    int32_t ScreenHeight() { return GetIntegerInfo(11); }
    int32_t ScreenPPi() { return GetIntegerInfo(12); }

    int64_t MemPhysTotal() { return GetMemoryInfo(1); }
    int64_t MemPhysFree() { return GetMemoryInfo(2); }
    int64_t MemVirtTotal() { return GetMemoryInfo(3); }
    int64_t MemVirtFree() { return GetMemoryInfo(4); }
    int64_t MemPageTotal() { return GetMemoryInfo(5); }
    int64_t MemPageFree() { return GetMemoryInfo(6); }
    int64_t MemVirtExtended() { return GetMemoryInfo(7); }

    bool NumLockState() { return GetBoolInfo(0); }
    bool CapsLockState() { return GetBoolInfo(1); }
    bool ScrollLockState() { return GetBoolInfo(2); }
    bool WindowAnimation() { return GetBoolInfo(3); }
    bool WarningBeep() { return GetBoolInfo(4); }
    bool ScreenSaveActive() { return GetBoolInfo(5); }
    bool FontSmoothing() { return GetBoolInfo(6); }
    bool DragFullWindows() { return GetBoolInfo(7); }
    bool SnapToDefaultButton() { return GetBoolInfo(8); }
    bool PlusAvailable() { return GetBoolInfo(9); }

    std::string LocaleCalendarType() { return GetLocaleInfo(0); }
    std::string LocaleCurrencyDigits() { return GetLocaleInfo(1); }
    std::string LocaleICurrency() { return GetLocaleInfo(2); }
    std::string LocaleDigits() { return GetLocaleInfo(3); }
    std::string LocaleFirstDayOfWeek() { return GetLocaleInfo(4); }
    std::string LocaleFirstWeekOfYear() { return GetLocaleInfo(5); }
    std::string LocaleZero() { return GetLocaleInfo(6); }
    std::string LocaleMeasureSystem() { return GetLocaleInfo(7); }
    std::string LocaleNegativeCurrencyFormat() { return GetLocaleInfo(8); }
    std::string LocaleNegativeNumberFormat() { return GetLocaleInfo(9); }
    std::string LocaleTime() { return GetLocaleInfo(10); }
    std::string LocaleMorningSymbol() { return GetLocaleInfo(11); }
    std::string LocaleAfternoonSymbol() { return GetLocaleInfo(12); }
    std::string LocaleCurrencySymbol() { return GetLocaleInfo(13); }
    std::string LocaleDateSeparator() { return GetLocaleInfo(14); }
    std::string LocaleDecimalSeparator() { return GetLocaleInfo(15); }
    std::string LocaleNumericGrouping() { return GetLocaleInfo(16); }
    std::string LocaleListSeparator() { return GetLocaleInfo(17); }
    std::string LocaleLongDateFormat() { return GetLocaleInfo(18); }
    std::string LocaleMonthDecimalSeparator() { return GetLocaleInfo(19); }
    std::string LocaleCurrencyGrouping() { return GetLocaleInfo(20); }
    std::string LocaleThousandSeparator() { return GetLocaleInfo(21); }
    std::string LocaleNegativeSign() { return GetLocaleInfo(22); }
    std::string LocalePositiveSign() { return GetLocaleInfo(23); }
    std::string LocaleShortDateFormat() { return GetLocaleInfo(24); }
    std::string LocaleThousand() { return GetLocaleInfo(25); }
    std::string LocaleTimeSeparator() { return GetLocaleInfo(26); }
    std::string LocaleShortTimeFormat() { return GetLocaleInfo(27); }

    uint8_t ProcessorNumber();
    uint8_t ColorDepth();
    int32_t KeyboardDelay();
    int32_t KeyboardSpeed();
    TVeskCPUInfoObject* ProcessorInfo() { return processorInfo_.get(); }
    // The process environment, read again at every call.
    vcl::TStringList* Environment();
    // The screen's fonts, sorted (empty without a GUI application).
    vcl::TStringList* AllFonts();
    // The printers the print service knows, sorted.
    vcl::TStringList* AllPrinters();

    // The about text; written with the form when it is not empty.
    std::string About;

    void DefineProperties(vcl::TFiler& Filer) override;

private:
    std::unique_ptr<vcl::TStringList> environment_;
    std::unique_ptr<vcl::TStringList> fonts_;
    std::unique_ptr<vcl::TStringList> printers_;
    std::unique_ptr<TVeskCPUInfoObject> processorInfo_;
};

} // namespace widgets
