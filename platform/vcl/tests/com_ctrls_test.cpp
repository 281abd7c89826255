/*
 * Checks the track bar, page control, rich edit, tree view, popup menu and web browser against the
 * Qt widgets and files behind them. The fixture shows a form first, and each test creates its
 * controls with that form as owner and parent, so the form frees them. Input comes through the
 * control's own methods, through the Qt widget or as mouse events, and the tests check that state
 * and events agree. Hooks and printer settings outlive a test and are set again before it ends.
 */
#include "vcl_testing/control_fixtures.h"

#include "os/files.h"
#include "os_testing/temp_folder.h"
#include "vcl/com_ctrls.h"
#include "vcl/menus.h"
#include "vcl/printers.h"
#include "vcl/web_browser.h"

#include <QSlider>
#include <QTabBar>
#include <QTextBlock>
#include <QTextEdit>

#include <fstream>

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

class Common : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 300, 200);
        form.Show();
    }
    TForm form{nullptr};
};

TEST_F(Common, TrackBarClampsAndFollowsTheSlider) {
    auto* bar = new TTrackBar(&form);
    bar->SetParent(&form);
    bar->SetRange(1, 11);
    int changes = 0;
    bar->OnChange = [&](TObject*) { ++changes; };
    // 40 is clamped to the top of the range, 11, and counts as the first change. Moving the Qt
    // slider directly is the second, so changes made on either side reach the position and the
    // event. The range was set before the handler and is not counted.
    bar->SetPosition(40);
    EXPECT_EQ(bar->Position(), 11);
    static_cast<QSlider*>(bar->Widget())->setValue(5);
    EXPECT_EQ(bar->Position(), 5);
    EXPECT_EQ(changes, 2);
}

TEST_F(Common, PageControlShowsOnePageAndMayRefuseAChange) {
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    auto* first = new TTabSheet(&form);
    first->SetCaption("Game");
    first->SetPageControl(pages);
    auto* second = new TTabSheet(&form);
    second->SetCaption("Sound");
    second->SetPageControl(pages);
    EXPECT_EQ(pages->ActivePage(), first);
    EXPECT_TRUE(first->Visible());
    EXPECT_FALSE(second->Visible());
    EXPECT_EQ(first->BoundsRect(), pages->ClientRect());

    bool allow = false;
    int changes = 0;
    // OnChanging hands its answer back through the reference. While it is false the page stays and
    // OnChange is silent, so the two attempts leave a count of 1.
    pages->OnChanging = [&](TObject*, bool& a) { a = allow; };
    pages->OnChange = [&](TObject*) { ++changes; };
    pages->SelectTab(1);
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    allow = true;
    pages->SelectTab(1);
    EXPECT_EQ(pages->ActivePage(), second);
    EXPECT_TRUE(second->Visible());
    EXPECT_EQ(changes, 1);
    // A deleted sheet leaves its page control, which then shows the remaining page.
    delete second;
    EXPECT_EQ(pages->PageCount(), 1);
    EXPECT_EQ(pages->ActivePage(), first);
}

TEST_F(Common, RichEditAddsLinesInTheCurrentColourAndWeight) {
    auto* rich = new TRichEdit(&form);
    rich->SetParent(&form);
    rich->Lines()->Add("> uci");
    // A start of -1 puts the caret at the end of the text. The attributes set there apply to text
    // added next, so the first line keeps its look.
    rich->SetSelStart(-1);
    rich->SelAttributes()->SetColor(clRed);
    rich->SelAttributes()->SetStyle({TFontStyle::fsBold});
    rich->Lines()->Add("< uciok");
    ASSERT_EQ(rich->Lines()->Count(), 2);
    EXPECT_EQ(rich->Lines()->Get(1), "< uciok");
    const QTextCharFormat format =
        rich->Editor()->document()->findBlockByNumber(1).begin().fragment().charFormat();
    EXPECT_EQ(format.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(format.fontWeight(), QFont::Bold);
    const QTextCharFormat first =
        rich->Editor()->document()->findBlockByNumber(0).begin().fragment().charFormat();
    EXPECT_NE(first.foreground().color(), QColor(255, 0, 0));
    rich->RecreateWnd(); // the text survives a new window
    // Lines are joined with a carriage return and a line feed, and nothing follows the last one.
    EXPECT_EQ(rich->GetText(), "> uci\r\n< uciok");
}

TEST_F(Common, RichEditSelectionLengthEventAndLookWithoutFocus) {
    auto* rich = new TRichEdit(&form);
    rich->SetParent(&form);
    rich->Lines()->Add("first line");
    int changes = 0;
    rich->OnSelectionChange = [&](TObject*) { ++changes; };
    rich->SetSelStart(2);
    rich->SetSelLength(4);
    EXPECT_EQ(rich->SelStart(), 2);
    EXPECT_EQ(rich->SelLength(), 4);
    // Positions count from 0, so characters 2 to 5 of "first line" are "rst" and the space.
    EXPECT_EQ(rich->Editor()->textCursor().selectedText().toStdString(), "rst ");
    EXPECT_GE(changes, 1);
    rich->SetSelLength(100);
    // The text has 10 characters and the selection starts at 2, which leaves 8.
    EXPECT_EQ(rich->SelLength(), 8) << "as far as the text goes";
    rich->SetSelLength(0);
    EXPECT_EQ(rich->SelLength(), 0);
    rich->SetSelStart(-1);
    EXPECT_EQ(rich->SelStart(), 10);

    const QPalette hidden = rich->Editor()->palette();
    // By default the selection is hidden without focus: its inactive colour equals the background.
    // With HideSelection off it equals the active highlight instead.
    EXPECT_EQ(hidden.color(QPalette::Inactive, QPalette::Highlight),
              hidden.color(QPalette::Active, QPalette::Base));
    rich->SetHideSelection(false);
    const QPalette shown = rich->Editor()->palette();
    EXPECT_EQ(shown.color(QPalette::Inactive, QPalette::Highlight),
              shown.color(QPalette::Active, QPalette::Highlight));
}

TEST_F(Common, TreeViewNodesLevelsAndSelection) {
    auto* tree = new TTreeView(&form);
    tree->SetParent(&form);
    TTreeNode* games = tree->Items()->Add(nullptr, "Games");
    TTreeNode* first = tree->Items()->AddChild(games, "1. e4");
    // Add puts the node beside the one given and AddChild puts it below, so both moves are
    // children of "Games".
    tree->Items()->Add(first, "1. d4");
    EXPECT_EQ(tree->Items()->Count(), 3);
    EXPECT_EQ(first->Level(), 1);
    EXPECT_EQ(games->Count(), 2);
    TTreeNode* changed = nullptr;
    tree->OnChange = [&](TObject*, TTreeNode* n) { changed = n; };
    tree->SetSelected(first);
    EXPECT_EQ(changed, first);
    EXPECT_TRUE(first->Selected());
    // Deleting a node takes its children along, the selected one among them, so the selection must
    // become null. The node pointers are not used after this.
    tree->Items()->Delete(games);
    EXPECT_EQ(tree->Items()->Count(), 0);
    EXPECT_EQ(tree->Selected(), nullptr);
}

TEST_F(Common, PopupMenusOpenOnRightClickAndTheHookPicksTheItem) {
    auto* pane = new Pane(&form, &form, {10, 10, 60, 60}, clRed);
    auto* menu = new TPopupMenu(&form);
    auto* copy = new TMenuItem(menu);
    copy->Caption = "Copy PGN";
    auto* light = new TMenuItem(menu);
    light->RadioItem = true;
    light->Checked = true;
    auto* dark = new TMenuItem(menu);
    dark->RadioItem = true;
    menu->Items()->Add(copy);
    menu->Items()->Add(light);
    menu->Items()->Add(dark);
    pane->SetPopupMenu(menu);
    int copies = 0;
    copy->OnClick = [&](TObject*) { ++copies; };
    TMenuItem* pick = copy;
    // The hook stands in for the open menu and returns the item to click, so no menu waits for a
    // user. It reads pick by reference, and assigning another item later changes the answer.
    SetPopupMenuHook([&](TPopupMenu& m, TPoint) {
        EXPECT_EQ(&m, menu);
        return pick;
    });
    SendMouse(pane->Widget(), QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
    SendMouse(pane->Widget(), QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(menu->PopupComponent, pane);
    // Choosing one radio item checks it and clears the other in its group.
    pick = dark;
    menu->Popup(0, 0);
    EXPECT_TRUE(dark->Checked);
    EXPECT_FALSE(light->Checked);
    // The hook refers to local variables of this test and must be gone before they are.
    SetPopupMenuHook(nullptr);
    delete menu;
    EXPECT_EQ(pane->PopupMenu(), nullptr) << "the control forgets a freed menu";
}

TEST_F(Common, BrowserNavigatesFilesAndKeepsItsHistory) {
    os::testing::TempFolder dir;
    const std::string index = dir.Path() + "/Index.html";
    const std::string page = dir.Path() + "/seite1.html";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // browser reads it.
    std::ofstream(index) << "<html><body>Contents <a href=\"seite1.html\">1</a></body></html>";
    std::ofstream(page) << "<html><body>Page one</body></html>";
    auto* browser = new TWebBrowser(&form);
    browser->SetParent(&form);
    browser->Navigate(index);
    EXPECT_NE(browser->DocumentText().find("Contents"), std::string::npos);
    browser->Navigate(page);
    EXPECT_NE(browser->DocumentText().find("Page one"), std::string::npos);
    EXPECT_TRUE(browser->CanGoBack());
    browser->GoBack();
    EXPECT_NE(browser->LocationURL().find("Index.html"), std::string::npos);
    browser->GoForward();
    EXPECT_NE(browser->LocationURL().find("seite1.html"), std::string::npos);
    EXPECT_THROW(browser->Navigate(dir.Path() + "/seite9.html"), EInvalidOperation);
}

TEST_F(Common, BrowserPrintsOnTheDefaultPrinterWithoutAsking) {
    os::testing::TempFolder dir;
    const std::string page = dir.Path() + "/seite3.html";
    std::ofstream(page) << "<html><body>Saved games</body></html>";
    auto* browser = new TWebBrowser(&form);
    browser->SetParent(&form);
    browser->Navigate(page);
    std::string error;
    // No dialog may come up: a modal one would stop the test here.
    if (Printer()->Printers()->Count() == 0) {
        // With no printer installed the call must fail with a message instead of opening a dialog.
        // Where printers exist this part is skipped.
        EXPECT_FALSE(browser->PrintWithoutPrompt(error));
        EXPECT_EQ(error, "there is no default printer");
    }
    const std::string pdf = dir.Path() + "/printed.pdf";
    // With a file set as the default printer the same call must succeed, whether or not the
    // machine has a printer.
    SetDefaultPrinterFile(pdf);
    error.clear();
    EXPECT_TRUE(browser->PrintWithoutPrompt(error)) << error;
    // Called before the ASSERT below, because a failed ASSERT leaves the test at once.
    SetDefaultPrinterFile("");
    const std::optional<std::string> printed = os::ReadWholeFile(pdf);
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(printed->substr(0, 4), "%PDF");
}

} // namespace
