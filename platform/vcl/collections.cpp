/*
 * Implements an ordered list that owns its items. An item's constructor enters it in the
 * collection and its destructor takes it out, so deleting an item is how it is removed. Changes
 * are reported through the virtual Update, which is held back while the update count is above zero
 * and called once when the count returns to zero. Notify reports single items and ignores that
 * count.
 */
#include "vcl/collections.h"

#include <algorithm>

namespace vcl {

TCollectionItem::TCollectionItem(TCollection* Collection) {
    if (Collection != nullptr)
        Collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem() {
    if (collection_ != nullptr)
        collection_->RemoveItem(this);
}

int TCollectionItem::Index() const {
    if (collection_ == nullptr)
        return -1;
    const auto& items = collection_->items_;
    return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
    // Value is a position in the present list, so the last valid one is Count() - 1; others are
    // ignored without an error.
    if (collection_ != nullptr && Value != Index() && Value >= 0 && Value < collection_->Count()) {
        collection_->MoveItem(this, Value);
        Changed(true);
    }
}

std::string TCollectionItem::GetNamePath() const {
    if (collection_ == nullptr)
        return ClassName();
    return collection_->GetNamePath() + "[" + std::to_string(Index()) + "]";
}

void TCollectionItem::Changed(bool AllItems) {
    if (collection_ != nullptr && collection_->updateCount_ == 0)
        collection_->Update(AllItems ? nullptr : this);
}

TCollection::TCollection(TCollectionItemClass ItemClass) : itemClass_(std::move(ItemClass)) {}

TCollection::~TCollection() {
    // Clear's own BeginUpdate and EndUpdate take the count from 1 to 2 and back to 1, so it never
    // reaches zero and Update is not called.
    updateCount_ = 1; // no notifications while the collection goes
    Clear();
}

TCollectionItem* TCollection::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError(Format("List index out of bounds (%d)", Index));
    return items_[static_cast<size_t>(Index)];
}

TCollectionItem* TCollection::Add() {
    // The factory must pass this collection to the item's constructor, as that is what appends the
    // item; Add does not do so itself.
    TCollectionItem* item = itemClass_(this);
    Notify(item, TCollectionNotification::cnAdded);
    Changed();
    return item;
}

TCollectionItem* TCollection::Insert(int Index) {
    if (Index < 0 || Index > Count())
        throw EListError(Format("List index out of bounds (%d)", Index));
    // The update bracket merges the append and the move into one Update. cnAdded is still sent
    // while the item is at the end.
    BeginUpdate();
    TCollectionItem* item = nullptr;
    try {
        item = Add();
        MoveItem(item, Index);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return item;
}

void TCollection::Delete(int Index) {
    delete Items(Index);
}

void TCollection::Clear() {
    if (items_.empty())
        return;
    BeginUpdate();
    // The loop relies on the item's destructor to shrink the list through RemoveItem.
    while (!items_.empty())
        delete items_.back();
    EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int ID) const {
    for (TCollectionItem* item : items_)
        if (item->id_ == ID)
            return item;
    return nullptr;
}

void TCollection::BeginUpdate() {
    ++updateCount_;
}

void TCollection::EndUpdate() {
    // A surplus EndUpdate is ignored, so the count cannot go negative.
    if (updateCount_ > 0 && --updateCount_ == 0)
        Changed();
}

void TCollection::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TCollection*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // Without this test, assigning a collection to itself would clear the items about to be
    // copied.
    if (source == this)
        return;
    BeginUpdate();
    try {
        Clear();
        for (TCollectionItem* item : source->items_)
            Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TCollection::GetNamePath() const {
    TPersistent* owner = GetOwner();
    if (owner == nullptr || PropName.empty())
        return ClassName();
    const std::string ownerPath = owner->GetNamePath();
    return ownerPath.empty() ? PropName : ownerPath + "." + PropName;
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::Changed() {
    if (updateCount_ == 0)
        Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
    items_.push_back(Item);
    Item->collection_ = this;
    // Ids follow the order of creation and do not change when an item moves, unlike its index.
    Item->id_ = nextId_++;
}

void TCollection::RemoveItem(TCollectionItem* Item) {
    // Sent before the erase, so the item still has its index and collection in the handler.
    Notify(Item, TCollectionNotification::cnDeleting);
    std::erase(items_, Item);
    Item->collection_ = nullptr;
    Changed();
}

void TCollection::MoveItem(TCollectionItem* Item, int NewIndex) {
    std::erase(items_, Item);
    // NewIndex counts in the list after the erase: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    items_.insert(items_.begin() + NewIndex, Item);
}

} // namespace vcl
