/*
 * Holds the services the library's controls share and spreads theme changes through the open
 * forms. Global timers live in one pool, with a table of slots deciding which idents are free;
 * adding and removing must both go through this class to keep pool and table in agreement. The
 * object is reached through a plain global pointer, which is set from outside and does not own it.
 */
#include "vesk_application.h"

#include "vcl/application.h"
#include "vcl/forms.h"
#include "vcl/themes.h"
#include "vcl/win_control.h"

#include <algorithm>
#include <cctype>

namespace widgets {

namespace {

TVeskApplication* globalApplication = nullptr;

std::string UpperCaseFileName(const std::string& Path) {
    // Without a slash find_last_of returns npos, and adding 1 wraps to 0, so the whole string is
    // kept. "/usr/bin/demo" gives "DEMO".
    std::string name = Path.substr(Path.find_last_of('/') + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return name;
}

// Descends into children that have no window yet, since the message is skipped for them but not
// the recursion. The parent itself gets nothing here.
void SendThemeChangedToChildren(vcl::TWinControl* Parent) {
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        auto* child = dynamic_cast<vcl::TWinControl*>(Parent->Controls(i));
        if (child == nullptr)
            continue;
        if (child->HandleAllocated())
            child->Perform(WM_THEMECHANGED, 0, 0);
        SendThemeChangedToChildren(child);
    }
}

std::string OneInstanceText(const std::string& Name, int Kind) {
    switch (Kind) {
    case 0:
        return Name + ":\rInvalid owner (<>TForm) or second instance on a form";
    case 1:
        return Name + ":\rAlready one " + Name + " control in this project!";
    default:
        return {};
    }
}

} // namespace

VeskEOneInstError::VeskEOneInstError(const std::string& Name, int Kind)
    : vcl::Exception(OneInstanceText(Name, Kind)) {}

bool OneInstanceViolated(vcl::TComponent* Owner, const std::function<bool(vcl::TComponent*)>& IsInstance,
                         bool AllowDataModule) {
    const bool form = dynamic_cast<vcl::TCustomForm*>(Owner) != nullptr;
    const bool dataModule = dynamic_cast<vcl::TDataModule*>(Owner) != nullptr;
    if (Owner == nullptr || !(form || (AllowDataModule && dataModule)))
        return true;
    if (!IsInstance)
        return false;
    // One match is allowed; the second ends the scan. Only components owned directly by Owner are
    // looked at.
    int found = 0;
    for (int i = 0; i < Owner->ComponentCount(); ++i)
        if (IsInstance(Owner->Components(i)) && ++found > 1)
            return true;
    return false;
}

TVeskApplication::TVeskApplication(bool ThemeLibraryLoaded)
    : vcl::TComponent(nullptr), themeLibraryLoaded_(ThemeLibraryLoaded) {
    // vcl::Application must exist by now, as its file name names the lock. The directory is left
    // out, so copies started from different places share one lock.
    instanceLock_ = std::make_unique<os::InstanceLock>(UpperCaseFileName(vcl::Application->ExeName()));
    previousInstance_ = instanceLock_->PreviousInstance();
    timerPool_ = std::make_unique<TVeskTimerPool>(nullptr, 50);
    iniCtrl_ = std::make_unique<TVeskIniCtrl>(nullptr);
}

TVeskApplication::~TVeskApplication() {
    // The lock goes last: until the rest is gone, a new copy still finds this one running.
    iniCtrl_.reset();
    checker_.reset();
    timerPool_.reset();
    instanceLock_.reset();
}

bool TVeskApplication::ThemesSupported() const {
    return themeLibraryLoaded_ && vcl::IsThemeActive();
}

void TVeskApplication::SetThemesEnabled(bool Value) {
    if (Value == themesEnabled_ || (Value && !ThemesSupported()))
        return;
    themesEnabled_ = Value;
    // At design time, or without the theme library, the switch is stored but no form is told.
    if (ComponentState().Contains(vcl::TComponentStateFlag::csDesigning) || !themeLibraryLoaded_)
        return;
    // Reaches the main form even while it is hidden, which the broadcast passes over.
    if (auto* main = dynamic_cast<vcl::TControl*>(vcl::Application->MainForm))
        main->Perform(WM_THEMECHANGED, 0, 0);
    // The platform's application theme properties have no counterpart here.
    BroadcastThemeChange();
}

void TVeskApplication::BroadcastThemeChange() {
    for (int i = 0; i < vcl::Screen->FormCount(); ++i) {
        vcl::TCustomForm* form = vcl::Screen->Forms(i);
        if (!form->Visible())
            continue;
        // Made anew for each form, because handlers can write a result into it, and in the VCL a
        // non-zero result ends a broadcast.
        vcl::TMessage message{CM_THEMECHANGED, 0, 0, 0};
        form->Broadcast(message);
        SendThemeChangedToChildren(form);
        form->Perform(WM_THEMECHANGED, 0, 0);
    }
}

void TVeskApplication::SetEditMode(uint8_t Value) {
    if (Value == editMode_)
        return;
    editMode_ = Value;
    if (OnEditModeChanged)
        OnEditModeChanged(this);
}

int TVeskApplication::FreeTimerSlot() const {
    // Slot 0 is never handed out, so 0 can mean that none is free; the table has one entry more
    // for it.
    for (int slot = 1; slot <= kGlobalTimerSlots; ++slot)
        if (!slotTaken_[static_cast<size_t>(slot)])
            return slot;
    return 0;
}

uint16_t TVeskApplication::AddGlobalTimer(uint16_t Interval, vcl::TNotifyEvent Handler) {
    const int slot = FreeTimerSlot();
    if (slot == 0)
        return 0;
    // Slot 1 becomes 0xFD01 and slot 250 becomes 0xFDFA.
    const auto ident = static_cast<uint16_t>(kFirstGlobalTimerIdent + slot);
    if (timerPool_->AddTimer(ident, Interval, std::move(Handler)) == -1)
        return 0;
    // Marked only once the pool has accepted the timer, so a failed attempt does not use up a
    // slot.
    slotTaken_[static_cast<size_t>(slot)] = true;
    return ident;
}

void TVeskApplication::RemoveGlobalTimer(uint16_t Ident) {
    // Keeps the index below within 1 to 250, and keeps timers with other idents in the pool.
    if (Ident <= kFirstGlobalTimerIdent || Ident > kFirstGlobalTimerIdent + kGlobalTimerSlots)
        return;
    timerPool_->RemoveTimer(Ident);
    slotTaken_[static_cast<size_t>(Ident - kFirstGlobalTimerIdent)] = false;
}

TVeskTimerItem* TVeskApplication::FindTimer(uint16_t Ident) const {
    return timerPool_->FindTimer(Ident);
}

// There is one bitmap for all colours: asking for another colour repaints it, and pointers handed
// out earlier then show the new pattern. Callers must not delete it.
vcl::TBitmap* TVeskApplication::CheckerPattern(vcl::TColor Color) {
    if (checker_ && Color == checkerColor_)
        return checker_.get();
    if (!checker_) {
        checker_ = std::make_unique<vcl::TBitmap>();
        checker_->SetSize(8, 8);
        checker_->Canvas()->Brush()->SetColor(vcl::clWhite);
        checker_->Canvas()->FillRect({0, 0, 8, 8});
    }
    // Only the coloured pixels are set, as the white ones never change after the first fill: (1,
    // 0) gets Color, (1, 1) stays white.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x % 2 == 1) != (y % 2 == 1))
                checker_->Canvas()->SetPixel(x, y, Color);
    checkerColor_ = Color;
    return checker_.get();
}

TVeskApplication* VeskApplication() {
    return globalApplication;
}

void SetVeskApplication(TVeskApplication* Application) {
    // Stores the pointer only and deletes nothing. Whoever destroys the object has to set nullptr
    // here, or VeskApplication() would go on returning it.
    globalApplication = Application;
}

} // namespace widgets
