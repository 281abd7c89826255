/*
 * Lays out, paints and edits a grid of cells whose fixed rows and columns stay in place while the
 * rest scrolls from topRow_ and leftCol_. ForShownRows walks the visible rows for both painting
 * and hit testing, so the two agree on positions. Mouse and arrow keys go through MoveTo, which
 * asks SelectCell, closes the editor and scrolls. SetEditorMode and HideEditor open and close the
 * one in-place editor, with editing_ telling whether it is active. TStringGrid adds stored texts
 * and objects for the cells.
 */
#include "vcl/grids.h"

#include "vcl/gdi.h"
#include "vcl/virtual_keys.h"

#include <QString>

namespace vcl {

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
    DialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
    SetBounds(0, 0, 320, 120);
    SetTabStop(true);
    SetColor(clWindow);
}

TCustomGrid::~TCustomGrid() {
    editing_ = false; // the editor is an owned component and goes with the grid
}

void TCustomGrid::SetColCount(int Value) {
    colCount_ = std::max(Value, 1);
    // The fixed count is reduced first because the clamps below need a lower bound no greater than
    // the upper one. Going from 5 columns with 2 fixed to 2 columns leaves 1 fixed, and both col_
    // and leftCol_ become 1.
    fixedCols_ = std::min(fixedCols_, colCount_ - 1);
    col_ = std::clamp(col_, fixedCols_, colCount_ - 1);
    leftCol_ = std::clamp(leftCol_, fixedCols_, colCount_ - 1);
    Invalidate();
}

void TCustomGrid::SetRowCount(int Value) {
    rowCount_ = std::max(Value, 1);
    fixedRows_ = std::min(fixedRows_, rowCount_ - 1);
    row_ = std::clamp(row_, fixedRows_, rowCount_ - 1);
    topRow_ = std::clamp(topRow_, fixedRows_, rowCount_ - 1);
    Invalidate();
}

// At least one column must remain unfixed, so a count equal to colCount_ is refused too.
void TCustomGrid::SetFixedCols(int Value) {
    if (Value < 0 || Value >= colCount_)
        throw EInvalidOperation("Fixed column count must be less than column count");
    // An unscrolled grid keeps showing the first column after the fixed ones.
    if (leftCol_ == fixedCols_)
        leftCol_ = Value;
    fixedCols_ = Value;
    // The current cell may not lie in the fixed part, so it is pushed out to the first free
    // column.
    col_ = std::max(col_, Value);
    leftCol_ = std::max(leftCol_, Value);
    Invalidate();
}

void TCustomGrid::SetFixedRows(int Value) {
    if (Value < 0 || Value >= rowCount_)
        throw EInvalidOperation("Fixed row count must be less than row count");
    if (topRow_ == fixedRows_)
        topRow_ = Value;
    fixedRows_ = Value;
    row_ = std::max(row_, Value);
    topRow_ = std::max(topRow_, Value);
    Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int Value) {
    defaultColWidth_ = Value;
    // A new default also discards the widths set for single columns.
    colWidths_.clear();
    ColWidthsChanged();
    Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
    defaultRowHeight_ = Value;
    rowHeights_.clear();
    Invalidate();
}

int TCustomGrid::ColWidths(int Col) const {
    const auto it = colWidths_.find(Col);
    return it == colWidths_.end() ? defaultColWidth_ : it->second;
}

void TCustomGrid::SetColWidths(int Col, int Value) {
    // Compares with the effective width, so setting the default on an untouched column stores
    // nothing and skips ColWidthsChanged.
    if (ColWidths(Col) == Value)
        return;
    colWidths_[Col] = Value;
    ColWidthsChanged();
    Invalidate();
}

int TCustomGrid::RowHeights(int Row) const {
    const auto it = rowHeights_.find(Row);
    return it == rowHeights_.end() ? defaultRowHeight_ : it->second;
}

void TCustomGrid::SetRowHeights(int Row, int Value) {
    // Only rows of their own height are kept, so that the offsets stay quick to sum.
    if (Value == defaultRowHeight_)
        rowHeights_.erase(Row);
    else
        rowHeights_[Row] = Value;
    Invalidate();
}

void TCustomGrid::SetTopRow(int Value) {
    // Scrolling cannot go into the fixed rows, and at least the last row stays reachable.
    topRow_ = std::clamp(Value, fixedRows_, rowCount_ - 1);
    Invalidate();
}

void TCustomGrid::SetLeftCol(int Value) {
    leftCol_ = std::clamp(Value, fixedCols_, colCount_ - 1);
    Invalidate();
}

// Fixed columns come first; scrolled-away columns have no place (INT32_MIN).
int TCustomGrid::ColLeft(int Col) const {
    if (Col >= fixedCols_ && Col < leftCol_)
        return INT32_MIN;
    // With widths of 64, a line of 1, one fixed column and leftCol_ 3, column 0 is at 0, column 3
    // at 65 and column 4 at 130; columns 1 and 2 have no place.
    int x = 0;
    for (int c = 0; c < Col; ++c)
        if (c < fixedCols_ || c >= leftCol_)
            x += ColWidths(c) + GridLineWidth;
    return x;
}

// Rows of their own height are few: the rest count at the default height.
int TCustomGrid::RowsHeight(int From, int To) const {
    if (To <= From)
        return 0;
    // Counts From up to but not including To. With a default of 24 and a line of 1, rows 4 to 6
    // take 3 * 25 = 75; if row 5 is 40 high, the loop adds 16 and gives 91.
    int height = (To - From) * (defaultRowHeight_ + GridLineWidth);
    for (auto it = rowHeights_.lower_bound(From); it != rowHeights_.end() && it->first < To; ++it)
        height += it->second - defaultRowHeight_;
    return height;
}

int TCustomGrid::RowTop(int Row) const {
    if (Row >= fixedRows_ && Row < topRow_)
        return INT32_MIN;
    if (Row < fixedRows_)
        return RowsHeight(0, Row);
    // The scrolled part starts right below the fixed rows, with topRow_ as its first row.
    return RowsHeight(0, fixedRows_) + RowsHeight(topRow_, Row);
}

// Visits the fixed rows, then the rows from topRow_ until one would start below the bottom edge.
// Visit returns false to stop early. Top is added up along the way, which saves a RowTop call for
// each row.
void TCustomGrid::ForShownRows(const std::function<bool(int Row, int Top)>& Visit) const {
    int top = 0;
    const auto visit = [&](int Row) {
        const bool more = Visit(Row, top);
        top += RowHeights(Row) + GridLineWidth;
        return more;
    };
    for (int r = 0; r < fixedRows_; ++r)
        if (!visit(r))
            return;
    for (int r = topRow_; r < rowCount_ && top < Height(); ++r)
        if (!visit(r))
            return;
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const {
    if (ACol < 0 || ACol >= colCount_ || ARow < 0 || ARow >= rowCount_)
        return {};
    const int x = ColLeft(ACol);
    const int y = RowTop(ARow);
    // A cell that is scrolled away gives an empty rectangle, as does one outside the grid;
    // MouseToCell skips it on that account.
    if (x == INT32_MIN || y == INT32_MIN)
        return {};
    return {x, y, x + ColWidths(ACol), y + RowHeights(ARow)};
}

bool TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
    ACol = ARow = -1;
    ForShownRows([&](int Row, int Top) {
        // In this visitor true means keep looking. The line below a row counts as part of that
        // row, and the line right of a column as part of that column, so clicks on lines still hit
        // a cell.
        if (Y < Top || Y >= Top + RowHeights(Row) + GridLineWidth)
            return true;
        for (int c = 0; c < colCount_; ++c) {
            const TRect cell = CellRect(c, Row);
            if (!cell.IsEmpty() && X >= cell.Left && X < cell.Right + GridLineWidth) {
                ACol = c;
                ARow = Row;
                break;
            }
        }
        // The row is settled, so the walk ends even if no column matched; both results are then
        // still -1.
        return false;
    });
    return ARow >= 0;
}

void TCustomGrid::Paint() {
    TCanvas& c = *Canvas();
    c.Brush()->SetColor(Color());
    c.Brush()->SetStyle(TBrushStyle::bsSolid);
    c.FillRect(ClientRect());
    // Only the rows that show are drawn, however many the grid holds.
    ForShownRows([&](int r, int Top) {
        for (int col = 0; col < colCount_; ++col) {
            // Columns scrolled away or starting beyond the right edge are skipped.
            const int left = ColLeft(col);
            if (left == INT32_MIN || left >= Width())
                continue;
            const TRect rect{left, Top, left + ColWidths(col), Top + RowHeights(r)};
            if (rect.IsEmpty())
                continue;
            TGridDrawState state;
            const bool fixed = col < fixedCols_ || r < fixedRows_;
            if (fixed)
                state.Include(TGridDrawFlag::gdFixed);
            // Fixed cells are never shown as selected. With goRowSelect the whole row is, but only
            // the cell at col_ can get gdFocused.
            const bool selected =
                !fixed && r == row_ && (col == col_ || Options.Contains(TGridOption::goRowSelect));
            if (selected)
                state.Include(TGridDrawFlag::gdSelected);
            if (selected && col == col_ && Focused())
                state.Include(TGridDrawFlag::gdFocused);
            const bool lines = fixed ? Options.Contains(TGridOption::goFixedVertLine)
                                     : Options.Contains(TGridOption::goVertLine);
            if (lines && GridLineWidth > 0) {
                c.Brush()->SetColor(clBtnShadow);
                // The lines lie in the gap outside rect, so filling the cell afterwards does not
                // cover them.
                c.FillRect({rect.Right, rect.Top, rect.Right + GridLineWidth, rect.Bottom + GridLineWidth});
                c.FillRect({rect.Left, rect.Bottom, rect.Right + GridLineWidth, rect.Bottom + GridLineWidth});
            }
            if (DefaultDrawing) {
                c.Brush()->SetColor(fixed ? FixedColor : selected ? clHighlight : Color());
                c.FillRect(rect);
                if (fixed) {
                    TRect edge = rect;
                    DrawEdge(&c, edge, BDR_RAISEDINNER, BF_RECT);
                }
            }
            // Set afresh for each cell, because the highlight colour or a drawing handler may have
            // changed the canvas font for the previous one.
            c.Font()->Assign(Font());
            if (selected && DefaultDrawing)
                c.Font()->SetColor(clHighlightText);
            DrawCell(col, r, rect, state);
        }
        return true;
    });
}

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
    if (OnDrawCell)
        OnDrawCell(this, ACol, ARow, Rect, State);
}

// Allows the move unless a handler clears the flag.
bool TCustomGrid::SelectCell(int ACol, int ARow) {
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, can);
    return can;
}

std::string TCustomGrid::GetEditText(int ACol, int ARow) {
    std::string value;
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, value);
    return value;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
    if (OnSetEditText)
        OnSetEditText(this, ACol, ARow, Value);
}

void TCustomGrid::MoveTo(int ACol, int ARow) {
    // A target outside the scrollable cells is ignored, so arrow keys stop at the edges and clicks
    // on fixed cells select nothing.
    if (ACol < fixedCols_ || ACol >= colCount_ || ARow < fixedRows_ || ARow >= rowCount_)
        return;
    if ((ACol == col_ && ARow == row_) || !SelectCell(ACol, ARow))
        return;
    // Must come before col_ and row_ change, since HideEditor stores the text into the cell they
    // name.
    HideEditor(true);
    col_ = ACol;
    row_ = ARow;
    // Scroll the new cell into view.
    if (row_ < topRow_)
        topRow_ = row_;
    // With a height of 120, rows of 24 plus 1, one fixed row and topRow_ 1, moving to row 5 tries
    // bottoms of 149, 124 and 99, so topRow_ ends at 3. The loop stops at row_ itself even if that
    // row is taller than the grid.
    while (topRow_ < row_ && RowTop(row_) + RowHeights(row_) > Height())
        ++topRow_;
    if (col_ < leftCol_)
        leftCol_ = col_;
    while (leftCol_ < col_ && ColLeft(col_) + ColWidths(col_) > Width())
        ++leftCol_;
    Invalidate();
}

TEditStyle TCustomGrid::GetEditStyle(int, int) {
    return TEditStyle::esSimple;
}

bool TCustomGrid::CanEditShow() {
    return Options.Contains(TGridOption::goEditing);
}

TInplaceEdit* TCustomGrid::CreateEditor() {
    return new TInplaceEdit(this);
}

// Opens the editor over the current cell, or closes it and keeps its text.
void TCustomGrid::SetEditorMode(bool Value) {
    if (!Value) {
        HideEditor(true);
        return;
    }
    if (editing_ || !CanEditShow())
        return;
    HandleNeeded();
    if (editor_ == nullptr) {
        // One editor per grid, shown over the cell being edited and hidden afterwards.
        editor_ = CreateEditor();
        editor_->SetParent(this);
    }
    editing_ = true;
    const TRect r = CellRect(col_, row_);
    editor_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // The text is loaded before SelectAll so that typing replaces it, and the editor is shown
    // before CanFocus because a hidden control cannot take the focus.
    editor_->UpdateContents();
    editor_->SelectAll();
    editor_->Show();
    if (editor_->CanFocus())
        editor_->SetFocus();
}

void TCustomGrid::HideEditor(bool Store) {
    if (!editing_)
        return;
    editing_ = false; // before anything that may come back here (the focus leaving the editor)
    if (Store)
        SetEditText(col_, row_, editor_->GetText());
    // Read before Hide, which takes the focus away. The grid claims it back only if the editor had
    // it, so a control the user went to keeps it.
    const bool hadFocus = editor_->Focused();
    editor_->Hide();
    if (hadFocus && CanFocus())
        SetFocus();
    Invalidate();
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    int c = 0;
    int r = 0;
    if (Button == TMouseButton::mbLeft && MouseToCell(X, Y, c, r))
        MoveTo(c, r);
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::DestroyWnd() {
    // Stores a pending edit while the editor's window still exists.
    HideEditor(true);
    TCustomControl::DestroyWnd();
}

void TCustomGrid::DblClick() {
    TCustomControl::DblClick();
    SetEditorMode(true);
}

void TCustomGrid::KeyDown(uint16_t& Key, TShiftState Shift) {
    // The inherited handling runs first and may change Key, in which case the switch sees the new
    // value.
    TCustomControl::KeyDown(Key, Shift);
    switch (Key) {
    case VK_LEFT:
        MoveTo(col_ - 1, row_);
        break;
    case VK_RIGHT:
        MoveTo(col_ + 1, row_);
        break;
    case VK_UP:
        MoveTo(col_, row_ - 1);
        break;
    case VK_DOWN:
        MoveTo(col_, row_ + 1);
        break;
    case VK_RETURN:
    case VK_F1 + 1: // F2 opens the editor
        SetEditorMode(true);
        break;
    default:
        return;
    }
    // Marks the key as used, even if the move was refused; the default case returned earlier and
    // left it alone.
    Key = 0;
}

void TCustomGrid::KeyPress(char16_t& Key) {
    TCustomControl::KeyPress(Key);
    // Codes below 32 are control characters such as Enter and Escape and do not start an edit.
    if (Key >= 32 && Options.Contains(TGridOption::goEditing) && !editing_) {
        SetEditorMode(true);
        if (editing_)
            editor_->SetText(QString(QChar(Key)).toStdString());
        Key = 0;
    }
}

// The texts are stored sparsely: a cell never set reads as an empty string.
std::string TStringGrid::Cells(int ACol, int ARow) const {
    const auto it = cells_.find({ACol, ARow});
    return it == cells_.end() ? std::string() : it->second;
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string& Value) {
    // Indexes are not checked against the counts, and shrinking the grid erases nothing, so texts
    // come back when it grows again.
    cells_[{ACol, ARow}] = Value;
    Invalidate();
}

TObject* TStringGrid::Objects(int ACol, int ARow) const {
    const auto it = objects_.find({ACol, ARow});
    return it == objects_.end() ? nullptr : it->second;
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value) {
    // Replacing an entry does not delete the object stored before. Nothing is repainted, as
    // objects are not drawn here.
    objects_[{ACol, ARow}] = Value;
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) {
    if (DefaultDrawing) {
        TCanvas& c = *Canvas();
        // A clear brush lets the text go over the background Paint has already filled, highlight
        // included.
        c.Brush()->SetStyle(TBrushStyle::bsClear);
        c.TextRect(Rect, Rect.Left + 2, Rect.Top + 2, Cells(ACol, ARow));
        c.Brush()->SetStyle(TBrushStyle::bsSolid);
    }
    // The inherited call runs OnDrawCell last, so a handler draws over the text.
    TDrawGrid::DrawCell(ACol, ARow, Rect, State);
}

std::string TStringGrid::GetEditText(int ACol, int ARow) {
    std::string value = Cells(ACol, ARow);
    // The handler starts from the stored text and may replace it for editing without changing the
    // cell.
    if (OnGetEditText)
        OnGetEditText(this, ACol, ARow, value);
    return value;
}

void TStringGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
    // Stored before the handler runs, so the handler already finds the new text in the cell.
    SetCells(ACol, ARow, Value);
    TDrawGrid::SetEditText(ACol, ARow, Value);
}

} // namespace vcl
