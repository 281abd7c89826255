// Popup menus: TMenuItem trees shown as a QMenu. A hook can pick the item instead of the
// user (tests, headless runs).
#pragma once

#include "vcl/classes.h"
#include "vcl/types.h"

#include <functional>
#include <string>
#include <vector>

namespace vcl {

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    std::string Caption;
    bool Checked = false;
    bool Enabled = true;
    bool Visible = true;
    bool RadioItem = false;
    uint8_t GroupIndex = 0;
    TNotifyEvent OnClick;

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int Index) const { return items_.at(static_cast<size_t>(Index)); }
    TMenuItem* ParentItem() const { return parent_; }
    // Takes the item into this menu (it is freed with it).
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    // Takes the item out without freeing it.
    void Remove(TMenuItem* Item);
    void Delete(int Index);
    void Clear();
    int IndexOf(TMenuItem* Item) const;
    // A radio item checks itself and unchecks the others of its group; then OnClick.
    virtual void Click();
    // A separator is an item whose caption is "-".
    bool IsLine() const { return Caption == "-"; }

private:
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
};

// Where a popup menu stands against the point it is shown at.
enum class TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;
    TMenuItem* Items() { return items_; }
    bool AutoPopup = true;
    // paLeft: the menu's left edge at the point; paRight: its right edge; paCenter: centred.
    TPopupAlignment Alignment = TPopupAlignment::paLeft;
    TNotifyEvent OnPopup;
    // The control the menu was last shown for.
    TComponent* PopupComponent = nullptr;
    // Shows the menu at the screen point and clicks the chosen item (after the menu
    // closed, on the main thread).
    virtual void Popup(int X, int Y);

private:
    TMenuItem* items_;
};

// While set, Popup asks the hook instead of showing the menu; the hook answers the item
// to click, or nullptr for none.
void SetPopupMenuHook(std::function<TMenuItem*(TPopupMenu& Menu, TPoint At)> Hook);

} // namespace vcl
