// The form styler: it never hides or paints over the caption the window manager draws,
// follows the caption's activation and picks the caption text colour.
#include "library_fixture.h"

#include "widgets/controls/vesk_form_styler.h"
#include "widgets/foundation/vesk_application.h"

#include "vcl/colors.h"
#include "vcl/forms.h"

#include <gtest/gtest.h>

using namespace widgets;

namespace {

class FormStyler : public widgets::testing::LibraryTest {
protected:
    // The base fixture is set up first, and the caption is in place before the form is shown.
    void SetUp() override {
        LibraryTest::SetUp();
        form.SetCaption("Promotion");
        form.Show();
    }

    vcl::TForm form{nullptr};
};

// Through every change of options, paint mode and enabled state the caption text must stay as it
// was, since hiding it would leave the window manager's title bar blank.
TEST_F(FormStyler, KeepsTheFormsCaptionInEveryOptionAndState) {
    auto* styler = new TVeskFormStyler(&form);
    int painted = 0;
    styler->OnPaint = [&](vcl::TObject*, vcl::TCanvas*, const vcl::TRect&) { ++painted; };
    // Both events share one counter, so a single check at the end covers them.
    styler->OnCaptionPaint = styler->OnPaint;
    EXPECT_TRUE(styler->IsHooked());
    EXPECT_EQ(styler->Options(), kDefaultFormStyleOptions);
    // False tells the caller that the styler has not painted the caption, even for an active one
    // with the default options.
    EXPECT_FALSE(styler->PaintCaption(true));

    for (TVeskFormStyleOptions options :
         {kDefaultFormStyleOptions, TVeskFormStyleOptions{0}, FormStyleOption(fsInactiveGradient)}) {
        SCOPED_TRACE(static_cast<int>(options));
        styler->SetOptions(options);
        styler->SetPaintMode(pcOwnerDraw);
        // The frame message is sent with owner drawing switched on, the setting most likely to
        // call a paint handler.
        form.Perform(vcl::WM_NCPAINT, 1, 0);
        EXPECT_EQ(form.Caption(), "Promotion");
    }
    // Switching off releases the hook. Both directions are tested, because either could save or
    // restore the caption text wrongly.
    styler->SetEnabled(false);
    EXPECT_FALSE(styler->IsHooked());
    EXPECT_EQ(form.Caption(), "Promotion");
    styler->SetEnabled(true);
    EXPECT_EQ(form.Caption(), "Promotion");
    // Checked last, so it covers all the steps above.
    EXPECT_EQ(painted, 0);
}

TEST_F(FormStyler, FollowsTheCaptionsActivation) {
    auto* styler = new TVeskFormStyler(&form);
    // A zero wParam means the caption is becoming inactive. The answer 1 lets the system go on
    // with the change; 0 would hold it back.
    EXPECT_EQ(form.Perform(vcl::WM_NCACTIVATE, 0, 0), 1);
    EXPECT_FALSE(styler->CaptionActive());
    EXPECT_FALSE(styler->PaintCaption(false)) << "inactive without fsInactiveGradient";
    form.Perform(vcl::WM_NCACTIVATE, 1, 0);
    EXPECT_TRUE(styler->CaptionActive());
}

TEST_F(FormStyler, CaptionTextColour) {
    // The expected colour depends on the system's settings: where the caption text is black (0)
    // white is used instead, otherwise the system colour itself. Working it out here keeps the
    // test valid under either scheme.
    const vcl::TColor active =
        vcl::GetSysColor(vcl::COLOR_CAPTIONTEXT) == 0 ? vcl::clWhite : vcl::clCaptionText;
    // The font's colour counts when fsUseFontColor is set, but fsUseDefaultFont overrides it and
    // brings back the normal active colour. An inactive caption takes the system's inactive text
    // colour.
    const struct {
        bool active;
        TVeskFormStyleOptions options;
        vcl::TColor expected;
    } cases[] = {
        {false, kDefaultFormStyleOptions, vcl::clInactiveCaptionText},
        {true, kDefaultFormStyleOptions, active},
        {true, FormStyleOption(fsUseFontColor), vcl::clRed},
        {true, FormStyleOption(fsUseFontColor) | FormStyleOption(fsUseDefaultFont), active},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StyledCaptionTextColor(c.active, c.options, vcl::clRed), c.expected);
}

// Two stylers would both hook the same form, so at design time the constructor throws for the
// second one.
TEST_F(FormStyler, ASecondStylerOnADesignedFormIsRefused) {
    vcl::TForm designed(nullptr);
    designed.SetDesigning(true);
    new TVeskFormStyler(&designed);
    EXPECT_THROW(new TVeskFormStyler(&designed), VeskEOneInstError);
}

} // namespace
