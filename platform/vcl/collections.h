// TCollection: an owned, ordered list of items of one class, streamed as a collection.
#pragma once

#include "vcl/classes.h"

#include <functional>
#include <vector>

namespace vcl {

class TCollection;

// One element of a collection. Create items through TCollection::Add or Insert; freeing
// an item removes it from its collection.
class TCollectionItem : public TPersistent {
public:
    explicit TCollectionItem(TCollection* Collection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return collection_; }
    int ID() const { return id_; }
    int Index() const;
    // Moves the item to another position of its collection.
    virtual void SetIndex(int Value);
    virtual std::string DisplayName() const { return ClassName(); }
    std::string GetNamePath() const override;

protected:
    // Tells the collection that this item (AllItems false) or the whole list changed.
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    int id_ = 0;
};

using TCollectionItemClass = std::function<TCollectionItem*(TCollection*)>;

template <typename T> TCollectionItemClass CollectionItemClass() {
    return [](TCollection* c) -> TCollectionItem* { return new T(c); };
}

enum class TCollectionNotification { cnAdded, cnExtracting, cnDeleting };

class TCollection : public TPersistent {
public:
    explicit TCollection(TCollectionItemClass ItemClass);
    ~TCollection() override;

    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EListError "List index out of bounds (n)" for a bad index.
    TCollectionItem* Items(int Index) const;
    TCollectionItem* Add();
    TCollectionItem* Insert(int Index);
    void Delete(int Index);
    void Clear();
    TCollectionItem* FindItemID(int ID) const;

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    // Copies the items of another collection: the list is rebuilt with items assigned one
    // by one from the source's.
    void Assign(TPersistent* Source) override;
    // The persistent that owns the collection, or nullptr.
    virtual TPersistent* GetOwner() const { return nullptr; }
    std::string GetNamePath() const override;
    // The name of the property under which the owner publishes this collection.
    std::string PropName;

protected:
    // Item changed (or the whole list when Item is nullptr); called outside BeginUpdate.
    virtual void Update(TCollectionItem* Item);
    virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item);
    void RemoveItem(TCollectionItem* Item);
    void MoveItem(TCollectionItem* Item, int NewIndex);

    TCollectionItemClass itemClass_;
    std::vector<TCollectionItem*> items_;
    int nextId_ = 0;
    int updateCount_ = 0;
};

// A collection that names the persistent owning it.
class TOwnedCollection : public TCollection {
public:
    TOwnedCollection(TPersistent* AOwner, TCollectionItemClass ItemClass)
        : TCollection(std::move(ItemClass)), owner_(AOwner) {}
    TPersistent* GetOwner() const override { return owner_; }

private:
    TPersistent* owner_;
};

} // namespace vcl
