// Tree view with its nodes.
#pragma once

#include "vcl/ext_ctrls.h"
#include "vcl/std_ctrls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace vcl {

class TTreeNodes;
class TTreeView;

// One entry of the tree. It holds the text and expanded state itself, so both can be read and set
// while there is no widget item.
class TTreeNode {
public:
    std::string Text() const { return text_; }
    void SetText(const std::string& Value);
    // The caller's own pointer; deleting the node does not free what it points to.
    void* Data = nullptr;
    TTreeNode* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    // An index out of range, negative ones included, raises std::out_of_range, not the EListError
    // of TTreeNodes::Item.
    TTreeNode* Item(int Index) const { return children_.at(static_cast<size_t>(Index)).get(); }
    int Index() const;
    // A top-level node is at level 0, its child at 1.
    int Level() const { return parent_ == nullptr ? 0 : parent_->Level() + 1; }
    bool Expanded() const { return expanded_; }
    void SetExpanded(bool Value);
    bool Selected() const;

private:
    friend class TTreeNodes;
    friend class TTreeView;
    TTreeNodes* owner_ = nullptr;
    TTreeNode* parent_ = nullptr;
    std::string text_;
    bool expanded_ = false;
    // Belongs to the Qt tree, and is null while the node has no item.
    QTreeWidgetItem* item_ = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> children_;
};

// Owns the top-level nodes and through them all the others; the view supplies the widget side.
class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView& View) : view_(View) {}
    // A new last node at Sibling's level (top level for nullptr).
    TTreeNode* Add(TTreeNode* Sibling, const std::string& S);
    TTreeNode* AddChild(TTreeNode* Parent, const std::string& S);
    TTreeNode* AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr);
    // Pointers to Node and to its descendants are invalid afterwards. Null is ignored.
    void Delete(TTreeNode* Node);
    void Clear();
    // Every node, depth first.
    int Count() const;
    // Counts through all levels: Item(1) is the first root's first child, if it has one.
    TTreeNode* Item(int Index) const;
    int RootCount() const { return static_cast<int>(roots_.size()); }
    TTreeNode* Root(int Index) const { return roots_.at(static_cast<size_t>(Index)).get(); }

private:
    friend class TTreeView;
    friend class TTreeNode;
    TTreeNode* Insert(TTreeNode* Parent, const std::string& S, void* Ptr);
    void Collect(std::vector<TTreeNode*>& Out) const;
    TTreeView& view_;
    std::vector<std::unique_ptr<TTreeNode>> roots_;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

class TTreeView : public TWinControl {
public:
    explicit TTreeView(TComponent* AOwner);
    ~TTreeView() override;
    TTreeNodes* Items() { return &items_; }
    TTreeNode* Selected() const { return selected_; }
    void SetSelected(TTreeNode* Node);
    TTVChangedEvent OnChange;

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;
    void DestroyWnd() override;

private:
    friend class TTreeNodes;
    friend class TTreeNode;
    QTreeWidget* Tree() const;
    void ShowNode(TTreeNode* Node);
    TTreeNode* NodeOf(QTreeWidgetItem* Item) const;
    // Only stores the reference, so passing the view before it is fully built does no harm.
    TTreeNodes items_{*this};
    TTreeNode* selected_ = nullptr;
};

} // namespace vcl
