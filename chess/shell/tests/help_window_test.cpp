// The help window on small pages of its own: the page numbers, back with its forward count,
// printing without a dialog, the home page in the system's browser, Esc; and the side
// panel's help button choosing the page that fits.
#include "shell_testing/shell_fixture.h"

#include "shell/help_window.h"

#include "os/files.h"

#include "vcl/dialogs.h"
#include "vcl/printers.h"
#include "vcl/virtual_keys.h"

namespace shell::testing {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

// Gives each test a folder with small pages numbered 0 to 4 and a help window made on the main
// form. The tests call the window's handlers directly instead of sending it input.
class HelpWindowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        for (int page = 0; page < 5; ++page)
            folder.Add("Help/eng/" + HelpPageFile(page),
                       "<html><body>Page " + std::to_string(page) + "</body></html>");
        CreateMainWindow();
        help = new TFHelp(form);
    }
    void TearDown() override {
        // The hook and the printer file are set outside the window and would carry over into later
        // tests. The hook also refers to a local variable of its test, which is gone by now.
        vcl::SetShellOpenHook({});
        vcl::SetDefaultPrinterFile("");
        ShellTest::TearDown();
        // Checked after the base class has torn down, since most tests leave the window undeleted
        // until then.
        EXPECT_EQ(FHelp, nullptr) << "the window forgets itself";
    }
    std::string Shown() { return help->Browser->LocationURL(); }
    TFHelp* help = nullptr;
};

TEST_F(HelpWindowTest, OpensOnItsPageAndKeepsThePageForANumberOfNone) {
    HelpPage = 7;
    help->FormShow(help);
    // Page 7 does not exist, and with no page shown before there is none to keep, so the location
    // stays empty.
    EXPECT_EQ(Shown(), "") << "nothing on the first opening";
    HelpPage = 3;
    help->FormShow(help);
    EXPECT_THAT(Shown(), EndsWith("/Help/eng/seite3.html"));
    // -1 and 5 lie just outside the valid range of 0 to 4, so page 3 stays.
    help->NavigateHelpPage(-1);
    help->NavigateHelpPage(5);
    EXPECT_THAT(Shown(), EndsWith("seite3.html"));
    help->bHomeClick(help->bHome);
    EXPECT_THAT(Shown(), EndsWith("Index.html"));
}

TEST_F(HelpWindowTest, ForwardUndoesOnlyCountedStepsBack) {
    HelpPage = 0;
    help->FormShow(help);
    help->bNextClick(help->bNext);
    EXPECT_EQ(HelpForwardSteps, 0);
    EXPECT_THAT(Shown(), EndsWith("Index.html")) << "forward without back does nothing";

    help->bPrevClick(help->bPrev);
    // The count goes up even though there is no earlier page to go to, so the next forward only
    // takes it back to 0 and the page stays the same.
    EXPECT_EQ(HelpForwardSteps, 1) << "back on the first page counts";
    EXPECT_THAT(Shown(), EndsWith("Index.html"));
    help->bNextClick(help->bNext);
    EXPECT_EQ(HelpForwardSteps, 0);

    help->NavigateHelpPage(2);
    help->bPrevClick(help->bPrev);
    EXPECT_THAT(Shown(), EndsWith("Index.html"));
    help->bNextClick(help->bNext);
    EXPECT_THAT(Shown(), EndsWith("seite2.html"));

    // Stands for steps left over from an earlier opening; FormShow has to clear them.
    HelpForwardSteps = 4;
    help->FormShow(help);
    EXPECT_EQ(HelpForwardSteps, 0) << "every opening starts without steps";
}

TEST_F(HelpWindowTest, PrintsWithoutAskingAndOpensTheHomePageOutside) {
    HelpPage = 1;
    help->FormShow(help);
    const std::string pdf = folder.Path() + "/printed.pdf";
    // With a file set as the default printer the output goes there, so the test can look for the
    // file and for the absence of any question.
    vcl::SetDefaultPrinterFile(pdf);
    help->bPrintClick(help->bPrint);
    EXPECT_TRUE(TakeQuestions().empty());
    EXPECT_TRUE(os::FileExists(pdf));

    std::string opened;
    // Catches the target in place of the system's browser, so the test opens nothing outside.
    vcl::SetShellOpenHook([&opened](const std::string& target) {
        opened = target;
        return true;
    });
    help->bHomepageClick(help->bHomepage);
    EXPECT_THAT(opened, EndsWith("/Help/eng/Index.html"));
}

TEST_F(HelpWindowTest, EscClosesTheWindowAndTheButtonsKeepToTheRightEdge) {
    uint16_t key = vcl::VK_ESCAPE;
    help->FormKeyDown(help, key, {});
    EXPECT_EQ(help->ModalResult, vcl::mrOk);
    help->SetBounds(0, 0, 900, 600);
    help->FormResize(help);
    // For a width of 900 the button's left edge is expected at 856.
    EXPECT_EQ(help->bClose->Left(), 900 - 42 - 2);
}

TEST_F(HelpWindowTest, TheHelpButtonChoosesThePageOfWhatIsOpen) {
    delete help; // without a window the button only chooses the page
    help = nullptr;
    form->btHelpClick(form->btHelp);
    EXPECT_EQ(HelpPage, 0);
    // Nothing opened here is closed again by the test, so the later steps also check precedence:
    // the file panel's page 3 goes before the options' page 2, and that before the set-up's page
    // 4.
    form->bSetPos->SetPressed(true);
    form->btHelpClick(form->btHelp);
    EXPECT_EQ(HelpPage, 4);
    form->pOptionen->Show();
    form->btHelpClick(form->btHelp);
    EXPECT_EQ(HelpPage, 2);
    form->pFile->Show();
    form->btHelpClick(form->btHelp);
    EXPECT_EQ(HelpPage, 3);
}

} // namespace
} // namespace shell::testing
