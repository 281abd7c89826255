/*
 * Keeps a tree of nodes that exists with or without a widget, and mirrors it in a QTreeWidget.
 * Insert stores a node and then has the view make an item for it; node and item point at each
 * other, through item_ and the item's user data. Changes by the user come back through the signals
 * connected in CreateWidget. Item pointers must be cleared whenever Qt frees the items, because
 * the nodes can live longer than the widget.
 */
#include "vcl/tree_view.h"

#include "vcl/control_widget.h"
#include "vcl/gdi.h"

#include <QSignalBlocker>
#include <QTreeWidget>

namespace vcl {

// ---- TTreeNode / TTreeNodes / TTreeView ----

void TTreeNode::SetText(const std::string& Value) {
    text_ = Value;
    if (item_ != nullptr)
        item_->setText(0, QString::fromStdString(Value));
}

int TTreeNode::Index() const {
    // Top-level nodes have no parent, so their siblings are the owner's roots.
    const auto& list = parent_ != nullptr ? parent_->children_ : owner_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

void TTreeNode::SetExpanded(bool Value) {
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
    // Taken before the move. It stays valid while the lists grow, since they hold pointers and the
    // node itself does not move.
    TTreeNode* raw = node.get();
    (Parent != nullptr ? Parent->children_ : roots_).push_back(std::move(node));
    view_.ShowNode(raw);
    return raw;
}

TTreeNode* TTreeNodes::Add(TTreeNode* Sibling, const std::string& S) {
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
    // The selection lies inside the doomed subtree exactly when Node is on its parent chain. With
    // A > B > C and C selected, Delete(A) climbs from C to A and clears it.
    for (TTreeNode* n = view_.selected_; n != nullptr; n = n->parent_)
        if (n == Node)
            view_.selected_ = nullptr;
    delete Node->item_; // takes the item's children with it
    // The items below Node are gone as well, so every item_ in the subtree has to be cleared.
    std::function<void(TTreeNode*)> forget = [&](TTreeNode* n) {
        n->item_ = nullptr;
        for (auto& c : n->children_)
            forget(c.get());
    };
    forget(Node);
    auto& list = Node->parent_ != nullptr ? Node->parent_->children_ : roots_;
    // Frees Node and all its descendants. This comes last because deleting the item can fire
    // signals that still read the nodes.
    std::erase_if(list, [Node](const std::unique_ptr<TTreeNode>& n) { return n.get() == Node; });
}

void TTreeNodes::Clear() {
    while (!roots_.empty())
        Delete(roots_.back().get());
}

// Lists a parent before its children: the roots A (with children B and C) and D give A, B, C, D.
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

// Builds the whole list on each call, so a loop over Item costs quadratic time. Walk large trees
// through Root and the nodes' own Item instead.
TTreeNode* TTreeNodes::Item(int Index) const {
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
    // Done here while items_ and this class's DestroyWnd still exist; in the base destructor both
    // would be gone.
    DestroyHandle();
}

QTreeWidget* TTreeView::Tree() const {
    return dynamic_cast<QTreeWidget*>(Widget());
}

// Reads back the node pointer that ShowNode stored in the item. A null item, as when nothing is
// current any more, gives a null node.
TTreeNode* TTreeView::NodeOf(QTreeWidgetItem* Item) const {
    return Item == nullptr ? nullptr : static_cast<TTreeNode*>(Item->data(0, Qt::UserRole).value<void*>());
}

void TTreeView::ShowNode(TTreeNode* Node) {
    QTreeWidget* tree = Tree();
    if (tree == nullptr)
        return;
    auto* item = Node->parent_ != nullptr && Node->parent_->item_ != nullptr
                     ? new QTreeWidgetItem(Node->parent_->item_)
                     : new QTreeWidgetItem(tree);
    item->setText(0, QString::fromStdString(Node->text_));
    // Must precede setExpanded below, whose signal handler looks the node up through this data.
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
    QObject::connect(tree, &QTreeWidget::currentItemChanged,
                     [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
                         // Updated before OnChange, so a handler that asks Selected() gets the new
                         // node.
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
    // The nodes outlive the widget. With item_ null, SetText and SetExpanded just store their
    // values.
    for (TTreeNode* n : all)
        n->item_ = nullptr;
    TWinControl::DestroyWnd();
}

void TTreeView::SetSelected(TTreeNode* Node) {
    // With an item to select, Qt's signal does the rest, and selecting the current item again
    // fires nothing. Otherwise the code below keeps the selection and reports it itself.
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

} // namespace vcl
