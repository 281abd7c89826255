/*
 * Tests the area between a control's outer bounds and its client area, and the Ctl3D and stacking
 * rules next to it. FramedPane asks for a border or edge through its creation styles and can take
 * more space in WM_NCCALCSIZE or paint over the frame in WM_NCPAINT. The tests compare client
 * sizes and coordinate conversions with the expected frame widths, then read pixels from a grab to
 * see that the painting agrees. Grabs of the form use form coordinates, while a grab of a panel
 * starts at that panel's own corner.
 */
#include "vcl_testing/control_fixtures.h"

#include "vcl/gdi.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

// A windowed control with the given window styles; WM_NCCALCSIZE may take Extra pixels more
// on every side, and Overpaint paints the top-left frame pixel lime after the frame.
class FramedPane : public TCustomControl {
public:
    // The styles are stored before SetParent is called, because CreateParams reads them when the
    // window is made.
    FramedPane(TWinControl* parent, TRect bounds, uint32_t style, uint32_t exStyle)
        : TCustomControl(parent), style_(style), exStyle_(exStyle) {
        SetColor(clRed);
        SetBoundsRect(bounds);
        SetParent(parent);
    }
    int Extra = 0;
    bool Overpaint = false;
    int NcPaints = 0;

protected:
    void CreateParams(TCreateParams& Params) override {
        TCustomControl::CreateParams(Params);
        Params.Style |= style_;
        Params.ExStyle |= exStyle_;
    }
    void WndProc(TMessage& Message) override {
        // The inherited handling comes first, so Extra is taken from a rectangle already reduced
        // by the frame, and the extra pixel is painted over a finished frame.
        TCustomControl::WndProc(Message);
        if (Message.Msg == WM_NCCALCSIZE) {
            // Negative amounts shrink the rectangle on all four sides: a width of 46 with Extra =
            // 1 becomes 44.
            InflateRect(reinterpret_cast<TNCCalcSizeParams*>(Message.LParam)->Rgrc[0], -Extra, -Extra);
        } else if (Message.Msg == WM_NCPAINT) {
            ++NcPaints;
            if (Overpaint) {
                // A window DC counts from the outer corner, so (0, 0) is a frame pixel and not the
                // first client pixel. It has to be released after use.
                HDC dc = GetWindowDC(Handle());
                dc->SetPixel(0, 0, clLime);
                ReleaseDC(Handle(), dc);
            }
        }
    }
    void Paint() override {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }

private:
    uint32_t style_, exStyle_;
};

class WindowFrame : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 120, 80);
        form.SetColor(clWhite);
    }
    // Turns a system colour constant into its RGB value, since that is what a pixel read from an
    // image can be compared with.
    static TColor Sys(TColor c) { return static_cast<TColor>(ColorToRGB(c)); }
    struct Pixel {
        int x, y;
        TColor colour;
    };
    static void ExpectPixels(const QImage& shot, std::initializer_list<Pixel> pixels) {
        // The position is added to the failure text because the checks of a whole list share one
        // source line.
        for (const Pixel& p : pixels)
            EXPECT_EQ(PixelAt(shot, p.x, p.y), p.colour) << p.x << ", " << p.y;
    }
    TForm form{nullptr};
};

TEST_F(WindowFrame, ClientEdgeShrinksTheClientAreaAndMovesTheChildren) {
    auto* panel = new FramedPane(&form, {10, 10, 60, 50}, 0, WS_EX_CLIENTEDGE);
    auto* child = new Pane(&form, panel, {0, 0, 10, 10}, clBlue);
    form.Show();
    // The edge is 2 pixels wide on each side, so width and height each lose 4.
    EXPECT_EQ(panel->ClientWidth(), panel->Width() - 4);
    EXPECT_EQ(panel->ClientHeight(), panel->Height() - 4);
    const QPoint origin = panel->Widget()->mapToGlobal(QPoint(2, 2));
    EXPECT_EQ(panel->ClientToScreen({0, 0}), (TPoint{origin.x(), origin.y()}));
    EXPECT_EQ(child->ClientToScreen({0, 0}), (TPoint{origin.x(), origin.y()}));

    const QImage shot = form.Grab();
    // The panel starts at 10 and its client area at 12. The child is 10 pixels wide and so covers
    // 12 to 21, which leaves 22 to the panel's red.
    EXPECT_EQ(PixelAt(shot, 12, 12), clBlue) << "the child at (0, 0) starts inside the edge";
    EXPECT_EQ(PixelAt(shot, 21, 21), clBlue);
    EXPECT_EQ(PixelAt(shot, 22, 22), clRed);
    // The sunken edge: shadow and dark shadow at the top left, highlight and light at the
    // bottom right.
    ExpectPixels(shot, {{30, 10, Sys(clBtnShadow)},
                        {30, 11, Sys(cl3DDkShadow)},
                        {30, 49, Sys(clBtnHighlight)},
                        {30, 48, Sys(cl3DLight)},
                        {30, 47, clRed}});
}

TEST_F(WindowFrame, BorderAndEdgeTogetherAndTheirOwnGrab) {
    auto* panel = new FramedPane(&form, {0, 0, 40, 30}, WS_BORDER, WS_EX_CLIENTEDGE);
    form.Show();
    // A border of 1 and an edge of 2 take 3 pixels per side: 40 - 6 = 34 and 30 - 6 = 24.
    EXPECT_EQ(panel->ClientRect(), (TRect{0, 0, 34, 24}));
    const QImage shot = panel->Grab();
    ASSERT_EQ(shot.width(), 40);
    // Reading inwards, the border is the outermost line and the edge follows it; (3, 3) is the
    // first client pixel.
    ExpectPixels(shot, {{20, 0, Sys(clWindowFrame)},
                        {20, 1, Sys(clBtnShadow)},
                        {20, 29, Sys(clWindowFrame)},
                        {20, 28, Sys(clBtnHighlight)},
                        {3, 3, clRed}});
}

TEST_F(WindowFrame, NcCalcSizeTakesMoreAndNcPaintPaintsOverTheFrame) {
    auto* panel = new FramedPane(&form, {10, 10, 60, 50}, 0, WS_EX_CLIENTEDGE);
    // Set before the form is shown, so the first layout and the first paint already use them.
    panel->Extra = 1;
    panel->Overpaint = true;
    auto* aligned = new Pane(&form, panel, {0, 0, 5, 5}, clBlue);
    aligned->SetAlign(TAlign::alClient);
    form.Show();
    EXPECT_EQ(panel->ClientWidth(), 50 - 6);
    // Aligned to the client area, the child gets what is left after 3 pixels per side: 50 - 6 = 44
    // by 40 - 6 = 34.
    EXPECT_EQ(aligned->BoundsRect(), (TRect{0, 0, 44, 34}));
    const QImage shot = form.Grab();
    EXPECT_GE(panel->NcPaints, 1);
    EXPECT_EQ(PixelAt(shot, 10, 10), clLime) << "WM_NCPAINT comes after the frame";
    EXPECT_EQ(PixelAt(shot, 30, 10), Sys(clBtnShadow));
    // Rows 10 and 11 are the edge, row 12 is the extra pixel, and the child begins at row 13.
    EXPECT_EQ(PixelAt(shot, 30, 12), clRed) << "the pixel taken beyond the frame has the control's colour";
    EXPECT_EQ(PixelAt(shot, 30, 13), clBlue);
}

TEST_F(WindowFrame, TheFrameSurvivesRecreateWndAndFollowsNewSizes) {
    auto* panel = new FramedPane(&form, {10, 10, 60, 50}, WS_BORDER, 0);
    form.Show();
    const HWND before = panel->Handle();
    panel->RecreateWnd();
    // A new handle proves that the window really was made again, so the width of 48 comes from
    // styles applied a second time.
    EXPECT_NE(panel->Handle(), before);
    EXPECT_EQ(panel->ClientWidth(), 48);
    // The last two arguments are width and height, so the client area becomes 68 by 28 after 1
    // pixel per side.
    panel->SetBounds(10, 10, 70, 30);
    EXPECT_EQ(panel->ClientRect(), (TRect{0, 0, 68, 28}));
    const QImage shot = form.Grab();
    // The panel now spans x from 10 to 79: column 79 is the border and 78 the last client column.
    EXPECT_EQ(PixelAt(shot, 79, 20), Sys(clWindowFrame));
    EXPECT_EQ(PixelAt(shot, 78, 20), clRed);
}

TEST_F(WindowFrame, MouseMessagesCarryClientCoordinates) {
    auto* panel = new FramedPane(&form, {10, 10, 60, 50}, 0, WS_EX_CLIENTEDGE);
    form.Show();
    // Starts outside the control so that a handler that was not called cannot pass by chance.
    TPoint down{-1, -1};
    panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { down = {x, y}; };
    SendMouse(panel->Widget(), QEvent::MouseButtonPress, {7, 9}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(panel->Widget(), QEvent::MouseButtonRelease, {7, 9}, Qt::LeftButton);
    // The event is sent at (7, 9) in the widget; less the edge of 2 pixels this is (5, 7) in the
    // client area.
    EXPECT_EQ(down, (TPoint{5, 7}));
}

TEST_F(WindowFrame, TopLevelAndFramelessControlsKeepTheWholeArea) {
    auto* plain = new Pane(&form, &form, {0, 0, 30, 30}, clRed);
    form.Show();
    EXPECT_EQ(form.ClientRect(), (TRect{0, 0, 120, 80}));
    EXPECT_EQ(plain->ClientRect(), (TRect{0, 0, 30, 30}));
}

TEST_F(WindowFrame, Ctl3DFollowsTheParentUntilSetOwnAndAnnouncesChanges) {
    auto* outer = new Pane(&form, &form, {0, 0, 60, 60}, clRed);
    auto* follower = new Pane(&form, outer, {0, 0, 10, 10}, clRed);
    auto* own = new Pane(&form, outer, {20, 0, 30, 10}, clRed);
    // Setting the value, even to true, is what detaches this control from its parent's setting.
    own->SetCtl3D(true);
    MessageLog log(follower, {CM_CTL3DCHANGED});
    EXPECT_TRUE(follower->Ctl3D() && follower->ParentCtl3D());
    outer->SetCtl3D(false);
    EXPECT_FALSE(outer->ParentCtl3D());
    EXPECT_FALSE(follower->Ctl3D());
    EXPECT_TRUE(own->Ctl3D()) << "a control with its own Ctl3D keeps it";
    EXPECT_FALSE(own->ParentCtl3D());
    // Exactly one notice reaches the follower for one change of the parent.
    EXPECT_EQ(log.messages, (std::vector<UINT>{CM_CTL3DCHANGED}));
    // Following again takes over the parent's current value at once, without waiting for its next
    // change.
    own->SetParentCtl3D(true);
    EXPECT_FALSE(own->Ctl3D());
    auto* late = new Pane(&form, outer, {40, 0, 50, 10}, clRed);
    EXPECT_FALSE(late->Ctl3D()) << "a new child takes its parent's";
}

TEST_F(WindowFrame, BringToFrontAndSendToBackChangeThePaintingOrder) {
    // Two overlapping pairs: swatches, which have no window, around (15, 15), and windowed panes
    // around (65, 15). Within each pair the later one starts on top.
    auto* lower = new Swatch(&form, &form, {0, 0, 20, 20}, clRed);
    new Swatch(&form, &form, {10, 10, 30, 30}, clBlue);
    auto* back = new Pane(&form, &form, {50, 0, 70, 20}, clRed);
    new Pane(&form, &form, {60, 10, 80, 30}, clBlue);
    form.Show();
    EXPECT_EQ(PixelAt(form.Grab(), 15, 15), clBlue);
    EXPECT_EQ(PixelAt(form.Grab(), 65, 15), clBlue);
    lower->BringToFront();
    back->BringToFront();
    EXPECT_EQ(PixelAt(form.Grab(), 15, 15), clRed);
    EXPECT_EQ(PixelAt(form.Grab(), 65, 15), clRed);
    // Hit testing must follow the painting order, so the control seen at the point is also the one
    // found there.
    EXPECT_EQ(form.ControlAtPos({15, 15}, false), lower);
    lower->SendToBack();
    back->SendToBack();
    EXPECT_EQ(PixelAt(form.Grab(), 15, 15), clBlue);
    EXPECT_EQ(PixelAt(form.Grab(), 65, 15), clBlue);
}

} // namespace
