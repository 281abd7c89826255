// Common controls: track bar, page control with tab sheets, rich edit, tree view and
// header control.
#pragma once

#include "vcl/ext_ctrls.h"
#include "vcl/std_ctrls.h"

#include <memory>
#include <vector>

class QSlider;
class QTabBar;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace vcl {

enum class TTrackBarOrientation { trHorizontal, trVertical };

class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* AOwner);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetMin(int Value) { SetRange(Value, std::max(Value, max_)); }
    void SetMax(int Value) { SetRange(std::min(min_, Value), Value); }
    void SetRange(int Min, int Max);
    // Clamped to Min..Max; fires OnChange when it moves.
    void SetPosition(int Value);
    int Frequency = 1;
    TTrackBarOrientation Orientation = TTrackBarOrientation::trHorizontal;
    TNotifyEvent OnChange;

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;

private:
    QSlider* Slider() const;
    int min_ = 0, max_ = 10, position_ = 0;
};

class TPageControl;

// One page of a page control; its caption is the tab's text.
class TTabSheet : public TCustomControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* Value);
    int PageIndex() const;
    bool TabVisible = true;
    void WndProc(TMessage& Message) override;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TCustomControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int Index) const { return pages_.at(static_cast<size_t>(Index)); }
    TTabSheet* ActivePage() const { return active_; }
    // Shows the page (the others are hidden); the user's tab clicks ask OnChanging first.
    void SetActivePage(TTabSheet* Page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int Index);
    // The page area below the tabs.
    TRect ClientRect() const override;
    // Selects a tab as the user would: OnChanging may refuse, OnChange follows.
    void SelectTab(int Index);
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    void CreateWindowHandle(const TCreateParams& Params) override;
    void BoundsChanged() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void UpdateTabs();
    void PlacePages();
    QTabBar* tabBar_ = nullptr;
    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
};

// Character formatting of a rich edit: where the caret is, applied to text added next.
class TTextAttributes {
public:
    explicit TTextAttributes(QTextEdit*& Editor) : editor_(Editor) {}
    TColor Color() const;
    void SetColor(TColor Value);
    TFontStyles Style() const;
    void SetStyle(TFontStyles Value);
    int Size() const;
    void SetSize(int Value);

private:
    QTextEdit*& editor_;
};

class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TComponent* AOwner);
    ~TRichEdit() override;
    // Added lines take SelAttributes; Lines->Add appends at the end.
    TStrings* Lines() { return lines_.get(); }
    TTextAttributes* SelAttributes() { return &selAttributes_; }
    std::string GetText() const override;
    void SetText(const std::string& Value) override;
    bool ReadOnly = false;
    // Puts the caret at a character position (the end for -1); added text goes there.
    void SetSelStart(int Value);
    int SelStart() const;
    QTextEdit* Editor() const { return editor_; }

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;
    void DestroyWnd() override;

private:
    QTextEdit* editor_ = nullptr;
    std::unique_ptr<TStrings> lines_;
    TTextAttributes selAttributes_{editor_};
};

class TTreeNodes;
class TTreeView;

class TTreeNode {
public:
    std::string Text() const { return text_; }
    void SetText(const std::string& Value);
    void* Data = nullptr;
    TTreeNode* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    TTreeNode* Item(int Index) const { return children_.at(static_cast<size_t>(Index)).get(); }
    int Index() const;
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
    QTreeWidgetItem* item_ = nullptr;
    std::vector<std::unique_ptr<TTreeNode>> children_;
};

class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView& View) : view_(View) {}
    // A new last node at Sibling's level (top level for nullptr).
    TTreeNode* Add(TTreeNode* Sibling, const std::string& S);
    TTreeNode* AddChild(TTreeNode* Parent, const std::string& S);
    TTreeNode* AddObject(TTreeNode* Sibling, const std::string& S, void* Ptr);
    void Delete(TTreeNode* Node);
    void Clear();
    // Every node, depth first.
    int Count() const;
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
    TTreeNodes items_{*this};
    TTreeNode* selected_ = nullptr;
};

struct THeaderSection {
    std::string Text;
    int Width = 50;
    int MinWidth = 0;
    TAlignment Alignment = TAlignment::taLeftJustify;
};

class THeaderControl;
using TSectionNotifyEvent = std::function<void(THeaderControl* HeaderControl, int Section)>;

// A row of section buttons; clicking one fires OnSectionClick with its index.
class THeaderControl : public TCustomControl {
public:
    explicit THeaderControl(TComponent* AOwner);
    std::vector<THeaderSection> Sections;
    void SectionsChanged() { Invalidate(); }
    // The section under a client x, or -1.
    int SectionAt(int X) const;
    TSectionNotifyEvent OnSectionClick;

protected:
    void Paint() override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    int pressed_ = -1;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};

} // namespace vcl
