// The panels: a transparent panel's copy of its parent's background through the borders,
// effects on the fly with their buffer, bevel changes with and without a new window, the
// size grip's strip, the platform border of bmWindows and the flat look's frames.
#include "background_doubles.h"
#include "library_fixture.h"
#include "pixels.h"

#include "widgets/controls/vesk_custom_bevel_panel.h"
#include "widgets/controls/vesk_simple_panel.h"

#include "vcl/forms.h"

#include <gtest/gtest.h>

#include <functional>

using namespace widgets;
using namespace widgets::testing;

namespace {

// A form whose fill offers a picture, a transparent bevel panel with a client edge on it,
// and a transparent bevel panel with a client edge inside that.
class TransparentPanels : public LibraryTest {
protected:
    // The nesting is form, outer, inner. Each transparent panel shows what its parent draws, so
    // the picture has to pass through two borders before it reaches the inner panel.
    void SetUp() override {
        LibraryTest::SetUp();
        form.SetBounds(0, 0, 400, 300);
        fill = new FormFill(&form);
        // The picture is larger than the 400 x 300 form, so each form pixel has a colour that
        // tells its own place.
        PaintCoordinates(fill->bitmap, 500, 400);
        outer = MakePanel(&form, vcl::Bounds(20, 30, 200, 150));
        inner = MakePanel(outer, vcl::Bounds(10, 10, 80, 60));
        form.Show();
    }
    // The form owns both panels, whatever their parent is, so they are freed with it and the tests
    // never delete them.
    TVeskCustomBevelPanel* MakePanel(vcl::TWinControl* Parent, vcl::TRect Bounds) {
        auto* panel = new TVeskCustomBevelPanel(&form);
        panel->SetParent(Parent);
        panel->SetBoundsRect(Bounds);
        panel->Bevel()->SetMode(bmWindows);
        panel->SetTransparent(true);
        return panel;
    }
    // The inner panel's client pixel (X, Y) as drawn.
    vcl::TColor InnerPixel(int X, int Y) {
        // Invalidating first makes the grab reflect the current background and not an earlier
        // drawing.
        inner->Invalidate();
        // Grab takes in the border as well, so the 2-pixel client edge is added to get from client
        // to window coordinates.
        return PixelAt(inner->Grab(), X + 2, Y + 2);
    }

    vcl::TForm form{nullptr};
    FormFill* fill = nullptr;
    TVeskCustomBevelPanel* outer = nullptr;
    TVeskCustomBevelPanel* inner = nullptr;
};

TEST_F(TransparentPanels, TheCopyLinesUpWithThePictureAroundIt) {
    // Form (20, 30), the outer client edge 2, the inner place (10, 10), its client edge 2.
    EXPECT_EQ(InnerPixel(0, 0), vcl::RGB(34, 44, 64));
    // Across, 20 + 2 + 10 + 2 + 70 = 104; down, 30 + 2 + 10 + 2 + 50 = 94. A far corner shows that
    // the copy is shifted and not scaled.
    EXPECT_EQ(InnerPixel(70, 50), vcl::RGB(104, 94, 64));
    // The outer panel's window pixel (2, 2) is its first client pixel, so it shows form pixel (20
    // + 2, 30 + 2).
    EXPECT_EQ(PixelAt(outer->Grab(), 2, 2), vcl::RGB(22, 32, 64));
}

TEST_F(TransparentPanels, GrayScaleIsBufferedUntilTheBackgroundChanges) {
    TVeskBitmapEffectObject* fx = inner->BackFX();
    fx->SetByIndex(TVeskBitmapEffectObject::fxGrayScale, true);
    fx->SetByIndex(TVeskBitmapEffectObject::fxBuffered, true);
    // Client pixel (5, 5) lies over picture pixel (39, 49), whose channels 39, 49 and 64 differ.
    // Equal channels therefore prove that the effect ran.
    vcl::TColor grey = InnerPixel(5, 5);
    EXPECT_EQ(vcl::GetRValue(grey), vcl::GetGValue(grey));
    EXPECT_EQ(vcl::GetGValue(grey), vcl::GetBValue(grey));
    // The buffer is filled by the drawing inside InnerPixel, so this holds only after a first
    // grab.
    EXPECT_TRUE(fx->BufferValid());

    const struct {
        const char* name;
        std::function<void()> change;
    } invalidators[] = {
        {"resize", [&] { inner->SetBounds(10, 10, 81, 60); }},
        {"move", [&] { inner->SetBounds(11, 10, 81, 60); }},
        {"background change", [&] { inner->BackgroundChanged(); }},
    };
    // Each round whitens the picture, shows that the buffer still yields the old grey, applies one
    // change and expects white. The bounds carry over: the move keeps the width of 81 left by the
    // resize, so only the position differs.
    for (const auto& c : invalidators) {
        fill->bitmap.Canvas()->Brush()->SetColor(vcl::clWhite);
        fill->bitmap.Canvas()->FillRect({0, 0, 400, 300});
        EXPECT_EQ(InnerPixel(5, 5), grey) << c.name << ": the buffer is copied";
        c.change();
        // A lower bound instead of exactly 255 leaves room for rounding in the grey conversion.
        EXPECT_GE(vcl::GetGValue(InnerPixel(5, 5)), 250) << c.name << ": the white picture, in grey";
        PaintCoordinates(fill->bitmap, 500, 400);
        // Redrawing the picture alone leaves the buffer as it is, so the panel must be told. The
        // reference grey is then taken anew, because after the move the same client pixel lies
        // over another picture pixel.
        inner->BackgroundChanged();
        grey = InnerPixel(5, 5);
    }
}

TEST(BevelPanel, NoHandleUpdateRepaintsWithTheSameWindow) {
    vcl::TForm form(nullptr);
    auto* panel = new TVeskCustomBevelPanel(&form);
    panel->SetParent(&form);
    form.Show();
    // The width grows by one in each pass, so both passes make a real bevel change and differ only
    // in the flag.
    for (bool noHandleUpdate : {true, false}) {
        panel->NoHandleUpdate = noHandleUpdate;
        // The handle is taken before the change, since asking afterwards would only give the
        // window that resulted from it.
        const vcl::HWND before = panel->Handle();
        panel->Bevel()->SetWidthOuter(panel->Bevel()->WidthOuter() + 1);
        EXPECT_EQ(panel->Handle() == before, noHandleUpdate);
    }
}

TEST(BevelPanel, BmWindowsIsThePlatformsClientEdgeOrBorder) {
    vcl::TForm form(nullptr);
    auto* panel = new TVeskCustomBevelPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 100, 50);
    panel->Bevel()->SetMode(bmWindows);
    form.Show();
    // The client edge takes 2 pixels on each side: 100 - 4 = 96 and 50 - 4 = 46.
    EXPECT_EQ(panel->ClientRect(), (vcl::TRect{0, 0, 96, 46}));
    EXPECT_EQ(panel->ClientOffset(), (vcl::TPoint{2, 2}));
    EXPECT_EQ(panel->BevelClientRect(), panel->ClientRect()) << "the bevel itself takes no room";
    // Without the 3D look a plain border of 1 pixel a side remains, which leaves 98 x 48.
    panel->SetCtl3D(false);
    EXPECT_EQ(panel->ClientRect(), (vcl::TRect{0, 0, 98, 48}));
}

TEST(SimplePanel, TheSizeGripLeaves16PixelsFree) {
    vcl::TForm form(nullptr);
    auto* panel = new TVeskSimplePanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 120, 80);
    panel->Bevel()->SetStyleOuter(bvRaised);
    auto* child = new TVeskSimplePanel(&form);
    child->SetParent(panel);
    // The child fills the panel's free area, so its bounds measure what the bevel and the grip
    // leave over.
    child->SetAlign(vcl::TAlign::alClient);
    panel->SetSizeGrip(true);
    panel->Realign();
    // The bevel takes 1 pixel a side, which gives a bottom of 79, and the grip's strip takes 16
    // more from the bottom only: 79 - 16 = 63. The width is untouched.
    EXPECT_EQ(child->BoundsRect(), (vcl::TRect{1, 1, 119, 63}));
    panel->SetSizeGrip(false);
    panel->Realign();
    EXPECT_EQ(child->BoundsRect(), (vcl::TRect{1, 1, 119, 79}));
}

TEST(BevelPanel, FlatLookShowsTheBevelOnlyWhileHot) {
    vcl::TForm form(nullptr);
    auto* panel = new TVeskCustomBevelPanel(&form);
    panel->SetParent(&form);
    // Red is far from the bevel's colours, so a red frame pixel means that no bevel was drawn
    // there.
    panel->SetColor(vcl::clRed);
    panel->Bevel()->SetStyleOuter(bvRaised);
    panel->Bevel()->SetWidthOuter(2);
    form.Show();
    const vcl::TColor bevel = PixelAt(panel->Grab(), 0, 0);
    EXPECT_NE(bevel, vcl::clRed);
    panel->SetFlat(true);
    panel->Invalidate();
    const QImage flat = panel->Grab();
    // A bevel 2 pixels wide would cover (0, 0) and (1, 20). The points at 50,39 and 99,20 rely on
    // the panel's default size, which this test does not set.
    for (vcl::TPoint p : {vcl::TPoint{0, 0}, vcl::TPoint{1, 20}, vcl::TPoint{50, 39}, vcl::TPoint{99, 20}})
        EXPECT_EQ(PixelAt(flat, p.X, p.Y), vcl::clRed) << p.X << "," << p.Y;
    // The message stands in for the mouse, so the hot state does not depend on where the real
    // pointer is.
    panel->Perform(vcl::CM_MOUSEENTER);
    panel->Invalidate();
    EXPECT_EQ(PixelAt(panel->Grab(), 0, 0), bevel);
}

} // namespace
