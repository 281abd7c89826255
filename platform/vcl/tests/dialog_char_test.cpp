/*
 * Checks how a typed character finds the control whose caption marks it as accelerator. A
 * character the focused control does not keep is offered to the others on the form: the label
 * records what it takes and the button clicks. An edit keeps plain characters but lets Alt
 * characters through. The last test moves the focus with SelectFirst and WM_NEXTDLGCTL.
 */
#include "vcl_testing/control_fixtures.h"

#include "vcl/application.h"
#include "vcl/std_ctrls.h"
#include "vcl_testing/message_wait.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

// A doubled ampersand is a literal one and marks nothing, so "A&&B" has no accelerator. Case does
// not matter, and an ampersand at the very end marks no character.
TEST(Accelerators, IsAccelFindsTheCharacterAfterASingleAmpersand) {
    struct Case {
        const char* caption;
        char16_t key;
        bool accel;
    } const cases[] = {
        {"&Open", u'O', true},         {"&Open", u'o', true},
        {"&Open", u'p', false},        {"Save && &Quit", u'Q', true},
        {"Save && Quit", u'Q', false}, {"A&&B", u'B', false},
        {"Trailing&", u'g', false},    {"", u'a', false},
        {"Sa&ve", u'V', true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAccel(c.key, c.caption), c.accel) << c.caption << " " << char(c.key);
}

// A windowless control that takes the accelerator of its caption.
class AccelLabel : public TGraphicControl {
public:
    AccelLabel(TWinControl* parent, const std::string& caption) : TGraphicControl(parent) {
        SetParent(parent);
        SetCaption(caption);
        SetBounds(0, 60, 40, 20);
    }
    std::vector<char16_t> taken;

protected:
    // Result 1 tells the sender that the character is taken. A character that does not match goes
    // to the base class and stays free for other controls.
    void WndProc(TMessage& Message) override {
        if (Message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<uint16_t>(Message.WParam), Caption())) {
            taken.push_back(static_cast<char16_t>(Message.WParam));
            Message.Result = 1;
            return;
        }
        TGraphicControl::WndProc(Message);
    }
};

class DialogChars : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 200, 150);
        pane = new Pane(&form, &form, {0, 0, 40, 40}, clRed);
        pane->SetTabStop(true);
        label = new AccelLabel(&form, "&Open");
        button = new TButton(&form);
        button->SetParent(&form);
        button->SetBounds(100, 0, 75, 25);
        button->SetCaption("Sa&ve");
        button->OnClick = [this](TObject*) { ++clicks; };
        edit = new TEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(0, 100, 100, 20);
        form.Show();
        form.Widget()->activateWindow();
        vcl::testing::ProcessMessages();
    }
    // Types a character (with Alt when alt) into the control, answers what WM_CHAR or
    // WM_SYSCHAR answered.
    LRESULT Type(TWinControl* target, char16_t ch, bool alt = false) {
        const UINT msg = alt ? WM_SYSCHAR : WM_CHAR;
        // Stays -1 if the message never arrives, which keeps that case apart from an answer of 0.
        LRESULT result = -1;
        const TWndMethod previous = target->WindowProc;
        target->WindowProc = [&](TMessage& m) {
            // The control has to handle the message first, because its answer is read from the
            // same TMessage afterwards.
            previous(m);
            if (m.Msg == msg)
                result = m.Result;
        };
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, alt ? Qt::AltModifier : Qt::NoModifier,
                        QString(QChar(ch)));
        QCoreApplication::sendEvent(target->Widget(), &press);
        // The hook refers to local variables of this call, so it must be gone before the return.
        target->WindowProc = previous;
        return result;
    }
    TForm form{nullptr};
    Pane* pane = nullptr;
    AccelLabel* label = nullptr;
    TButton* button = nullptr;
    TEdit* edit = nullptr;
    int clicks = 0;
};

TEST_F(DialogChars, ACharacterTheControlDoesNotKeepReachesWindowlessAndWindowedControls) {
    pane->SetFocus();
    EXPECT_EQ(Type(pane, u'o'), 1);
    EXPECT_EQ(label->taken, (std::vector<char16_t>{u'o'}));
    // The capital V matches "Sa&ve" on the button, so the click count goes up and the label
    // records nothing.
    EXPECT_EQ(Type(pane, u'V'), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Type(pane, u'x'), 0) << "nobody takes it";
    EXPECT_EQ(label->taken.size(), 1u);
}

TEST_F(DialogChars, AFocusedEditKeepsItsCharactersButNotAltCharacters) {
    edit->SetFocus();
    vcl::testing::ProcessMessages();
    Type(edit, u'o');
    EXPECT_TRUE(label->taken.empty());
    EXPECT_EQ(edit->GetText(), "o");
    // With Alt the message is WM_SYSCHAR, which the edit does not keep, so the button is clicked
    // even though the edit has the focus.
    EXPECT_EQ(Type(edit, u'v', true), 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DialogChars, SelectFirstAndNextDialogControl) {
    auto* second = new Pane(&form, &form, {50, 0, 90, 40}, clRed);
    second->SetTabStop(true);
    form.SelectFirst();
    EXPECT_TRUE(pane->Focused());
    // With LParam 0, WParam 0 steps forward and 1 steps back. With LParam 1, WParam is the handle
    // of the window to focus, as in the last call.
    form.Perform(WM_NEXTDLGCTL, 0, 0);
    EXPECT_TRUE(button->Focused());
    form.Perform(WM_NEXTDLGCTL, 1, 0);
    EXPECT_TRUE(pane->Focused());
    form.Perform(WM_NEXTDLGCTL, second->Handle(), 1);
    EXPECT_TRUE(second->Focused());
}

} // namespace
