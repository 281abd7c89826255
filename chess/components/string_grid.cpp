/*
 * Draws a string grid's cells, turns clicks on fixed cells into caption clicks and links the grid
 * with its in-place editor. The owner steers both through optional events, each tested before it
 * is called. GetEditStyle fills pickList_, from which the editor later copies its drop-down
 * strings. The editor remembers its cell on gaining focus and hands its text back through ExitCell
 * on losing it. WndProc adds scroll events, command reflection and a message that opens the editor
 * on a given cell.
 */
#include "string_grid.h"

#include "canvas_text.h"
#include "published_properties.h"
#include "raw_memory.h"

#include "vcl/gdi.h"

namespace components {

namespace {

uint32_t EditAlignmentStyle(vcl::TAlignment Alignment) {
    switch (Alignment) {
    case vcl::TAlignment::taRightJustify:
        return vcl::ES_RIGHT;
    case vcl::TAlignment::taCenter:
        return vcl::ES_CENTER;
    default:
        return vcl::ES_LEFT;
    }
}

} // namespace

// ---- TExInplaceEditList ----

TOxStringGrid* TExInplaceEditList::OxGrid() const {
    // Gives nullptr when the parent is not a TOxStringGrid, so each caller tests the result.
    return dynamic_cast<TOxStringGrid*>(Parent());
}

void TExInplaceEditList::CreateParams(vcl::TCreateParams& Params) {
    TOxExPubInplaceEditList::CreateParams(Params);
    // The two low style bits hold the edit control's alignment. They are cleared first, since
    // centre (1) combined with right (2) would give 3, which is neither.
    if (TOxStringGrid* grid = OxGrid())
        Params.Style = (Params.Style & ~3u) | EditAlignmentStyle(grid->Alignment());
}

void TExInplaceEditList::HandleSetFocus(vcl::HWND LostFocus) {
    if (TOxStringGrid* grid = OxGrid()) {
        // Noted now because the grid's current cell may already be another one when the focus
        // leaves.
        editCol_ = grid->Col();
        editRow_ = grid->Row();
    }
    TOxExPubInplaceEditList::HandleSetFocus(LostFocus);
}

void TExInplaceEditList::HandleKillFocus(vcl::HWND GetsFocus) {
    // Reported before the base class handles the loss of focus, while the editor still has the
    // text of the cell being left.
    if (TOxStringGrid* grid = OxGrid())
        grid->ExitCell(GetText(), editCol_, editRow_);
    TOxExPubInplaceEditList::HandleKillFocus(GetsFocus);
}

void TExInplaceEditList::UpdateContents() {
    TOxExPubInplaceEditList::UpdateContents();
    TOxStringGrid* grid = OxGrid();
    if (grid == nullptr || EditStyle() != vcl::TEditStyle::esPickList)
        return;
    ActiveList = PickList();
    PickList()->Assign(grid->pickList_.get());
}

void TExInplaceEditList::CloseUp(bool Accept) {
    // Read before the base call, which may hide the list; the event then fires only for a list
    // that was really open.
    const bool wasOpen = ListVisible();
    TOxExPubInplaceEditList::CloseUp(Accept);
    TOxStringGrid* grid = OxGrid();
    if (wasOpen && grid != nullptr && grid->OnListBoxCloseUp)
        grid->OnListBoxCloseUp(grid);
}

void TExInplaceEditList::DoEditButtonClick() {
    TOxStringGrid* grid = OxGrid();
    if (grid != nullptr && grid->OnEditButtonClick)
        grid->OnEditButtonClick(grid);
}

// ---- TOxStringGrid ----

TOxStringGrid::TOxStringGrid(vcl::TComponent* AOwner)
    : TOxExStringGrid(AOwner), fixedFont_(std::make_unique<vcl::TFont>()),
      pickList_(std::make_unique<vcl::TStringList>()) {
    // Copied before OnChange is set, so that this first assignment does not ask for a repaint.
    fixedFont_->Assign(Font());
    fixedFont_->OnChange = [this](vcl::TObject*) { Invalidate(); };
}

TOxStringGrid::~TOxStringGrid() {
    // The handler captures this grid, so it is detached before the grid's parts are destroyed.
    fixedFont_->OnChange = nullptr;
}

void TOxStringGrid::SetAlignment(vcl::TAlignment Value) {
    if (alignment_ == Value)
        return;
    alignment_ = Value;
    Invalidate();
    // Alignment is a window style that CreateParams applies, so an existing window must be made
    // again. An editor without a window picks it up when one is created.
    if (InplaceEditor() != nullptr && InplaceEditor()->HandleAllocated())
        InplaceEditor()->RecreateWnd();
}

void TOxStringGrid::ClearColumns() {
    for (int col = 0; col < ColCount(); ++col)
        for (int row = 0; row < RowCount(); ++row)
            SetCells(col, row, "");
}

vcl::TInplaceEdit* TOxStringGrid::CreateEditor() {
    return new TExInplaceEditList(this);
}

vcl::TEditStyle TOxStringGrid::GetEditStyle(int ACol, int ARow) {
    // Starts from the plain style for each query, so one cell's style and pick list do not carry
    // over to the next.
    editStyle_ = vcl::TEditStyle::esSimple;
    if (OnGetEditStyle) {
        pickList_->Clear();
        OnGetEditStyle(this, ACol, ARow, pickList_.get(), editStyle_);
    }
    return editStyle_;
}

bool TOxStringGrid::CanEditShow() {
    bool allow = TOxExStringGrid::CanEditShow();
    if (allow && OnShowEditor) {
        // The owner can only refuse: it is asked after the base class has agreed, and a refusal
        // also turns editor mode off.
        OnShowEditor(this, Col(), Row(), allow);
        if (!allow)
            SetEditorMode(false);
    }
    return allow;
}

void TOxStringGrid::ColWidthsChanged() {
    TOxExStringGrid::ColWidthsChanged();
    if (OnColWidthsChanged)
        OnColWidthsChanged(this);
}

void TOxStringGrid::CaptionClick(int ACol, int ARow) {
    if (OnCaptionClick)
        OnCaptionClick(this, ACol, ARow);
}

void TOxStringGrid::ExitCell(const std::string& EditText, int ACol, int ARow) {
    if (OnExitCell)
        OnExitCell(this, ACol, ARow, EditText);
}

void TOxStringGrid::DrawCell(int ACol, int ARow, const vcl::TRect& Rect, vcl::TGridDrawState State) {
    vcl::TCanvas& canvas = *Canvas();
    if (IsFixed(ACol, ARow))
        canvas.Font()->Assign(fixedFont_.get());
    if (OnDrawCell) {
        // The owner draws; the fixed font stays on the canvas for it.
        TOxExStringGrid::DrawCell(ACol, ARow, Rect, State);
        return;
    }
    // Runs after the font choice and before the fill, so the owner's font and brush take effect in
    // this cell.
    if (OnSetCanvasProperties)
        OnSetCanvasProperties(this, ACol, ARow, Rect, State);
    DefaultDrawCell(ACol, ARow, Rect, State);
    // Puts the grid's own font and brush back, since the fixed font, the clear brush or the
    // owner's changes would otherwise reach the next cell drawn.
    canvas.Font()->Assign(Font());
    canvas.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    canvas.Brush()->SetColor(Color());
}

void TOxStringGrid::DefaultDrawCell(int ACol, int ARow, vcl::TRect Rect, vcl::TGridDrawState State) {
    vcl::TCanvas& canvas = *Canvas();
    // A font taller than the row would be cut: such a cell is left as it is.
    if (RowHeights(ARow) < CanvasTextHeight(&canvas))
        return;
    canvas.FillRect(Rect);
    const std::string text = Cells(ACol, ARow);
    if (text.empty())
        return;
    // Leaves a margin of 2 on each side: a cell from 0 to 64 across and 0 to 24 down puts its text
    // in 2 to 62 and 2 to 22.
    Rect = {Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2};
    vcl::TAlignment alignment = alignment_;
    if (OnGetCellAlignment)
        OnGetCellAlignment(this, ACol, ARow, State, alignment);
    // A clear brush keeps the text from painting its own background over the fill.
    canvas.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    DrawStringOnCanvas(&canvas, text, -1, Rect,
                       AlignmentDrawTextFlag(alignment) | vcl::DT_SINGLELINE | vcl::DT_VCENTER |
                           vcl::DT_NOPREFIX);
}

void TOxStringGrid::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    TOxExStringGrid::MouseDown(Button, Shift, X, Y);
    // Reset first, so that a press of another button leaves no cell to match on release.
    mouseDownCell_ = {-1, -1};
    if (Button == vcl::TMouseButton::mbLeft)
        MouseToCell(X, Y, mouseDownCell_.Col, mouseDownCell_.Row);
}

void TOxStringGrid::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    if (Button == vcl::TMouseButton::mbLeft) {
        TCell up;
        MouseToCell(X, Y, up.Col, up.Row);
        // A caption click needs press and release in the same fixed cell. Two positions of -1 also
        // compare equal, which the Col test excludes. Comparing raw bytes works because TCell is
        // two 32-bit integers without padding.
        if (SameMemory(&up, &mouseDownCell_, sizeof(TCell)) && up.Col >= 0 && IsFixed(up.Col, up.Row))
            CaptionClick(up.Col, up.Row);
    }
    mouseDownCell_ = {-1, -1};
    TOxExStringGrid::MouseUp(Button, Shift, X, Y);
}

void TOxStringGrid::ReflectCommand(vcl::TMessage& Message) {
    const auto source = static_cast<vcl::HWND>(Message.LParam);
    vcl::TInplaceEdit* editor = InplaceEditor();
    // Commands from the active editor are handled by the grid's base class; those of another child
    // control are sent back to it as CN_COMMAND, and its answer becomes the result.
    if (EditorMode() && editor != nullptr && editor->HandleAllocated() && source == editor->Handle()) {
        TOxExStringGrid::WndProc(Message);
        return;
    }
    if (source != 0)
        Message.Result = vcl::SendMessage(source, vcl::CN_COMMAND, Message.WParam, Message.LParam);
}

void TOxStringGrid::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::WM_HSCROLL:
        // The base class scrolls first, so the handler sees the grid's new position.
        TOxExStringGrid::WndProc(Message);
        if (OnHorizontalScroll)
            OnHorizontalScroll(this);
        return;
    case vcl::WM_VSCROLL:
        TOxExStringGrid::WndProc(Message);
        if (OnVerticalScroll)
            OnVerticalScroll(this);
        return;
    case vcl::WM_COMMAND:
        ReflectCommand(Message);
        return;
    case WM_OXEDITCELL:
        // The cell is made current before editing starts, so the editor opens there. The editor
        // may still be missing afterwards, hence the test below.
        MoveTo(static_cast<int>(Message.WParam), static_cast<int>(Message.LParam));
        SetEditorMode(true);
        if (InplaceEditor() != nullptr)
            InplaceEditor()->SelectAll();
        return;
    default:
        TOxExStringGrid::WndProc(Message);
        return;
    }
}

void TOxStringGrid::DefineProperties(vcl::TFiler& Filer) {
    TOxExStringGrid::DefineProperties(Filer);
    DefineColor(Filer, "HintColor", HintColor, vcl::clDefault, [this](vcl::TColor v) { HintColor = v; });
    // A centred grid stores the name taCenter, while the default taLeftJustify is not written.
    // Reading goes through SetAlignment, which also updates an existing editor.
    DefineEnum<vcl::TAlignment>(Filer, "Alignment", alignment_, vcl::TAlignment::taLeftJustify,
                                kAlignmentNames, [this](vcl::TAlignment v) { SetAlignment(v); });
    Filer.DefineObject("FixedFont", fixedFont_.get());
}

} // namespace components
