// The string grid of the open-games window: cells drawn by the grid itself (one line,
// aligned, vertically centred, fixed cells in their own font), clicks on fixed cells as
// caption clicks, scroll and column-width events, and an in-place editor whose drop-down
// pick list the owner fills per cell.
#pragma once

#include "ox_ex_controls.h"

#include "vcl/string_list.h"

#include <functional>
#include <memory>
#include <string>

namespace components {

class TOxStringGrid;

using TOxExitCellEvent =
    std::function<void(vcl::TObject* Sender, int ACol, int ARow, const std::string& EditText)>;
using TOxSetCanvasPropertiesEvent =
    std::function<void(vcl::TObject* Sender, int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State)>;
using TOxGetCellAlignmentEvent = std::function<void(vcl::TObject* Sender, int ACol, int ARow,
                                                    vcl::TGridDrawState State, vcl::TAlignment& Alignment)>;
using TOxCaptionClickEvent = std::function<void(vcl::TObject* Sender, int ACol, int ARow)>;
using TOxShowEditorEvent = std::function<void(vcl::TObject* Sender, int ACol, int ARow, bool& AllowEdit)>;
using TOxGetEditStyleEvent = std::function<void(vcl::TObject* Sender, int ACol, int ARow,
                                                vcl::TStrings* PickList, vcl::TEditStyle& EditStyle)>;

// The grid's in-place editor: takes the grid's alignment, reports the cell it leaves, and
// shows the grid's pick-list strings.
class TExInplaceEditList : public TOxExPubInplaceEditList {
public:
    using TOxExPubInplaceEditList::TOxExPubInplaceEditList;
    void UpdateContents() override;
    void CloseUp(bool Accept) override;

protected:
    void CreateParams(vcl::TCreateParams& Params) override;
    void HandleSetFocus(vcl::HWND LostFocus) override;
    void HandleKillFocus(vcl::HWND GetsFocus) override;
    void DoEditButtonClick() override;

private:
    TOxStringGrid* OxGrid() const;
    int editCol_ = 0, editRow_ = 0;
};

// The cell messages WM_USER + 123 makes current and edits, all of its text selected
// (WParam: column, LParam: row).
constexpr vcl::UINT WM_OXEDITCELL = vcl::WM_USER + 123;

class TOxStringGrid : public TOxExStringGrid {
public:
    explicit TOxStringGrid(vcl::TComponent* AOwner);
    ~TOxStringGrid() override;

    // The text alignment of every cell and of the editor; a change makes the editor's
    // window again.
    vcl::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(vcl::TAlignment Value);
    // The font of fixed cells (a copy of the grid's font at creation).
    vcl::TFont* FixedFont() { return fixedFont_.get(); }
    void SetFixedFont(vcl::TFont* Value) { fixedFont_->Assign(Value); }
    // Empties every cell; the numbers of rows and columns stay.
    void ClearColumns();

    vcl::TEditStyle GetEditStyle(int ACol, int ARow) override;
    void WndProc(vcl::TMessage& Message) override;
    void DefineProperties(vcl::TFiler& Filer) override;

    TOxExitCellEvent OnExitCell;
    TOxSetCanvasPropertiesEvent OnSetCanvasProperties;
    TOxGetCellAlignmentEvent OnGetCellAlignment;
    TOxCaptionClickEvent OnCaptionClick;
    vcl::TNotifyEvent OnColWidthsChanged;
    vcl::TNotifyEvent OnVerticalScroll;
    vcl::TNotifyEvent OnHorizontalScroll;
    TOxShowEditorEvent OnShowEditor;
    TOxGetEditStyleEvent OnGetEditStyle;
    vcl::TNotifyEvent OnEditButtonClick;
    vcl::TNotifyEvent OnListBoxCloseUp;

protected:
    friend class TExInplaceEditList;
    vcl::TInplaceEdit* CreateEditor() override;
    bool CanEditShow() override;
    void ColWidthsChanged() override;
    void DrawCell(int ACol, int ARow, const vcl::TRect& Rect, vcl::TGridDrawState State) override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    virtual void CaptionClick(int ACol, int ARow);
    virtual void ExitCell(const std::string& EditText, int ACol, int ARow);

private:
    struct TCell {
        int32_t Col = 0;
        int32_t Row = 0;
    };
    void DefaultDrawCell(int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State);
    void ReflectCommand(vcl::TMessage& Message);
    bool IsFixed(int ACol, int ARow) const { return ACol < FixedCols() || ARow < FixedRows(); }

    vcl::TAlignment alignment_ = vcl::TAlignment::taLeftJustify;
    std::unique_ptr<vcl::TFont> fixedFont_;
    std::unique_ptr<vcl::TStringList> pickList_;
    vcl::TEditStyle editStyle_ = vcl::TEditStyle::esSimple;
    TCell mouseDownCell_;
};

} // namespace components
