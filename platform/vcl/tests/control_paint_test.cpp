/*
 * Renders small forms to an image and probes single pixels to check painting order, clipping,
 * inherited colours and drawing through a device context. The probe points sit where controls
 * overlap or just beyond an edge, so a wrong order or a missing clip changes the colour found.
 * Other tests check layout rectangles, hit testing and message broadcast in the control tree
 * directly, without showing the form.
 */
#include "vcl_testing/control_fixtures.h"

#include "vcl/gdi.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

TEST(ControlPaint, NestedWindowedAndWindowlessControlsPaintInOrder) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 60);
    form.SetColor(clBlue);
    auto* pane = new Pane(&form, &form, {10, 10, 50, 50}, clRed);
    // Bounds are relative to the parent, so this swatch covers 15 to 25 on the form and is probed
    // at (20, 20).
    new Swatch(&form, pane, {5, 5, 15, 15}, clLime);       // inside the pane
    new Swatch(&form, &form, {60, 10, 80, 30}, clYellow);  // on the form
    new Swatch(&form, &form, {70, 15, 90, 35}, clWhite);   // later, so on top of the yellow one
    // The pane ends at x = 50, so this swatch is hidden at (45, 30) and visible at (55, 30),
    // although it was created later.
    new Swatch(&form, &form, {40, 20, 58, 40}, clFuchsia); // windowless: under the windowed pane
    MessageLog formLog(&form, {WM_ERASEBKGND, WM_PAINT});
    form.Show();

    const QImage shot = form.Grab();
    EXPECT_EQ(PixelAt(shot, 2, 2), clBlue);
    EXPECT_EQ(PixelAt(shot, 12, 12), clRed);
    EXPECT_EQ(PixelAt(shot, 20, 20), clLime);
    EXPECT_EQ(PixelAt(shot, 62, 12), clYellow);
    EXPECT_EQ(PixelAt(shot, 75, 20), clWhite);
    EXPECT_EQ(PixelAt(shot, 45, 30), clRed) << "a windowed control covers windowless siblings";
    EXPECT_EQ(PixelAt(shot, 55, 30), clFuchsia);
    // The form may be painted more than once, so only the order of the first two messages is
    // checked.
    ASSERT_GE(formLog.messages.size(), 2u);
    EXPECT_EQ(formLog.messages[0], WM_ERASEBKGND);
    EXPECT_EQ(formLog.messages[1], WM_PAINT);
}

TEST(ControlPaint, WindowlessControlsCannotPaintOutsideTheirBounds) {
    class Sprawling : public TGraphicControl {
    public:
        using TGraphicControl::TGraphicControl;

    protected:
        // Fills far beyond the 5 by 5 control on purpose. Only the pixels from 10 to 14 may turn
        // red.
        void Paint() override {
            Canvas()->Brush()->SetColor(clRed);
            Canvas()->FillRect({-50, -50, 500, 500});
        }
    };
    TForm form(nullptr);
    form.SetBounds(0, 0, 40, 40);
    form.SetColor(clWhite);
    auto* c = new Sprawling(&form);
    c->SetParent(&form);
    c->SetBounds(10, 10, 5, 5);
    form.Show();
    const QImage shot = form.Grab();
    EXPECT_EQ(PixelAt(shot, 12, 12), clRed);
    EXPECT_EQ(PixelAt(shot, 9, 12), clWhite);
    // Right and bottom edges are exclusive: a control at 10 with size 5 does not contain 15.
    EXPECT_EQ(PixelAt(shot, 15, 15), clWhite);
}

TEST(ControlPaint, ColourAndFontFollowTheParentUntilSetOwnValues) {
    TForm form(nullptr);
    form.SetColor(clAqua);
    form.Font()->SetName("Arial");
    auto* pane = new Pane(&form, &form, {0, 0, 10, 10}, clRed);
    // The pane was created with a colour of its own, so following the parent has to be switched
    // on. The font needs no such call.
    pane->SetParentColor(true);
    EXPECT_EQ(pane->Color(), clAqua);
    EXPECT_EQ(pane->Font()->Name(), "Arial");
    form.SetColor(clNavy);
    form.Font()->SetName("Tahoma");
    EXPECT_EQ(pane->Color(), clNavy);
    EXPECT_EQ(pane->Font()->Name(), "Tahoma");
    pane->Font()->SetSize(20); // an own font no longer follows
    form.Font()->SetName("Arial");
    // Changing only the size detaches the whole font, so the name stays at the last inherited
    // value.
    EXPECT_EQ(pane->Font()->Name(), "Tahoma");
}

TEST(ControlLayout, AlignedChildrenShareTheClientAreaAndAnchorsKeepDistances) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* top = new Pane(&form, &form, {0, 0, 10, 20}, clRed);
    auto* client = new Pane(&form, &form, {0, 0, 10, 10}, clRed);
    auto* anchored = new Pane(&form, &form, {150, 70, 190, 90}, clRed);
    top->SetAlign(TAlign::alTop);
    client->SetAlign(TAlign::alClient);
    // Anchored to the right and bottom only, the pane keeps its 10 pixels to both edges. When the
    // form grows by 100 and 50, it moves by as much and keeps its size of 40 by 20.
    anchored->Anchors = {TAnchorKind::akRight, TAnchorKind::akBottom};
    EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 200, 20}));
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 20, 200, 100}));
    form.SetBounds(0, 0, 300, 150);
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 20, 300, 150}));
    EXPECT_EQ(anchored->BoundsRect(), (TRect{250, 120, 290, 140}));
}

TEST(ControlTree, ControlAtPosFindsTheTopmostEnabledChildAndParentsFreeTheirChildren) {
    auto* form = new TForm(nullptr);
    form->SetBounds(0, 0, 100, 100);
    auto* under = new Swatch(nullptr, form, {0, 0, 50, 50}, clRed);
    auto* over = new Swatch(nullptr, form, {10, 10, 30, 30}, clRed);
    auto* pane = new Pane(nullptr, form, {60, 60, 90, 90}, clRed);
    // The second argument lets disabled controls be found, and the third, left out here, does the
    // same for windowed ones such as the pane.
    EXPECT_EQ(form->ControlAtPos({15, 15}, false), over);
    over->SetEnabled(false);
    EXPECT_EQ(form->ControlAtPos({15, 15}, false), under);
    EXPECT_EQ(form->ControlAtPos({15, 15}, true), over);
    EXPECT_EQ(form->ControlAtPos({70, 70}, false), nullptr);
    EXPECT_EQ(form->ControlAtPos({70, 70}, false, true), pane);

    int heard = 0;
    // These hooks replace the window procedures and stay in place until the form is deleted, so
    // heard has to live at least that long.
    for (TControl* c : {static_cast<TControl*>(under), static_cast<TControl*>(pane)})
        c->WindowProc = [&heard](TMessage& m) { heard += m.Msg == CM_SYSCOLORCHANGE; };
    TMessage m{CM_SYSCOLORCHANGE, 0, 0, 0};
    form->Broadcast(m);
    EXPECT_EQ(heard, 2);
    delete form; // frees the three children it parents, though it does not own them
}

} // namespace

namespace {

TEST(ControlPaint, DrawingThroughAWindowsDeviceContextShowsUntilTheNextPaint) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 40, 40);
    form.SetColor(clWhite);
    form.Show();
    form.Grab();
    HDC dc = GetDC(form.Handle());
    ASSERT_NE(dc, nullptr);
    dc->Brush()->SetColor(clRed);
    // Drawn outside any paint message, so the form does not know of it. It shows in the next grab,
    // but repainting after Invalidate covers it with white.
    dc->FillRect({0, 0, 10, 10});
    EXPECT_EQ(PixelAt(form.Grab(), 5, 5), clRed);
    form.Invalidate();
    EXPECT_EQ(PixelAt(form.Grab(), 5, 5), clWhite);
    // An unknown window handle gives a null context.
    EXPECT_EQ(GetDC(0xDEAD0), nullptr);
}

} // namespace
