// The background panels: the tiled picture of the back panel, the panel fill's cache
// (kept on shrinking, rebuilt for gradients, none without a fill), passed-through effects,
// nested providers down to a windowless child, and the caption.
#include "background_doubles.h"
#include "library_fixture.h"
#include "pixels.h"
#include "property_stream.h"

#include "widgets/controls/vesk_back_panel.h"
#include "widgets/controls/vesk_base_control.h"
#include "widgets/controls/vesk_simple_panel.h"
#include "widgets/lists/vesk_bitmap_list.h"

#include "vcl/class_registry.h"
#include "vcl/forms.h"

#include <gtest/gtest.h>

using namespace widgets;
using namespace widgets::testing;

namespace {

// The panel must have a cache, since the pointer is not checked. ColorToRGB brings the canvas
// colour to plain RGB, the form PixelAt returns, so the two can be compared.
vcl::TColor CachePixel(TVeskCustomParentPanel* Panel, int X, int Y) {
    return static_cast<vcl::TColor>(vcl::ColorToRGB(Panel->Cache()->Canvas()->Pixels(X, Y)));
}

vcl::TColor Inverted(vcl::TColor C) {
    // The mask clears the top byte, which the inversion would otherwise fill with ones. RGB(25,
    // 35, 64) becomes RGB(230, 220, 191).
    return static_cast<vcl::TColor>(~C & 0xFFFFFF);
}

// A windowless control that shows the background under it.
class SeeThrough : public TVeskBaseControl {
public:
    using TVeskBaseControl::TVeskBaseControl;
    bool IsTransparentBackground() override { return true; }

protected:
    void Paint() override {
        // Draws only if a parent offers a picture; otherwise the control paints nothing of its
        // own.
        if (HasBackgroundBitmap())
            DrawBackground(Canvas(), ClientRect(), {0, 0});
    }
};

class PanelFill : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The form is sized but not shown, so each test can build its panels first and call Show
        // itself.
        form.SetBounds(0, 0, 400, 300);
    }
    template <typename Panel> Panel* Make(vcl::TWinControl* Parent, vcl::TRect Bounds) {
        // The form owns the panel whatever its parent is, so nested panels are freed with the form
        // and the tests need no clean-up.
        auto* panel = new Panel(&form);
        panel->SetParent(Parent);
        panel->SetBoundsRect(Bounds);
        return panel;
    }
    // A panel fill whose fill is the coordinate picture, tiled.
    TVeskPanelFill* PictureFill(vcl::TWinControl* Parent, vcl::TRect Bounds) {
        auto* fill = Make<TVeskPanelFill>(Parent, Bounds);
        vcl::TBitmap picture;
        // Each pixel's colour holds its own x in red and y in green. A channel ends at 255, so 256
        // x 256 is the largest picture in which each colour names one place.
        PaintCoordinates(picture, 256, 256);
        fill->FillObject()->SetBitmap(&picture);
        fill->FillObject()->SetStyle(sfBitmap);
        fill->FillObject()->SetTileMode(tmTile);
        return fill;
    }

    vcl::TForm form{nullptr};
};

TEST_F(PanelFill, BackPanelTilesTheListsPicture) {
    TVeskBitmapList list(&form);
    vcl::TBitmap picture;
    PaintCoordinates(picture, 10, 8);
    list.GetItem(list.Add(nullptr))->SetBitmap(&picture);
    auto* panel = Make<TVeskBackPanel>(&form, vcl::Bounds(0, 0, 35, 25));
    // No picture is set yet, so there is nothing to cache.
    EXPECT_EQ(panel->Cache(), nullptr);
    panel->SetImageList(&list);
    ASSERT_NE(panel->Cache(), nullptr);
    // The picture of 10 x 8 repeats, so the cache pixel (12, 3) shows picture pixel (12 mod 10, 3)
    // = (2, 3). In the same way (33, 17) shows (3, 1), and so does (23, 9) in the painted panel.
    EXPECT_EQ(CachePixel(panel, 12, 3), vcl::RGB(2, 3, 64));
    EXPECT_EQ(CachePixel(panel, 33, 17), vcl::RGB(3, 1, 64));
    form.Show();
    EXPECT_EQ(PixelAt(panel->Grab(), 23, 9), vcl::RGB(3, 1, 64));
}

TEST_F(PanelFill, AShrunkFillKeepsItsCacheAGradientIsRebuilt) {
    auto* stretched = PictureFill(&form, vcl::Bounds(0, 0, 200, 100));
    stretched->FillObject()->SetTileMode(tmStretch);
    auto* gradient = Make<TVeskPanelFill>(&form, vcl::Bounds(0, 100, 200, 100));
    gradient->FillObject()->SetStyle(sfGradient);
    form.Show();
    for (TVeskPanelFill* panel : {stretched, gradient}) {
        ASSERT_NE(panel->Cache(), nullptr);
        // Both panels shrink from 200 x 100 to 150 x 80, so the cache size tells whether it was
        // kept or made anew.
        panel->SetBounds(panel->Left(), panel->Top(), 150, 80);
    }
    EXPECT_EQ(stretched->Cache()->Width(), 200);
    EXPECT_EQ(gradient->Cache()->Width(), 150);
    EXPECT_EQ(gradient->Cache()->Height(), 80);
    stretched->SetBounds(0, 0, 210, 80);
    EXPECT_EQ(stretched->Cache()->Width(), 210) << "a grown panel gets a new cache";
    // Shrinking alone leaves the cache at 210. Only then does the new tile mode show a rebuild, as
    // the width drops to 150.
    stretched->SetBounds(0, 0, 150, 70);
    stretched->FillObject()->SetTileMode(tmCenter);
    EXPECT_EQ(stretched->Cache()->Width(), 150) << "a forced rebuild takes the panel's size";
}

TEST_F(PanelFill, AnOpaquePanelWithoutFillHasNoCache) {
    auto* panel = Make<TVeskPanelFill>(&form, vcl::Bounds(10, 10, 60, 40));
    panel->SetColor(vcl::clTeal);
    EXPECT_EQ(panel->FillObject()->Style(), sfNone);
    EXPECT_EQ(panel->Cache(), nullptr);
    // With no cache the panel offers its children no picture either, and its own colour is painted
    // directly.
    EXPECT_FALSE(panel->HasBackgroundBitmap());
    form.Show();
    EXPECT_EQ(PixelAt(panel->Grab(), 30, 20), vcl::clTeal);
}

TEST_F(PanelFill, PassedThroughEffectsShowTheInvertedParentPicture) {
    auto* fill = new FormFill(&form);
    // As large as the form, so a pixel's colour is its place on the form.
    PaintCoordinates(fill->bitmap, 400, 300);
    for (bool pass : {true, false}) {
        auto* panel = Make<TVeskPanelFill>(&form, vcl::Bounds(20, 30, 120, 90));
        panel->BackFX()->SetByIndex(TVeskBitmapEffectObject::fxInvert, true);
        panel->SetBackFXPass(pass);
        panel->SetTransparent(true);
        auto* child = Make<TVeskCustomBevelPanel>(panel, vcl::Bounds(10, 10, 40, 30));
        child->SetTransparent(true);
        form.Show();
        // Only a panel that passes its effects on keeps the inverted picture. Otherwise it has no
        // cache, yet its own surface is inverted all the same.
        EXPECT_EQ(panel->Cache() != nullptr, pass);
        // The panel's pixel (5, 5) lies at (20 + 5, 30 + 5) on the form, and the child's corner
        // below lies at (20 + 10, 30 + 10).
        EXPECT_EQ(PixelAt(panel->Grab(), 5, 5), Inverted(vcl::RGB(25, 35, 64))) << pass;
        if (pass) {
            EXPECT_EQ(PixelAt(child->Grab(), 0, 0), Inverted(vcl::RGB(30, 40, 64)))
                << "the child shows the cached, inverted picture";
        }
        // The next pass puts a new panel on the same place, so this one has to go first.
        delete panel;
    }
}

TEST_F(PanelFill, NestedProvidersShowTheOuterPicturePixelExact) {
    auto* outer = PictureFill(&form, vcl::Bounds(5, 5, 300, 250));
    outer->Bevel()->SetStyleOuter(bvRaised);
    auto* fill = Make<TVeskPanelFill>(outer, vcl::Bounds(20, 30, 200, 150));
    fill->SetTransparent(true);
    auto* bevel = Make<TVeskCustomBevelPanel>(fill, vcl::Bounds(15, 10, 120, 100));
    // In this mode the edge lies outside the client area, so the children count from 2 pixels
    // inside the panel.
    bevel->Bevel()->SetMode(bmWindows);
    bevel->SetTransparent(true);
    auto* control = new SeeThrough(&form);
    control->SetParent(bevel);
    control->SetBounds(7, 9, 30, 20);
    form.Show();
    // The transparent inner panel has no fill, so it keeps no picture and the outer panel's cache
    // shows through it.
    EXPECT_EQ(fill->Cache(), nullptr);
    // The inner fill at (20, 30); the bevel panel at (15, 10) with a 2-pixel edge; the
    // control at (7, 9) in it.
    EXPECT_EQ(PixelAt(fill->Grab(), 0, 0), CachePixel(outer, 20, 30));
    // The offsets add up: 20 + 15 + 2 = 37 across and 30 + 10 + 2 = 42 down.
    EXPECT_EQ(PixelAt(bevel->Grab(), 2, 2), CachePixel(outer, 37, 42));
    // The control has no window of its own and is painted through its parent, so its pixels are
    // read from the bevel panel's picture. The two points are opposite corners of its 30 x 20
    // area.
    const QImage withControl = bevel->Grab();
    for (vcl::TPoint p : {vcl::TPoint{0, 0}, vcl::TPoint{29, 19}})
        EXPECT_EQ(PixelAt(withControl, 2 + 7 + p.X, 2 + 9 + p.Y), CachePixel(outer, 44 + p.X, 51 + p.Y));
}

TEST_F(PanelFill, CaptionBottomRightWithALiteralAmpersand) {
    auto* panel = Make<TVeskPanelFill>(&form, vcl::Bounds(0, 0, 160, 60));
    panel->FillObject()->SetStyle(sfBrush);
    // On white, any dark pixel belongs to the caption.
    panel->FillObject()->Brush()->SetColor(vcl::clWhite);
    panel->SetAlignment(agBottomRight);
    panel->Font()->SetColor(vcl::clBlack);
    form.Show();
    // The leftmost and topmost inked pixels of the caption.
    auto inked = [&](const std::string& caption) {
        panel->SetText(caption);
        const QImage image = panel->Grab();
        // Starts beyond the last pixel, so the first inked one replaces it; a picture without ink
        // would return the image's own size.
        vcl::TPoint first{image.width(), image.height()};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    first.X = std::min(first.X, x);
                    first.Y = std::min(first.Y, y);
                }
        return first;
    };
    const vcl::TPoint plain = inked("AB");
    const vcl::TPoint withAmpersand = inked("A&B");
    EXPECT_GT(plain.X, 100);
    EXPECT_GT(plain.Y, 30);
    // The text is aligned to the right, so a wider one begins further to the left. Taken as an
    // accelerator mark, the & would add no width.
    EXPECT_LT(withAmpersand.X, plain.X) << "the & is drawn, so the caption is wider";
}

TEST_F(PanelFill, RotatedCaptionOnABitmapFontSwitchesToArial) {
    const struct {
        const char* face;
        const char* expected;
    } cases[] = {{"MS Sans Serif", "Arial"}, {"Tahoma", "Tahoma"}};
    for (const auto& c : cases) {
        auto* panel = Make<TVeskPanelFill>(&form, vcl::Bounds(0, 0, 80, 80));
        panel->Font()->SetName(c.face);
        panel->FontFX()->SetAngle(90);
        EXPECT_EQ(panel->Font()->Name(), c.expected);
        delete panel;
    }
}

TEST_F(PanelFill, PublishedPropertiesSurviveAFormStream) {
    // The reader creates the components by class name, so both classes must be registered before
    // the copy. The static makes that happen once, however often the test runs.
    static const bool registered = [] {
        vcl::RegisterClass<TVeskPanelFill>();
        vcl::RegisterClass<TVeskSimplePanel>();
        return true;
    }();
    (void)registered;
    form.SetName("Form1");
    auto* fill = Make<TVeskPanelFill>(&form, vcl::Bounds(0, 0, 100, 50));
    // The names are needed for finding the components in the copy, where FindComponent looks them
    // up.
    fill->SetName("Side");
    fill->SetAlignment(agBottomRight);
    fill->SetBackFXPass(true);
    fill->SetTransparent(true);
    fill->FillObject()->SetStyle(sfGradient);
    fill->FontFX()->SetAngle(90);
    fill->Bevel()->SetStyleOuter(bvRaised);
    auto* simple = Make<TVeskSimplePanel>(fill, vcl::Bounds(5, 5, 40, 20));
    simple->SetName("Grip");
    simple->SetSizeGrip(true);
    simple->AllowMoving = true;

    vcl::TForm copy(nullptr);
    CopyComponentThroughStream(form, copy);
    auto* readFill = dynamic_cast<TVeskPanelFill*>(copy.FindComponent("Side"));
    auto* readSimple = dynamic_cast<TVeskSimplePanel*>(copy.FindComponent("Grip"));
    ASSERT_NE(readFill, nullptr);
    ASSERT_NE(readSimple, nullptr);
    EXPECT_EQ(readFill->Alignment(), agBottomRight);
    EXPECT_TRUE(readFill->BackFXPass());
    EXPECT_TRUE(readFill->Transparent());
    EXPECT_EQ(readFill->FillObject()->Style(), sfGradient);
    EXPECT_EQ(readFill->FontFX()->Angle(), 90);
    EXPECT_EQ(readFill->Bevel()->StyleOuter(), bvRaised);
    EXPECT_TRUE(readSimple->SizeGrip());
    EXPECT_TRUE(readSimple->AllowMoving);
    // The simple panel must come back inside the fill panel and not directly on the form, although
    // the form owns both.
    EXPECT_EQ(readSimple->Parent(), readFill);
}

} // namespace
