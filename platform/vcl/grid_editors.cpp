/*
 * Provides the editors that a grid lays over its current cell: a plain line edit, and one with a
 * button and a drop-down list. UpdateContents pulls the cell's text from the grid; the text goes
 * back when the grid's HideEditor is called with true, on Enter or when the focus leaves. Escape
 * calls it with false and drops the edit. EditorKeys routes key presses from the Qt widgets to
 * EditKey, which decides whether Qt still sees them.
 */
#include "vcl/grids.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace vcl {

// The keys the in-place editor's line edit takes from Qt before it would handle them.
class EditorKeys : public QObject {
public:
    EditorKeys(TInplaceEdit* editor, QObject* parent) : QObject(parent), editor_(editor) {}
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() != QEvent::KeyPress)
            return false;
        // Returning true stops the event, so a key that EditKey handles never reaches the widget.
        return editor_->EditKey(static_cast<QKeyEvent*>(Event)->key());
    }

private:
    // Not owned. The filter is a child of the widget it watches and is deleted with it.
    TInplaceEdit* editor_;
};

// ---- TInplaceEdit ----

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TWinControl(AOwner) {
    DialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
    // Stays hidden until the grid has placed and filled it.
    InitVisible(false);
}

TCustomGrid* TInplaceEdit::Grid() const {
    return dynamic_cast<TCustomGrid*>(Parent());
}

// Null while there is no window, so callers must check it.
QLineEdit* TInplaceEdit::Edit() const {
    return dynamic_cast<QLineEdit*>(Widget());
}

void TInplaceEdit::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    Params.Style |= ES_LEFT;
}

QWidget* TInplaceEdit::CreateWidget(QWidget* Parent, const TCreateParams& Params) {
    auto* edit = new QLineEdit(QString::fromStdString(TControl::GetText()), Parent);
    edit->setFrame(false);
    // The low two bits of the style hold the alignment; ES_LEFT is 0, so it is the case left over.
    const uint32_t align = Params.Style & 3;
    edit->setAlignment((align == ES_RIGHT    ? Qt::AlignRight
                        : align == ES_CENTER ? Qt::AlignHCenter
                                             : Qt::AlignLeft) |
                       Qt::AlignVCenter);
    QObject::connect(edit, &QLineEdit::returnPressed, [this] {
        if (TCustomGrid* grid = Grid())
            grid->HideEditor(true);
    });
    // The control keeps the text, so that it outlives a recreated window.
    QObject::connect(edit, &QLineEdit::textChanged,
                     [this](const QString& text) { TWinControl::SetText(text.toStdString()); });
    edit->installEventFilter(new EditorKeys(this, edit));
    return edit;
}

std::string TInplaceEdit::GetText() const {
    return Edit() != nullptr ? Edit()->text().toStdString() : TControl::GetText();
}

void TInplaceEdit::SetText(const std::string& Value) {
    // QLineEdit emits textChanged only for a different text. For an equal one, or without a
    // window, the control's copy is therefore stored directly.
    if (Edit() != nullptr && Edit()->text() != QString::fromStdString(Value))
        Edit()->setText(QString::fromStdString(Value)); // textChanged stores it
    else
        TWinControl::SetText(Value);
}

void TInplaceEdit::SelectAll() {
    if (Edit() != nullptr)
        Edit()->selectAll();
}

void TInplaceEdit::UpdateContents() {
    if (TCustomGrid* grid = Grid())
        SetText(grid->GetEditText(grid->Col(), grid->Row()));
}

// Escape counts as handled even if the parent is not a grid.
bool TInplaceEdit::EditKey(int QtKey) {
    if (QtKey != Qt::Key_Escape)
        return false;
    if (TCustomGrid* grid = Grid())
        grid->HideEditor(false);
    return true;
}

void TInplaceEdit::WndProc(TMessage& Message) {
    TWinControl::WndProc(Message);
    // Leaving the editor for anywhere but its own drop-down list keeps what was typed.
    if (Message.Msg == WM_KILLFOCUS && Visible() && QApplication::activePopupWidget() == nullptr)
        if (TCustomGrid* grid = Grid())
            grid->HideEditor(true);
}

// ---- TInplaceEditList ----

TInplaceEditList::TInplaceEditList(TComponent* AOwner)
    : TInplaceEdit(AOwner), pickList_(std::make_unique<TStringList>()) {}

TInplaceEditList::~TInplaceEditList() = default;

void TInplaceEditList::SetEditStyle(TEditStyle Value) {
    if (editStyle_ == Value)
        return;
    editStyle_ = Value;
    PlaceButton();
}

QWidget* TInplaceEditList::CreateWidget(QWidget* Parent, const TCreateParams& Params) {
    QWidget* edit = TInplaceEdit::CreateWidget(Parent, Params);
    button_ = new QToolButton(edit);
    // A click must not take the focus from the line edit, since losing it would make WndProc close
    // the editor.
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setCursor(Qt::ArrowCursor);
    QObject::connect(button_, &QToolButton::clicked, [this] { EditButtonClick(); });
    PlaceButton();
    return edit;
}

void TInplaceEditList::DestroyWnd() {
    // The list must be closed while list_ still points to it; the pointers are then cleared
    // because the widgets go with the window.
    CloseUp(false);
    button_ = nullptr; // child widgets of the window
    list_ = nullptr;
    TInplaceEdit::DestroyWnd();
}

void TInplaceEditList::BoundsChanged() {
    TInplaceEdit::BoundsChanged();
    PlaceButton();
}

// The button sits at the right edge, as tall as the editor and square.
void TInplaceEditList::PlaceButton() {
    if (button_ == nullptr || Edit() == nullptr)
        return;
    const bool shown = editStyle_ != TEditStyle::esSimple;
    const int side = std::max(Height(), 1);
    button_->setText(editStyle_ == TEditStyle::esPickList ? QString(QChar(0x25BE)) : QStringLiteral("..."));
    // With a width of 100 and a height of 18 the button covers x 82 to 100, and the text margin of
    // 18 keeps typed text from running under it.
    button_->setGeometry(Width() - side, 0, side, side);
    button_->setVisible(shown);
    Edit()->setTextMargins(0, 0, shown ? side : 0, 0);
}

void TInplaceEditList::UpdateContents() {
    // Drops the list of the previous cell. While ActiveList is null, DropDown does nothing, so a
    // list has to be assigned after this point.
    ActiveList = nullptr;
    TInplaceEdit::UpdateContents();
    if (TCustomGrid* grid = Grid())
        SetEditStyle(grid->GetEditStyle(grid->Col(), grid->Row()));
    // SetEditStyle returns early for an unchanged style, so the button is placed here in any case.
    PlaceButton();
}

void TInplaceEditList::DropDown() {
    if (ActiveList == nullptr || ListVisible() || Edit() == nullptr)
        return;
    // The list is created on first use and then kept; its items are filled in anew at each
    // opening.
    if (list_ == nullptr) {
        list_ = new QListWidget(Edit());
        list_->setWindowFlags(Qt::Popup);
        QObject::connect(list_, &QListWidget::itemClicked, [this] { CloseUp(true); });
        list_->installEventFilter(new EditorKeys(this, list_));
    }
    list_->clear();
    for (int i = 0; i < ActiveList->Count(); ++i)
        list_->addItem(QString::fromStdString(ActiveList->Strings(i)));
    const QList<QListWidgetItem*> current = list_->findItems(Edit()->text(), Qt::MatchExactly);
    // Preselects the entry equal to the current text; -1 selects none.
    list_->setCurrentRow(current.isEmpty() ? -1 : list_->row(current.first()));
    // A popup is a window of its own, so its position must be in screen coordinates.
    const QPoint below = Edit()->mapToGlobal(QPoint(0, Height()));
    // Shows one to eight rows: 20 entries at a font height of 16 give 8 * 16 + 4 = 132 pixels.
    const int rows = std::clamp(ActiveList->Count(), 1, 8);
    list_->setGeometry(below.x(), below.y(), Width(), rows * Edit()->fontMetrics().height() + 4);
    list_->show();
}

void TInplaceEditList::CloseUp(bool Accept) {
    if (!ListVisible())
        return;
    const int picked = list_->currentRow();
    list_->hide();
    // Changes only the editor's text; the grid gets it when the editor is hidden with storing.
    // Without a current row the text stays as it was.
    if (Accept && picked >= 0)
        SetText(list_->item(picked)->text().toStdString());
}

bool TInplaceEditList::ListVisible() const {
    return list_ != nullptr && list_->isVisible();
}

int TInplaceEditList::ListItemIndex() const {
    return ListVisible() ? list_->currentRow() : -1;
}

void TInplaceEditList::SetListItemIndex(int Index) {
    if (ListVisible())
        list_->setCurrentRow(Index);
}

void TInplaceEditList::EditButtonClick() {
    if (editStyle_ == TEditStyle::esPickList) {
        if (ListVisible())
            CloseUp(false);
        else
            DropDown();
    } else if (editStyle_ == TEditStyle::esEllipsis) {
        DoEditButtonClick();
    }
}

void TInplaceEditList::DoEditButtonClick() {
    if (OnEditButtonClick)
        OnEditButtonClick(this);
}

// In the list: Enter picks, Esc closes it; in the editor: Alt+Down or F4 drops it down.
bool TInplaceEditList::EditKey(int QtKey) {
    // With the list open, Escape closes just the list and keeps the edit; a second Escape reaches
    // the base class and discards it. Other keys go on to the list.
    if (ListVisible()) {
        if (QtKey == Qt::Key_Return || QtKey == Qt::Key_Enter || QtKey == Qt::Key_Escape) {
            CloseUp(QtKey != Qt::Key_Escape);
            return true;
        }
        return false;
    }
    if (QtKey == Qt::Key_F4 && editStyle_ == TEditStyle::esPickList) {
        DropDown();
        return true;
    }
    return TInplaceEdit::EditKey(QtKey);
}

} // namespace vcl
