/*
 * Drives message boxes, file dialogs, shell opening and error reporting through replaceable hooks,
 * so that no test waits for a person. Most tests install a lambda that records the request and
 * returns a prepared answer, call the public function, then check both the record and the result.
 * The key-press test leaves the message hook unset and sends key events to the real box from a
 * timer. Hooks stay installed until replaced, so the fixture has to clear them between tests.
 */
#include "os_testing/temp_folder.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl_testing/message_wait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

using namespace vcl;

namespace {

class DialogHooks : public ::testing::Test {
protected:
    // The hooks capture locals of the test body by reference. Left installed, they would refer to
    // dead variables in the next test, and the key-press test would get a recorded answer instead
    // of a real box. TearDown also runs when an ASSERT ends the body early.
    void TearDown() override {
        SetMessageBoxHook(nullptr);
        SetFileDialogHook(nullptr);
        SetShellOpenHook(nullptr);
    }
};

TEST_F(DialogHooks, MessageBoxesAskTheHookWithTheirButtons) {
    std::vector<TMessageRequest> asked;
    SetMessageBoxHook([&](const TMessageRequest& r) {
        asked.push_back(r);
        return r.Buttons.Contains(TMsgDlgBtn::mbYes) ? mrYes : mrOk;
    });
    ShowMessage("Saved.");
    EXPECT_EQ(MessageDlg("Quit Brastel?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}),
              mrYes);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].Text, "Saved.");
    EXPECT_EQ(asked[0].Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbOK}));
    EXPECT_EQ(asked[1].Type, TMsgDlgType::mtConfirmation);

    struct Case {
        uint32_t flags;
        TMsgDlgButtons buttons;
        TMsgDlgType type;
    };
    // Each flag value combines a button set with an icon, and the icon alone decides the expected
    // type: MB_OK without one gives mtCustom.
    const Case cases[] = {
        {MB_OK, {TMsgDlgBtn::mbOK}, TMsgDlgType::mtCustom},
        {MB_YESNO | MB_ICONQUESTION, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgType::mtConfirmation},
        {MB_OKCANCEL | MB_ICONERROR, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, TMsgDlgType::mtError},
        {MB_RETRYCANCEL | MB_ICONWARNING,
         {TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbCancel},
         TMsgDlgType::mtWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Emptying the record makes the size check and index 0 refer to this round's call only.
        asked.clear();
        const int answer = MessageBox("text", "Brastel", c.flags);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].Buttons, c.buttons);
        EXPECT_EQ(asked[0].Type, c.type);
        EXPECT_EQ(asked[0].Caption, "Brastel");
        // The hook answers in modal results, while MessageBox is expected to return ID codes. The
        // retry/cancel row therefore yields IDOK: the hook finds no Yes button, returns mrOk, and
        // that answer is not checked against the buttons offered.
        EXPECT_EQ(answer, c.buttons.Contains(TMsgDlgBtn::mbYes) ? IDYES : IDOK);
    }
}

// Presses Key on the message box as soon as it is up: on its focused button, from which an
// unused key travels on to the box.
void PressOnMessageBox(int Key) {
    // The timer fires only once an event loop runs, which here is the one inside the box. If no
    // message box is active yet, the function queues itself again and tries on the next turn. Key
    // is captured by value because the outer call has returned by then.
    QTimer::singleShot(0, [Key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            PressOnMessageBox(Key);
            return;
        }
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
        // sendEvent delivers at once, so the event may live on the stack.
        QCoreApplication::sendEvent(box->focusWidget() != nullptr ? box->focusWidget() : box, &press);
    });
}

// Without a hook the box is shown: Enter presses its default button, Esc its cancel button.
TEST_F(DialogHooks, EnterAndEscPressTheDefaultAndTheCancelButton) {
    struct Case {
        const char* name;
        TMsgDlgButtons buttons;
        int key;
        int answer;
    };
    const TMsgDlgButtons yesNo{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
    const Case cases[] = {
        {"yes/no, Enter", yesNo, Qt::Key_Return, mrYes},
        {"yes/no, Esc", yesNo, Qt::Key_Escape, mrNo},
        {"yes/no/cancel, Esc",
         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel},
         Qt::Key_Escape,
         mrCancel},
        {"ok/cancel, Enter", {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, Qt::Key_Return, mrOk},
        {"ok, Esc", {TMsgDlgBtn::mbOK}, Qt::Key_Escape, mrOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This must come before MessageDlg, which blocks until a button is pressed.
        PressOnMessageBox(c.key);
        EXPECT_EQ(MessageDlg("Quit Brastel?", TMsgDlgType::mtConfirmation, c.buttons), c.answer);
    }
    // The default is not simply the first button: of Abort, Retry and Ignore it is Retry. None of
    // the three counts as a cancel button, hence the empty optional.
    EXPECT_EQ(DefaultMessageButton({TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore}),
              TMsgDlgBtn::mbRetry);
    EXPECT_EQ(CancelMessageButton({TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore}),
              std::nullopt);
}

TEST_F(DialogHooks, FileDialogsTranslateFiltersAndAddTheDefaultExtension) {
    TSaveDialog save(nullptr);
    save.Filter = "Saved games|*.sav|PGN files|*.pgn;*.PGN";
    save.DefaultExt = "sav";
    EXPECT_EQ(save.QtFilter(), "Saved games (*.sav);;PGN files (*.pgn *.PGN)");
    TFileRequest seen;
    SetFileDialogHook([&](TFileRequest& r) {
        // The request is copied before it is changed, so seen holds what the dialog asked for and
        // not the answer.
        seen = r;
        r.FileName = "/tmp/game1";
        r.FilterIndex = 2;
        return true;
    });
    ASSERT_TRUE(save.Execute());
    EXPECT_TRUE(seen.Save);
    // The chosen name has no extension, so DefaultExt is added. It is "sav" even though the hook
    // picked filter 2, the PGN one.
    EXPECT_EQ(save.FileName, "/tmp/game1.sav");
    EXPECT_EQ(save.FilterIndex, 2);

    TOpenDialog open(nullptr);
    open.FileName = "kept";
    // A false answer stands for a cancelled dialog, which must leave the earlier FileName alone.
    SetFileDialogHook([](TFileRequest&) { return false; });
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(open.FileName, "kept");
}

TEST(Clipboard, TextRoundTrip) {
    Clipboard()->SetAsText("1. e4 e5 2. Nf3 *");
    EXPECT_TRUE(Clipboard()->HasText());
    EXPECT_EQ(Clipboard()->AsText(), "1. e4 e5 2. Nf3 *");
    Clipboard()->Clear();
    EXPECT_FALSE(Clipboard()->HasText());
}

TEST_F(DialogHooks, ShellOpenFindsFilesAndPassesUrls) {
    os::testing::TempFolder dir;
    const std::string file = dir.Path() + "/Index.html";
    // The temporary stream closes at the end of this statement, so the file exists before
    // ShellExecute looks for it.
    std::ofstream(file) << "<html></html>";
    std::vector<std::string> opened;
    SetShellOpenHook([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    // By the Windows convention a result above 32 means success, and 2 means file not found. The
    // missing file must not reach the hook, so opened ends with two entries.
    EXPECT_GT(ShellExecute(0, "open", "Index.html", "", dir.Path(), 1), 32);
    EXPECT_GT(ShellExecute(0, "open", "https://example.org/brastel", "", "", 1), 32);
    EXPECT_EQ(ShellExecute(0, "open", "missing.html", "", dir.Path(), 1), 2);
    EXPECT_EQ(opened, (std::vector<std::string>{file, "https://example.org/brastel"}));
}

} // namespace

namespace {

TEST_F(DialogHooks, UnhandledExceptionsAreShownInAnErrorBoxWithTheApplicationTitle) {
    std::vector<TMessageRequest> shown;
    SetMessageBoxHook([&](const TMessageRequest& r) {
        shown.push_back(r);
        return mrOk;
    });
    // The exception leaves a window's message handler, so it is raised inside ProcessMessages;
    // PostMessage only queues the message.
    const HWND window = AllocateHWnd([](TMessage&) { throw EInvalidOperation("Engine not responding"); });
    PostMessage(window, WM_USER, 0, 0);
    vcl::testing::ProcessMessages();
    DeallocateHWnd(window);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, "Engine not responding");
    EXPECT_EQ(shown[0].Caption, Application->Title);
    EXPECT_EQ(shown[0].Type, TMsgDlgType::mtError);
    // An empty caption is replaced by the application's title. This second call adds shown[1],
    // which the next line reads.
    EXPECT_EQ(Application->MessageBox("Quit?", "", MB_YESNO), IDOK) << "the hook's answer";
    EXPECT_EQ(shown[1].Caption, Application->Title);
}

} // namespace
