// Window-procedure hooks on a form: enabling and disabling, a recreated window, hooks
// removed in either order, and the theme manager.
#include "library_fixture.h"

#include "widgets/foundation/vesk_application.h"
#include "widgets/foundation/vesk_wnd_proc_component.h"
#include "widgets/foundation/vesk_xp_theme_manager.h"

#include "vcl/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace widgets;

namespace {

// Lies above WM_USER, in the range left to applications, so no system message shares the number
// and the counts stay exact.
constexpr vcl::UINT kProbe = vcl::WM_USER + 77;

// Counts the probe messages it sees, then hands them on.
class CountingHook : public TVeskWndProcComponent {
public:
    using TVeskWndProcComponent::TVeskWndProcComponent;
    // The inherited call passes the message down the chain. Without it the form and hooks
    // installed earlier would no longer see messages, and the tests' reached counts would fall
    // short.
    void OwnerWndProc(vcl::TMessage& m) override {
        if (m.Msg == kProbe)
            ++seen;
        TVeskWndProcComponent::OwnerWndProc(m);
    }
    int seen = 0;
};

// A form that counts the probe messages that reach it.
class ProbedForm : public vcl::TForm {
public:
    ProbedForm() : vcl::TForm(nullptr) {
        // The current procedure is copied before WindowProc is replaced. Reading the member inside
        // the lambda instead would call the lambda itself without end. Since this happens in the
        // constructor, hooks added later sit on top and the form's count shows what they let
        // through.
        const vcl::TWndMethod own = WindowProc;
        WindowProc = [this, own](vcl::TMessage& m) {
            if (m.Msg == kProbe)
                ++reached;
            own(m);
        };
    }
    int reached = 0;
};

TEST(WndProcHook, DisableAndEnableUnhookAndRehook) {
    ProbedForm form;
    auto* hook = new CountingHook(&form);
    // No form file is loaded here, so the test calls Loaded by hand; that is the step that
    // installs the hook.
    hook->Loaded();
    EXPECT_TRUE(hook->IsHooked());
    EXPECT_EQ(hook->MDIKind(), mkNone);
    EXPECT_TRUE(hook->OwnerReady());
    form.Perform(kProbe);
    hook->SetEnabled(false);
    EXPECT_FALSE(hook->IsHooked());
    form.Perform(kProbe);
    hook->SetEnabled(true);
    form.Perform(kProbe);
    // Of three probes the hook misses the one sent while it was disabled; the form gets them all.
    EXPECT_EQ(hook->seen, 2);
    EXPECT_EQ(form.reached, 3);
}

TEST(WndProcHook, StillHookedAfterTheWindowIsRecreated) {
    ProbedForm form;
    auto* hook = new CountingHook(&form);
    hook->Loaded();
    const vcl::HWND before = form.Handle();
    form.SetBorderStyle(vcl::TFormBorderStyle::bsToolWindow);
    form.RecreateWnd();
    EXPECT_NE(form.Handle(), before);
    // Sent to the new handle, not through Perform, so the message takes the route of a real window
    // message.
    vcl::SendMessage(form.Handle(), kProbe, 0, 0);
    EXPECT_EQ(hook->seen, 1);
    EXPECT_EQ(form.reached, 1);
}

TEST(WndProcHook, HooksRemovedInEitherOrderRestoreTheForm) {
    // The first pass removes the older hook from beneath the newer one, the second removes them in
    // reverse order of installation. The older hook is the hard case, because the newer one was
    // installed on top of it.
    for (const bool firstGoesFirst : {true, false}) {
        ProbedForm form;
        auto* first = new CountingHook(&form);
        auto* second = new CountingHook(&form);
        first->Loaded();
        second->Loaded();
        form.Perform(kProbe);
        EXPECT_EQ(first->seen + second->seen, 2);
        if (firstGoesFirst) {
            delete first;
            form.Perform(kProbe);
            EXPECT_EQ(second->seen, 2);
            delete second;
        } else {
            delete second;
            form.Perform(kProbe);
            EXPECT_EQ(first->seen, 2);
            delete first;
        }
        // Under ASan: no call into a freed hook; the form's own handler answers.
        form.Perform(kProbe);
        EXPECT_EQ(form.reached, 3) << firstGoesFirst;
    }
}

TEST(WndProcHook, MdiParentWithoutHookMdiFormStaysUnhooked) {
    ProbedForm form;
    form.SetFormStyle(vcl::TFormStyle::fsMDIForm);
    auto* hook = new CountingHook(&form);
    EXPECT_EQ(hook->MDIKind(), mkParent);
    hook->Loaded();
    EXPECT_FALSE(hook->IsHooked());
    EXPECT_EQ(hook->HookedWindow(), 0u);
    // Loaded left the MDI parent alone, so after the flag is set HookOwner has to be called
    // explicitly.
    hook->HookMDIForm = true;
    hook->HookOwner();
    EXPECT_TRUE(hook->IsHooked());
}

TEST(WndProcHook, HookOfAFreedFormGoesQuietly) {
    auto* form = new ProbedForm;
    auto* hook = new CountingHook(form);
    hook->Loaded();
    delete form; // frees the hook as one of its components
    // A component without an owner has no form to hook, and Loaded must cope with that.
    TVeskWndProcComponent ownerless(nullptr);
    ownerless.Loaded();
    EXPECT_FALSE(ownerless.IsHooked());
}

using ThemeManagerTest = widgets::testing::LibraryTest;

TEST_F(ThemeManagerTest, GlobalManagerHooksNothingAndOwnedOneKeepsTheFormWorking) {
    ASSERT_NE(VeskThemeManager(), nullptr);
    EXPECT_FALSE(VeskThemeManager()->IsHooked());
    ProbedForm form;
    auto* manager = new TVeskXPThemeManager(&form);
    manager->Loaded();
    // Switched on first so that the false expected after WM_CREATE can be told from a value that
    // was false all along.
    VeskApplication()->SetThemesEnabled(true);
    form.Perform(vcl::WM_CREATE);
    EXPECT_FALSE(VeskApplication()->ThemesEnabled()); // InitThemes: no theme support here
    form.Perform(kProbe);
    EXPECT_EQ(form.reached, 1);
}

} // namespace
