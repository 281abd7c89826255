// Data items, item lists and the extensions items carry (caption, image, sub-items), with
// the path rules by which an item is found and the items' stored form.
#pragma once

#include "extensible_persistent.h"

#include "vcl/std_ctrls.h"

#include <memory>
#include <string>
#include <vector>

namespace components {

class TOxBaseDataItems;

// A new identifier: 32 upper-case hexadecimal digits of 16 random bytes.
TOxDataItemID NewDataItemID();

class TOxBaseDataItem : public TImplements<TExtensibleInterfacedPersistent, IOxDataItem> {
public:
    // Starts with a new identifier.
    TOxBaseDataItem();
    ~TOxBaseDataItem() override;
    TOxDataItemID ID() const override { return id_; }
    void SetID(const TOxDataItemID& Value) { id_ = Value; }
    IOxDataItems* Owner() const override;
    TOxBaseDataItems* OwnerList() const { return owner_; }
    // The sub-items of the sub-items extension, or nullptr without one.
    IOxDataItems* SubItems() override;
    // The sub-item list, made (with the extension) when the item has none.
    TOxBaseDataItems* NeedSubItems();
    // "ID", "Extensions", and the sub-item list under "SubItems".
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    friend class TOxBaseDataItems;
    TOxDataItemID id_;
    TOxBaseDataItems* owner_ = nullptr;
};

// A list of items with its provider and the item whose sub-items it holds. Stores its
// items under "Items".
class TOxBaseDataItems : public TImplements<TExtensibleInterfacedPersistent, IOxDataItems> {
public:
    TOxBaseDataItems() = default;
    IOxDataItem* ItemByID(const TOxDataItemID& ID) const override;
    int IndexOf(const IOxDataItem* Item) const override;
    IOxDataItem* ParentItem() const override { return parentItem_; }
    void SetParentItem(TOxBaseDataItem* Value) { parentItem_ = Value; }
    // The provider of the root list (sub-item lists answer their root's).
    IOxDataProvider* Provider() const override;
    void SetProvider(IOxDataProvider* Value) { provider_ = Value; }
    // The item Index as the list's own class, or nullptr outside the list.
    virtual TOxBaseDataItem* DataItem(int Index) const = 0;
    IOxDataItem* Items(int Index) const override { return DataItem(Index); }

    // Takes the item over at the end and answers it.
    virtual TOxBaseDataItem* Append(std::unique_ptr<TOxBaseDataItem> Item) = 0;
    // Frees item Index; false outside the list.
    virtual bool DeleteAt(int Index) = 0;
    virtual void ClearItems() = 0;

    void DefineProperties(vcl::TFiler& Filer) override;

protected:
    void Adopt(TOxBaseDataItem* Item) { Item->owner_ = this; }

private:
    TOxBaseDataItem* parentItem_ = nullptr;
    IOxDataProvider* provider_ = nullptr;
};

// The list that owns its items.
class TOxDataItemsList : public TOxBaseDataItems {
public:
    TOxDataItemsList() = default;
    int Count() const override { return static_cast<int>(items_.size()); }
    TOxBaseDataItem* DataItem(int Index) const override;
    TOxBaseDataItem* Append(std::unique_ptr<TOxBaseDataItem> Item) override;
    bool DeleteAt(int Index) override;
    void ClearItems() override { items_.clear(); }

private:
    std::vector<std::unique_ptr<TOxBaseDataItem>> items_;
};

// An item found by a path from List: parts separated by "\" or "/", each an identifier or
// caption (any case); ".." goes up to the parent item's list; a leading separator starts
// at Root. nullptr when a part is not found.
IOxDataItem* FindDataItem(IOxDataItems* List, IOxDataItems* Root, const std::string& Path);
// The parts of a path ("\" and "/" both separate); a leading separator gives an empty
// first part.
std::vector<std::string> SplitDataPath(const std::string& Path);

// ---- Item extensions ----

class TOxDataItemAggregatedObject : public TAggregatedPersistentEx {
public:
    // The item it extends, or nullptr while detached.
    TOxBaseDataItem* Item() const { return dynamic_cast<TOxBaseDataItem*>(Controller()); }
};

class TOxBaseDataItemTextImpl : public TImplements<TOxDataItemAggregatedObject, IOxDataItemText> {
public:
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& Value) override { caption_ = Value; }

private:
    std::string caption_;
};

// Published: Caption.
class TOxDataItemTextImpl : public TOxBaseDataItemTextImpl {
public:
    void DefineProperties(vcl::TFiler& Filer) override;
};

class TOxBaseDataItemImageImpl : public TImplements<TOxDataItemAggregatedObject, IOxDataItemImage> {
public:
    vcl::TAlignment Alignment = vcl::TAlignment::taLeftJustify;
    int ImageIndex() const override { return imageIndex_; }
    void SetImageIndex(int Value) { imageIndex_ = Value; }
    int SelectedIndex() const override { return selectedIndex_; }
    void SetSelectedIndex(int Value) { selectedIndex_ = Value; }

private:
    int imageIndex_ = 0;
    int selectedIndex_ = 0;
};

// Published: Alignment (taLeftJustify), ImageIndex (0), SelectedIndex (0).
class TOxDataItemImageImpl : public TOxBaseDataItemImageImpl {
public:
    void DefineProperties(vcl::TFiler& Filer) override;
};

// The item's sub-item list.
class TOxBaseDataItemSubItems : public TImplements<TOxDataItemAggregatedObject, IOxDataItemSubItems> {
public:
    // Makes an empty owning list when the item has none yet.
    IOxDataItems* SubItemList() override { return List(); }
    TOxBaseDataItems* List();
    // Takes a list over (the one read from a stream).
    void SetList(std::unique_ptr<TOxBaseDataItems> Value);

protected:
    void ControllerChanged() override;

private:
    std::unique_ptr<TOxBaseDataItems> list_;
};

} // namespace components
