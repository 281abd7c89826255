/*
 * Drives a real string grid through messages, properties and simulated clicks, and checks its
 * events, drawing and in-place editor. Each test starts from MakeGrid, whose fixed sizes make the
 * pixel coordinates predictable and whose fonts make text countable by exact colour. Editor tests
 * enable goEditing, choose a cell and turn the editor mode on; the grid then asks its owner
 * through events about permission, style and list contents. Other tests check which events fire,
 * how often and with what values.
 */
#include "components/string_grid.h"

#include "control_fixtures.h"

#include <QLineEdit>

#include <string>
#include <vector>

using namespace components;
using namespace components::testing_helpers;
using namespace vcl;

namespace {

class StringGrid : public FormFixture {
protected:
    // Three columns of 50, rows of 20; one fixed row and column.
    TOxStringGrid* MakeGrid() {
        auto* grid = Place<TOxStringGrid>({0, 0, 300, 150});
        grid->SetColCount(3);
        grid->SetRowCount(4);
        grid->SetDefaultColWidth(50);
        grid->SetDefaultRowHeight(20);
        grid->SetColor(clWhite);
        grid->Font()->SetName("Arial");
        // A negative height asks for characters of that many pixels, without the font's internal
        // leading, and the row-fit test relies on it.
        grid->Font()->SetHeight(-11);
        grid->Font()->SetColor(clBlack);
        // Smoothed text would blend into in-between colours, and Ink counts only pixels that match
        // its colour exactly.
        grid->Font()->SetQuality(TFontQuality::fqNonAntialiased);
        grid->FixedFont()->SetQuality(TFontQuality::fqNonAntialiased);
        grid->HandleNeeded();
        return grid;
    }
    // Sends one press and one release at separate points, so a test can let go over a different
    // cell. The press names its button in WParam; the release passes no held buttons.
    static void Press(TOxStringGrid* grid, UINT down, UINT up, TPoint from, TPoint to) {
        grid->Perform(down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, MakeLParam(from.X, from.Y));
        grid->Perform(up, 0, MakeLParam(to.X, to.Y));
    }
    // Counts pixels of exactly one colour. Right and Bottom are exclusive, so neighbouring
    // rectangles do not count a pixel twice.
    static int Ink(const QImage& shot, TRect r, TColor ink) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += PixelAt(shot, x, y) == ink;
        return n;
    }
};

TEST_F(StringGrid, CaptionClickNeedsPressAndReleaseOnOneFixedCell) {
    auto* grid = MakeGrid();
    std::vector<std::pair<int, int>> clicks;
    grid->OnCaptionClick = [&](TObject*, int col, int row) { clicks.emplace_back(col, row); };
    struct Row {
        const char* name;
        UINT down, up;
        TPoint from, to;
        size_t expected;
    };
    // With columns of 50 and rows of 20, x = 70 falls in column 1 and x = 120 in column 2, while y
    // = 5 is the fixed row and y = 30 the first ordinary one.
    const Row rows[] = {
        {"same fixed cell", WM_LBUTTONDOWN, WM_LBUTTONUP, {70, 5}, {80, 10}, 1},
        {"across two fixed cells", WM_LBUTTONDOWN, WM_LBUTTONUP, {70, 5}, {120, 5}, 0},
        {"same ordinary cell", WM_LBUTTONDOWN, WM_LBUTTONUP, {70, 30}, {72, 32}, 0},
        {"right button", WM_RBUTTONDOWN, WM_RBUTTONUP, {70, 5}, {70, 5}, 0},
    };
    for (const Row& row : rows) {
        // Clicks from the previous row would otherwise be counted again.
        clicks.clear();
        Press(grid, row.down, row.up, row.from, row.to);
        EXPECT_EQ(clicks.size(), row.expected) << row.name;
    }
    // Here x = 5 lies in the fixed column and y = 50 in the third row, so the event should report
    // column 0, row 2.
    Press(grid, WM_LBUTTONDOWN, WM_LBUTTONUP, {5, 50}, {5, 50});
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{0, 2}})) << "fixed column, row 2";
}

TEST_F(StringGrid, CellsAreDrawnOnlyWhenTheFontFitsTheRow) {
    auto* grid = MakeGrid();
    grid->SetDefaultRowHeight(14);
    grid->SetCells(2, 2, "Host"); // not the selected cell
    const TRect cell = grid->CellRect(2, 2);
    EXPECT_GT(Ink(grid->Grab(), cell, clBlack), 0) << "an 11-pixel font fits 14";
    // A 16-pixel font exceeds the row height of 14, so the text is left out completely rather than
    // clipped.
    grid->Font()->SetHeight(-16);
    grid->Invalidate();
    EXPECT_EQ(Ink(grid->Grab(), cell, clBlack), 0) << "a taller font leaves the cell alone";
    grid->SetCells(2, 2, "");
    // Back to the size that fitted, so the missing ink can only come from the empty text.
    grid->Font()->SetHeight(-11);
    grid->Invalidate();
    EXPECT_EQ(Ink(grid->Grab(), cell, clBlack), 0) << "an empty cell shows no text";
}

TEST_F(StringGrid, FixedCellsTakeTheFixedFontAndCellsTheirAlignment) {
    auto* grid = MakeGrid();
    grid->FixedFont()->SetColor(clRed);
    grid->SetCells(1, 0, "Name");
    grid->SetCells(1, 2, "ab");
    // The handler changes the alignment for row 2 alone; other cells keep the value passed in.
    grid->OnGetCellAlignment = [](TObject*, int, int row, TGridDrawState, TAlignment& a) {
        if (row == 2)
            a = TAlignment::taRightJustify;
    };
    const QImage shot = grid->Grab();
    EXPECT_GT(Ink(shot, grid->CellRect(1, 0), clRed), 0);
    const TRect cell = grid->CellRect(1, 2);
    // Column 1 is 50 wide, so 25 splits the cell in half. The short right-aligned text must leave
    // the left half without ink.
    EXPECT_EQ(Ink(shot, {cell.Left, cell.Top, cell.Left + 25, cell.Bottom}, clBlack), 0) << "right aligned";
    EXPECT_GT(Ink(shot, {cell.Left + 25, cell.Top, cell.Right, cell.Bottom}, clBlack), 0);
}

TEST_F(StringGrid, OwnerDrawnCellsKeepTheFixedFontButSkipTheGridsDrawing) {
    auto* grid = MakeGrid();
    // A name unlike the ordinary Arial lets the recorded fonts show which one was set for each
    // cell.
    grid->FixedFont()->SetName("Times New Roman");
    std::vector<std::string> fonts;
    bool canvasEventFired = false;
    // Shares one flag with the alignment event below, so either of them firing during owner
    // drawing fails the test.
    grid->OnSetCanvasProperties = [&](TObject*, int, int, TRect, TGridDrawState) { canvasEventFired = true; };
    grid->OnGetCellAlignment = [&](TObject*, int, int, TGridDrawState, TAlignment&) {
        canvasEventFired = true;
    };
    grid->OnDrawCell = [&](TObject*, int col, int row, const TRect&, TGridDrawState) {
        // Drawing covers the visible cells, but just two are of interest: (1, 0) in the fixed row
        // and (1, 1) below it. They are recorded in drawing order, which puts the fixed font
        // first.
        if (col == 1 && row <= 1)
            fonts.push_back(grid->Canvas()->Font()->Name());
    };
    grid->SetCells(1, 1, "x");
    grid->Grab();
    EXPECT_EQ(fonts, (std::vector<std::string>{"Times New Roman", "Arial"}));
    EXPECT_FALSE(canvasEventFired);
}

TEST_F(StringGrid, ClearColumnsEmptiesCellsAndKeepsTheShape) {
    auto* grid = MakeGrid();
    grid->SetColCount(5);
    grid->SetRowCount(10);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 10; ++r)
            grid->SetCells(c, r, "x");
    // Fixed cells were filled as well and must be emptied with the rest, while the 5 by 10 shape
    // stays.
    grid->ClearColumns();
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->RowCount(), 10);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 10; ++r)
            ASSERT_EQ(grid->Cells(c, r), "") << c << "," << r;
}

TEST_F(StringGrid, EditCellMessageOpensTheEditorWithAllSelected) {
    auto* grid = MakeGrid();
    grid->Options.Include(TGridOption::goEditing);
    grid->SetCells(2, 3, "10.0.0.7");
    // WParam is the column and LParam the row. The message moves the selection there before it
    // opens the editor.
    grid->Perform(WM_OXEDITCELL, 2, 3);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(std::make_pair(grid->Col(), grid->Row()), std::make_pair(2, 3));
    auto* edit = dynamic_cast<QLineEdit*>(grid->InplaceEditor()->Widget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->selectedText().toStdString(), "10.0.0.7");
    EXPECT_NE(dynamic_cast<TExInplaceEditList*>(grid->InplaceEditor()), nullptr);
}

TEST_F(StringGrid, AlignmentChangeMakesTheEditorAgain) {
    auto* grid = MakeGrid();
    grid->Options.Include(TGridOption::goEditing);
    grid->SetEditorMode(true);
    // Looks up the editor's widget on each call, because a change of alignment makes it again and
    // a kept pointer could refer to the old one. The mask removes the vertical part of the Qt
    // flags.
    auto alignment = [&] {
        return dynamic_cast<QLineEdit*>(grid->InplaceEditor()->Widget())->alignment() &
               Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(), Qt::AlignLeft);
    grid->SetAlignment(TAlignment::taRightJustify);
    EXPECT_EQ(alignment(), Qt::AlignRight);
    grid->SetAlignment(TAlignment::taCenter);
    EXPECT_EQ(alignment(), Qt::AlignHCenter);
}

TEST_F(StringGrid, PickListComesFromTheOwnerPerCell) {
    auto* grid = MakeGrid();
    grid->Options.Include(TGridOption::goEditing);
    // Asked for each edited cell. Only column 2 gets a list; elsewhere the style keeps its
    // incoming value, which leads to the plain editor checked at the end.
    grid->OnGetEditStyle = [](TObject*, int col, int, TStrings* list, TEditStyle& style) {
        if (col == 2) {
            list->Add("white");
            list->Add("black");
            style = TEditStyle::esPickList;
        }
    };
    int closeUps = 0;
    grid->OnListBoxCloseUp = [&](TObject*) { ++closeUps; };
    grid->SetCol(2);
    grid->SetEditorMode(true);
    auto* editor = dynamic_cast<TExInplaceEditList*>(grid->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->EditStyle(), TEditStyle::esPickList);
    ASSERT_EQ(editor->ActiveList, editor->PickList());
    // The text form ends every line with CR LF, including the last.
    EXPECT_EQ(editor->PickList()->Text(), "white\r\nblack\r\n");
    editor->DropDown();
    ASSERT_TRUE(editor->ListVisible());
    // Items count from 0, so this picks black. CloseUp(true) then accepts the choice and fires the
    // close-up event once.
    editor->SetListItemIndex(1);
    editor->CloseUp(true);
    EXPECT_EQ(closeUps, 1);
    // Leaving editor mode writes the editor's text into the current cell, column 2 of the first
    // ordinary row.
    grid->SetEditorMode(false);
    EXPECT_EQ(grid->Cells(2, 1), "black");

    grid->SetCol(1);
    grid->SetEditorMode(true);
    // The same editor object serves the new cell, so its style and active list must be worked out
    // afresh or the old list would remain.
    EXPECT_EQ(editor->EditStyle(), TEditStyle::esSimple) << "other cells are typed";
    EXPECT_EQ(editor->ActiveList, nullptr);
}

TEST_F(StringGrid, EditorEventsReachTheGridsOwner) {
    auto* grid = MakeGrid();
    grid->Options.Include(TGridOption::goEditing);
    grid->OnGetEditStyle = [](TObject*, int, int, TStrings*, TEditStyle& style) {
        style = TEditStyle::esEllipsis;
    };
    int buttonClicks = 0;
    grid->OnEditButtonClick = [&](TObject*) { ++buttonClicks; };
    std::vector<std::string> exits;
    grid->OnExitCell = [&](TObject*, int col, int row, const std::string& text) {
        exits.push_back(std::to_string(col) + "," + std::to_string(row) + "=" + text);
    };
    grid->SetEditorMode(true);
    auto* editor = dynamic_cast<TExInplaceEditList*>(grid->InplaceEditor());
    editor->EditButtonClick();
    EXPECT_EQ(buttonClicks, 1);
    // Focus messages are sent directly, since the exit event is tied to losing focus. It must
    // report the cell together with the text typed in between.
    editor->Perform(WM_SETFOCUS);
    editor->SetText("Anna");
    editor->Perform(WM_KILLFOCUS);
    EXPECT_EQ(exits, (std::vector<std::string>{"1,1=Anna"}));
}

TEST_F(StringGrid, ShowEditorMayVetoAndSwitchesEditingOff) {
    auto* grid = MakeGrid();
    grid->Options.Include(TGridOption::goEditing);
    // The handler refuses column 2 alone, so the second half shows that a veto does not block
    // editing in another cell.
    grid->OnShowEditor = [](TObject*, int col, int, bool& allow) { allow = col != 2; };
    grid->SetCol(2);
    grid->SetEditorMode(true);
    EXPECT_FALSE(grid->EditorMode());
    grid->SetCol(1);
    grid->SetEditorMode(true);
    EXPECT_TRUE(grid->EditorMode());
}

TEST_F(StringGrid, ScrollAndWidthChangesFireTheirEvents) {
    auto* grid = MakeGrid();
    std::vector<std::string> seen;
    grid->OnHorizontalScroll = [&](TObject*) { seen.push_back("h"); };
    grid->OnVerticalScroll = [&](TObject*) { seen.push_back("v"); };
    grid->OnColWidthsChanged = [&](TObject*) { seen.push_back("w"); };
    grid->Perform(WM_HSCROLL);
    grid->Perform(WM_VSCROLL);
    grid->SetColWidths(1, 80);
    // Setting the width it already has must stay silent, which is why just one w is expected.
    grid->SetColWidths(1, 80);
    EXPECT_EQ(seen, (std::vector<std::string>{"h", "v", "w"}));
}

TEST_F(StringGrid, CommandsAreReflectedToTheirControl) {
    auto* grid = MakeGrid();
    auto* button = Place<TButton>({0, 200, 80, 225});
    std::vector<WPARAM> reflected;
    // Keeps the original procedure for all messages except CN_COMMAND, so the button still behaves
    // normally.
    const TWndMethod old = button->WindowProc;
    button->WindowProc = [&](TMessage& m) {
        if (m.Msg == CN_COMMAND) {
            reflected.push_back(m.WParam);
            m.Result = 5;
            return;
        }
        old(m);
    };
    // LParam names the control that the command came from. The grid passes it on as CN_COMMAND and
    // returns the control's result, here 5.
    EXPECT_EQ(grid->Perform(WM_COMMAND, 77, static_cast<LPARAM>(button->Handle())), 5);
    EXPECT_EQ(reflected, (std::vector<WPARAM>{77}));
    EXPECT_EQ(grid->Perform(WM_COMMAND, 78, 0), 0) << "no control: unhandled";
    // The replacement refers to locals of this test, while the button belongs to the fixture's
    // form and outlives them.
    button->WindowProc = old;
}

} // namespace
