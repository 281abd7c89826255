/*
 * Implements a track bar, tabbed pages, a rich edit, a tree view and a section header on top of Qt
 * widgets. The track bar, page control and tree keep their state in their own fields or nodes, and
 * their setters work without a widget. When one exists, setters push changes into it and Qt
 * signals bring user actions back. The rich edit differs: its QTextEdit lives as long as the
 * control and holds the text itself. The header has no inner widget and paints itself from
 * Sections.
 */
#include "vcl/com_ctrls.h"

#include "vcl/control_widget.h"
#include "vcl/gdi.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

namespace vcl {

namespace {

// Shared by the tab bar's geometry and ClientRect, so pages start exactly where the strip ends.
constexpr int kTabHeight = 24;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// ---- TTrackBar ----

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
    DialogCode = DLGC_WANTARROWS;
    SetBounds(0, 0, 150, 45);
    SetTabStop(true);
}

// Null while there is no slider widget; the setters then update the fields alone, and CreateWidget
// applies them later.
QSlider* TTrackBar::Slider() const {
    return dynamic_cast<QSlider*>(Widget());
}

QWidget* TTrackBar::CreateWidget(QWidget* Parent, const TCreateParams&) {
    auto* slider = new QSlider(
        Orientation == TTrackBarOrientation::trHorizontal ? Qt::Horizontal : Qt::Vertical, Parent);
    slider->setFocusPolicy(Qt::NoFocus);
    // Range goes before value because QSlider clamps a value to its current range, which starts as
    // 0 to 99. The signal is connected last so that this set-up doesn't reach SetPosition.
    slider->setRange(min_, max_);
    slider->setValue(position_);
    slider->setTickInterval(Frequency);
    slider->setTickPosition(QSlider::TicksBelow);
    QObject::connect(slider, &QSlider::valueChanged, [this](int v) { SetPosition(v); });
    return slider;
}

void TTrackBar::SetRange(int Min, int Max) {
    min_ = Min;
    // A Max below Min collapses the range to Min, so SetRange(10, 5) gives 10 to 10. SetPosition
    // relies on this, since std::clamp needs ordered bounds.
    max_ = std::max(Min, Max);
    if (QSlider* slider = Slider()) {
        // Shrinking the range can move the slider's value. With signals blocked, that change is
        // left to the SetPosition call below: position 80 in a new range of 0 to 50 becomes 50 and
        // raises OnChange once.
        const QSignalBlocker quiet(slider);
        slider->setRange(min_, max_);
    }
    SetPosition(position_);
}

// Serves both callers and slider drags. After a drag the slider already has the value, so just the
// field and OnChange remain; a call from code moves the slider with signals blocked, which stops
// it from re-entering here.
void TTrackBar::SetPosition(int Value) {
    Value = std::clamp(Value, min_, max_);
    if (QSlider* slider = Slider(); slider != nullptr && slider->value() != Value) {
        const QSignalBlocker quiet(slider);
        slider->setValue(Value);
    }
    if (Value == position_)
        return;
    position_ = Value;
    if (OnChange)
        OnChange(this);
}

// ---- TTabSheet ----

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
    // A page starts hidden; SetActivePage decides which one is shown.
    InitVisible(false);
    ControlStyle.Include(TControlStyleFlag::csAcceptsControls);
}

TTabSheet::~TTabSheet() {
    // Takes the page out of its control's list so that no dangling pointer stays there. If the
    // page control was destroyed first, it has already cleared the link and this does nothing.
    SetPageControl(nullptr);
}

void TTabSheet::SetPageControl(TPageControl* Value) {
    if (pageControl_ == Value)
        return;
    if (pageControl_ != nullptr)
        pageControl_->RemovePage(this);
    // The link must be set before InsertPage, which may activate the page, and SetActivePage
    // ignores a page whose PageControl is another one.
    pageControl_ = Value;
    SetParent(Value);
    if (Value != nullptr)
        Value->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    if (pageControl_ == nullptr)
        return -1;
    const auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::WndProc(TMessage& Message) {
    TCustomControl::WndProc(Message);
    // Tabs hold copies of the captions, so a changed caption needs the tabs rebuilt.
    if (Message.Msg == CM_TEXTCHANGED && pageControl_ != nullptr)
        pageControl_->UpdateTabs();
}

// ---- TPageControl ----

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

TPageControl::~TPageControl() {
    // Cutting the links first makes each page's own destructor skip RemovePage, which would
    // otherwise run on a control that is partly destroyed.
    for (TTabSheet* page : std::vector<TTabSheet*>(pages_))
        page->pageControl_ = nullptr; // the pages go with the control's children
    pages_.clear();
}

TRect TPageControl::ClientRect() const {
    // The bottom never rises above the top: a control 10 high gives an empty area at 24, not an
    // inverted rectangle.
    return {0, kTabHeight, Width(), std::max(Height(), kTabHeight)};
}

void TPageControl::CreateWindowHandle(const TCreateParams&) {
    tabBar_ = new QTabBar(Widget());
    tabBar_->setFocusPolicy(Qt::NoFocus);
    tabBar_->setGeometry(0, 0, Width(), kTabHeight);
    tabBar_->show();
    // The bar is a child of the control's widget and Qt deletes it along with that widget; this
    // clears the pointer that the other methods test.
    QObject::connect(tabBar_, &QObject::destroyed, [this] { tabBar_ = nullptr; });
    // tabBarClicked reports mouse clicks alone, so setCurrentIndex calls from code don't raise
    // OnChanging or OnChange. It can pass -1 for a click beside the tabs, which SelectTab rejects.
    QObject::connect(tabBar_, &QTabBar::tabBarClicked, [this](int index) { SelectTab(index); });
    UpdateTabs();
}

void TPageControl::BoundsChanged() {
    TCustomControl::BoundsChanged();
    if (tabBar_ != nullptr)
        tabBar_->setGeometry(0, 0, Width(), kTabHeight);
    PlacePages();
}

void TPageControl::InsertPage(TTabSheet* Page) {
    pages_.push_back(Page);
    PlacePages();
    // The first page added becomes active. The tab for it doesn't exist until UpdateTabs runs,
    // which then also sets the current index.
    if (active_ == nullptr)
        SetActivePage(Page);
    UpdateTabs();
}

void TPageControl::RemovePage(TTabSheet* Page) {
    // The page leaves the list before a successor is chosen, so it can't be picked again. With A,
    // B, C and B active, removing B activates A; removing the last page leaves none active. No
    // OnChange is raised.
    std::erase(pages_, Page);
    if (active_ == Page) {
        active_ = nullptr;
        if (!pages_.empty())
            SetActivePage(pages_.front());
    }
    UpdateTabs();
}

void TPageControl::PlacePages() {
    const TRect r = ClientRect();
    for (TTabSheet* page : pages_)
        page->SetBoundsRect(r);
}

// Rebuilds the whole strip from pages_. Hidden pages still get a tab, made invisible, so tab
// indexes and page indexes stay equal; SelectTab and ActivePageIndex depend on that.
void TPageControl::UpdateTabs() {
    if (tabBar_ == nullptr)
        return;
    const QSignalBlocker quiet(tabBar_);
    while (tabBar_->count() > 0)
        tabBar_->removeTab(0);
    for (TTabSheet* page : pages_) {
        const int index = tabBar_->addTab(Q(page->Caption()));
        tabBar_->setTabVisible(index, page->TabVisible);
    }
    tabBar_->setCurrentIndex(ActivePageIndex());
}

void TPageControl::SetActivePage(TTabSheet* Page) {
    // A page of another control is ignored, while nullptr is accepted and hides all pages. This
    // path raises no events; those belong to SelectTab.
    if (Page != nullptr && Page->PageControl() != this)
        return;
    active_ = Page;
    for (TTabSheet* p : pages_)
        p->SetVisible(p == Page);
    if (tabBar_ != nullptr) {
        const QSignalBlocker quiet(tabBar_);
        tabBar_->setCurrentIndex(ActivePageIndex());
    }
}

int TPageControl::ActivePageIndex() const {
    const auto it = std::find(pages_.begin(), pages_.end(), active_);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void TPageControl::SetActivePageIndex(int Index) {
    // An index out of range clears the active page instead of raising an error.
    SetActivePage(Index >= 0 && Index < PageCount() ? pages_[static_cast<size_t>(Index)] : nullptr);
}

void TPageControl::SelectTab(int Index) {
    if (Index < 0 || Index >= PageCount() || Index == ActivePageIndex())
        return;
    // Without an OnChanging handler the switch goes ahead. A handler that sets allow to false
    // keeps the active page, and OnChange isn't raised.
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow) {
        UpdateTabs();
        return;
    }
    SetActivePageIndex(Index);
    if (OnChange)
        OnChange(this);
}

// ---- TTextAttributes ----

TColor TTextAttributes::Color() const {
    // The current format is that of the text cursor. Where no foreground was set, Qt returns a
    // default brush, which reads as black.
    const QColor c = editor_->currentCharFormat().foreground().color();
    return static_cast<TColor>(RGB(c.red(), c.green(), c.blue()));
}

void TTextAttributes::SetColor(TColor Value) {
    // System colours are resolved before storing, so clWindowText reads back as plain black, not
    // as the system value.
    const COLORREF c = ColorToRGB(Value);
    QTextCharFormat f;
    f.setForeground(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    editor_->mergeCurrentCharFormat(f);
}

TFontStyles TTextAttributes::Style() const {
    const QTextCharFormat f = editor_->currentCharFormat();
    TFontStyles s;
    // Qt has weights above Bold; they count as bold too.
    if (f.fontWeight() >= QFont::Bold)
        s.Include(TFontStyle::fsBold);
    if (f.fontItalic())
        s.Include(TFontStyle::fsItalic);
    if (f.fontUnderline())
        s.Include(TFontStyle::fsUnderline);
    if (f.fontStrikeOut())
        s.Include(TFontStyle::fsStrikeOut);
    return s;
}

void TTextAttributes::SetStyle(TFontStyles Value) {
    // All four flags are written, so a style missing from Value is switched off. The merge leaves
    // properties not set here, such as colour and size, as they were.
    QTextCharFormat f;
    f.setFontWeight(Value.Contains(TFontStyle::fsBold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic(Value.Contains(TFontStyle::fsItalic));
    f.setFontUnderline(Value.Contains(TFontStyle::fsUnderline));
    f.setFontStrikeOut(Value.Contains(TFontStyle::fsStrikeOut));
    editor_->mergeCurrentCharFormat(f);
}

int TTextAttributes::Size() const {
    // Fractions are cut off, so 8.25 reads as 8; text without an explicit point size gives 0.
    return static_cast<int>(editor_->currentCharFormat().fontPointSize());
}

void TTextAttributes::SetSize(int Value) {
    QTextCharFormat f;
    f.setFontPointSize(Value);
    editor_->mergeCurrentCharFormat(f);
}

// ---- TRichEdit ----

// The rich edit's paragraphs; new ones take the current character format.
class TRichEditLines : public TStrings {
public:
    explicit TRichEditLines(TRichEdit& edit) : edit_(edit) {}
    int Count() const override {
        const QTextDocument* doc = edit_.Editor()->document();
        // A QTextDocument always has at least one block, so an empty document must be reported as
        // 0 lines explicitly.
        return doc->isEmpty() ? 0 : doc->blockCount();
    }
    std::string Get(int Index) const override {
        if (Index < 0 || Index >= Count())
            Error("List index out of bounds (%d)", Index);
        return edit_.Editor()->document()->findBlockByNumber(Index).text().toStdString();
    }
    void Insert(int Index, const std::string& S) override {
        const int count = Count();
        if (Index < 0 || Index > count)
            Error("List index out of bounds (%d)", Index);
        QTextEdit* editor = edit_.Editor();
        QTextCursor cursor(editor->document());
        // Taken before the edit so the new line gets the format set through TTextAttributes. The
        // edit itself uses a separate cursor, not the editor's own.
        const QTextCharFormat format = editor->currentCharFormat();
        // Appending to an empty document reuses its single block; otherwise a new block is opened
        // at the end first.
        if (Index == count) {
            cursor.movePosition(QTextCursor::End);
            if (count > 0)
                cursor.insertBlock();
        } else {
            // A block break at the start of line Index pushes that line down and leaves an empty
            // block above it, so the cursor steps back to fill it. Inserting "x" at 1 into a, b
            // gives a, x, b.
            cursor.setPosition(editor->document()->findBlockByNumber(Index).position());
            cursor.insertBlock();
            cursor.movePosition(QTextCursor::PreviousBlock);
        }
        cursor.insertText(QString::fromStdString(S), format);
    }
    void Delete(int Index) override {
        if (Index < 0 || Index >= Count())
            Error("List index out of bounds (%d)", Index);
        QTextCursor cursor(edit_.Editor()->document()->findBlockByNumber(Index));
        // For any block but the first, this selection includes the separator before it, so the
        // line disappears without leaving an empty one.
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.removeSelectedText();
        if (Index == 0)
            cursor.deleteChar(); // the first block has no separator before it
    }
    void Clear() override { edit_.Editor()->clear(); }

private:
    TRichEdit& edit_;
};

// The editor is created here without a parent, so text, lines and attributes can be used before
// any window exists.
TRichEdit::TRichEdit(TComponent* AOwner)
    : TWinControl(AOwner), editor_(new QTextEdit), lines_(std::make_unique<TRichEditLines>(*this)) {
    DialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTALLKEYS;
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
    SetColor(clWindow);
    // Pasted or dropped content arrives as plain text; formatting comes from code.
    editor_->setAcceptRichText(false);
}

TRichEdit::~TRichEdit() {
    // The window goes first, while this class's DestroyWnd override still applies, so the editor
    // is released from its host before being deleted here.
    DestroyHandle();
    delete editor_;
}

QWidget* TRichEdit::CreateWidget(QWidget* Parent, const TCreateParams&) {
    editor_->setReadOnly(ReadOnly);
    editor_->setFocusPolicy(Qt::NoFocus);
    return HostWidget(Parent, editor_); // the text survives a recreated window
}

void TRichEdit::DestroyWnd() {
    // Must come before the base call: Qt deletes child widgets with their parent, and the editor
    // has to outlive the host.
    ReleaseHosted(editor_);
    TWinControl::DestroyWnd();
}

std::string TRichEdit::GetText() const {
    QString text = editor_->toPlainText();
    // Line breaks are one character inside the editor and two in the returned text. In "a\r\nb"
    // the b is at offset 3, but its SelStart position is 2.
    text.replace('\n', "\r\n");
    return text.toStdString();
}

void TRichEdit::SetText(const std::string& Value) {
    editor_->setPlainText(Q(Value).replace("\r\n", "\n"));
    TWinControl::SetText(Value);
}

void TRichEdit::SetSelStart(int Value) {
    QTextCursor cursor = editor_->textCursor();
    if (Value < 0)
        cursor.movePosition(QTextCursor::End);
    else
        cursor.setPosition(std::min(Value, editor_->document()->characterCount() - 1));
    // textCursor() returns a copy, so the move takes effect only when it is set back.
    editor_->setTextCursor(cursor);
}

int TRichEdit::SelStart() const {
    return editor_->textCursor().position();
}

// ---- TTreeNode / TTreeNodes / TTreeView ----

void TTreeNode::SetText(const std::string& Value) {
    text_ = Value;
    if (item_ != nullptr)
        item_->setText(0, Q(Value));
}

int TTreeNode::Index() const {
    // Siblings are the parent's children, or the root list for a top-level node; the result is the
    // position within that list.
    const auto& list = parent_ != nullptr ? parent_->children_ : owner_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

void TTreeNode::SetExpanded(bool Value) {
    // Kept in the node as well, so the state exists without a Qt item and ShowNode can apply it to
    // a new one.
    expanded_ = Value;
    if (item_ != nullptr)
        item_->setExpanded(Value);
}

bool TTreeNode::Selected() const {
    return owner_ != nullptr && owner_->view_.Selected() == this;
}

TTreeNode* TTreeNodes::Insert(TTreeNode* Parent, const std::string& S, void* Ptr) {
    auto node = std::make_unique<TTreeNode>();
    node->owner_ = this;
    node->parent_ = Parent;
    node->text_ = S;
    node->Data = Ptr;
    // The list owns the node; callers get a borrowed pointer that is valid until the node or one
    // of its ancestors is deleted. Growing the list doesn't move nodes, so Qt items can hold their
    // addresses.
    TTreeNode* raw = node.get();
    (Parent != nullptr ? Parent->children_ : roots_).push_back(std::move(node));
    view_.ShowNode(raw);
    return raw;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& S) {
    // Sibling only selects the level: the new node goes to the end of that level, not next to
    // Sibling. With nullptr it becomes a root.
    return Insert(Sibling != nullptr ? Sibling->Parent() : nullptr, S, nullptr);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& S) {
    return Insert(Parent, S, nullptr);
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr) {
    return Insert(Sibling != nullptr ? Sibling->Parent() : nullptr, S, Ptr);
}

void TTreeNodes::Delete(TTreeNode* Node) {
    if (Node == nullptr)
        return;
    // Climbs from the selected node to its root, so the selection is dropped if it is Node or lies
    // anywhere below it.
    for (TTreeNode* n = view_.selected_; n != nullptr; n = n->parent_)
        if (n == Node)
            view_.selected_ = nullptr;
    // The items go while their nodes still exist, because removing one can make Qt choose another
    // current item and call the handler that reads nodes.
    delete Node->item_; // takes the item's children with it
    std::function<void(TTreeNode*)> forget = [&](TTreeNode* n) {
        n->item_ = nullptr;
        for (auto& c : n->children_)
            forget(c.get());
    };
    forget(Node);
    auto& list = Node->parent_ != nullptr ? Node->parent_->children_ : roots_;
    // Destroys the node and, through its owned children, the whole subtree; pointers to these
    // nodes are invalid from here on.
    std::erase_if(list, [Node](const std::unique_ptr<TTreeNode>& n) { return n.get() == Node; });
}

void TTreeNodes::Clear() {
    // Going through Delete clears the selection and the Qt items for each root.
    while (!roots_.empty())
        Delete(roots_.back().get());
}

// Lists a parent before its children and each subtree before the next sibling. Roots A (with
// children B and C) and D come out as A, B, C, D, which is the numbering Item uses.
void TTreeNodes::Collect(std::vector<TTreeNode*>& Out) const {
    std::function<void(TTreeNode*)> walk = [&](TTreeNode* n) {
        Out.push_back(n);
        for (auto& c : n->children_)
            walk(c.get());
    };
    for (const auto& r : roots_)
        walk(r.get());
}

int TTreeNodes::Count() const {
    std::vector<TTreeNode*> all;
    Collect(all);
    return static_cast<int>(all.size());
}

TTreeNode* TTreeNodes::Item(int Index) const {
    // Each call flattens the entire tree, so loops over many nodes are cheaper with one Collect.
    std::vector<TTreeNode*> all;
    Collect(all);
    if (Index < 0 || Index >= static_cast<int>(all.size()))
        throw EListError(Format("List index out of bounds (%d)", Index));
    return all[static_cast<size_t>(Index)];
}

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner) {
    DialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
}

TTreeView::~TTreeView() {
    // Done here because DestroyWnd walks items_, which must still be alive.
    DestroyHandle();
}

QTreeWidget* TTreeView::Tree() const {
    return dynamic_cast<QTreeWidget*>(Widget());
}

TTreeNode* TTreeView::NodeOf(QTreeWidgetItem* Item) const {
    return Item == nullptr ? nullptr : static_cast<TTreeNode*>(Item->data(0, Qt::UserRole).value<void*>());
}

void TTreeView::ShowNode(TTreeNode* Node) {
    QTreeWidget* tree = Tree();
    if (tree == nullptr)
        return;
    // A node hangs under its parent's item if that exists, else at the top level of the tree.
    auto* item = Node->parent_ != nullptr && Node->parent_->item_ != nullptr
                     ? new QTreeWidgetItem(Node->parent_->item_)
                     : new QTreeWidgetItem(tree);
    item->setText(0, Q(Node->text_));
    // The back pointer must be stored before setExpanded below, whose signal handler looks up the
    // node and writes to it.
    item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(Node));
    Node->item_ = item;
    for (auto& c : Node->children_)
        ShowNode(c.get());
    item->setExpanded(Node->expanded_);
}

QWidget* TTreeView::CreateWidget(QWidget* Parent, const TCreateParams&) {
    auto* tree = new QTreeWidget(Parent);
    tree->setHeaderHidden(true);
    tree->setFocusPolicy(Qt::NoFocus);
    // Fires for user clicks and for setCurrentItem alike, so with a widget present this is where
    // selected_ is set and OnChange raised. A null current item gives a null selection.
    QObject::connect(tree, &QTreeWidget::currentItemChanged,
                     [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
                         selected_ = NodeOf(current);
                         if (OnChange)
                             OnChange(this, selected_);
                     });
    QObject::connect(tree, &QTreeWidget::itemExpanded,
                     [this](QTreeWidgetItem* i) { NodeOf(i)->expanded_ = true; });
    QObject::connect(tree, &QTreeWidget::itemCollapsed,
                     [this](QTreeWidgetItem* i) { NodeOf(i)->expanded_ = false; });
    return tree;
}

void TTreeView::DestroyWnd() {
    std::vector<TTreeNode*> all;
    items_.Collect(all);
    // Qt deletes the items with the tree widget, so the nodes must forget them first; the nodes
    // themselves stay.
    for (TTreeNode* n : all)
        n->item_ = nullptr;
    TWinControl::DestroyWnd();
}

void TTreeView::SetSelected(TTreeNode* Node) {
    // With a widget, the change goes through Qt and its handler does the rest. Without one, or for
    // a node that has no item, the code below sets the field and raises OnChange itself.
    if (QTreeWidget* tree = Tree(); tree != nullptr && (Node == nullptr || Node->item_ != nullptr)) {
        tree->setCurrentItem(Node != nullptr ? Node->item_ : nullptr); // currentItemChanged reports it
        return;
    }
    if (selected_ == Node)
        return;
    selected_ = Node;
    if (OnChange)
        OnChange(this, Node);
}

// ---- THeaderControl ----

THeaderControl::THeaderControl(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 200, 17);
    SetAlign(TAlign::alTop);
}

int THeaderControl::SectionAt(int X) const {
    int left = 0;
    for (size_t i = 0; i < Sections.size(); ++i) {
        // The left edge belongs to the section and the right edge to the next one: with widths 50
        // and 30, X = 50 gives 1 and X = 80 gives -1.
        if (X >= left && X < left + Sections[i].Width)
            return static_cast<int>(i);
        left += Sections[i].Width;
    }
    return -1;
}

void THeaderControl::Paint() {
    TCanvas& c = *Canvas();
    c.Brush()->SetColor(clBtnFace);
    c.Brush()->SetStyle(TBrushStyle::bsSolid);
    c.FillRect(ClientRect());
    c.Font()->Assign(Font());
    int left = 0;
    for (size_t i = 0; i < Sections.size(); ++i) {
        TRect r{left, 0, left + Sections[i].Width, Height()};
        // BF_ADJUST shrinks r to the inside of the edge, so the caption is laid out within it. The
        // next section's start therefore comes from the stored width, not from r.
        DrawEdge(&c, r, static_cast<int>(i) == pressed_ ? EDGE_SUNKEN : EDGE_RAISED,
                 BF_RECT | BF_SOFT | BF_ADJUST);
        // A clear brush keeps the text from painting its own background; solid is restored below
        // for the next section.
        c.Brush()->SetStyle(TBrushStyle::bsClear);
        InflateRect(r, -2, 0);
        const uint32_t align = Sections[i].Alignment == TAlignment::taCenter         ? uint32_t{DT_CENTER}
                               : Sections[i].Alignment == TAlignment::taRightJustify ? uint32_t{DT_RIGHT}
                                                                                     : 0u;
        DrawText(&c, Sections[i].Text, -1, r, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        c.Brush()->SetStyle(TBrushStyle::bsSolid);
        left += Sections[i].Width;
    }
}

void THeaderControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == TMouseButton::mbLeft) {
        // Pressing outside the sections stores -1, which matches none in Paint, so nothing is
        // drawn sunken.
        pressed_ = SectionAt(X);
        Invalidate();
    }
}

void THeaderControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The pressed state is saved and cleared before anything else, so the header is already back
    // to normal when a handler runs. A click counts only if the left button is released over the
    // section where it was pressed.
    const int pressed = pressed_;
    pressed_ = -1;
    Invalidate();
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button == TMouseButton::mbLeft && pressed >= 0 && pressed == SectionAt(X) && OnSectionClick)
        OnSectionClick(this, pressed);
}

} // namespace vcl
