// The form fill: which fills repaint the whole form on resize, the picture offered to the
// controls on the form (and none while disabled), owner drawing, scrolling and the one
// instance per form at design time.
#include "background_doubles.h"
#include "library_fixture.h"
#include "property_stream.h"

#include "widgets/controls/vesk_form_fill.h"
#include "widgets/controls/vesk_n_image.h"
#include "widgets/foundation/vesk_application.h"

#include "vcl/forms.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

class FormFill : public widgets::testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        form.SetBounds(0, 0, 200, 150);
        form.SetColor(vcl::clWhite);
        // The fill has the form as owner and is freed with it, so the fixture keeps a plain
        // pointer.
        fill = new TVeskFormFill(&form);
        tile.SetSize(4, 4);
        // One solid colour makes the pixel tests independent of where a tile starts.
        tile.Canvas()->Brush()->SetColor(vcl::clRed);
        tile.Canvas()->FillRect({0, 0, 4, 4});
        fill->FillObject()->SetBitmap(&tile);
        fill->FillObject()->SetStyle(sfBitmap);
        form.Show();
    }
    // Invalidates first so that the grab shows the present state and not an earlier painting. The
    // channels are taken apart and joined again because QRgb and TColor store red and blue in
    // opposite order.
    vcl::TColor FormPixel(int X, int Y) {
        form.Invalidate();
        const QRgb c = form.Grab().pixel(X, Y);
        return static_cast<vcl::TColor>(vcl::RGB(qRed(c), qGreen(c), qBlue(c)));
    }

    vcl::TForm form{nullptr};
    TVeskFormFill* fill = nullptr;
    vcl::TBitmap tile;
};

// Repainting everything on a resize costs flicker, so it is kept for fills whose old pixels become
// wrong. Tiles and brushes stay valid where they are, and just the newly exposed strip is painted.
TEST_F(FormFill, OnlySizeDependentFillsRepaintTheWholeFormOnResize) {
    const struct {
        const char* name;
        TVeskFillStyle style;
        TVeskTileMode tile;
        bool erases;
    } cases[] = {
        {"tiled bitmap", sfBitmap, tmTile, false},    {"stretched bitmap", sfBitmap, tmStretch, true},
        {"centred bitmap", sfBitmap, tmCenter, true}, {"brush", sfBrush, tmTile, false},
        {"gradient", sfGradient, tmTile, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill->FillObject()->SetStyle(c.style);
        fill->FillObject()->SetTileMode(c.tile);
        EXPECT_EQ(fill->EraseOnResize(), c.erases);
    }
    fill->SetPaintMode(pcOwnerDraw);
    // What an owner's handler draws may depend on the size in ways the fill cannot know, so owner
    // drawing has to repaint the whole form.
    EXPECT_TRUE(fill->EraseOnResize());
}

TEST_F(FormFill, TheFormAndItsControlsShowTheFillUntilItIsDisabled) {
    auto* image = new TVeskNImage(&form);
    image->SetParent(&form);
    image->SetBounds(20, 20, 40, 40);
    // The point (5, 5) lies outside the image, which starts at (20, 20). Reading the pixel also
    // forces a paint, and the cache is looked at after it.
    EXPECT_EQ(FormPixel(5, 5), vcl::clRed);
    ASSERT_NE(fill->Cache(), nullptr);
    EXPECT_EQ(fill->Cache()->Width(), form.ClientWidth());
    EXPECT_TRUE(HasParentBackBitmap(image));
    // The control is offered the very bitmap the form was painted from, so its background lines up
    // with the form and no second copy is made.
    EXPECT_EQ(GetParentBackBitmap(image), fill->Cache());

    fill->SetEnabled(false);
    EXPECT_EQ(FormPixel(5, 5), vcl::clWhite);
    // A disabled fill must withdraw its picture too, otherwise controls would go on showing red on
    // a white form.
    EXPECT_FALSE(HasParentBackBitmap(image));
}

// With no handler there is nothing to draw, so the form has to erase itself in its own colour.
// Claiming the erase anyway would leave old pixels standing.
TEST_F(FormFill, OwnerDrawWithoutOnPaintLeavesErasingToTheForm) {
    fill->SetPaintMode(pcOwnerDraw);
    EXPECT_EQ(FormPixel(5, 5), vcl::clWhite);

    vcl::TRect painted;
    fill->OnPaint = [&](vcl::TObject*, vcl::TCanvas* Canvas, const vcl::TRect& R) {
        painted = R;
        Canvas->Brush()->SetColor(vcl::clBlue);
        // A small corner is painted on purpose: (5, 5) shows the handler's work and (50, 50) what
        // was there before it ran.
        Canvas->FillRect({0, 0, 10, 10});
    };
    EXPECT_EQ(FormPixel(5, 5), vcl::clBlue);
    EXPECT_EQ(FormPixel(50, 50), vcl::clWhite) << "DefaultFill: the form's colour first";
    // The handler receives the full client area, not just a damaged part.
    EXPECT_EQ(painted, (vcl::TRect{0, 0, form.ClientWidth(), form.ClientHeight()}));
}

TEST_F(FormFill, ScrollingResizingAndPaletteChangesTellTheControls) {
    // The panel double counts background change notices. Controls that show a piece of the form's
    // picture must redraw when that picture moves beneath them.
    widgets::testing::Panel panel(&form, &form, vcl::Bounds(10, 10, 50, 50));
    for (vcl::UINT msg : {vcl::WM_VSCROLL, vcl::WM_HSCROLL, vcl::WM_SIZE, vcl::UINT{0x0311}}) {
        SCOPED_TRACE(msg);
        const int before = panel.changes;
        form.Perform(msg, 0, 0);
        // At least one notice per message is required. The exact number is left open, since one
        // message may lead to several.
        EXPECT_GT(panel.changes, before);
    }
    // Disabled, the messages pass untouched.
    fill->SetEnabled(false);
    const int before = panel.changes;
    form.Perform(vcl::WM_VSCROLL, 0, 0);
    EXPECT_EQ(panel.changes, before);
}

TEST_F(FormFill, PublishedPropertiesSurviveAStream) {
    fill->SetPaintMode(pcOwnerDraw);
    // The owner-draw test shows that DefaultFill is on by default, so false proves that the value
    // came from the stream.
    fill->DefaultFill = false;
    fill->FillObject()->SetTileMode(tmStretch);
    vcl::TForm other(nullptr);
    // Declared after its owner, the copy is destroyed first and the form never tries to free an
    // object on the stack.
    TVeskFormFill copy(&other);
    widgets::testing::CopyThroughStream(*fill, copy);
    EXPECT_EQ(copy.PaintMode(), pcOwnerDraw);
    EXPECT_FALSE(copy.DefaultFill);
    EXPECT_EQ(copy.FillObject()->Style(), sfBitmap);
    EXPECT_EQ(copy.FillObject()->TileMode(), tmStretch);
}

TEST_F(FormFill, ASecondFormFillOnADesignedFormIsRefused) {
    vcl::TForm designed(nullptr);
    // The design flag is set before the first fill is created, because the constructor is where
    // the check takes place.
    designed.SetDesigning(true);
    new TVeskFormFill(&designed);
    EXPECT_THROW(new TVeskFormFill(&designed), VeskEOneInstError);
    // The refused fill must also be gone from the form's component list, or the form would later
    // free an object whose constructor failed.
    EXPECT_EQ(designed.ComponentCount(), 1);
    // At run time nothing is checked.
    EXPECT_NO_THROW(new TVeskFormFill(&form));
}

} // namespace
