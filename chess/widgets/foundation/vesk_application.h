// The library's global application object: the theme switch, the edit mode shared by
// the library's edits, the pool of global timers, the checker pattern, whether another
// copy of the program runs, and the default INI control. It exists from
// InitializeWidgetLibrary to FinalizeWidgetLibrary (widget_library.h).
#pragma once

#include "vesk_custom_component.h"
#include "vesk_ini_ctrl.h"
#include "vesk_timer_pool.h"

#include "os/instance_lock.h"
#include "vcl/bitmap.h"
#include "vcl/colors.h"
#include "vcl/messages.h"
#include "vcl/sysutils.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace widgets {

// The platform's notice that the visual theme changed, and the library's to its controls.
constexpr vcl::UINT WM_THEMECHANGED = 0x031A;
constexpr vcl::UINT CM_THEMECHANGED = 0xB0D6;

// Edit-mode bits.
enum : uint8_t { emInsert = 1, emShift = 2, emCtrl = 4, emAlt = 8 };

constexpr uint16_t kFirstGlobalTimerIdent = 0xFD00;
constexpr int kGlobalTimerSlots = 250;

// A component that may exist only once per form was put elsewhere or twice.
class VeskEOneInstError : public vcl::Exception {
public:
    // Kind 0: "<Name>:\r" "Invalid owner (<>TForm) or second instance on a form"; Kind 1:
    // "<Name>:\r" "Already one <Name> control in this project!"; other kinds: "".
    VeskEOneInstError(const std::string& Name, int Kind);
};

// True when Owner is nullptr or not a form (a data module counts as a form when
// AllowDataModule); else false without IsInstance; else whether Owner owns more than one
// component that IsInstance accepts.
bool OneInstanceViolated(vcl::TComponent* Owner, const std::function<bool(vcl::TComponent*)>& IsInstance,
                         bool AllowDataModule);
template <typename T> bool OneInstanceViolated(vcl::TComponent* Owner, bool AllowDataModule) {
    return OneInstanceViolated(
        Owner, [](vcl::TComponent* c) { return dynamic_cast<T*>(c) != nullptr; }, AllowDataModule);
}

class TVeskApplication : public vcl::TComponent {
public:
    // Without owner. ThemesSupported tells whether the platform's theme library loaded.
    explicit TVeskApplication(bool ThemeLibraryLoaded);
    ~TVeskApplication() override;

    bool SkipPaletteOnLowColor = false;
    vcl::TComponent* MessageBoxDialog = nullptr;

    // The theme library loaded and a theme is active (never, on this system).
    bool ThemesSupported() const;
    bool ThemesEnabled() const { return themesEnabled_; }
    bool ThemesInUse() const { return themesEnabled_ && ThemesSupported(); }
    void InitThemes() { themesEnabled_ = ThemesSupported(); }
    // Nothing when equal or when switching on without theme support. Otherwise stores;
    // with the theme library loaded, tells the main form and every visible form.
    void SetThemesEnabled(bool Value);
    // For every visible form: CM_THEMECHANGED to its direct children, WM_THEMECHANGED to
    // every windowed descendant that has a window (depth first), then to the form.
    void BroadcastThemeChange();

    uint8_t EditMode() const { return editMode_; }
    // Stores a changed mode and fires OnEditModeChanged.
    void SetEditMode(uint8_t Value);
    vcl::TNotifyEvent OnEditModeChanged;

    // A pool timer of Interval (a multiple of 50) under a free global ident 0xFD01 ..
    // 0xFDFA; 0 when all 250 are taken.
    uint16_t AddGlobalTimer(uint16_t Interval, vcl::TNotifyEvent Handler);
    // Removes a global timer and frees its slot; other idents are ignored.
    void RemoveGlobalTimer(uint16_t Ident);
    TVeskTimerItem* FindTimer(uint16_t Ident) const;
    // The first free slot (1 .. 250), or 0.
    int FreeTimerSlot() const;
    TVeskTimerPool* TimerPool() const { return timerPool_.get(); }

    // The 8 x 8 pattern whose pixels with exactly one odd coordinate have Color and the
    // others white; the same bitmap (owned here) for the same colour.
    vcl::TBitmap* CheckerPattern(vcl::TColor Color);

    // Another copy of the program held the program's lock when this object was made.
    bool PreviousInstance() const { return previousInstance_; }
    TVeskIniCtrl* IniCtrl() const { return iniCtrl_.get(); }

private:
    bool themeLibraryLoaded_;
    bool themesEnabled_ = true;
    uint8_t editMode_ = emInsert;
    vcl::TColor checkerColor_ = vcl::clNone;
    std::unique_ptr<vcl::TBitmap> checker_;
    std::unique_ptr<os::InstanceLock> instanceLock_;
    bool previousInstance_ = false;
    std::unique_ptr<TVeskTimerPool> timerPool_;
    std::array<bool, kGlobalTimerSlots + 1> slotTaken_{};
    std::unique_ptr<TVeskIniCtrl> iniCtrl_;
};

// The library's application object; nullptr outside InitializeWidgetLibrary ..
// FinalizeWidgetLibrary.
TVeskApplication* VeskApplication();
void SetVeskApplication(TVeskApplication* Application);

} // namespace widgets
