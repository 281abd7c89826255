// The group box: band and frame for every caption position, the frame cut behind the
// caption, the accelerator, the caption font's link to the parent's, and the turned caption.
#include "library_fixture.h"

#include "widgets/controls/vesk_group_box.h"

#include "vcl/forms.h"
#include "vcl/std_ctrls.h"
#include "vcl_testing/message_wait.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

TEST(GroupBoxLayout, BandAndFrameForEveryPosition) {
    // 185 x 105, band 16 (half 7), offset 8.
    const struct {
        TVeskGroupCaptionAlign align;
        // The band loses the offset of 8 at the end its position names, so gcaTopRight stops at
        // 185 - 8 = 177 and gcaLeftBottom at 105 - 8 = 97. Centred captions keep the full length,
        // and bands on the right start 2 pixels lower, which makes gcaRightTop 8 + 2 = 10.
        vcl::TRect band;
        // Only the edge on the caption's side moves in, by the half band of 7: the bottom edge to
        // 105 - 7 = 98, the right edge to 185 - 7 = 178.
        vcl::TRect frame;
    } cases[] = {
        {gcaTopLeft, {8, 0, 185, 16}, {0, 7, 185, 105}},
        {gcaTopCenter, {0, 0, 185, 16}, {0, 7, 185, 105}},
        {gcaTopRight, {0, 0, 177, 16}, {0, 7, 185, 105}},
        {gcaLeftBottom, {0, 0, 16, 97}, {7, 0, 185, 105}},
        {gcaLeftCenter, {0, 0, 16, 105}, {7, 0, 185, 105}},
        {gcaLeftTop, {0, 8, 16, 105}, {7, 0, 185, 105}},
        {gcaBottomLeft, {8, 89, 185, 105}, {0, 0, 185, 98}},
        {gcaBottomCenter, {0, 89, 185, 105}, {0, 0, 185, 98}},
        {gcaBottomRight, {0, 89, 177, 105}, {0, 0, 185, 98}},
        {gcaRightTop, {169, 10, 185, 105}, {0, 0, 178, 105}},
        {gcaRightCenter, {169, 2, 185, 105}, {0, 0, 178, 105}},
        {gcaRightBottom, {169, 2, 185, 97}, {0, 0, 178, 105}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        const TVeskGroupLayout layout = GroupBoxLayout(c.align, 185, 105, 16, 8);
        EXPECT_EQ(layout.Band, c.band);
        EXPECT_EQ(layout.Frame, c.frame);
    }
}

// The form owns the box through the constructor argument and destroys it with itself, so the raw
// pointer needs no delete.
class GroupBox : public widgets::testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        form.SetBounds(0, 0, 400, 300);
        box = new TVeskGroupBox(&form);
        box->SetParent(&form);
        box->SetBounds(10, 10, 185, 105);
        form.Show();
        vcl::testing::ProcessMessages();
    }
    // Drops the alpha and converts to TColor, so that pixels compare directly with the result of
    // ColorToRGB.
    static vcl::TColor PixelAt(const QImage& Image, int X, int Y) {
        const QRgb c = Image.pixel(X, Y);
        return static_cast<vcl::TColor>(vcl::RGB(qRed(c), qGreen(c), qBlue(c)));
    }

    vcl::TForm form{nullptr};
    TVeskGroupBox* box = nullptr;
};

TEST_F(GroupBox, TheFrameRunsThroughTheBandAndIsCutBehindTheCaption) {
    // Color may be a system colour, which has to be resolved before it can equal a pixel.
    const vcl::TColor face = vcl::ColorToRGB(box->Color());
    box->SetCaption("   ");
    QImage blank = box->Grab();
    EXPECT_NE(PixelAt(blank, 90, 0), face) << "a blank caption: the frame over the whole box";

    box->SetCaption("Group");
    // The frame line's row: half the band less one, which gives 7 for a band of 16, as in the
    // layout test.
    const int h = box->CaptionExtent() / 2 - 1;
    QImage shot = box->Grab();
    EXPECT_EQ(PixelAt(shot, 90, 0), face);
    EXPECT_NE(PixelAt(shot, 150, h), face) << "the frame line beside the caption";
    // The caption starts at offset 8 and the cut at 6, so x = 7 lies in the gap while x = 3 is
    // still on the line.
    EXPECT_EQ(PixelAt(shot, 7, h), face) << "cut 2 pixels before the caption";
    EXPECT_NE(PixelAt(shot, 3, h), face);
}

TEST_F(GroupBox, SideCaptionsAreTurnedAndKeepTheChildrenOutOfTheBand) {
    auto* child = new vcl::TEdit(&form);
    child->SetParent(box);
    child->SetAlign(vcl::TAlign::alClient);
    const struct {
        TVeskGroupCaptionAlign align;
        int angle;
    } cases[] = {{gcaTopLeft, 0}, {gcaLeftBottom, 90}, {gcaBottomCenter, 0}, {gcaRightTop, 270}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        box->SetAlignment(c.align);
        EXPECT_EQ(box->RotatedCaption()->Angle(), c.angle);
        const int e = box->CaptionExtent();
        const vcl::TRect r = child->BoundsRect();
        const vcl::TRect band = GroupBoxLayout(c.align, box->Width(), box->Height(), e, 8).Band;
        vcl::TRect overlap;
        // IntersectRect is false for rectangles that only touch, so the child may start exactly
        // where the band ends.
        EXPECT_FALSE(vcl::IntersectRect(overlap, r, band)) << "child " << r.Left << "," << r.Top;
    }
}

TEST_F(GroupBox, AcceleratorFocusesTheFirstChild) {
    auto* child = new vcl::TEdit(&form);
    child->SetParent(box);
    child->SetBounds(10, 30, 80, 20);
    box->SetCaption("&Group");
    // A result of 1 means the key was taken; the lower-case letter has to match the marked "G".
    EXPECT_EQ(box->Perform(vcl::CM_DIALOGCHAR, 'g', 0), 1);
    EXPECT_TRUE(child->Focused());

    // Drawn literally, the "&" marks no key.
    box->SetShowAccelChar(false);
    EXPECT_EQ(box->Perform(vcl::CM_DIALOGCHAR, 'g', 0), 0);
}

TEST_F(GroupBox, WithoutShowAccelCharTheAmpersandIsDrawn) {
    const vcl::TColor face = vcl::ColorToRGB(box->Color());
    box->SetCaption("&Group");
    // Where the frame line resumes after the caption's gap.
    auto gapEnd = [&] {
        const QImage shot = box->Grab();
        const int h = box->CaptionExtent() / 2 - 1;
        // Starts on the line just inside the right corner and walks left until the face colour
        // shows, which is the right end of the gap.
        int x = shot.width() - 4;
        while (x > 0 && PixelAt(shot, x, h) != face)
            --x;
        return x;
    };
    const int marked = gapEnd();
    box->SetShowAccelChar(false);
    // The drawn "&" lengthens the caption, so the gap has to end further right, with 3 pixels to
    // spare.
    EXPECT_GT(gapEnd(), marked + 3);
}

TEST_F(GroupBox, OwnCaptionFontLeavesTheParentsFontAndWidensTheBand) {
    auto* child = new vcl::TEdit(&form);
    child->SetParent(box);
    child->SetAlign(vcl::TAlign::alClient);
    form.Font()->SetSize(9);
    EXPECT_TRUE(box->CaptionParentFont());
    EXPECT_EQ(box->CaptionFont()->Size(), 9);

    const int before = box->CaptionExtent();
    // Changing the caption font directly breaks the link, so the later change of the form's font
    // to 11 must leave 24 in place.
    box->CaptionFont()->SetSize(24);
    EXPECT_FALSE(box->CaptionParentFont());
    EXPECT_GT(box->CaptionExtent(), before);
    EXPECT_GE(child->Top(), box->CaptionExtent());

    form.Font()->SetSize(11);
    EXPECT_EQ(box->CaptionFont()->Size(), 24);

    // Linking again takes the parent's current size at once and discards the caption's own.
    box->SetCaptionParentFont(true);
    EXPECT_EQ(box->CaptionFont()->Size(), 11);
}

TEST_F(GroupBox, ADeeperCaptionEffectWidensTheBandAndMovesTheChildren) {
    auto* child = new vcl::TEdit(&form);
    child->SetParent(box);
    child->SetAlign(vcl::TAlign::alClient);
    const int before = box->CaptionExtent();
    // The extent is read only after both depth and style are set, and must have grown by exactly
    // the depth of 6.
    box->CaptionFont3D()->SetDepthByIndex(1, 6);
    box->CaptionFont3D()->SetStyle(tdShadow);
    EXPECT_EQ(box->CaptionExtent(), before + 6);
    EXPECT_GE(child->Top(), box->CaptionExtent());
}

TEST_F(GroupBox, WindowsModeHasNoPlatformBorder) {
    EXPECT_EQ(box->Bevel()->Mode(), bmWindows);
    // The client area equals the bounds given in SetUp, so nothing is taken off for a border.
    EXPECT_EQ(box->ClientRect(), (vcl::TRect{0, 0, 185, 105}));
}

TEST_F(GroupBox, ATurnedCaptionInABitmapFontSwitchesToArial) {
    // MS Sans Serif is a raster font, which GDI cannot turn, so the alignment change has to
    // replace the name itself.
    box->CaptionFont()->SetName("MS Sans Serif");
    box->SetAlignment(gcaLeftCenter);
    EXPECT_EQ(box->CaptionFont()->Name(), "Arial");
}

} // namespace
