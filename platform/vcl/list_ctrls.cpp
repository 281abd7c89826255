/*
 * Puts list boxes and combo boxes over Qt widgets while the control itself keeps the strings, the
 * selected index and the style. A change to the strings calls ItemsChanged, which refills the
 * widget if there is one; otherwise CreateWidget copies the state in later. For owner-drawn styles
 * a delegate passes Qt's paint and size requests to the control, which sends itself CN_DRAWITEM or
 * CN_MEASUREITEM and unpacks them in WndProc into DrawItem or MeasureItem. User picks return
 * through Qt signals, while selections set from code are kept from looking like picks.
 */
#include "vcl/list_ctrls.h"

#include "vcl/gdi.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace vcl {

// The items of a list or combo box, kept by the control and shown by its view.
class ItemViewStrings : public TStringList {
public:
    // The handler keeps a reference to the control, so it must be cleared before the control's
    // derived part is gone; the control's destructor does that.
    explicit ItemViewStrings(TItemControl& control) : control_(control) {
        OnChange = [this](TObject*) { control_.ItemsChanged(); };
    }

private:
    TItemControl& control_;
};

// Hands the drawing and measuring of a view's items to the owning control.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(TItemControl& control, QObject* parent)
        : QStyledItemDelegate(parent), control_(control) {}

    // Translates Qt's state flags to ODS_ bits; the model row serves as the item index. Qt reports
    // enabled where ODS_ has disabled, hence the negated test.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        UINT state = 0;
        if (option.state & QStyle::State_Selected)
            state |= ODS_SELECTED;
        if (option.state & QStyle::State_HasFocus)
            state |= ODS_FOCUS;
        if (!(option.state & QStyle::State_Enabled))
            state |= ODS_DISABLED;
        control_.PaintItem(painter, option.rect, index.row(), state);
    }

    // The width is passed through as Qt offers it; the height is the control's decision.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {option.rect.width(), control_.MeasuredHeight(index.row())};
    }

private:
    TItemControl& control_;
};

// The combo box's Qt widget: tells its control when the list closes and lets an
// owner-drawn control paint the closed field.
class ComboWidget : public QComboBox {
public:
    ComboWidget(TCustomComboBox& control, QWidget* parent) : QComboBox(parent), control_(control) {}

    void hidePopup() override {
        // Visibility is read before the base call because the list is hidden afterwards. A
        // hidePopup call on a list that is already closed therefore sends no CBN_CLOSEUP.
        const bool shown = view()->isVisible();
        QComboBox::hidePopup();
        if (shown)
            control_.Perform(CN_COMMAND, static_cast<WPARAM>(CBN_CLOSEUP) << 16,
                             static_cast<LPARAM>(control_.Handle()));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        PaintField(event);
        PaintControlOverlay();
    }

private:
    // The painter lives only in this function, so it has ended before the overlay opens its own;
    // Qt allows one active painter on a widget at a time.
    void PaintField(QPaintEvent* event) {
        if (!control_.OwnerDraw()) {
            QComboBox::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // With text and icon removed the style draws just the frame and the arrow; the item's
        // content comes from PaintItem below.
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        if (currentIndex() < 0)
            return;
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        UINT state = ODS_COMBOBOXEDIT;
        // A focused closed field is drawn like a selected item, so handlers highlight it without a
        // special case.
        if (hasFocus())
            state |= ODS_FOCUS | ODS_SELECTED;
        if (!isEnabled())
            state |= ODS_DISABLED;
        control_.PaintItem(&painter, field, currentIndex(), state);
    }

    // What the control paints in its own WM_PAINT (a border of its own over the field)
    // lies over Qt's combo: the control's surface starts clear, so only its strokes show.
    void PaintControlOverlay() {
        QImage& overlay = *control_.PaintSurface();
        // A fresh image for each paint follows the widget's size. The minimum of 1 matters because
        // an image with a zero side is null and cannot be painted on.
        overlay = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_ARGB32_Premultiplied);
        overlay.fill(Qt::transparent);
        TControlCanvas canvas(&control_);
        control_.Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas), 0);
        QPainter(this).drawImage(0, 0, overlay);
    }

    TCustomComboBox& control_;
};

// ---- TItemControl ----

TItemControl::TItemControl(TComponent* AOwner)
    : TWinControl(AOwner), items_(std::make_unique<ItemViewStrings>(*this)) {
    // Claims arrow keys and typed characters for the control, so that dialog navigation does not
    // take them.
    DialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
    SetTabStop(true);
    SetColor(clWindow);
}

TItemControl::~TItemControl() {
    // ItemsChanged is pure virtual here and the derived part is already destroyed, so a late
    // change of the strings must not reach it.
    items_->OnChange = nullptr;
    DestroyHandle(); // the view's delegate calls back into this control
}

TStrings* TItemControl::Items() {
    return items_.get();
}

void TItemControl::SetItemHeight(int Value) {
    // Zero and negative heights are ignored. A real change refills the view, which makes Qt ask
    // for the sizes again.
    if (Value > 0 && Value != itemHeight_) {
        itemHeight_ = Value;
        ItemsChanged();
    }
}

// Fixed styles answer ItemHeight directly. With variable heights it is the starting value in the
// message, and the handler writes the item's own height back through the pointer.
int TItemControl::MeasuredHeight(int Index) {
    int height = itemHeight_;
    if (VariableHeights()) {
        const UINT type = dynamic_cast<TCustomComboBox*>(this) != nullptr ? ODT_COMBOBOX : ODT_LISTBOX;
        TMeasureItemStruct measure{type, static_cast<UINT>(Index), static_cast<UINT>(Width()),
                                   static_cast<UINT>(height)};
        Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        height = static_cast<int>(measure.ItemHeight);
    }
    return height;
}

// Draws into one offscreen image shared by the items, then copies the used part to the view. The
// image is not cleared between items, so a handler has to fill its whole rectangle or pixels of an
// earlier item show through.
void TItemControl::PaintItem(QPainter* Painter, const QRect& Rect, int Index, UINT State) {
    QImage& image = itemCanvas_.Image();
    // The image grows and does not shrink: at 100 by 16, an item of 80 by 40 makes it 100 by 40.
    if (image.width() < Rect.width() || image.height() < Rect.height())
        image = QImage(std::max(Rect.width(), image.width()), std::max(Rect.height(), image.height()),
                       QImage::Format_RGB32);
    // The item is drawn at its own place, as in the framework: move the canvas origin.
    TDrawItemStruct item;
    item.CtlType = dynamic_cast<TCustomComboBox*>(this) != nullptr ? ODT_COMBOBOX : ODT_LISTBOX;
    item.ItemID = static_cast<UINT>(Index);
    item.ItemAction = ODA_DRAWENTIRE;
    item.ItemState = State;
    item.HwndItem = Handle();
    item.hDC = &itemCanvas_;
    // The rectangle starts at 0,0 wherever the item lies in the view; the drawImage below puts it
    // in place.
    item.RcItem = {0, 0, Rect.width(), Rect.height()};
    // Set again for each item, since drawing may change the canvas font, as the default DrawItem
    // does with its colour.
    itemCanvas_.Font()->Assign(Font());
    Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    Painter->drawImage(Rect.topLeft(), image, QRect(0, 0, Rect.width(), Rect.height()));
}

void TItemControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    // LParam points to a structure on the sender's stack, valid only during this call.
    case CN_DRAWITEM: {
        const auto& item = *reinterpret_cast<TDrawItemStruct*>(Message.LParam);
        TOwnerDrawState state;
        if (item.ItemState & ODS_SELECTED)
            state.Include(TOwnerDrawFlag::odSelected);
        if (item.ItemState & ODS_FOCUS)
            state.Include(TOwnerDrawFlag::odFocused);
        if (item.ItemState & ODS_DISABLED)
            state.Include(TOwnerDrawFlag::odDisabled);
        if (item.ItemState & ODS_COMBOBOXEDIT)
            state.Include(TOwnerDrawFlag::odComboBoxEdit);
        DrawItem(static_cast<int>(item.ItemID), item.RcItem, state);
        Message.Result = 1;
        return;
    }
    case CN_MEASUREITEM: {
        auto& measure = *reinterpret_cast<TMeasureItemStruct*>(Message.LParam);
        int height = static_cast<int>(measure.ItemHeight);
        MeasureItem(static_cast<int>(measure.ItemID), height);
        // At least 1, as a negative height from a handler would turn into a huge unsigned number.
        measure.ItemHeight = static_cast<UINT>(std::max(height, 1));
        Message.Result = 1;
        return;
    }
    default:
        TWinControl::WndProc(Message);
        return;
    }
}

void TItemControl::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
    // A handler replaces the default drawing entirely, background included.
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    TCanvas& c = itemCanvas_;
    const bool selected = State.Contains(TOwnerDrawFlag::odSelected);
    c.Brush()->SetColor(selected ? clHighlight : Color());
    c.FillRect(Rect);
    c.Font()->SetColor(selected ? clHighlightText : Font()->Color());
    // The background is painted even for an index outside the strings; just the text is skipped.
    if (Index >= 0 && Index < items_->Count())
        c.TextOut(Rect.Left + 2, Rect.Top, items_->Get(Index));
}

// Height arrives holding ItemHeight, so without a handler, or with one that leaves it alone, the
// item gets that height.
void TItemControl::MeasureItem(int Index, int& Height) {
    if (OnMeasureItem)
        OnMeasureItem(this, Index, Height);
}

// ---- TCustomListBox ----

TCustomListBox::TCustomListBox(TComponent* AOwner) : TItemControl(AOwner) {
    SetBounds(0, 0, 121, 97);
}

// Null while there is no list widget; callers then work on the stored state or return a neutral
// answer.
QListWidget* TCustomListBox::List() const {
    return dynamic_cast<QListWidget*>(Widget());
}

QWidget* TCustomListBox::CreateWidget(QWidget* Parent, const TCreateParams&) {
    auto* list = new QListWidget(Parent);
    list->setFocusPolicy(Qt::NoFocus);
    // Uniform sizes let Qt measure one item and reuse the result, which would be wrong for
    // variable heights.
    list->setUniformItemSizes(!VariableHeights());
    if (OwnerDraw())
        list->setItemDelegate(new OwnerDrawDelegate(*this, list));
    QObject::connect(list, &QListWidget::currentRowChanged, [this](int row) {
        // Stored before Click so that a click handler already reads the new ItemIndex. Keyboard
        // moves arrive here as well as mouse picks.
        itemIndex_ = row;
        Click();
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) { DblClick(); });
    // Our own mouse messages must not click a second time.
    ControlStyle.Exclude(TControlStyleFlag::csClickEvents);
    ControlStyle.Exclude(TControlStyleFlag::csDoubleClicks);
    for (int i = 0; i < items_->Count(); ++i)
        list->addItem(QString::fromStdString(items_->Get(i)));
    {
        // Restoring the selection must not reach the handler connected above, or creating the
        // window would count as a click.
        const QSignalBlocker quiet(list);
        list->setCurrentRow(itemIndex_);
    }
    return list;
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
    if (style_ != Value) {
        style_ = Value;
        // The delegate and the uniform-size setting are chosen in CreateWidget, so a new style
        // needs a new widget.
        RecreateWnd();
    }
}

void TCustomListBox::ItemsChanged() {
    // Sorted is a plain field, so setting it does nothing by itself; it takes effect at the next
    // call of this method.
    if (Sorted != items_->Sorted()) {
        items_->SetSorted(Sorted); // sorts, which comes back here once more
        return;
    }
    QListWidget* list = List();
    // The selection is kept by position, not by text. With three items and index 2, deleting one
    // leaves a count of 2, so the index becomes -1.
    if (itemIndex_ >= items_->Count())
        itemIndex_ = -1;
    if (list == nullptr)
        return;
    // Clearing and refilling move Qt's current row; unblocked, that would overwrite itemIndex_ and
    // fire Click.
    const QSignalBlocker quiet(list);
    list->clear();
    for (int i = 0; i < items_->Count(); ++i)
        list->addItem(QString::fromStdString(items_->Get(i)));
    list->setCurrentRow(itemIndex_);
}

int TCustomListBox::ItemIndex() const {
    return itemIndex_;
}

void TCustomListBox::SetItemIndex(int Value) {
    // An index out of range deselects instead of raising.
    if (Value < -1 || Value >= const_cast<TCustomListBox*>(this)->Items()->Count())
        Value = -1;
    itemIndex_ = Value;
    if (QListWidget* list = List()) {
        const QSignalBlocker quiet(list);
        list->setCurrentRow(Value);
    }
}

int TCustomListBox::TopIndex() const {
    QListWidget* list = List();
    if (list == nullptr)
        return 0;
    // Probes just inside the top left corner of the viewport; an empty list has no item there and
    // answers 0.
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void TCustomListBox::SetTopIndex(int Value) {
    if (QListWidget* list = List(); list != nullptr && Value >= 0 && Value < list->count())
        list->scrollToItem(list->item(Value), QAbstractItemView::PositionAtTop);
}

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) const {
    QListWidget* list = List();
    if (list == nullptr)
        return -1;
    // Pos is relative to the whole widget, frame included, while indexAt expects viewport
    // coordinates. A point on no item gives -1, or the item count when Existing is false.
    const QModelIndex index = list->indexAt(list->viewport()->mapFrom(list, QPoint(Pos.X, Pos.Y)));
    if (index.isValid())
        return index.row();
    return Existing ? -1 : list->count();
}

TRect TCustomListBox::ItemRect(int Index) const {
    QListWidget* list = List();
    if (list == nullptr || Index < 0 || Index >= list->count())
        return {};
    // Shifts back from viewport to widget coordinates, the reverse of ItemAtPos.
    const QRect r = list->visualItemRect(list->item(Index)).translated(list->viewport()->pos());
    // QRect's right and bottom are inclusive, TRect's are exclusive: an item from 0 with width 100
    // has right() 99 and gives Right 100.
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// ---- TCustomComboBox ----

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TItemControl(AOwner) {
    SetBounds(0, 0, 145, 21);
}

QComboBox* TCustomComboBox::Combo() const {
    return dynamic_cast<QComboBox*>(Widget());
}

QWidget* TCustomComboBox::CreateWidget(QWidget* Parent, const TCreateParams&) {
    auto* combo = new ComboWidget(*this, Parent);
    combo->setFocusPolicy(Qt::NoFocus);
    combo->setEditable(style_ == TComboBoxStyle::csDropDown || style_ == TComboBoxStyle::csSimple);
    combo->setMaxVisibleItems(DropDownCount);
    combo->view()->setMinimumWidth(droppedWidth_);
    if (OwnerDraw())
        combo->setItemDelegate(new OwnerDrawDelegate(*this, combo));
    for (int i = 0; i < items_->Count(); ++i)
        combo->addItem(QString::fromStdString(items_->Get(i)));
    // Must follow the filling, because Qt selects the first item added to an empty combo box; this
    // puts back the stored index, -1 included.
    combo->setCurrentIndex(itemIndex_);
    if (combo->isEditable() && itemIndex_ < 0)
        combo->setEditText(QString::fromStdString(TControl::GetText()));
    // Qt emits activated for the user's picks and not for setCurrentIndex. Index and text are
    // stored before the message, so OnSelect and OnChange see the new values.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), [this](int index) {
        itemIndex_ = index;
        TWinControl::SetText(GetText());
        Perform(CN_COMMAND, static_cast<WPARAM>(CBN_SELCHANGE) << 16, static_cast<LPARAM>(Handle()));
    });
    if (combo->isEditable())
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, [this](const QString& text) {
            // Calls the base version because the override would look the typed text up among the
            // items and could select one in the middle of typing.
            TWinControl::SetText(text.toStdString());
            if (OnChange)
                OnChange(this);
        });
    return combo;
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
    if (style_ != Value) {
        style_ = Value;
        // Editability and the delegate are fixed in CreateWidget, so the widget is built anew.
        RecreateWnd();
    }
}

void TCustomComboBox::ItemsChanged() {
    if (Sorted != items_->Sorted()) {
        items_->SetSorted(Sorted); // sorts, which comes back here once more
        return;
    }
    if (itemIndex_ >= items_->Count())
        itemIndex_ = -1;
    QComboBox* combo = Combo();
    if (combo == nullptr)
        return;
    const QSignalBlocker quiet(combo);
    // Clearing the combo box also empties its edit field, so text that belongs to no item is saved
    // here and put back at the end.
    const QString text = combo->currentText();
    combo->clear();
    for (int i = 0; i < items_->Count(); ++i)
        combo->addItem(QString::fromStdString(items_->Get(i)));
    combo->setCurrentIndex(itemIndex_);
    if (combo->isEditable() && itemIndex_ < 0)
        combo->setEditText(text);
}

int TCustomComboBox::ItemIndex() const {
    return itemIndex_;
}

void TCustomComboBox::SetItemIndex(int Value) {
    if (Value < -1 || Value >= const_cast<TCustomComboBox*>(this)->Items()->Count())
        Value = -1;
    itemIndex_ = Value;
    if (QComboBox* combo = Combo()) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(Value);
    }
    // Keeps the stored text in step even without a widget; deselecting empties it.
    TWinControl::SetText(Value >= 0 ? items_->Get(Value) : std::string());
}

std::string TCustomComboBox::GetText() const {
    // The widget's text wins while it exists, as it includes what the user has typed.
    if (QComboBox* combo = Combo())
        return combo->currentText().toStdString();
    return TControl::GetText();
}

void TCustomComboBox::SetText(const std::string& Value) {
    const int index = items_->IndexOf(Value);
    // Text equal to an item selects that item. In csDropDownList no other text can be held, so an
    // unknown string arrives as -1 and deselects.
    if (index >= 0 || style_ == TComboBoxStyle::csDropDownList) {
        SetItemIndex(index);
        return;
    }
    itemIndex_ = -1;
    if (QComboBox* combo = Combo(); combo != nullptr && combo->isEditable()) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(-1);
        combo->setEditText(QString::fromStdString(Value));
    }
    TWinControl::SetText(Value);
}

void TCustomComboBox::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case CN_COMMAND:
        // The notification code is in the high word: CBN_SELCHANGE travels as 0x10000, CBN_CLOSEUP
        // as 0x80000.
        switch (Message.WParam >> 16) {
        case CBN_SELCHANGE:
            if (OnSelect)
                OnSelect(this);
            if (OnChange)
                OnChange(this);
            break;
        case CBN_CLOSEUP:
            CloseUp();
            break;
        default:
            break;
        }
        return;
    case CB_SETDROPPEDWIDTH:
        droppedWidth_ = std::max(static_cast<int>(Message.WParam), 0);
        ApplyDroppedWidth();
        // Answers the effective width: asking for 80 on a control 145 wide stores 80 and answers
        // 145.
        Message.Result = std::max(droppedWidth_, Width());
        return;
    case CB_GETDROPPEDWIDTH:
        Message.Result = std::max(droppedWidth_, Width());
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The edit field shares the combo box's focus.
        if (Combo() != nullptr && Combo()->isEditable()) {
            // The edit hook gets a copy, so its changes and its result do not affect the message
            // the combo box handles next.
            TMessage edit{Message.Msg, Message.WParam, Message.LParam, 0};
            EditWndProc(edit);
        }
        TItemControl::WndProc(Message);
        return;
    default:
        TItemControl::WndProc(Message);
        return;
    }
}

void TCustomComboBox::EditWndProc(TMessage&) {}

void TCustomComboBox::CloseUp() {
    if (OnCloseUp)
        OnCloseUp(this);
}

// The width lives in Qt's popup view, so CreateWidget applies the stored value again for each new
// widget.
void TCustomComboBox::ApplyDroppedWidth() {
    if (QComboBox* combo = Combo())
        combo->view()->setMinimumWidth(droppedWidth_);
}

bool TCustomComboBox::DroppedDown() const {
    return Combo() != nullptr && Combo()->view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool Value) {
    // Without a widget this does nothing. Closing an open list from code also sends CBN_CLOSEUP,
    // through hidePopup.
    if (QComboBox* combo = Combo())
        Value ? combo->showPopup() : combo->hidePopup();
}

} // namespace vcl
