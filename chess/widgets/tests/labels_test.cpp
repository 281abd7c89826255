// The label: its text-drawing flags, twinkling on the fake clock, auto size, the
// accelerator, and what an empty or ampersand caption draws.
#include "paint_host.h"
#include "property_stream.h"

#include "widgets/labels/vesk_label.h"

#include "vcl/forms.h"
#include "vcl/std_ctrls.h"

#include <gtest/gtest.h>

using namespace widgets;
using namespace widgets::testing;

namespace {

// Checks the label from its computed drawing flags to the pixels it leaves on the form. The first
// test is a plain table over LabelTextFlags; the others place labels on the host form, change
// properties and then count pixels of one colour in a fresh shot. Time moves only through Advance,
// so the twinkle tests can stop one millisecond before and exactly at a phase change.
TEST(LabelTextFlags, AlignmentOptionsAndPrefix) {
    // All rows share 0x50. The horizontal position adds 0, 1 or 2 and the vertical one 0, 4 or 8,
    // so agBottomRight gives 0x50 + 8 + 2 = 0x5A. Options and a switched-off accelerator set
    // higher bits and leave the alignment bits alone.
    const struct {
        TVeskAlignment alignment;
        TVeskLabelOptions options;
        bool showAccel;
        uint32_t flags;
    } cases[] = {
        {agTopLeft, 0, true, 0x0050},
        {agTopCenter, 0, true, 0x0051},
        {agTopRight, 0, true, 0x0052},
        {agCenterLeft, 0, true, 0x0054},
        {agCenter, 0, true, 0x0055},
        {agCenterRight, 0, true, 0x0056},
        {agBottomLeft, 0, true, 0x0058},
        {agBottomCenter, 0, true, 0x0059},
        {agBottomRight, 0, true, 0x005A},
        {agTopLeft, loPathEllipsis, true, 0x4050},
        {agTopLeft, loEndEllipsis | loEditControl, true, 0xA050},
        {agTopLeft, 0, false, 0x0850},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelTextFlags(c.alignment, c.options, c.showAccel), c.flags) << int(c.alignment);
}

class LabelTest : public PaintHostTest {
protected:
    // Builds a label whose text can be counted by colour. Antialiasing is off because blended edge
    // pixels would match neither black nor red exactly. The caption comes last, so auto size
    // measures it with the final font.
    TVeskLabel* MakeLabel(const std::string& Caption) {
        auto* label = Place<TVeskLabel>({10, 10, 110, 40});
        label->Font()->SetName("Arial");
        label->Font()->SetHeight(-16);
        label->Font()->SetColor(vcl::clBlack);
        label->Font()->SetQuality(vcl::TFontQuality::fqNonAntialiased);
        label->SetCaption(Caption);
        return label;
    }
    // Takes a new shot on each call, so the count reflects the label's state at that moment, and
    // only within its current bounds.
    int Black(TVeskLabel* Label) { return Ink(Shot(), Label->BoundsRect(), vcl::clBlack); }
    int Red(TVeskLabel* Label) { return Ink(Shot(), Label->BoundsRect(), vcl::clRed); }
};

TEST_F(LabelTest, EmptyTransparentLabelDrawsNothing) {
    auto* label = MakeLabel("");
    // Auto size goes off before the bounds are set, so the label keeps a real area of 100 by 30 in
    // which stray drawing could appear.
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 100, 30);
    EXPECT_TRUE(label->IsContentEmpty());
    // The whole form is searched, which also catches anything drawn outside the label.
    EXPECT_EQ(NonWhite(Shot(), {0, 0, 320, 240}), 0);
    // A bevel is content.
    label->Bevel()->SetStyleOuter(bvRaised);
    EXPECT_FALSE(label->IsContentEmpty());
    EXPECT_GT(NonWhite(Shot(), label->BoundsRect()), 0);
}

TEST_F(LabelTest, TwinkleShowsAndHidesOnItsTwoIntervals) {
    auto* label = MakeLabel("Twinkle");
    // Index 0 is the visible interval and index 1 the hidden one. The caption hides at 1000 ms and
    // returns at 1200 ms.
    label->SetTwinkleByIndex(0, 1000);
    label->SetTwinkleByIndex(1, 200);
    label->SetTwinkle(true);
    ASSERT_GT(Black(label), 0);
    // The second round proves that the timer switches back to the long interval after the short
    // one.
    for (int round = 0; round < 2; ++round) {
        Advance(999);
        EXPECT_TRUE(label->VisiblePhase());
        Advance(1);
        EXPECT_FALSE(label->VisiblePhase());
        EXPECT_EQ(Black(label), 0);
        Advance(199);
        EXPECT_FALSE(label->VisiblePhase());
        Advance(1);
        EXPECT_TRUE(label->VisiblePhase());
        EXPECT_GT(Black(label), 0);
    }
}

TEST_F(LabelTest, TwinkleColorRecoloursAndOffShowsAtOnce) {
    auto* label = MakeLabel("Twinkle");
    label->SetTwinkleColor(vcl::clRed);
    label->SetTwinkleByIndex(0, 1000);
    label->SetTwinkle(true);
    Advance(1000);
    ASSERT_FALSE(label->VisiblePhase());
    // With a twinkle colour the hidden phase redraws the caption in that colour instead of leaving
    // it out.
    EXPECT_EQ(Black(label), 0);
    EXPECT_GT(Red(label), 0);
    // Twinkling is stopped in the middle of the hidden phase, and the label must return to the
    // visible one without waiting for the timer.
    label->SetTwinkle(false);
    EXPECT_TRUE(label->VisiblePhase());
    EXPECT_GT(Black(label), 0);
    // A timer left running would have changed the phase within these five seconds.
    Advance(5000);
    EXPECT_TRUE(label->VisiblePhase());
}

TEST_F(LabelTest, TwinkleMadeWhileDisabledStartsWhenEnabled) {
    auto* label = MakeLabel("Twinkle");
    label->SetEnabled(false);
    label->SetTwinkleByIndex(0, 1000);
    label->SetTwinkle(true);
    // Three intervals pass without a change, because the timer does not run while the label is
    // disabled. The first interval counts from the moment of enabling.
    Advance(3000);
    EXPECT_TRUE(label->VisiblePhase());
    label->SetEnabled(true);
    Advance(1000);
    EXPECT_FALSE(label->VisiblePhase());
    label->SetEnabled(false);
    Advance(3000);
    EXPECT_FALSE(label->VisiblePhase()) << "a disabled label's timer stands still";
}

TEST_F(LabelTest, AutoSizeFollowsTheCaptionOnlyWithoutAlign) {
    auto* label = MakeLabel("Short");
    const int32_t shortWidth = label->Width();
    label->SetCaption("A much longer caption");
    const int32_t longWidth = label->Width();
    EXPECT_GT(longWidth, shortWidth);
    // The label grows to the right; its left edge stays where it was placed.
    EXPECT_EQ(label->Left(), 10);
    label->SetCaption("Short");
    EXPECT_EQ(label->Width(), shortWidth);
    // Line breaks grow the height with MultiLine.
    const int32_t oneLine = label->Height();
    label->SetMultiLine(true);
    label->SetCaption("Short\nShort");
    EXPECT_GT(label->Height(), oneLine);

    auto* top = MakeLabel("Short");
    // An aligned label gets its bounds from the alignment, so a longer caption must not resize it.
    top->SetAlign(vcl::TAlign::alTop);
    const vcl::TRect kept = top->BoundsRect();
    top->SetCaption("A much longer caption");
    EXPECT_EQ(top->BoundsRect(), kept);
}

TEST_F(LabelTest, AmpersandIsDrawnOnlyWithoutAccelerators) {
    auto* accel = MakeLabel("A&B");
    auto* literal = MakeLabel("");
    // Each label gets its own row, since Black counts every black pixel within the bounds,
    // including those of an overlapping label.
    literal->SetTop(50);
    literal->SetShowAccelChar(false);
    literal->SetCaption("A&B");
    // The literal ampersand takes room and more ink than the accelerator's underline.
    EXPECT_GT(literal->Width(), accel->Width());
    EXPECT_GT(Black(literal), Black(accel));
    // The accelerator is underlined.
    auto* plain = MakeLabel("AB");
    plain->SetTop(90);
    EXPECT_GT(Black(accel), Black(plain));
}

TEST_F(LabelTest, TurnedCaptionNeedsAFontThatTurns) {
    // Turning the caption of a bitmap font switches to "Arial".
    auto* label = MakeLabel("Turned");
    label->Font()->SetName("MS Sans Serif");
    label->FontFX()->SetAngle(90);
    EXPECT_EQ(label->Font()->Name(), "Arial");
    EXPECT_EQ(label->FontFX()->Angle(), 90);
    EXPECT_GT(label->Height(), label->Width()) << "auto size measures the turned caption";
    // Choosing a bitmap font for a turned caption drops the angle.
    label->Font()->SetName("System");
    EXPECT_EQ(label->Font()->Name(), "System");
    EXPECT_EQ(label->FontFX()->Angle(), 0);
}

TEST_F(LabelTest, PublishedSettingsTravelThroughAStream) {
    TVeskLabel source(nullptr);
    // Auto size, the accelerator and transparency are all on in a new label, so switching them off
    // reveals a property that the stream left out.
    source.SetAutoSize(false);
    source.SetAlignment(agBottomCenter);
    source.SetOptions(loEndEllipsis);
    source.SetShowAccelChar(false);
    source.SetTransparent(false);
    source.SetTwinkleByIndex(1, 200);
    source.SetTwinkleColor(vcl::clRed);
    source.Bevel()->SetStyleOuter(bvRaised);
    source.FontFX()->SetStyle(tdPColorRaised);
    TVeskLabel copy(nullptr);
    CopyThroughStream(source, copy);
    EXPECT_FALSE(copy.AutoSize());
    EXPECT_EQ(copy.Alignment(), agBottomCenter);
    EXPECT_EQ(copy.Options(), loEndEllipsis);
    EXPECT_FALSE(copy.ShowAccelChar());
    EXPECT_FALSE(copy.Transparent());
    // The source never set index 0, so 700 is the default visible interval.
    EXPECT_EQ(copy.TwinkleVisible(), 700);
    EXPECT_EQ(copy.TwinkleInVisible(), 200);
    EXPECT_EQ(copy.TwinkleColor(), vcl::clRed);
    EXPECT_EQ(copy.Bevel()->StyleOuter(), bvRaised);
    EXPECT_EQ(copy.FontFX()->Style(), tdPColorRaised);
}

TEST_F(LabelTest, AcceleratorFocusesTheFocusControl) {
    auto* edit = new vcl::TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 200, 100, 24);
    auto* other = new vcl::TEdit(&form);
    other->SetParent(&form);
    other->SetBounds(120, 200, 100, 24);
    auto* label = MakeLabel("&Name");
    label->SetFocusControl(edit);
    const struct {
        const char* name;
        bool showAccel, enabled;
        char key;
        bool focused;
    } cases[] = {
        {"accelerator", true, true, 'n', true},
        {"another letter", true, true, 'a', false},
        {"accelerators off", false, true, 'n', false},
        {"disabled label", true, false, 'n', false},
    };
    // The key is a lower-case 'n' while the caption has "&Name", so the match ignores case. The
    // last two rows use the right letter but switch off the accelerator or the label.
    for (const auto& c : cases) {
        // Focus is moved away before each case; otherwise the first case would leave edit focused
        // and spoil the ones that expect no change.
        other->SetFocus();
        label->SetShowAccelChar(c.showAccel);
        label->SetEnabled(c.enabled);
        const vcl::LRESULT handled = form.Perform(vcl::CM_DIALOGCHAR, c.key, 0);
        EXPECT_EQ(vcl::FocusedControl() == edit, c.focused) << c.name;
        // The form's result must agree with the focus change: an unused key is reported as not
        // handled.
        EXPECT_EQ(handled != 0, c.focused) << c.name;
    }
    // The label must drop its reference when the focus control is destroyed, or a later
    // accelerator would reach a deleted object.
    delete edit;
    EXPECT_EQ(label->FocusControl(), nullptr);
}

} // namespace
