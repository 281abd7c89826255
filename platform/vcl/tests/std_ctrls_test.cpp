/*
 * Exercises buttons, check boxes, edits, memos, labels and scroll bars through the Qt widgets
 * behind them, and compares what the control reports with what the widget holds. Input comes as Qt
 * events, as calls on the widget or as window messages; results come back through callbacks,
 * properties and grabbed pixels. Two button subclasses hook CN_DRAWITEM, one to paint itself and
 * one to record the state it is drawn in. Where the focus matters, the form is activated, the
 * control focused and the pending messages processed before a key is sent.
 */
#include "vcl_testing/control_fixtures.h"

#include "vcl/application.h"
#include "vcl/ext_ctrls.h"
#include "vcl/std_ctrls.h"
#include "vcl/virtual_keys.h"
#include "vcl_testing/message_wait.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

// The form is a member and so outlives the locals of a test body. Handlers that capture such
// locals by reference stay attached until the form goes, so nothing may set them off during
// teardown.
class OnAForm : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 200, 150);
        form.Show();
    }
    // Creates a control owned by and placed on the form. The rectangle holds edges, not sizes:
    // {80, 30, 155, 55} makes a button 75 wide and 25 high. T needs a constructor that takes just
    // the owner.
    template <typename T> T* Place(TRect bounds) {
        auto* c = new T(&form);
        c->SetParent(&form);
        c->SetBoundsRect(bounds);
        return c;
    }
    // Delivers a key press without modifiers and without a matching release. sendEvent runs the
    // handlers before it returns, so a test can look at the result at once, and the event may live
    // on the stack.
    void Key(TWinControl* target, int qtKey) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
        QCoreApplication::sendEvent(target->Widget(), &press);
    }
    TForm form{nullptr};
};

TEST_F(OnAForm, DefaultAndCancelButtonsAnswerEnterAndEscape) {
    auto* edit = Place<TEdit>({0, 0, 100, 20});
    auto* ok = Place<TButton>({0, 30, 75, 55});
    auto* cancel = Place<TButton>({80, 30, 155, 55});
    ok->Default = true;
    cancel->Cancel = true;
    std::vector<std::string> clicks;
    ok->OnClick = [&](TObject*) { clicks.push_back("ok"); };
    cancel->OnClick = [&](TObject*) { clicks.push_back("cancel"); };
    form.Widget()->activateWindow();
    edit->SetFocus();
    // Lets the activation and the focus change take effect; the keys below are meant for an edit
    // that has the focus.
    vcl::testing::ProcessMessages();
    Key(edit, Qt::Key_Return);
    Key(edit, Qt::Key_Escape);
    // A disabled default button must ignore Enter, so the third key press adds nothing and the
    // list stays at two entries.
    ok->SetEnabled(false);
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(clicks, (std::vector<std::string>{"ok", "cancel"}));
    ok->SetEnabled(true);
    ASSERT_TRUE(edit->Focused());
    Key(edit, Qt::Key_Left); // an edit keeps its arrows
    EXPECT_TRUE(edit->Focused());
}

// A dialog's buttons usually sit on panels: Enter and Esc reach them there as well.
TEST_F(OnAForm, DefaultAndCancelButtonsInsidePanelsAnswerEnterAndEscape) {
    auto* edit = Place<TEdit>({0, 0, 100, 20});
    // The buttons end up two levels below the form, in row inside outer, while the form owns them
    // all. A search of the form's direct children alone would not find them.
    auto* outer = Place<TPanel>({0, 30, 200, 100});
    auto* row = new TPanel(&form);
    row->SetParent(outer);
    row->SetBounds(0, 0, 200, 50);
    std::vector<std::string> clicks;
    for (const char* name : {"yes", "no"}) {
        auto* button = new TButton(&form);
        button->SetParent(row);
        // The first letter decides the role: "yes" sits on the left and answers Enter, "no" sits
        // at 80 and answers Esc.
        button->SetBounds(name[0] == 'y' ? 0 : 80, 10, 75, 25);
        button->Default = name[0] == 'y';
        button->Cancel = name[0] == 'n';
        // name is captured by value because the loop variable ends with each pass, while clicks
        // lives on in the test.
        button->OnClick = [&clicks, name](TObject*) { clicks.push_back(name); };
    }
    form.Widget()->activateWindow();
    edit->SetFocus();
    vcl::testing::ProcessMessages();
    Key(edit, Qt::Key_Return);
    Key(edit, Qt::Key_Escape);
    EXPECT_EQ(clicks, (std::vector<std::string>{"yes", "no"}));
}

TEST_F(OnAForm, AButtonsModalResultEndsTheModalLoop) {
    TForm dialog(nullptr);
    auto* yes = new TButton(&dialog);
    yes->SetParent(&dialog);
    yes->ModalResult = mrYes;
    // ShowModal doesn't return until the dialog has a result, so the click has to be queued
    // beforehand. The posted message waits for the modal loop, which hands it to this helper
    // window, and the handler then clicks the button.
    const HWND later = AllocateHWnd([&](TMessage&) { yes->Click(); });
    PostMessage(later, WM_USER, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), mrYes);
    // The helper window belongs to no component and has to be given back by hand, after the loop
    // has delivered its message.
    DeallocateHWnd(later);
}

// A button that draws itself: red, or blue while pressed.
class OwnerDrawn : public TButton {
public:
    using TButton::TButton;
    // State flags of the latest draw request; 0 until the button is first painted.
    UINT lastState = 0;

protected:
    void CreateParams(TCreateParams& Params) override {
        TButton::CreateParams(Params);
        // Added to the style the base class has just filled in. With it, painting arrives as
        // CN_DRAWITEM in WndProc.
        Params.Style |= BS_OWNERDRAW;
    }
    void WndProc(TMessage& Message) override {
        // Everything but the draw request goes to the base class. The request is handled
        // completely here, so the base class paints nothing over the fill.
        if (Message.Msg != CN_DRAWITEM) {
            TButton::WndProc(Message);
            return;
        }
        const auto& item = *reinterpret_cast<TDrawItemStruct*>(Message.LParam);
        lastState = item.ItemState;
        // The state in the message picks the colour, so a grabbed pixel shows whether the pressed
        // flag got through.
        item.hDC->Brush()->SetColor((item.ItemState & ODS_SELECTED) ? clBlue : clRed);
        item.hDC->FillRect(item.RcItem);
    }
};

TEST_F(OnAForm, OwnerDrawnButtonsPaintThroughCnDrawItemWithTheirState) {
    auto* button = Place<OwnerDrawn>({10, 10, 60, 40});
    button->Default = true;
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    // Form pixel (20, 20) is inside the button, which covers 10 to 59 by 10 to 39. The grab makes
    // the button paint, and that fills lastState for the next check. The mouse position (5, 5)
    // counts from the button's own corner.
    EXPECT_EQ(PixelAt(form.Grab(), 20, 20), clRed);
    EXPECT_TRUE(button->lastState & ODS_DEFAULT);
    SendMouse(button->Widget(), QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(PixelAt(form.Grab(), 20, 20), clBlue);
    SendMouse(button->Widget(), QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(PixelAt(form.Grab(), 20, 20), clRed);
    EXPECT_EQ(clicks, 1);
}

TEST_F(OnAForm, CheckAndRadioButtonsReportClicksAndExcludeEachOther) {
    auto* box = Place<TCheckBox>({0, 0, 90, 20});
    int boxClicks = 0;
    box->OnClick = [&](TObject*) { ++boxClicks; };
    box->SetChecked(true);
    // Setting the value it already has must not fire OnClick. A real change does, whether it comes
    // from code or from the user, hence 1 here and 2 after the click below.
    box->SetChecked(true);
    EXPECT_EQ(boxClicks, 1);
    static_cast<QCheckBox*>(box->Widget())->click(); // the user unchecks it
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(boxClicks, 2);

    auto* a = Place<TRadioButton>({0, 30, 90, 50});
    auto* b = Place<TRadioButton>({0, 60, 90, 80});
    a->SetChecked(true);
    static_cast<QRadioButton*>(b->Widget())->click();
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    // The exclusion has to reach the Qt widget too, not only the control's own property.
    EXPECT_FALSE(static_cast<QRadioButton*>(a->Widget())->isChecked());
    static_cast<QRadioButton*>(b->Widget())->click(); // clicking a checked one keeps it checked
    EXPECT_TRUE(b->Checked());
}

TEST_F(OnAForm, EditsKeepTheirTextWithAndWithoutAWindowAndReportChanges) {
    // Has neither owner nor parent at first, so the control must hold the text itself until
    // SetParent makes a window.
    TEdit edit(nullptr);
    int changes = 0;
    edit.OnChange = [&](TObject*) { ++changes; };
    edit.SetText("before");
    edit.SetParent(&form); // makes the window, which takes the text
    EXPECT_EQ(static_cast<QLineEdit*>(edit.Widget())->text(), "before");
    static_cast<QLineEdit*>(edit.Widget())->insert("!"); // typed
    EXPECT_EQ(edit.GetText(), "before!");
    edit.SetText("set");
    // One for each edit: "before", the typed "!" and "set". Passing the text to the new window
    // must not add a fourth.
    EXPECT_EQ(changes, 3);
    // The edit is a local and goes before the form does, so it is taken off the form first.
    edit.SetParent(nullptr);
}

TEST_F(OnAForm, MemoLinesAndTextAgreeWithCrLf) {
    auto* memo = Place<TMemo>({0, 0, 150, 80});
    memo->Lines()->Add("first");
    memo->Lines()->Add("second");
    // The control joins lines with CR LF and puts nothing after the last one, while the Qt widget
    // holds the same text with bare line feeds.
    EXPECT_EQ(memo->GetText(), "first\r\nsecond");
    EXPECT_EQ(static_cast<QPlainTextEdit*>(memo->Widget())->toPlainText(), "first\nsecond");
    memo->Lines()->Delete(0);
    EXPECT_EQ(memo->Lines()->Count(), 1);
    EXPECT_EQ(memo->Lines()->Get(0), "second");
    memo->Lines()->Clear();
    EXPECT_EQ(memo->Lines()->Count(), 0);
}

TEST_F(OnAForm, LabelsSizeThemselvesAndDrawTheirCaption) {
    auto* label = Place<TLabel>({10, 10, 20, 20});
    label->Font()->SetName("Arial");
    label->Font()->SetSize(12);
    label->SetCaption("Quit Brastel?");
    // Placed only 10 pixels wide, the label has to grow by itself to fit its caption.
    EXPECT_GT(label->Width(), 60);
    label->Font()->SetColor(clRed);
    const QImage shot = form.Grab();
    int red = 0;
    // Scans the rectangle the label gave itself, as its size depends on the font, and counts
    // mostly red pixels to allow for smoothed edges.
    for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
        for (int x = label->Left(); x < label->Left() + label->Width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            red += qRed(p) > 150 && qGreen(p) < 100;
        }
    EXPECT_GT(red, 20);
}

TEST_F(OnAForm, ScrollBarsClampAndReportMoves) {
    auto* bar = Place<TScrollBar>({0, 0, 100, 17});
    int changes = 0;
    bar->OnChange = [&](TObject*) { ++changes; };
    // Position, minimum and maximum in that order: 150 is cut to 100 and counts as one move.
    // Setting 100 again changes nothing, so the count stays at 1. A minimum of 10 above a maximum
    // of 5 is refused with an exception.
    bar->SetParams(150, 0, 100);
    EXPECT_EQ(bar->Position(), 100);
    bar->SetPosition(100);
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
}

// A button that keeps the last active-default notice and the states it was drawn in.
class NoticedButton : public TButton {
public:
    // ownerDraw_ is set in the initializer list, ahead of SetParent in the body, because
    // CreateParams reads it when the window is made.
    NoticedButton(TForm* form, TRect bounds, bool ownerDraw = false) : TButton(form), ownerDraw_(ownerDraw) {
        SetParent(form);
        SetBoundsRect(bounds);
    }
    int notices = 0;
    bool activeDefault = false;
    std::vector<UINT> drawnStates;

protected:
    void CreateParams(TCreateParams& Params) override {
        TButton::CreateParams(Params);
        if (ownerDraw_)
            Params.Style |= BS_OWNERDRAW;
    }
    // Records the notice, then passes it on so that the button still changes its look.
    void SetButtonStyle(bool ADefault) override {
        ++notices;
        activeDefault = ADefault;
        TButton::SetButtonStyle(ADefault);
    }
    void WndProc(TMessage& Message) override {
        if (Message.Msg == CN_DRAWITEM)
            drawnStates.push_back(reinterpret_cast<TDrawItemStruct*>(Message.LParam)->ItemState);
        // Unlike OwnerDrawn, this class only listens: the draw request goes on to the base class
        // as well.
        TButton::WndProc(Message);
    }

private:
    bool ownerDraw_;
};

TEST_F(OnAForm, TheActiveDefaultNoticeFollowsTheFocusAndEnterClicksThatButton) {
    auto* edit = Place<TEdit>({0, 0, 100, 20});
    auto* ok = new NoticedButton(&form, {0, 30, 75, 55});
    auto* other = new NoticedButton(&form, {80, 30, 155, 55});
    ok->Default = true;
    std::vector<std::string> clicks;
    ok->OnClick = [&](TObject*) { clicks.push_back("ok"); };
    other->OnClick = [&](TObject*) { clicks.push_back("other"); };
    form.Widget()->activateWindow();
    other->SetFocus();
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(other->activeDefault);
    EXPECT_FALSE(ok->activeDefault) << "a focused button takes the default look from the default one";
    EXPECT_TRUE(other->IsActiveDefault());
    // Enter on a focused button clicks that button, even though another one is marked Default.
    Key(other, Qt::Key_Return);
    edit->SetFocus();
    vcl::testing::ProcessMessages();
    EXPECT_TRUE(ok->activeDefault);
    EXPECT_FALSE(other->activeDefault);
    // At least one notice for losing the default look to the other button and one for getting it
    // back; further repeats are allowed.
    EXPECT_GE(ok->notices, 2);
    // The edit isn't a button, so Enter falls to the one marked Default, which gives the order
    // "other", "ok".
    Key(edit, Qt::Key_Return);
    EXPECT_EQ(clicks, (std::vector<std::string>{"other", "ok"}));
}

TEST_F(OnAForm, OwnerDrawnButtonsShowPressedFocusedAndDefaultStates) {
    auto* button = new NoticedButton(&form, {0, 0, 75, 25}, true);
    button->Default = true;
    button->Grab();
    // Stops the test here if nothing was drawn, since back() on an empty vector is undefined.
    ASSERT_FALSE(button->drawnStates.empty());
    EXPECT_EQ(button->drawnStates.back() & (ODS_SELECTED | ODS_FOCUS), 0u);
    EXPECT_NE(button->drawnStates.back() & ODS_DEFAULT, 0u);
    // Sets the pressed look by message, without a mouse and without a click. Each change of state
    // is followed by a grab, because drawnStates grows only when the button paints.
    button->Perform(BM_SETSTATE, 1, 0);
    EXPECT_EQ(button->Perform(BM_GETSTATE), BST_PUSHED);
    button->Grab();
    EXPECT_NE(button->drawnStates.back() & ODS_SELECTED, 0u);
    form.Widget()->activateWindow();
    button->SetFocus();
    vcl::testing::ProcessMessages();
    button->Grab();
    EXPECT_NE(button->drawnStates.back() & ODS_FOCUS, 0u);
    button->Perform(BM_SETSTATE, 0, 0);
    button->Grab();
    EXPECT_EQ(button->drawnStates.back() & ODS_SELECTED, 0u);
    // The button was given the focus above, yet the answer is 0: focus shows in the draw state,
    // not in this result.
    EXPECT_EQ(button->Perform(BM_GETSTATE), 0);
}

} // namespace
