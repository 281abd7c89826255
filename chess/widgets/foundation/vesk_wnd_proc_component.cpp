/*
 * Puts a component's OwnerWndProc in front of its owner's window procedure and takes it out again
 * in any order. InstallHook saves the current handler in saved_, replaces WindowProc and appends
 * the component to the owner's list in HookChains. Messages then run from the last component
 * hooked back through each saved_ to the control's own handler. RemoveHook uses the list to find
 * who must inherit saved_. Loaded, SetEnabled and CM_RECREATEWND lead to the hook through
 * HookOwner.
 */
#include "vesk_wnd_proc_component.h"

#include "vcl/forms.h"
#include "vcl/win_control.h"

#include <algorithm>
#include <map>
#include <vector>

namespace widgets {

namespace {

// The components hooked into each owner, in the order they hooked.
std::map<vcl::TComponent*, std::vector<TVeskWndProcComponent*>>& HookChains() {
    // Shared by all components, as unhooking one may have to change the saved_ of another. The
    // pointers are not owned, so a component must leave its list before it dies.
    static std::map<vcl::TComponent*, std::vector<TVeskWndProcComponent*>> chains;
    return chains;
}

TVeskMDIKind MDIKindOf(vcl::TComponent* Owner) {
    const auto* form = dynamic_cast<vcl::TCustomForm*>(Owner);
    if (form == nullptr)
        return mkNone;
    switch (form->FormStyle()) {
    case vcl::TFormStyle::fsMDIChild:
        return mkChild;
    case vcl::TFormStyle::fsMDIForm:
        return mkParent;
    default:
        return mkNone;
    }
}

// The owner as a control, unless it is going away.
vcl::TControl* LiveControl(vcl::TComponent* Owner) {
    // A control being destroyed counts as absent, so it is neither hooked nor given a handler
    // back.
    if (Owner == nullptr || Owner->ComponentState().Contains(vcl::TComponentStateFlag::csDestroying))
        return nullptr;
    return dynamic_cast<vcl::TControl*>(Owner);
}

} // namespace

// Does not hook yet. The MDI kind is read once, so a later change of the form's style goes
// unnoticed.
TVeskWndProcComponent::TVeskWndProcComponent(vcl::TComponent* AOwner)
    : TVeskCustomComponent(AOwner), mdiKind_(MDIKindOf(AOwner)) {}

TVeskWndProcComponent::~TVeskWndProcComponent() {
    // The installed handler captures this, so it must be out of the owner before the object is
    // gone.
    RemoveHook();
}

bool TVeskWndProcComponent::Designing() const {
    const vcl::TComponent* owner = Owner();
    return ComponentState().Contains(vcl::TComponentStateFlag::csDesigning) ||
           (owner != nullptr && owner->ComponentState().Contains(vcl::TComponentStateFlag::csDesigning));
}

void TVeskWndProcComponent::SetEnabled(bool Value) {
    if (enabled_ == Value)
        return;
    // Stored before the hook calls because HookOwner tests enabled_.
    enabled_ = Value;
    if (!Designing()) {
        if (Value)
            HookOwner();
        else
            UnhookOwner();
    }
    EnableStateChanged();
}

void TVeskWndProcComponent::Loaded() {
    TVeskCustomComponent::Loaded();
    if (!Designing() || HookAtDesign)
        HookOwner();
}

void TVeskWndProcComponent::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TVeskCustomComponent::Notification(AComponent, Operation);
    if (AComponent == this && Operation == vcl::TOperation::opRemove)
        RemoveHook();
}

void TVeskWndProcComponent::HookOwner() {
    if (enabled_ && !IsHooked())
        InstallHook();
}

void TVeskWndProcComponent::UnhookOwner() {
    RemoveHook();
}

// HookAtDesign is a plain field, so clearing it unhooks nothing until this is called. Setting it
// does not hook here either.
void TVeskWndProcComponent::DesignHookChanged() {
    if (Designing() && !HookAtDesign)
        RemoveHook();
}

vcl::HWND TVeskWndProcComponent::HookedWindow() {
    auto* control = dynamic_cast<vcl::TWinControl*>(LiveControl(Owner()));
    if (control == nullptr || (mdiKind_ == mkParent && !HookMDIForm))
        return 0;
    try {
        // Handle creates the window if there is none yet; a failure to do so is reported as 0, and
        // InstallHook then gives up.
        return control->Handle();
    } catch (const std::exception&) {
        return 0;
    }
}

// Asks HandleAllocated rather than Handle, so the question does not create the window.
bool TVeskWndProcComponent::OwnerReady() {
    auto* control = dynamic_cast<vcl::TWinControl*>(LiveControl(Owner()));
    const vcl::TComponentState state = ComponentState();
    return control != nullptr && control->HandleAllocated() &&
           !state.Contains(vcl::TComponentStateFlag::csLoading) &&
           !state.Contains(vcl::TComponentStateFlag::csDestroying);
}

void TVeskWndProcComponent::CallPreviousHandler(vcl::TMessage& Message) {
    if (saved_)
        saved_(Message);
}

void TVeskWndProcComponent::OwnerWndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::WM_DESTROY:
        // RemoveHook also empties saved_, so there is no previous handler left to call after it.
        if (mdiKind_ == mkChild)
            RemoveHook();
        else
            CallPreviousHandler(Message);
        return;
    case vcl::CM_RECREATEWND:
        CallPreviousHandler(Message);
        // If the recreation sent an MDI child through WM_DESTROY, its hook is gone and is put back
        // here; if the hook is still in place, HookOwner does nothing.
        HookOwner();
        return;
    default:
        CallPreviousHandler(Message);
    }
}

bool TVeskWndProcComponent::InstallHook() {
    vcl::TControl* control = LiveControl(Owner());
    if (control == nullptr || HookedWindow() == 0 || IsHooked() || (Designing() && !HookAtDesign))
        return false;
    try {
        // Must be read before WindowProc is replaced, or the component would save its own handler
        // and call itself without end.
        saved_ = control->WindowProc;
        control->WindowProc = [this](vcl::TMessage& m) { OwnerWndProc(m); };
        hooked_ = true;
        // Remembered for RemoveHook, which must find the list under the same key even when Owner()
        // has become null.
        hookedOwner_ = Owner();
        HookChains()[hookedOwner_].push_back(this);
    } catch (const vcl::Exception&) {
        RemoveHook();
        return false;
    }
    return true;
}

// With A, B and C hooked in that order, C's saved_ leads to B and B's to A. Removing B gives C the
// handler that leads to A, and WindowProc stays as it is. Removing C, the last, puts its saved_
// back into WindowProc. A second call finds hooked_ false and changes nothing in the list.
void TVeskWndProcComponent::RemoveHook() {
    if (hooked_) {
        auto& chains = HookChains();
        // The owner that was hooked: a component freed by its owner has lost Owner() here.
        const auto chain = chains.find(hookedOwner_);
        if (chain != chains.end()) {
            auto& hooks = chain->second;
            const auto self = std::find(hooks.begin(), hooks.end(), this);
            if (self != hooks.end()) {
                if (self + 1 != hooks.end())
                    (*(self + 1))->saved_ = saved_; // the later hook now calls our predecessor
                else if (vcl::TControl* control = LiveControl(hookedOwner_))
                    control->WindowProc = saved_;
                hooks.erase(self);
            }
            // An owner without hooks keeps no entry, so the map does not hold on to the addresses
            // of forms that are gone.
            if (hooks.empty())
                chains.erase(chain);
        }
        hooked_ = false;
        hookedOwner_ = nullptr;
    }
    // Also runs when hooked_ is false, which clears the handler saved by an InstallHook that
    // failed halfway.
    saved_ = nullptr;
}

} // namespace widgets
