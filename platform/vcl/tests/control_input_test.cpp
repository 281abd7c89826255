/*
 * Drives forms and controls with synthetic Qt events and checks which VCL messages and handlers
 * result, in what order and with what coordinates. Mouse events for a windowless Swatch go to the
 * widget of its form, while controls with a window get events on their own widget. Key tests focus
 * a control and let the message queue run before they look at the focus. Later tests cover
 * closing, window recreation, moving and sizing by hit-test codes, and input passed on from a
 * foreign widget.
 */
#include "vcl_testing/control_fixtures.h"

#include "vcl/application.h"
#include "vcl/control_widget.h"
#include "vcl/ext_ctrls.h"
#include "vcl/virtual_keys.h"
#include "vcl_testing/message_wait.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

constexpr UINT kClicked = WM_USER + 77; // stands for OnClick in the message log

// The swatch covers 20 to 60 both ways on a 120 by 80 form. Points such as (30, 30) therefore hit
// it, and (5, 5), (100, 5) and (100, 70) hit the bare form.
class MouseInput : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 120, 80);
        swatch = new Swatch(&form, &form, {20, 20, 60, 60}, clRed);
        form.Show();
    }
    QWidget* widget() { return form.Widget(); }

    TForm form{nullptr};
    Swatch* swatch = nullptr;
};

TEST_F(MouseInput, EnterDownUpClickAndLeaveArriveInOrder) {
    MessageLog events(swatch, {CM_MOUSEENTER, CM_MOUSELEAVE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                               WM_CAPTURECHANGED});
    // The click goes into the same vector as the messages, so its place among them can be checked.
    swatch->OnClick = [&](TObject*) { events.messages.push_back(kClicked); };
    // This point is outside the swatch, so it must add nothing to the log. The next move crosses
    // the edge and gives the enter before the move.
    SendMouse(widget(), QEvent::MouseMove, {5, 5});
    SendMouse(widget(), QEvent::MouseMove, {30, 30});
    SendMouse(widget(), QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(swatch->MouseCapture());
    SendMouse(widget(), QEvent::MouseButtonRelease, {31, 30}, Qt::LeftButton, Qt::NoButton);
    SendMouse(widget(), QEvent::MouseMove, {100, 5});
    // The button-up handler releases the capture, then clicks.
    EXPECT_EQ(events.messages, (std::vector<UINT>{CM_MOUSEENTER, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                                                  WM_CAPTURECHANGED, kClicked, CM_MOUSELEAVE}));
    EXPECT_FALSE(swatch->MouseCapture());
}

TEST_F(MouseInput, CapturedControlGetsTheMouseOutsideItselfAndNoClickThere) {
    std::vector<TPoint> moves;
    bool clicked = false;
    swatch->OnClick = [&](TObject*) { clicked = true; };
    swatch->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { moves.push_back({x, y}); };
    SendMouse(widget(), QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton, Qt::LeftButton);
    // With the swatch at (20, 20), form point (100, 70) becomes (80, 50) in its own coordinates.
    // The press took the capture, so the move still arrives, but a release out here is no click.
    SendMouse(widget(), QEvent::MouseMove, {100, 70}, Qt::NoButton, Qt::LeftButton);
    SendMouse(widget(), QEvent::MouseButtonRelease, {100, 70}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], (TPoint{80, 50})) << "coordinates stay relative to the captured control";
    EXPECT_FALSE(clicked);
}

TEST_F(MouseInput, TheToolTipIsTheShortHintOfTheControlUnderTheMouse) {
    // The bar splits the hint: the part before it is the tool tip, and the longer part after it
    // must not show up there.
    swatch->Hint = "Take back|Takes back the last move";
    swatch->ShowHint = true;
    SendMouse(widget(), QEvent::MouseMove, {30, 30});
    EXPECT_EQ(widget()->toolTip(), "Take back");
    SendMouse(widget(), QEvent::MouseMove, {100, 5});
    EXPECT_EQ(widget()->toolTip(), "");
}

TEST_F(MouseInput, DoubleClickAndWheelReachTheControls) {
    int doubles = 0;
    swatch->OnDblClick = [&](TObject*) { ++doubles; };
    SendMouse(widget(), QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget(), QEvent::MouseButtonRelease, {30, 30}, Qt::LeftButton, Qt::NoButton);
    // Qt reports the second press of a double click as this event in place of another press, so
    // the sequence is press, release, double click, release.
    SendMouse(widget(), QEvent::MouseButtonDblClick, {30, 30}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget(), QEvent::MouseButtonRelease, {30, 30}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(doubles, 1);

    int wheel = 0;
    form.OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        wheel += delta;
        handled = true;
    };
    // The vertical angle delta of -120 must reach the handler unchanged. The pixel delta is left
    // empty, and (5, 5) is a point on the bare form.
    QWheelEvent event(QPointF(5, 5), QPointF(widget()->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget(), &event);
    EXPECT_EQ(wheel, -120);
}

TEST_F(MouseInput, TheApplicationHookSeesMouseMessagesFirst) {
    int downs = 0;
    swatch->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    std::vector<UINT> hooked;
    Application->OnMessage = [&](TMsg& msg, bool& handled) {
        hooked.push_back(msg.message);
        // Marking the press as handled keeps it from the swatch, so downs stays 0 although the
        // hook saw the message.
        handled = msg.message == WM_LBUTTONDOWN;
    };
    SendMouse(widget(), QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton, Qt::LeftButton);
    // Application outlives this test and the hook refers to local variables, so it has to be taken
    // off before they go out of scope.
    Application->OnMessage = nullptr;
    EXPECT_EQ(hooked, (std::vector<UINT>{WM_LBUTTONDOWN}));
    EXPECT_EQ(downs, 0);
}

TEST_F(MouseInput, WindowedControlsHearTheirOwnEnterAndLeave) {
    auto* pane = new Pane(&form, &form, {70, 10, 110, 50}, clRed);
    std::vector<std::string> events;
    pane->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
    pane->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
    // The pane has its own widget, so enter and leave are sent straight to it, with no move across
    // the form.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(pane->Widget()->mapToGlobal(QPoint(1, 1))));
    QCoreApplication::sendEvent(pane->Widget(), &enter);
    EXPECT_TRUE(pane->MouseInControl());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pane->Widget(), &leave);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave"}));
}

class KeyInput : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 100, 100);
        first = new Pane(&form, &form, {0, 0, 40, 40}, clRed);
        second = new Pane(&form, &form, {50, 0, 90, 40}, clRed);
        first->SetTabStop(true);
        second->SetTabStop(true);
        form.Show();
        // Focus depends on an active window, and activation may arrive through the event queue.
        // The queue is run here so that tests start from a settled state.
        form.Widget()->activateWindow();
        vcl::testing::ProcessMessages();
    }
    // Sends a press and a release straight to the widget of the target, whether or not it has the
    // focus. Without text the events carry only the key code, as for F1 or Tab.
    void Key(TWinControl* target, int qtKey, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target->Widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target->Widget(), &release);
    }
    TForm form{nullptr};
    Pane* first = nullptr;
    Pane* second = nullptr;
};

TEST_F(KeyInput, KeyPreviewLetsTheFormSeeAndStopKeysFirst) {
    std::vector<std::string> seen;
    form.KeyPreview = true;
    form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
        seen.push_back("form " + std::to_string(key));
        // A key set to 0 goes no further. F1 is code 112, so the log ends with "form 112" and has
        // no "pane 112", while A (65) passes through both handlers.
        if (key == VK_F1)
            key = 0;
    };
    form.OnKeyPress = [&](TObject*, char16_t& ch) { seen.push_back(std::string("form char ") + char(ch)); };
    first->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
        seen.push_back("pane " + std::to_string(key));
    };
    first->OnKeyPress = [&](TObject*, char16_t& ch) { seen.push_back(std::string("pane char ") + char(ch)); };
    Key(first, Qt::Key_A, "a");
    Key(first, Qt::Key_F1);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"form 65", "pane 65", "form char a", "pane char a", "form 112"}));
}

TEST_F(KeyInput, FocusMovesWithSetFocusAndTabAndRunsEnterAndExit) {
    std::vector<std::string> events;
    first->OnEnter = [&](TObject*) { events.push_back("enter first"); };
    first->OnExit = [&](TObject*) { events.push_back("exit first"); };
    second->OnEnter = [&](TObject*) { events.push_back("enter second"); };
    first->SetFocus();
    vcl::testing::ProcessMessages();
    ASSERT_TRUE(first->Focused());
    EXPECT_EQ(form.ActiveControl(), first);
    // Tab is sent to the focused pane and must move on to the other tab stop. The exit of the
    // first has to run before the enter of the second.
    Key(first, Qt::Key_Tab);
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(events, (std::vector<std::string>{"enter first", "exit first", "enter second"}));
    EXPECT_EQ(FocusedControl(), second);
}

TEST(CloseRequest, OneToAWindowInsideTheFormAsksTheForm) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 120, 80);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, 60, 40);
    form.Show();
    int asked = 0;
    form.OnCloseQuery = [&](TObject*, bool& CanClose) {
        ++asked;
        // Refusing keeps the form open, so the second close event still finds it showing and the
        // count can reach 2.
        CanClose = false;
    };
    QCloseEvent onPanel;
    QCoreApplication::sendEvent(panel->Widget(), &onPanel);
    QCloseEvent onForm;
    QCoreApplication::sendEvent(form.Widget(), &onForm);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(form.Showing());
}

TEST(Recreate, RecreatingTheWindowKeepsTheControlsState) {
    TForm form(nullptr);
    form.SetBounds(10, 20, 150, 90);
    form.SetCaption("Brastel");
    auto* pane = new Pane(&form, &form, {5, 5, 25, 25}, clRed);
    form.Show();
    // Kept to show that the window really was replaced: the form must get a different handle, and
    // this one must stop being valid.
    const HWND before = form.Handle();
    MessageLog log(&form, {CM_RECREATEWND});
    form.SetBorderStyle(TFormBorderStyle::bsDialog); // recreates the window
    EXPECT_EQ(log.messages, (std::vector<UINT>{CM_RECREATEWND}));
    EXPECT_NE(form.Handle(), before);
    EXPECT_FALSE(IsWindow(before));
    EXPECT_TRUE(form.Showing());
    EXPECT_EQ(form.Widget()->windowTitle().toStdString(), "Brastel");
    // SetBounds takes a width and a height but TRect holds edges, so 10, 20, 150, 90 reads back as
    // 10, 20, 160, 110.
    EXPECT_EQ(form.BoundsRect(), (TRect{10, 20, 160, 110}));
    ASSERT_TRUE(pane->HandleAllocated());
    // The child must hang under the new widget of the form. The pixel at (10, 10) lies inside the
    // pane, which spans 5 to 25, and shows that it is painted there too.
    EXPECT_EQ(pane->Widget()->parentWidget(), form.Widget());
    EXPECT_EQ(PixelAt(form.Grab(), 10, 10), clRed);
}

} // namespace

namespace {

// Answers the border and caption codes of the hit test, as a movable, sizable control does.
class Movable : public TCustomControl {
public:
    explicit Movable(TComponent* owner) : TCustomControl(owner) {}
    int clientDowns = 0;
    bool wantsTab = false;

protected:
    // Answers the hit test and the dialog code itself and leaves the rest to the base class.
    // Presses that arrive as WM_LBUTTONDOWN are counted on the way, which tells client clicks from
    // caption or border presses.
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_NCHITTEST) {
            // LParam packs the screen position into two 16-bit words. They are read as signed
            // because screen coordinates can be negative, and the limits below are in client
            // coordinates.
            const TPoint p = ScreenToClient({LoWordSigned(Message.LParam), HiWordSigned(Message.LParam)});
            // The corner is tested before the top strip. For a control of 100 by 60 it begins at
            // (95, 55).
            if (p.X >= Width() - 5 && p.Y >= Height() - 5)
                Message.Result = 17; // bottom-right corner: size
            else
                Message.Result = p.Y < 10 ? 2 : HTCLIENT; // the top strip drags
            return;
        }
        if (Message.Msg == WM_GETDLGCODE) {
            Message.Result = wantsTab ? LRESULT{DLGC_WANTTAB} : 0;
            return;
        }
        if (Message.Msg == WM_LBUTTONDOWN)
            ++clientDowns;
        TCustomControl::WndProc(Message);
    }
};

TEST(NonClient, CaptionAndBorderAnswersMoveAndSizeTheControl) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* m = new Movable(&form);
    m->SetParent(&form);
    m->SetBounds(50, 50, 100, 60);
    form.Show();
    QWidget* w = m->Widget();
    // The point (20, 5) is in the top strip. Dragging to (30, 12) shifts the control by 10 and 7,
    // from (50, 50) to (60, 57), with its size unchanged.
    SendMouse(w, QEvent::MouseButtonPress, {20, 5}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseMove, {30, 12}, Qt::NoButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, {30, 12}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m->BoundsRect(), (TRect{60, 57, 160, 117}));
    EXPECT_EQ(m->clientDowns, 0) << "a caption press is not a client click";

    // The point (98, 58) is in the corner. Dragging by 20 and 10 makes 100 by 60 into 120 by 70,
    // so the right edge goes to 180 and the bottom to 127 while the top left stays put.
    SendMouse(w, QEvent::MouseButtonPress, {98, 58}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseMove, {118, 68}, Qt::NoButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, {118, 68}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m->BoundsRect(), (TRect{60, 57, 180, 127}));

    // Neither the strip nor the corner, so this press is an ordinary client click and the only one
    // counted.
    SendMouse(w, QEvent::MouseButtonPress, {50, 30}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, {50, 30}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(m->clientDowns, 1);
}

TEST_F(KeyInput, ArrowsStepThroughTheFocusedControlsSiblings) {
    second->SetTabStop(false); // arrows do not ask for tab stops
    first->SetFocus();
    vcl::testing::ProcessMessages();
    Key(first, Qt::Key_Right);
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(second->Focused());
    // Right went forward to the second pane, and Up goes backward to the first.
    Key(second, Qt::Key_Up);
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(first->Focused());
}

TEST_F(KeyInput, AControlThatWantsTabKeepsIt) {
    auto* m = new Movable(&form);
    m->SetParent(&form);
    m->SetBounds(0, 50, 40, 40);
    m->SetTabStop(true);
    // Makes the control answer DLGC_WANTTAB when asked for its dialog code. Tab then arrives as a
    // key press, and the focus stays although the panes are tab stops too.
    m->wantsTab = true;
    int tabs = 0;
    m->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { tabs += key == VK_TAB; };
    m->SetFocus();
    vcl::testing::ProcessMessages();
    Key(m, Qt::Key_Tab);
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(m->Focused());
    EXPECT_EQ(tabs, 1);
}

} // namespace

namespace {

TEST(Translator, AnotherWindowShowingAControlGivesItItsInput) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 100);
    auto* view = new Pane(&form, &form, {0, 0, 100, 100}, clBlack);
    form.Show();
    QWidget surface; // stands for an embedded render window
    surface.resize(100, 100);
    // The filter sees the events of the surface and hands them to view. The surface has the same
    // 100 by 100 size as the view, and (40, 30) must arrive as (40, 30).
    surface.installEventFilter(new MessageTranslator(view, &surface, &surface));
    std::vector<TPoint> downs;
    view->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { downs.push_back({x, y}); };
    SendMouse(&surface, QEvent::MouseButtonPress, {40, 30}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(&surface, QEvent::MouseButtonRelease, {40, 30}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(downs, (std::vector<TPoint>{{40, 30}}));
}

} // namespace
