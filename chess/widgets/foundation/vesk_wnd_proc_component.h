// A non-visual component that sees its owner form's messages before the form does: it
// puts its OwnerWndProc in front of the owner's window procedure while it is enabled.
// The form fill and the form styler derive from it.
//
// Several components may hook one form; each keeps the handler that was in place when it
// hooked. They may be removed in any order: a component that unhooks while another hooked
// after it hands its saved handler to that one, so the form always gets its own handler
// back at the end. The framework has no MDI client window: an MDI parent form is hooked
// only with HookMDIForm.
#pragma once

#include "vesk_custom_component.h"

#include "vcl/messages.h"

namespace widgets {

enum TVeskMDIKind { mkNone = 0, mkChild = 1, mkParent = 2 };

class TVeskWndProcComponent : public TVeskCustomComponent {
public:
    // MDIKind comes from the owner form's style.
    explicit TVeskWndProcComponent(vcl::TComponent* AOwner);
    // Gives the owner back the handler it had.
    ~TVeskWndProcComponent() override;

    bool Enabled() const { return enabled_; }
    // Hooks (true) or unhooks (false) the owner unless it is being designed.
    void SetEnabled(bool Value);
    bool HookAtDesign = false;
    bool HookMDIForm = false;
    TVeskMDIKind MDIKind() const { return mdiKind_; }

    void Loaded() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

    // Installs the hook when enabled and not hooked yet.
    virtual void HookOwner();
    virtual void UnhookOwner();
    // Hands Message to the previous handler; WM_DESTROY of an MDI child unhooks instead,
    // and CM_RECREATEWND hooks again after the previous handler ran.
    virtual void OwnerWndProc(vcl::TMessage& Message);
    // At design time without HookAtDesign: unhooks.
    virtual void DesignHookChanged();
    virtual void EnableStateChanged() {}

    bool IsHooked() const { return hooked_; }
    // The owner's window (made when needed), 0 without an owner control or for an MDI
    // parent without HookMDIForm.
    vcl::HWND HookedWindow();
    // The owner's window exists and this component is neither loading nor destroyed.
    bool OwnerReady();
    // The handler that was in place before the hook handles Message.
    void CallPreviousHandler(vcl::TMessage& Message);

protected:
    bool InstallHook();
    void RemoveHook();

private:
    bool Designing() const;

    bool enabled_ = true;
    TVeskMDIKind mdiKind_ = mkNone;
    bool hooked_ = false;
    vcl::TComponent* hookedOwner_ = nullptr;
    vcl::TWndMethod saved_;
};

} // namespace widgets
