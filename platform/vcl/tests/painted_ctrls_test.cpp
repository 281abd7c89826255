/*
 * Puts panels, images, speed buttons, headers, status bars and grids on a shown form and checks
 * what they paint and how they answer. Colours are read from grabbed images, mouse events go to
 * the Qt widget that has to handle them, and callbacks write into locals of the test. The grid
 * tests rest on one piece of arithmetic: a cell takes its own size plus a one-pixel line, so
 * 20-pixel rows start 21 pixels apart.
 */
#include "graphics_fixtures.h"
#include "vcl_testing/control_fixtures.h"

#include "os_testing/temp_folder.h"
#include "vcl/com_ctrls.h"
#include "vcl/ext_ctrls.h"
#include "vcl/grids.h"

#include <QLineEdit>

#include <set>

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

// Gives each test a fresh white form that is already visible when controls are added. Tests create
// their controls with new, name the form as owner and don't delete them.
class Painted : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 300, 200);
        form.SetColor(clWhite);
        form.Show();
    }
    TForm form{nullptr};
};

TEST_F(Painted, PanelDrawsItsBevelAndColour) {
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 10, 100, 40);
    panel->SetColor(clYellow);
    const QImage shot = form.Grab();
    // The panel covers columns 10 to 109, since 10 + 100 - 1 = 109, so these two samples hit the
    // outermost left and right columns. Row 20 keeps clear of the corners, and (15, 15) lies
    // inside the bevel.
    EXPECT_EQ(PixelAt(shot, 10, 20), static_cast<TColor>(ColorToRGB(clBtnHighlight)));
    EXPECT_EQ(PixelAt(shot, 109, 20), static_cast<TColor>(ColorToRGB(clBtnShadow)));
    EXPECT_EQ(PixelAt(shot, 15, 15), clYellow);
}

TEST_F(Painted, ImageShowsItsPictureStretchedOrAsIs) {
    os::testing::TempFolder dir;
    TBitmap source;
    WhiteBitmap(source, 4, 4);
    source.Canvas()->Brush()->SetColor(clRed);
    // Columns 0 and 1 turn red while 2 and 3 stay white, which lets a sample tell which source
    // column it came from.
    source.Canvas()->FillRect({0, 0, 2, 4});
    const std::string file = dir.Path() + "/piece.bmp";
    source.SaveToFile(file);

    auto* image = new TImage(&form);
    image->SetParent(&form);
    image->SetBounds(20, 20, 40, 40);
    image->Picture()->LoadFromFile(file);
    QImage shot = form.Grab();
    // Unstretched, the picture covers only 20 to 23 in both directions: (21, 21) is source pixel
    // (1, 1), and (30, 30) is inside the control but beyond the picture.
    EXPECT_EQ(PixelAt(shot, 21, 21), clRed);
    EXPECT_EQ(PixelAt(shot, 30, 30), clWhite) << "unstretched, the form shows beside it";
    image->Stretch = true;
    image->Invalidate();
    shot = form.Grab();
    // Stretching 4 pixels to 40 makes each source column ten wide, so red reaches from x 20 to 39
    // and white from 40 to 59.
    EXPECT_EQ(PixelAt(shot, 35, 50), clRed);
    EXPECT_EQ(PixelAt(shot, 45, 50), clWhite);
    // A load that throws must leave the earlier picture in place; the width of 4 checked below is
    // still that of the BMP.
    EXPECT_THROW(image->Picture()->LoadFromFile("board.gif"), EInvalidGraphic);
    image->Canvas()->Pixels(0, 0); // drawing on an image draws on its bitmap
    EXPECT_EQ(image->Picture()->Bitmap()->Width(), 4);
}

TEST_F(Painted, GroupedSpeedButtonsStayDownOneAtATime) {
    auto* a = new TSpeedButton(&form);
    auto* b = new TSpeedButton(&form);
    for (auto* button : {a, b}) {
        button->SetParent(&form);
        // The shared non-zero index makes the two buttons exclude each other: pressing one lets
        // the other up.
        button->GroupIndex = 1;
    }
    a->SetBounds(0, 0, 20, 20);
    b->SetBounds(30, 0, 20, 20);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    a->SetDown(true);
    // The event goes to the form's widget in form coordinates, and the form passes it on to the
    // button there. x = 35 falls in b, which covers 30 to 49.
    SendMouse(form.Widget(), QEvent::MouseButtonPress, {35, 5}, Qt::LeftButton, Qt::LeftButton);
    // State is read while the mouse button is still held; Down and the click count settle with the
    // release.
    EXPECT_EQ(b->State(), 2);
    SendMouse(form.Widget(), QEvent::MouseButtonRelease, {35, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    EXPECT_EQ(clicks, 1);
    b->SetDown(false); // the last one of an exclusive group stays down
    EXPECT_TRUE(b->Down());
}

TEST_F(Painted, HeaderSectionsReportClicks) {
    auto* header = new THeaderControl(&form);
    header->SetParent(&form);
    // The sections lie side by side: the first takes x 0 to 79, the second 80 to 119. A click at
    // 90 is therefore section 1, and 200 is past both, which gives -1.
    header->Sections = {{"Name", 80}, {"Ping", 40}};
    int clicked = -1;
    header->OnSectionClick = [&](THeaderControl*, int section) { clicked = section; };
    SendMouse(header->Widget(), QEvent::MouseButtonPress, {90, 5}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(header->Widget(), QEvent::MouseButtonRelease, {90, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(header->SectionAt(200), -1);
}

TEST_F(Painted, StatusBarWritesItsPanels) {
    auto* status = new TStatusBar(&form);
    status->SetParent(&form);
    status->Panels = {{"White to move", 120}, {"", 50}};
    status->Font()->SetColor(clRed);
    // Panels is replaced as a whole, and this call tells the bar to take up the new contents
    // before it is grabbed.
    status->PanelsChanged();
    EXPECT_EQ(status->Top(), form.ClientHeight() - status->Height()) << "aligned to the bottom";
    const QImage shot = status->Grab();
    int red = 0;
    // Smoothed text has no exact colour at a known place, so mostly red pixels are counted
    // instead. The scan stops at 120, the width of the first panel.
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < status->Height(); ++y)
            red += qRed(shot.pixel(x, y)) > 150 && qGreen(shot.pixel(x, y)) < 100;
    EXPECT_GT(red, 10);
}

TEST_F(Painted, GridScrollsTheSelectedCellIntoView) {
    auto* grid = new TStringGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 200, 100); // room for the fixed row and three more
    grid->SetRowCount(10);
    grid->SetDefaultRowHeight(20);
    grid->SetRow(6);
    // Rows start at 0, 21, 42 and 63, and the next would run from 84 to 104, past the height of
    // 100. Three whole rows fit under the fixed one, so showing row 6 at the bottom puts row 4 on
    // top.
    EXPECT_EQ(grid->TopRow(), 4);
    EXPECT_FALSE(grid->CellRect(1, 6).IsEmpty());
    EXPECT_TRUE(grid->CellRect(1, 2).IsEmpty()) << "scrolled out";
    // Row 2 lies above the visible rows, so the grid scrolls back just far enough to make it the
    // top one.
    grid->SetRow(2);
    EXPECT_EQ(grid->TopRow(), 2);
}

TEST_F(Painted, ALongGridDrawsAndHitsOnlyTheRowsThatShow) {
    auto* grid = new TDrawGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 200, 100);
    grid->SetDefaultRowHeight(20);
    grid->SetRowCount(20000);
    grid->SetRowHeights(1, 30); // one row of its own height
    grid->SetRowHeights(2, 20); // the default again: nothing to keep
    std::set<int> drawn;
    // Called per cell; the set folds the columns of a row into one entry.
    grid->OnDrawCell = [&](TObject*, int, int Row, const TRect&, TGridDrawState) { drawn.insert(Row); };
    form.Grab();
    // Row 1 takes 31 pixels with its line and the others 21. Row 4 starts at 94 and is cut off at
    // 100, yet still has to be drawn.
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3, 4})) << "rows 1 to 4 start at 21, 52, 73 and 94";
    EXPECT_EQ(grid->CellRect(0, 3).Top, 73);

    grid->SetTopRow(15000);
    // Emptied after the scroll, so that only rows painted by the next grab count.
    drawn.clear();
    form.Grab();
    // Row 1 with its extra height is out of view, so the rows start at 21, 42, 63 and 84: 15002 is
    // the third, and 15003 is drawn although cut off.
    EXPECT_EQ(drawn, (std::set<int>{0, 15000, 15001, 15002, 15003}));
    EXPECT_EQ(grid->CellRect(0, 15002).Top, 63);
    EXPECT_TRUE(grid->CellRect(0, 1).IsEmpty()) << "scrolled out";
    int col = -1, row = -1;
    EXPECT_TRUE(grid->MouseToCell(70, 65, col, row));
    EXPECT_EQ(row, 15002);
    EXPECT_EQ(col, 1);
    EXPECT_TRUE(grid->MouseToCell(5, 5, col, row));
    EXPECT_EQ(row, 0) << "the fixed row stays on top";
    // A miss also overwrites row with -1, so the 0 of the previous hit doesn't linger.
    EXPECT_FALSE(grid->MouseToCell(5, 150, col, row)) << "below the rows that show";
    EXPECT_EQ(row, -1);
}

TEST_F(Painted, GridWithoutFixedCellsShowsItsFirstColumnAndRow) {
    auto* grid = new TStringGrid(&form);
    grid->SetParent(&form);
    grid->SetDefaultColWidth(50);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    // Scrolling starts at the first cell that isn't fixed: index 0 without fixed cells, index 2
    // once two columns are fixed.
    EXPECT_EQ(grid->LeftCol(), 0);
    EXPECT_EQ(grid->TopRow(), 0);
    EXPECT_EQ(grid->CellRect(0, 0).Left, 0);
    grid->SetFixedCols(2);
    EXPECT_EQ(grid->LeftCol(), 2);
}

TEST_F(Painted, StringGridSelectsCellsAndEditsInPlace) {
    auto* grid = new TStringGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 300, 150);
    grid->SetColCount(3);
    grid->SetRowCount(4);
    grid->SetDefaultColWidth(50);
    grid->SetDefaultRowHeight(20);
    grid->Options.Include(TGridOption::goEditing);
    grid->SetCells(0, 0, "Host");
    // Column 1 starts at 50 + 1 = 51 and row 2 at 2 * 21 = 42. Right and bottom are exclusive and
    // leave out the grid line, hence 101 and 62.
    EXPECT_EQ(grid->CellRect(1, 2), (TRect{51, 42, 101, 62}));
    int c = 0;
    int r = 0;
    ASSERT_TRUE(grid->MouseToCell(60, 45, c, r));
    EXPECT_EQ(std::make_pair(c, r), std::make_pair(1, 2));

    // Vetoes column 2 alone. It would allow column 0, so the refusal of that one further down
    // comes from the grid's own rule on fixed cells.
    grid->OnSelectCell = [](TObject*, int col, int, bool& can) { can = col != 2; };
    SendMouse(grid->Widget(), QEvent::MouseButtonPress, {60, 45}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(grid->Widget(), QEvent::MouseButtonRelease, {60, 45}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(std::make_pair(grid->Col(), grid->Row()), std::make_pair(1, 2));
    grid->SetCol(2);
    EXPECT_EQ(grid->Col(), 1) << "OnSelectCell refused";
    grid->SetCol(0);
    EXPECT_EQ(grid->Col(), 1) << "fixed cells are not selectable";

    grid->SetEditorMode(true);
    ASSERT_TRUE(grid->EditorMode());
    // The in-place editor is a real QLineEdit under the grid's widget. Its text reaches Cells when
    // editor mode is switched off, for the current cell (1, 2).
    auto* editor = grid->Widget()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("10.0.0.7");
    grid->SetEditorMode(false);
    EXPECT_EQ(grid->Cells(1, 2), "10.0.0.7");
    grid->SetEditorMode(true);
    EXPECT_EQ(grid->Widget()->findChildren<QLineEdit*>().size(), 1) << "one editor, used again";
    grid->Widget()->findChild<QLineEdit*>()->setText("10.0.0.8");
    grid->RecreateWnd(); // the open editor's text is kept, not lost with the window
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 2), "10.0.0.8");

    const QImage shot = grid->Grab();
    // (60, 45) is in the selected cell (1, 2); (55, 25) is in (1, 1) just above it, which has the
    // plain window colour.
    EXPECT_EQ(PixelAt(shot, 60, 45), static_cast<TColor>(ColorToRGB(clHighlight))) << "selected cell";
    EXPECT_EQ(PixelAt(shot, 55, 25), static_cast<TColor>(ColorToRGB(clWindow)));
}

} // namespace
