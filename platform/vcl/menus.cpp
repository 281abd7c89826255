/*
 * Keeps menus as trees of items and shows a tree as a popup. An item owns its children: clearing
 * or destroying it deletes them, and a destroyed child unlinks itself from its parent. Popup
 * builds a temporary QMenu from the tree, or asks the installed hook, and clicks the chosen item
 * once the menu is gone.
 */
#include "vcl/menus.h"

#include "vcl/application.h"
#include "vcl/held_input.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <algorithm>

namespace vcl {

namespace {

std::function<TMenuItem*(TPopupMenu&, TPoint)> popupHook;

// Submenus recurse with the same chosen reference, so a pick at any depth lands in the caller's
// variable, which has to outlive the menu. It is left untouched when nothing is picked.
void Fill(QMenu& menu, TMenuItem& parent, TMenuItem*& chosen) {
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        if (!item->Visible)
            continue;
        if (item->IsLine()) {
            menu.addSeparator();
            continue;
        }
        const QString caption = QString::fromStdString(item->Caption);
        if (item->Count() > 0) {
            QMenu* sub = menu.addMenu(caption);
            sub->setEnabled(item->Enabled);
            Fill(*sub, *item, chosen);
            continue;
        }
        QAction* action = menu.addAction(caption);
        action->setEnabled(item->Enabled);
        // Radio items are checkable even when off. Qt toggles just its own action; the item's
        // Checked is left to Click.
        action->setCheckable(item->Checked || item->RadioItem);
        action->setChecked(item->Checked);
        QObject::connect(action, &QAction::triggered, [item, &chosen] { chosen = item; });
    }
}

} // namespace

void SetPopupMenuHook(std::function<TMenuItem*(TPopupMenu&, TPoint)> Hook) {
    popupHook = std::move(Hook);
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    Clear();
    if (parent_ != nullptr)
        parent_->Remove(this);
}

void TMenuItem::Add(TMenuItem* Item) {
    Insert(Count(), Item);
}

void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (Item == nullptr)
        return;
    // An item has one parent at most and must be removed before it moves. Both checks precede the
    // insertion, so a throw changes nothing.
    if (Item->parent_ != nullptr)
        throw EInvalidOperation("Menu inserted twice");
    if (Index < 0 || Index > Count())
        throw EListError(Format("List index out of bounds (%d)", Index));
    items_.insert(items_.begin() + Index, Item);
    Item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
    std::erase(items_, Item);
    if (Item != nullptr && Item->parent_ == this)
        Item->parent_ = nullptr;
}

void TMenuItem::Delete(int Index) {
    TMenuItem* item = Items(Index);
    // Unlinking first clears parent_, so the destructor does not go back to this list.
    Remove(item);
    delete item;
}

void TMenuItem::Clear() {
    while (!items_.empty())
        Delete(Count() - 1);
}

int TMenuItem::IndexOf(TMenuItem* Item) const {
    const auto it = std::find(items_.begin(), items_.end(), Item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TMenuItem::Click() {
    if (!Enabled)
        return;
    // The marks move before OnClick, so the handler sees the new choice; siblings with another
    // GroupIndex keep theirs.
    if (RadioItem) {
        if (parent_ != nullptr)
            for (TMenuItem* sibling : parent_->items_)
                if (sibling->RadioItem && sibling->GroupIndex == GroupIndex)
                    sibling->Checked = false;
        Checked = true;
    }
    if (OnClick)
        OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(nullptr)) {}

TPopupMenu::~TPopupMenu() {
    delete items_;
}

void TPopupMenu::Popup(int X, int Y) {
    // Runs before the items are read, so a handler can still change them.
    if (OnPopup)
        OnPopup(this);
    TMenuItem* chosen = nullptr;
    {
        // The menu's own loop: what the user pressed elsewhere waits for the choice, whoever
        // makes it; the menu's own input is never held. The choice acts after it, as a door.
        const THeldInput choiceFirst;
        if (popupHook) {
            chosen = popupHook(*this, {X, Y});
        } else {
            QMenu menu;
            Fill(menu, *items_, chosen);
            const int width = menu.sizeHint().width();
            // X is the edge or centre that Alignment names: with X 300 and width 120, paRight
            // starts at 180 and paCenter at 240.
            const int left = Alignment == TPopupAlignment::paRight    ? X - width
                             : Alignment == TPopupAlignment::paCenter ? X - width / 2
                                                                      : X;
            menu.exec(QPoint(left, Y));
        }
    }
    if (chosen != nullptr)
        chosen->Click();
}

} // namespace vcl
