/*
 * Tests forms as real windows: modal runs, closing, sizing, snapping, cursors, streaming and the
 * role of the main form. ShowModal blocks, so the modal tests queue their answer beforehand as a
 * posted message that the dialog's own loop delivers. Elsewhere, ProcessMessages or PumpUntil lets
 * queued work happen before the checks. Screen and Application are shared by the tests, so form
 * counts are compared with a starting value and the main form is deleted again by the test that
 * made it.
 */
#include "vcl_testing/control_fixtures.h"

#include "os_testing/temp_folder.h"
#include "vcl/application.h"
#include "vcl/ext_ctrls.h"
#include "vcl/streams.h"
#include "vcl/timers.h"
#include "vcl_testing/message_wait.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

// Counts the hide events of the widgets it watches.
class THideCount : public QObject {
public:
    bool eventFilter(QObject*, QEvent* Event) override {
        count += Event->type() == QEvent::Hide ? 1 : 0;
        // Returning false lets the event travel on, so the watched widget behaves as if nobody
        // were counting.
        return false;
    }
    int count = 0;
};

// Posts a message whose handler does Action once the modal loop runs.
class Later {
public:
    // The handler captures this, so the object must stay where it is until the message has been
    // handled. Posting only queues the message: the action runs in the next loop that dispatches
    // messages, not in the constructor.
    explicit Later(std::function<void()> action) : action_(std::move(action)) {
        handle_ = AllocateHWnd([this](TMessage&) { action_(); });
        PostMessage(handle_, WM_USER, 0, 0);
    }
    // Gives the window back. The tests keep a Later in scope until ShowModal has returned, so its
    // message is handled before this runs.
    ~Later() { DeallocateHWnd(handle_); }

private:
    std::function<void()> action_;
    HWND handle_;
};

TEST(ModalForm, ReturnsTheModalResultSetWhileItRuns) {
    TForm dialog(nullptr);
    std::vector<std::string> events;
    dialog.OnShow = [&](TObject*) { events.push_back("show"); };
    dialog.OnHide = [&](TObject*) { events.push_back("hide"); };
    // Setting ModalResult from inside the loop is what ends ShowModal, and the same value becomes
    // its return value.
    Later answer([&] { dialog.ModalResult = mrYes; });
    EXPECT_EQ(dialog.ShowModal(), mrYes);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_EQ(events, (std::vector<std::string>{"show", "hide"}));
    // The form is already visible when ShowModal is called, which it must refuse.
    EXPECT_THROW(([&] {
                     dialog.Show();
                     dialog.ShowModal();
                 }()),
                 EInvalidOperation);
}

TEST(ModalForm, CloseQueryCanKeepItOpenAndCloseCancels) {
    TForm dialog(nullptr);
    int asked = 0;
    // The first Close raises asked to 1 and is turned down, the second raises it to 2 and is
    // allowed. Had the first one ended the loop, asked would stay at 1.
    dialog.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
    Later first([&] { dialog.Close(); });
    Later second([&] { dialog.Close(); });
    // Close sets no result of its own choosing here: a modal form that is closed reports mrCancel.
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(asked, 2);
}

// The window that had the keys owns a modal form: the window manager keeps the form above it,
// and it has the keys back when the form goes with them; keys taken elsewhere stay there.
TEST(ModalForm, BelongsToTheWindowWithTheKeysAndGivesThemBack) {
    TForm owner(nullptr), other(nullptr), dialog(nullptr);
    owner.Show();
    other.Show();
    // The same dialog object runs twice, so the second pass also needs the first to have left
    // nothing behind, such as its old transient parent.
    for (const bool keysElsewhere : {false, true}) {
        QApplication::setActiveWindow(owner.Widget());
        Later answer([&] {
            // Activation arrives through events, so the handler pumps until the dialog is active.
            // Without this wait, the window could still be changing when the parent is checked.
            EXPECT_TRUE(vcl::testing::PumpUntil([&] { return dialog.Active(); })) << "the form has the keys";
            EXPECT_EQ(dialog.Widget()->windowHandle()->transientParent(), owner.Widget()->windowHandle());
            if (keysElsewhere)
                QApplication::setActiveWindow(other.Widget());
            dialog.ModalResult = mrOk;
        });
        dialog.ShowModal();
        // Activation may still be queued when ShowModal returns; it is processed before asking who
        // has the keys.
        vcl::testing::ProcessMessages();
        EXPECT_EQ(owner.Active(), !keysElsewhere) << keysElsewhere;
        EXPECT_EQ(dialog.Widget()->windowHandle()->transientParent(), nullptr) << "no one's once it has gone";
    }
}

TEST(Form, CloseRunsTheCloseEventsAndFreeReleasesLater) {
    // The form must be on the heap because caFree makes the library delete it.
    auto* form = new TForm(nullptr);
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
    form->Show();
    EXPECT_EQ(Screen->FormCount() > 0, true);
    form->Close();
    EXPECT_FALSE(destroyed) << "freed only once the current message is done";
    // The release waits in the message queue, so the form is still valid just after Close and gone
    // after this call.
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(destroyed);
}

TEST(Form, CanResizeMayRefuseOrChangeTheSize) {
    TForm form(nullptr);
    // The handler may change the size through its references or veto it. A width of 50 is raised
    // to 100. A width of 600 is refused, so the form keeps the 100 from the call before.
    form.OnCanResize = [](TObject*, int& w, int&, bool& resize) {
        if (w > 500)
            resize = false;
        w = std::max(w, 100);
    };
    form.SetBounds(0, 0, 50, 50);
    EXPECT_EQ(form.Width(), 100);
    form.SetBounds(0, 0, 600, 50);
    EXPECT_EQ(form.Width(), 100);
}

TEST(Form, BorderStylesAndAlphaBlendReachTheWindow) {
    TForm form(nullptr);
    form.SetBorderStyle(TFormBorderStyle::bsToolWindow);
    form.SetFormStyle(TFormStyle::fsStayOnTop);
    form.SetAlphaBlend(true);
    form.SetAlphaBlendValue(128);
    form.Show();
    const Qt::WindowFlags flags = form.Widget()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // A window type takes several bits, so the type part is masked out and compared as a whole
    // instead of testing a flag.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    // 128 of 255 is about 0.502; the tolerance leaves room for rounding in the window's own
    // opacity.
    EXPECT_NEAR(form.Widget()->windowOpacity(), 128 / 255.0, 0.01);
}

// The window system's window stays on the screen all along: input on its way to it or to
// its controls' windows still finds them.
TEST(Form, ABorderChangedInPlaceKeepsTheShownWindow) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    form.Show();
    const HWND handle = form.Handle();
    QWidget* const widget = form.Widget();
    QWindow* const native = widget->windowHandle();
    // The native window is there once the form has been shown. The checks below dereference it, so
    // the test stops here if it is missing.
    ASSERT_NE(native, nullptr);
    THideCount hides;
    widget->installEventFilter(&hides);
    // Goes to no border and back again, so both the removal and the return of the frame must work
    // on the same window.
    for (const TFormBorderStyle border : {TFormBorderStyle::bsNone, TFormBorderStyle::bsSizeable}) {
        form.ChangeBorderStyleInPlace(border);
        EXPECT_EQ(form.BorderStyle(), border);
        EXPECT_EQ(form.Handle(), handle);
        EXPECT_EQ(form.Widget(), widget);
        EXPECT_EQ(widget->windowHandle(), native);
        EXPECT_EQ(native->flags().testFlag(Qt::FramelessWindowHint), border == TFormBorderStyle::bsNone);
        // The widget keeps its own copy of the flags, which must follow the native window's
        // although the widget was not recreated.
        EXPECT_EQ(widget->windowFlags(), native->flags());
        EXPECT_TRUE(widget->isVisible());
    }
    EXPECT_EQ(hides.count, 0) << "the window left the screen";
}

TEST(Screen, KnowsItsFormsAndTheDesktop) {
    // Forms of other tests may exist, so the count is taken as a starting point. Indexes start at
    // 0, so a new form is found at index before.
    const int before = Screen->FormCount();
    {
        TForm form(nullptr);
        EXPECT_EQ(Screen->FormCount(), before + 1);
        EXPECT_EQ(Screen->Forms(before), &form);
    }
    EXPECT_EQ(Screen->FormCount(), before);
    EXPECT_GT(Screen->Width(), 0);
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
    QImage arrow(16, 16, QImage::Format_ARGB32);
    arrow.fill(Qt::black);
    Screen->SetCursors(101, arrow, 3, 4);
    EXPECT_EQ(Screen->Cursors(101).hotSpot(), QPoint(3, 4));
    Screen->SetCursors(102, Screen->Cursors(101));
    EXPECT_EQ(Screen->Cursors(102).hotSpot(), QPoint(3, 4)) << "one id's cursor under another id";
    // A standard cursor has a shape instead of an image, and must keep it when stored under
    // another id.
    Screen->SetCursors(103, Screen->Cursors(crHandPoint));
    EXPECT_EQ(Screen->Cursors(103).shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(ScreenAvailable());
}

} // namespace

namespace {

TEST(Form, ASizeFromTheWindowSystemBecomesTheBounds) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    int resizes = 0;
    // Attached after SetBounds, so the expected count of 1 covers showing the form and the
    // widget's resize together.
    form.OnResize = [&](TObject*) { ++resizes; };
    form.Show();
    form.Widget()->resize(260, 140); // as a user dragging the frame
    EXPECT_EQ(form.Width(), 260);
    EXPECT_EQ(form.Height(), 140);
    EXPECT_EQ(resizes, 1);
}

// A form's OnResize places things by its aligned children: they have their new bounds by
// then, whether the program or the window system changed the size.
TEST(Form, OnResizeFindsTheAlignedChildrenInTheirNewBounds) {
    const std::pair<const char*, std::function<void(TForm&)>> resizes[] = {
        {"SetBounds", [](TForm& f) { f.SetBounds(0, 0, 300, 150); }},
        {"the window system", [](TForm& f) { f.Widget()->resize(300, 150); }},
    };
    for (const auto& [how, resize] : resizes) {
        // Each way of resizing gets a fresh form, since a size that is already 300 by 150 would
        // cause no resize.
        TForm form(nullptr);
        form.SetBounds(0, 0, 200, 100);
        auto* side = new TPanel(&form);
        side->SetParent(&form);
        side->SetAlign(TAlign::alRight);
        side->SetWidth(50);
        form.Show();
        TRect seen;
        // Takes the panel's bounds at the moment of the event. Aligned to the right of 300 with a
        // width of 50, it must start at 250; before the new layout it would still start at 150.
        form.OnResize = [&](TObject*) { seen = side->BoundsRect(); };
        resize(form);
        EXPECT_EQ(seen.Left, 250) << how;
        EXPECT_EQ(seen.Height(), 150) << how;
    }
}

TEST(Form, SnapsToTheWorkAreasEdgesWithinTheBuffer) {
    const TRect area{0, 0, 800, 600};
    struct Case {
        TRect bounds;
        TPoint landing;
    } cases[] = {
        {{7, 50, 207, 150}, {0, 50}},       // near the left edge
        {{50, -9, 250, 91}, {50, 0}},       // a little above the top
        {{595, 495, 795, 595}, {600, 500}}, // near the right and bottom edges
        {{30, 30, 230, 130}, {30, 30}},     // far from every edge
        {{11, 200, 211, 300}, {11, 200}},   // just beyond the buffer
    };
    for (const Case& c : cases) {
        // With a buffer of 10, a left edge at 7 moves to 0 while one at 11 stays. A box reaching
        // 795 of 800 and 595 of 600 moves by 5 each way, from 595, 495 to 600, 500, and keeps its
        // size.
        const TPoint to = SnapToEdges(c.bounds, area, 10);
        EXPECT_EQ(to.X, c.landing.X) << c.bounds.Left;
        EXPECT_EQ(to.Y, c.landing.Y) << c.bounds.Top;
    }

    TForm form(nullptr);
    form.SetBounds(100, 100, 200, 100);
    form.ScreenSnap = true;
    form.Show();
    const TRect work = Screen->WorkAreaRect();
    // Six pixels from the left edge is close enough to snap, while 100 below the top is not.
    form.Widget()->move(work.Left + 6, work.Top + 100); // as a user dragging the window
    // It is the outer frame that meets the work area's edge, whereas Left() is compared with the
    // position of the client area inside it.
    EXPECT_EQ(form.Widget()->frameGeometry().left(), work.Left);
    EXPECT_EQ(form.Left(), form.Widget()->geometry().x()) << "the form knows where it landed";
}

TEST(Form, ADerivedFormRunsOnDestroyWhileItsMembersLive) {
    struct Derived : TForm {
        explicit Derived(std::vector<std::string>& log) : TForm(nullptr), log_(log) {
            OnDestroy = [this](TObject*) { log_.push_back("destroy sees " + name_); };
        }
        // DoDestroy has to be called here, while name_ still exists; by the time the base
        // destructor runs, the derived members are gone. The log must hold one entry, so the event
        // may not fire a second time from the base.
        ~Derived() override { DoDestroy(); }
        std::vector<std::string>& log_;
        std::string name_ = "FMain";
    };
    std::vector<std::string> log;
    delete new Derived(log);
    EXPECT_EQ(log, (std::vector<std::string>{"destroy sees FMain"}));
}

TEST(Screen, LoadsTheProgramsCursorFilesWithTheirHotSpot) {
    os::testing::TempFolder dir;
    QImage arrow(32, 32, QImage::Format_ARGB32);
    arrow.fill(Qt::black);
    const QString ico = QString::fromStdString(dir.Path() + "/hand.ico");
    // Qt writes the icon, which is then turned into a cursor, as the two formats share a layout.
    // The type is at offset 2. The first directory entry starts at 6, and its words at 10 and 12,
    // low byte first, hold the hot spot in a cursor file.
    ASSERT_TRUE(arrow.save(ico, "ICO"));
    QFile file(ico);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    bytes[2] = 2;  // a cursor file
    bytes[10] = 5; // hot spot 5, 7
    bytes[11] = 0;
    bytes[12] = 7;
    bytes[13] = 0;
    const QString cur = QString::fromStdString(dir.Path() + "/hand.cur");
    QFile out(cur);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    // Closing flushes the bytes to disk, where the loader opens the file by its path.
    out.close();
    ASSERT_TRUE(Screen->LoadCursorFromFile(102, cur.toStdString()));
    EXPECT_EQ(Screen->Cursors(102).hotSpot(), QPoint(5, 7));
    EXPECT_FALSE(Screen->LoadCursorFromFile(103, dir.Path() + "/missing.cur"));
}

} // namespace

namespace {

TEST(FormResource, AFormWithItsControlsAndComponentsStreamsAndReadsBack) {
    TForm source(nullptr);
    source.SetName("FChat");
    source.SetCaption("Chat");
    source.SetBounds(10, 20, 300, 200);
    auto* panel = new TPanel(&source);
    panel->SetName("pTop");
    panel->SetParent(&source);
    panel->SetHeight(40);
    panel->SetAlign(TAlign::alTop);
    panel->SetColor(clNavy);
    panel->SetCtl3D(false);
    // The form owns the button but the panel is its parent. Both relations have to survive:
    // FindComponent on the form finds it by owner, and Parent() must give the read panel.
    auto* send = new TButton(&source);
    send->SetName("btSend");
    send->SetParent(panel);
    send->SetBounds(5, 5, 60, 25);
    send->SetCaption("Send");
    send->Hint = "Sends the line";
    auto* label = new TLabel(&source);
    label->SetName("lbNick");
    label->SetParent(&source);
    // Changing the label's own font stops it from following its parent's, which the last check
    // expects to find again after reading.
    label->Font()->SetName("Arial");
    label->Font()->SetStyle({TFontStyle::fsBold});
    // A timer is not a control and has no parent, so it can reach the stream only through its
    // owner.
    auto* timer = new TTimer(&source);
    timer->SetName("tPoll");

    TMemoryStream stream;
    stream.WriteComponent(&source);
    stream.SetPosition(0);
    std::unique_ptr<TComponent> read(stream.ReadComponent(nullptr));
    auto* form = dynamic_cast<TForm*>(read.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), "Chat");
    // TRect holds edges, not sizes: 10 + 300 gives 310 and 20 + 200 gives 220.
    EXPECT_EQ(form->BoundsRect(), (TRect{10, 20, 310, 220}));
    auto* readPanel = dynamic_cast<TPanel*>(form->FindComponent("pTop"));
    auto* readSend = dynamic_cast<TButton*>(form->FindComponent("btSend"));
    auto* readLabel = dynamic_cast<TLabel*>(form->FindComponent("lbNick"));
    ASSERT_NE(readPanel, nullptr);
    ASSERT_NE(readSend, nullptr);
    ASSERT_NE(readLabel, nullptr);
    EXPECT_NE(dynamic_cast<TTimer*>(form->FindComponent("tPoll")), nullptr);
    EXPECT_EQ(readPanel->Parent(), form);
    EXPECT_EQ(readPanel->Align(), TAlign::alTop);
    // No width was set on the panel; 300 comes from its alTop alignment across the form.
    EXPECT_EQ(readPanel->Width(), 300) << "aligned in the read form";
    EXPECT_EQ(readPanel->Color(), clNavy);
    EXPECT_FALSE(readPanel->Ctl3D());
    EXPECT_FALSE(readPanel->ParentCtl3D());
    // Ctl3D was switched off on the panel only. The button must take the value from its parent and
    // still count as following it.
    EXPECT_FALSE(readSend->Ctl3D()) << "follows its panel";
    EXPECT_TRUE(readSend->ParentCtl3D());
    EXPECT_EQ(readSend->Parent(), readPanel);
    EXPECT_EQ(readSend->Caption(), "Send");
    EXPECT_EQ(readSend->Hint, "Sends the line");
    EXPECT_EQ(readSend->BoundsRect(), (TRect{5, 5, 65, 30}));
    EXPECT_EQ(readLabel->Font()->Name(), "Arial");
    EXPECT_TRUE(readLabel->Font()->Style().Contains(TFontStyle::fsBold));
    EXPECT_FALSE(readLabel->ParentFont());
}

} // namespace

namespace {

TEST(MainForm, TheFirstCreatedFormIsMainAndOthersCentreOnIt) {
    // The test depends on no earlier one having left a main form behind, since only the first form
    // created takes that role.
    ASSERT_EQ(Application->MainForm, nullptr);
    auto* main = CreateForm<TForm>(nullptr);
    auto* other = CreateForm<TForm>(nullptr);
    EXPECT_EQ(MainForm(), main);
    other->SetBounds(0, 0, 100, 50);
    other->Position = TPosition::poMainFormCenter;
    main->SetBounds(100, 100, 300, 150);
    other->Show();
    // The main form's centre is at 100 + 150 = 250 and 100 + 75 = 175. Taking off half of 100 by
    // 50 puts the corner at 200, 150. The place is worked out on showing, so the main form could
    // be moved after Position was set.
    EXPECT_EQ(other->BoundsRect(), (TRect{200, 150, 300, 200}));
    other->Close();
    EXPECT_FALSE(Application->Terminated()) << "closing another form does not end the program";
    delete other;
    delete main;
    // Deleting the main form must clear the pointer, or Application would keep the address of a
    // dead form.
    EXPECT_EQ(Application->MainForm, nullptr);
}

// Ending the application cannot be undone, so this runs in a process of its own.
TEST(MainFormDeathTest, ClosingTheMainFormEndsTheApplication) {
    // In this style the child process starts the test program afresh and runs only this test,
    // instead of going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 if closing the main form set Terminated, 1 if
    // not.
    EXPECT_EXIT(
        {
            auto* main = CreateForm<TForm>(nullptr);
            main->Show();
            main->Close();
            std::exit(Application->Terminated() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
