// List boxes and combo boxes over Qt's item views, with owner-drawn items: the control
// gets CN_MEASUREITEM and CN_DRAWITEM for each item and draws it on its Canvas.
#pragma once

#include "vcl/std_ctrls.h"
#include "vcl/string_list.h"

#include <memory>

class QListWidget;
class QComboBox;

namespace vcl {

enum class TOwnerDrawFlag : uint32_t {
    odSelected = 1 << 0,
    odGrayed = 1 << 1,
    odDisabled = 1 << 2,
    odChecked = 1 << 3,
    odFocused = 1 << 4,
    odDefault = 1 << 5,
    odComboBoxEdit = 1 << 6,
};
using TOwnerDrawState = TFlagSet<TOwnerDrawFlag>;

using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

class ItemViewStrings;

// Combo-box messages and the notifications a combo box reflects to itself as CN_COMMAND
// (the code in the high word of WParam, the window in LParam).
constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
enum : UINT { CBN_SELCHANGE = 1, CBN_CLOSEUP = 8 };

// What list and combo boxes share: the items, the owner-draw canvas and events.
class TItemControl : public TWinControl {
public:
    explicit TItemControl(TComponent* AOwner);
    ~TItemControl() override;
    TStrings* Items();
    // The canvas owner-drawn items are drawn on (valid inside OnDrawItem / DrawItem).
    TCanvas* Canvas() { return &itemCanvas_; }
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int Value);
    // -1 for none.
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int Value) = 0;
    bool Sorted = false;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    void WndProc(TMessage& Message) override;

protected:
    virtual bool OwnerDraw() const = 0;
    virtual bool VariableHeights() const = 0;
    // Draws item Index in Rect (on Canvas); the default fills and writes its text.
    virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
    virtual void MeasureItem(int Index, int& Height);
    // Items changed: the view shows them again.
    virtual void ItemsChanged() = 0;
    // Owner draws one item through CN_DRAWITEM, painting it into Painter's rectangle.
    void PaintItem(class QPainter* Painter, const class QRect& Rect, int Index, UINT State);
    int MeasuredHeight(int Index);

    friend class ItemViewStrings;
    friend class OwnerDrawDelegate;
    friend class ComboWidget;
    std::unique_ptr<ItemViewStrings> items_;

private:
    TImageCanvas itemCanvas_;
    int itemHeight_ = 16;
};

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

class TCustomListBox : public TItemControl {
public:
    explicit TCustomListBox(TComponent* AOwner);
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle Value);
    int ItemIndex() const override;
    void SetItemIndex(int Value) override;
    int TopIndex() const;
    void SetTopIndex(int Value);
    int Count() { return Items()->Count(); }
    // The item at a client point, or -1.
    int ItemAtPos(TPoint Pos, bool Existing) const;
    TRect ItemRect(int Index) const;

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;
    bool OwnerDraw() const override { return style_ != TListBoxStyle::lbStandard; }
    bool VariableHeights() const override { return style_ == TListBoxStyle::lbOwnerDrawVariable; }
    void ItemsChanged() override;
    QListWidget* List() const;

private:
    TListBoxStyle style_ = TListBoxStyle::lbStandard;
    int itemIndex_ = -1;
};

class TListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
};

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// A combo box. A pick of the user arrives as CN_COMMAND with CBN_SELCHANGE (ItemIndex and
// Text already the new ones), whose handling fires OnSelect and OnChange; the list closing
// as CN_COMMAND with CBN_CLOSEUP, which fires OnCloseUp. CB_SETDROPPEDWIDTH makes the list
// at least that wide. An owner-drawn combo box draws its closed field too (CN_DRAWITEM with
// ODS_COMBOBOXEDIT). Variable item heights are measured (CN_MEASUREITEM) whenever the list
// lays its items out, so a new window measures them again.
class TCustomComboBox : public TItemControl {
public:
    explicit TCustomComboBox(TComponent* AOwner);
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle Value);
    int ItemIndex() const override;
    // Selects the item (its text becomes Text); fires no OnChange, as on the original.
    void SetItemIndex(int Value) override;
    std::string GetText() const override;
    void SetText(const std::string& Value) override;
    int DropDownCount = 8;
    bool DroppedDown() const;
    void SetDroppedDown(bool Value);
    // The user picked an item or edited the text.
    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnCloseUp;
    void WndProc(TMessage& Message) override;

protected:
    friend class ComboWidget;
    // Messages of the edit field of an editable combo box (WM_SETFOCUS, WM_KILLFOCUS);
    // the default does nothing.
    virtual void EditWndProc(TMessage& Message);
    virtual void CloseUp();
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;
    bool OwnerDraw() const override {
        return style_ == TComboBoxStyle::csOwnerDrawFixed || style_ == TComboBoxStyle::csOwnerDrawVariable;
    }
    bool VariableHeights() const override { return style_ == TComboBoxStyle::csOwnerDrawVariable; }
    void ItemsChanged() override;
    QComboBox* Combo() const;

private:
    void ApplyDroppedWidth();
    TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
    int itemIndex_ = -1;
    int droppedWidth_ = 0;
};

class TComboBox : public TCustomComboBox {
public:
    using TCustomComboBox::TCustomComboBox;
};

} // namespace vcl
