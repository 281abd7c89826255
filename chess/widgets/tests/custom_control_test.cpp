// The windowed base: hit tests for moving and sizing, a drag by the mouse, transparency
// changes, the effective values without a face controller, the update count, the posted
// focus events and the flat frames in the non-client area.
#include "library_fixture.h"
#include "pixels.h"

#include "widgets/controls/vesk_custom_control.h"
#include "widgets/controls/vesk_face_controller.h"

#include "vcl/application.h"
#include "vcl/forms.h"
#include "vcl_testing/message_wait.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace widgets;
using namespace widgets::testing;

namespace {

// Counts repaint requests and the messages it is sent.
class CustomProbe : public TVeskCustomControl {
public:
    explicit CustomProbe(vcl::TComponent* AOwner) : TVeskCustomControl(AOwner) {}
    // ObjectChanged is where EndUpdate's signal arrives, so the update tests read this counter.
    // The base is still called and the control behaves as usual.
    void ObjectChanged(vcl::TObject* Sender) override {
        ++changes;
        TVeskCustomControl::ObjectChanged(Sender);
    }
    // The message is logged before it is handled, so messages.front() is the outermost first
    // message even when its handler sends others.
    void WndProc(vcl::TMessage& Message) override {
        messages.push_back(Message.Msg);
        TVeskCustomControl::WndProc(Message);
    }
    using TVeskCustomControl::MouseAbove;

    int changes = 0;
    std::vector<vcl::UINT> messages;
};

// Sends a Qt event to the widget, so the whole way from the widget to the control is exercised,
// not just a message handler. The button argument is the one that changed and buttons are those
// held: a drag's move passes NoButton with LeftButton held, its release LeftButton with none held.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

class CustomControl : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        form.SetBounds(0, 0, 400, 300);
        // The form owns the probe, which is destroyed with it.
        probe = new CustomProbe(&form);
        probe->SetParent(&form);
        probe->SetBounds(50, 60, 100, 40);
        form.Show();
    }
    // WM_NCHITTEST carries screen coordinates, so the client point is converted first.
    vcl::LRESULT HitAt(vcl::TPoint P) {
        const vcl::TPoint s = probe->ClientToScreen(P);
        return probe->Perform(vcl::WM_NCHITTEST, 0, vcl::MakeLParam(s.X, s.Y));
    }

    vcl::TForm form{nullptr};
    CustomProbe* probe = nullptr;
};

// On a control of 100 by 40, points 2 or 3 pixels from an edge hit that edge, and points near two
// edges hit the corner: (97, 37) is HTBOTTOMRIGHT, (50, 37) only HTBOTTOM. The middle is the
// caption when moving is allowed. ControlLocked turns both off, while an alignment stops the
// moving but still lets the right edge size.
TEST_F(CustomControl, HitTestsForSizingAndMoving) {
    const struct {
        vcl::TPoint at;
        bool moving, locked, aligned;
        vcl::LRESULT code;
    } cases[] = {
        {{97, 20}, false, false, false, HTRIGHT},       {{97, 37}, false, false, false, HTBOTTOMRIGHT},
        {{2, 37}, false, false, false, HTBOTTOMLEFT},   {{50, 37}, false, false, false, HTBOTTOM},
        {{2, 2}, false, false, false, HTTOPLEFT},       {{97, 2}, false, false, false, HTTOPRIGHT},
        {{50, 2}, false, false, false, HTTOP},          {{2, 20}, false, false, false, HTLEFT},
        {{50, 20}, false, false, false, vcl::HTCLIENT}, {{50, 20}, true, false, false, HTCAPTION},
        {{97, 20}, true, true, false, vcl::HTCLIENT},   {{50, 20}, true, true, false, vcl::HTCLIENT},
        {{-3, 20}, true, false, true, HTRIGHT},         {{50, 20}, true, false, true, vcl::HTCLIENT},
    };
    probe->AllowSizing = true;
    for (const auto& c : cases) {
        probe->AllowMoving = c.moving;
        probe->ControlLocked = c.locked;
        probe->SetAlign(c.aligned ? vcl::TAlign::alTop : vcl::TAlign::alNone);
        // Bounds are set after the alignment so that an unaligned row gets its 100 by 40 back.
        // Under alTop the width follows the form, which is why that row gives its point as -3 and
        // not 97.
        probe->SetBounds(50, 60, 100, 40);
        // A negative X counts from the right edge.
        const vcl::TPoint at{c.at.X < 0 ? probe->Width() + c.at.X : c.at.X, c.at.Y};
        EXPECT_EQ(HitAt(at), c.code) << c.at.X << "," << c.at.Y << " moving " << c.moving << " locked "
                                     << c.locked << " aligned " << c.aligned;
    }
}

// The point (50, 20) is far from all edges, so the corner code comes from the grip alone. The grip
// stays set when AllowSizing is switched off, yet the point is plain client area again:
// AllowSizing governs the grip too.
TEST_F(CustomControl, WithASizeGripTheGripAreaSizesFromTheCorner) {
    probe->AllowSizing = true;
    probe->SetSizeGrip(true);
    EXPECT_EQ(HitAt({50, 20}), HTBOTTOMRIGHT) << "the base's grip area is the whole client area";
    probe->AllowSizing = false;
    EXPECT_EQ(HitAt({50, 20}), vcl::HTCLIENT);
}

TEST_F(CustomControl, DragThroughTheCaptionMovesTheControlAndFiresOnMove) {
    int moves = 0;
    probe->OnMove = [&](vcl::TObject*) { ++moves; };
    probe->AllowMoving = true;
    QWidget* w = probe->Widget();
    // With AllowMoving the middle of the control answers HTCAPTION, so this press starts a move.
    // The mouse goes 10 right and 5 down, which takes the bounds from (50, 60, 150, 100) to (60,
    // 65, 160, 105).
    SendMouse(w, QEvent::MouseButtonPress, {50, 20}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseMove, {60, 25}, Qt::NoButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, {60, 25}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(probe->BoundsRect(), (vcl::TRect{60, 65, 160, 105}));
    EXPECT_EQ(moves, 1);
    // A move the program makes is no user move.
    probe->SetBounds(0, 0, 100, 40);
    EXPECT_EQ(moves, 1);
}

TEST_F(CustomControl, TransparentChangeRecreatesTheWindowOnlyWhenItChanges) {
    const vcl::HWND before = probe->Handle();
    // Handle() above has created the window; clearing the log afterwards keeps the messages of the
    // creation out of the checks.
    probe->messages.clear();
    probe->SetTransparent(false);
    EXPECT_TRUE(probe->messages.empty());
    probe->SetTransparent(true);
    // The change is announced before anything else reaches the control, including the messages
    // that go with the new window.
    EXPECT_EQ(probe->messages.front(), CM_TRANSPARENTCHANGED);
    EXPECT_FALSE(probe->ControlStyle.Contains(vcl::TControlStyleFlag::csOpaque));
    EXPECT_NE(probe->Handle(), before);
}

// Without a controller the getters fall back to the control's own properties, and to the same
// objects for the font and the effects. The 3D font, the fill and the bevel give null here, so
// callers must be ready for that.
TEST_F(CustomControl, EffectiveValuesWithoutFaceControllerAreTheControlsOwn) {
    probe->SetColor(vcl::clTeal);
    probe->SetTransparent(true);
    probe->SetCtlXP(false);
    probe->SetCtl3D(false);
    EXPECT_EQ(probe->EffectiveColor(), vcl::clTeal);
    EXPECT_EQ(probe->EffectiveFont(), probe->Font());
    EXPECT_TRUE(probe->EffectiveTransparent());
    EXPECT_FALSE(probe->EffectiveCtlXP());
    EXPECT_FALSE(probe->EffectiveUseXP());
    EXPECT_FALSE(probe->EffectiveCtl3D());
    EXPECT_EQ(probe->EffectiveFont3D(), nullptr);
    EXPECT_EQ(probe->EffectiveFillObject(), nullptr);
    EXPECT_EQ(probe->EffectiveBevel(), nullptr);
    EXPECT_EQ(probe->EffectiveBackFX(), probe->BackFX());
}

TEST_F(CustomControl, EndUpdateSignalsOnlyWhenChanged) {
    // Setting up the control may already have signalled changes, so the counter starts afresh.
    probe->changes = 0;
    probe->EndUpdate(false);
    EXPECT_EQ(probe->changes, 0);
    probe->EndUpdate(true);
    EXPECT_EQ(probe->changes, 1) << "at count 0 a change is still signalled";
    // The unpaired calls above must have left the count at 0. Two BeginUpdate calls take it to 2;
    // the first EndUpdate(true) only lowers it to 1 and stays silent, the second reaches 0 and
    // signals once for both.
    probe->BeginUpdate();
    probe->BeginUpdate();
    probe->EndUpdate(true);
    EXPECT_EQ(probe->changes, 1);
    EXPECT_TRUE(probe->IsUpdating());
    probe->EndUpdate(true);
    EXPECT_EQ(probe->changes, 2);
}

TEST_F(CustomControl, AfterEnterAndExitArePostedBehindTheFocusChange) {
    std::vector<std::string> events;
    probe->OnEnter = [&](vcl::TObject*) { events.push_back("enter"); };
    probe->OnAfterEnter = [&](vcl::TObject*) { events.push_back("after enter"); };
    probe->OnAfterExit = [&](vcl::TObject*) { events.push_back("after exit"); };
    probe->Perform(vcl::WM_SETFOCUS);
    EXPECT_EQ(events, (std::vector<std::string>{"enter"}));
    // The later events are posted, so they arrive only when the queue is run. Running it here,
    // before the focus is lost, delivers "after enter" ahead of "after exit"; straight after
    // WM_SETFOCUS only "enter" had been logged.
    vcl::testing::ProcessMessages();
    probe->Perform(vcl::WM_KILLFOCUS);
    vcl::testing::ProcessMessages();
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "after enter", "after exit"}));
}

// MouseAbove() follows the mouse in step with the events, and Enabled is not consulted for either.
// One crossing in each direction fires one event each.
TEST_F(CustomControl, MouseEnterFiresAlsoWhileDisabled) {
    int enters = 0, exits = 0;
    probe->OnMouseEnter = [&](vcl::TObject*) { ++enters; };
    probe->OnMouseExit = [&](vcl::TObject*) { ++exits; };
    probe->SetEnabled(false);
    probe->Perform(vcl::CM_MOUSEENTER);
    EXPECT_TRUE(probe->MouseAbove());
    probe->Perform(vcl::CM_MOUSELEAVE);
    EXPECT_FALSE(probe->MouseAbove());
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

TEST_F(CustomControl, AFaceControllerGivesTheHotLookANewWindow) {
    // The controller is a local, so it goes before the form that owns it, and a component being
    // destroyed takes itself off its owner's list.
    TVeskFaceController controller(&form);
    probe->SetFaceController(&controller);
    EXPECT_EQ(controller.Clients(), (std::vector<vcl::TComponent*>{probe}));
    const vcl::HWND before = probe->Handle();
    probe->Perform(vcl::CM_MOUSEENTER);
    EXPECT_NE(probe->Handle(), before);
    // The cast goes by way of one named interface to reach IInterface. QueryInterface hands back
    // an untyped pointer, which may only be cast to the interface whose id was asked for.
    vcl::IInterface* identity = static_cast<IVeskBackground*>(probe);
    void* face = nullptr;
    EXPECT_EQ(identity->QueryInterface(IID_IVeskFaceControl, &face), vcl::S_OK);
    EXPECT_TRUE(static_cast<IVeskFaceControl*>(face)->FaceMouseAbove());
}

TEST_F(CustomControl, EffectiveValuesFollowTheControllersState) {
    TVeskFaceController controller(&form);
    auto* color = new TVeskColorObject;
    color->SetColor(vcl::clYellow);
    controller.SettingObjects()->Add(color, "Back");
    auto* bevel = new TVeskBevel;
    controller.SettingObjects()->Add(bevel, "Frame");
    TVeskCFCStateObject* hot = controller.States()->Add();
    // The state applies only while the control is hot. It names its settings, "Back" and "Frame",
    // instead of holding the objects, so ResolveSettings must come after both objects have been
    // added under those names.
    hot->SetKind(StatePatternOf("Hot"));
    hot->Settings()->Add("Back");
    hot->Settings()->Add("Frame");
    hot->ResolveSettings();
    probe->SetColor(vcl::clTeal);
    probe->SetFaceController(&controller);
    // Attaching the controller changes nothing yet: the control is not hot, so its own teal and no
    // bevel apply. After CM_MOUSEENTER the colour is yellow and the bevel is the very object added
    // above.
    EXPECT_EQ(probe->EffectiveColor(), vcl::clTeal);
    EXPECT_EQ(probe->EffectiveBevel(), nullptr);
    probe->Perform(vcl::CM_MOUSEENTER);
    EXPECT_EQ(probe->EffectiveColor(), vcl::clYellow);
    EXPECT_EQ(probe->EffectiveBevel(), bevel);
    // The fallback works per setting: a state that matches but lacks one kind of object leaves
    // that value to the control.
    EXPECT_EQ(probe->EffectiveBackFX(), probe->BackFX()) << "the state holds no effects";
}

// The controller goes while the control lives on. If the reference were not cleared, the next
// effective value would be looked up through a dangling pointer.
TEST_F(CustomControl, FreeingTheFaceControllerClearsTheReference) {
    auto* controller = new TVeskFaceController(&form);
    probe->SetFaceController(controller);
    delete controller;
    EXPECT_EQ(probe->FaceController(), nullptr);
}

TEST_F(CustomControl, FlatFramesAreDrawnOverTheWindowEdge) {
    probe->SetColor(vcl::clRed);
    probe->SetFlat(true);
    // clBtnFace is a system colour index, so it has to be resolved to RGB before it can equal a
    // pixel.
    const vcl::TColor face = static_cast<vcl::TColor>(vcl::ColorToRGB(vcl::clBtnFace));
    QImage image = probe->Grab();
    EXPECT_EQ(PixelAt(image, 0, 0), face);
    EXPECT_EQ(PixelAt(image, 1, 1), face) << "Ctl3D frames twice";
    // The two frames take the pixel rings 0 and 1, so the red client area starts at (2, 2).
    EXPECT_EQ(PixelAt(image, 2, 2), vcl::clRed);
    probe->Perform(vcl::CM_MOUSEENTER);
    probe->Invalidate();
    image = probe->Grab();
    EXPECT_NE(PixelAt(image, 0, 0), face) << "the hot control shows the sunken active frame";
    EXPECT_EQ(PixelAt(image, 50, 20), vcl::clRed);
}

} // namespace
