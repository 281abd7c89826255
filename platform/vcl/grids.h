// Grids the framework paints: TDrawGrid (cells drawn by OnDrawCell) and TStringGrid
// (cells holding text), with fixed rows and columns, selection and an in-place editor.
#pragma once

#include "vcl/std_ctrls.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace vcl {

enum class TGridOption : uint32_t {
    goFixedVertLine = 1 << 0,
    goFixedHorzLine = 1 << 1,
    goVertLine = 1 << 2,
    goHorzLine = 1 << 3,
    goRangeSelect = 1 << 4,
    goDrawFocusSelected = 1 << 5,
    goRowSizing = 1 << 6,
    goColSizing = 1 << 7,
    goEditing = 1 << 8,
    goTabs = 1 << 9,
    goRowSelect = 1 << 10,
    goAlwaysShowEditor = 1 << 11,
    goThumbTracking = 1 << 12,
};
using TGridOptions = TFlagSet<TGridOption>;

enum class TGridDrawFlag : uint32_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = TFlagSet<TGridDrawFlag>;

class TCustomGrid;

// The alignment styles of an edit window (CreateParams' Style).
enum : uint32_t { ES_LEFT = 0, ES_CENTER = 1, ES_RIGHT = 2 };

// How the cell being edited is edited: typed only, with a button beside it, or with a
// drop-down list to pick from.
enum class TEditStyle { esSimple, esEllipsis, esPickList };

// The grid's in-place editor: a single-line edit over the cell being edited. Enter closes
// it and stores the text in the cell, Esc closes it and throws the text away, and so does
// losing the focus (storing).
class TInplaceEdit : public TWinControl {
public:
    explicit TInplaceEdit(TComponent* AOwner);
    // The grid it edits (its parent), or nullptr.
    TCustomGrid* Grid() const;
    std::string GetText() const override;
    void SetText(const std::string& Value) override;
    void SelectAll();
    // Takes the edit text of the grid's current cell.
    virtual void UpdateContents();

protected:
    void CreateParams(TCreateParams& Params) override;
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    QLineEdit* Edit() const;
    // Esc, or a key the editor leaves to the grid, arrived.
    virtual bool EditKey(int QtKey);

private:
    friend class EditorKeys;
};

// An in-place editor that can show a button at its right edge: esEllipsis clicks
// (EditButtonClick), esPickList drops down the active list, whose picked item becomes the
// text. UpdateContents takes the style from the grid's GetEditStyle.
class TInplaceEditList : public TInplaceEdit {
public:
    explicit TInplaceEditList(TComponent* AOwner);
    ~TInplaceEditList() override;
    TEditStyle EditStyle() const { return editStyle_; }
    void SetEditStyle(TEditStyle Value);
    // The strings of the drop-down list.
    TStrings* PickList() { return pickList_.get(); }
    // The list DropDown shows (nullptr: none); UpdateContents makes it the pick list for
    // esPickList.
    TStrings* ActiveList = nullptr;
    // Shows the active list under the editor (nothing without one or while it shows).
    void DropDown();
    // Hides the list; Accept takes its selected item as the text.
    virtual void CloseUp(bool Accept);
    bool ListVisible() const;
    // The selected item of the shown list (-1: none).
    int ListItemIndex() const;
    void SetListItemIndex(int Index);
    // The button beside the text was clicked: esPickList drops the list down or closes it,
    // esEllipsis runs DoEditButtonClick.
    void EditButtonClick();
    void UpdateContents() override;
    TNotifyEvent OnEditButtonClick;

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;
    void DestroyWnd() override;
    void BoundsChanged() override;
    virtual void DoEditButtonClick();
    bool EditKey(int QtKey) override;

private:
    void PlaceButton();
    TEditStyle editStyle_ = TEditStyle::esSimple;
    std::unique_ptr<TStringList> pickList_;
    QToolButton* button_ = nullptr;
    QListWidget* list_ = nullptr;
};

using TDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;

class TCustomGrid : public TCustomControl {
public:
    explicit TCustomGrid(TComponent* AOwner);
    ~TCustomGrid() override;

    int ColCount() const { return colCount_; }
    void SetColCount(int Value);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int Value);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int Value);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int Value);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int Value);
    int ColWidths(int Col) const;
    void SetColWidths(int Col, int Value);
    int RowHeights(int Row) const;
    void SetRowHeights(int Row, int Value);
    int GridLineWidth = 1;
    TGridOptions Options{TGridOption::goFixedVertLine, TGridOption::goFixedHorzLine, TGridOption::goVertLine,
                         TGridOption::goHorzLine};
    TColor FixedColor = clBtnFace;
    bool DefaultDrawing = true;

    int Col() const { return col_; }
    int Row() const { return row_; }
    // Moves the selection (asking OnSelectCell); fixed cells cannot be selected.
    void SetCol(int Value) { MoveTo(Value, row_); }
    void SetRow(int Value) { MoveTo(col_, Value); }
    int TopRow() const { return topRow_; }
    void SetTopRow(int Value);
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int Value);

    // Client rectangle of a cell (empty when it is scrolled out of view).
    TRect CellRect(int ACol, int ARow) const;
    // The cell at a client point; false outside the cells.
    bool MouseToCell(int X, int Y, int& ACol, int& ARow) const;

    bool EditorMode() const { return editing_; }
    // Opens (when CanEditShow) or closes the in-place editor; closing stores its text.
    void SetEditorMode(bool Value);
    // The in-place editor, or nullptr before it was first shown.
    TInplaceEdit* InplaceEditor() const { return editor_; }
    // How the cell is edited; the list editor asks before it shows.
    virtual TEditStyle GetEditStyle(int ACol, int ARow);
    // Closes the editor: Store writes its text into the cell.
    void HideEditor(bool Store);

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;

protected:
    void Paint() override;
    virtual void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State);
    virtual bool SelectCell(int ACol, int ARow);
    virtual std::string GetEditText(int ACol, int ARow);
    virtual void SetEditText(int ACol, int ARow, const std::string& Value);
    // Makes the in-place editor (a TInplaceEdit by default), once per grid.
    virtual TInplaceEdit* CreateEditor();
    // Whether the editor may show now: with goEditing.
    virtual bool CanEditShow();
    // A column's width changed (SetColWidths, SetDefaultColWidth).
    virtual void ColWidthsChanged() {}
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char16_t& Key) override;
    void DblClick() override;
    void DestroyWnd() override;
    void MoveTo(int ACol, int ARow);

private:
    friend class TInplaceEdit;
    int ColLeft(int Col) const;
    int RowTop(int Row) const;
    // The height of rows From to To - 1 with their lines.
    int RowsHeight(int From, int To) const;
    // Visits the rows that show, top to bottom with their tops: the fixed ones, then from
    // TopRow on until the client height is filled; stops where Visit answers false.
    void ForShownRows(const std::function<bool(int Row, int Top)>& Visit) const;

    int colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24;
    std::map<int, int> colWidths_, rowHeights_;
    int col_ = 1, row_ = 1, topRow_ = 1, leftCol_ = 1;
    TInplaceEdit* editor_ = nullptr;
    bool editing_ = false;
};

class TDrawGrid : public TCustomGrid {
public:
    using TCustomGrid::TCustomGrid;
};

class TStringGrid : public TDrawGrid {
public:
    using TDrawGrid::TDrawGrid;
    std::string Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::string& Value);
    TObject* Objects(int ACol, int ARow) const;
    void SetObjects(int ACol, int ARow, TObject* Value);

protected:
    void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState State) override;
    std::string GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const std::string& Value) override;

private:
    std::map<std::pair<int, int>, std::string> cells_;
    std::map<std::pair<int, int>, TObject*> objects_;
};

} // namespace vcl
