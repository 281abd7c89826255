/*
 * Items form a tree held together by two links: a list adopts the items appended to it, and an
 * item reaches its sub-list through an extension that points the list back at the item. Path
 * lookup walks down through sub-lists and up through parent items, and a list without a provider
 * of its own asks upwards the same way. Streaming follows the same tree, lists storing items and
 * items storing their sub-list, with reading creating objects by registered class name.
 */
#include "data_items.h"

#include "published_properties.h"

#include <random>

namespace components {

namespace {

// A caption of the item's text extension, or "".
std::string CaptionOf(IOxDataItem* Item) {
    auto* text = Supports<IOxDataItemText>(Item);
    return text != nullptr ? text->Caption() : std::string();
}

// An identifier match anywhere in the list wins over a caption match, and among equal captions the
// first item is taken.
IOxDataItem* ItemByName(IOxDataItems* List, const std::string& Name) {
    if (IOxDataItem* byId = List->ItemByID(Name))
        return byId;
    for (int i = 0; i < List->Count(); ++i)
        if (vcl::SameText(CaptionOf(List->Items(i)), Name))
            return List->Items(i);
    return nullptr;
}

} // namespace

// Each byte gives two digits, high half first, so 0x3F becomes "3F". Nothing compares the result
// with identifiers already in use.
TOxDataItemID NewDataItemID() {
    static std::random_device source;
    static const char* digits = "0123456789ABCDEF";
    TOxDataItemID id;
    for (int i = 0; i < 16; ++i) {
        const auto byte = static_cast<uint8_t>(source());
        id += digits[byte >> 4];
        id += digits[byte & 15];
    }
    return id;
}

std::vector<std::string> SplitDataPath(const std::string& Path) {
    // Starting with one empty part keeps back() valid and means the result is never empty: ""
    // gives one empty part, "/a" gives "" and "a", and "a//b" gives "a", "" and "b".
    std::vector<std::string> parts(1);
    for (char c : Path) {
        if (c == '\\' || c == '/')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

IOxDataItem* FindDataItem(IOxDataItems* List, IOxDataItems* Root, const std::string& Path) {
    IOxDataItems* current = List;
    IOxDataItem* found = nullptr;
    const std::vector<std::string> parts = SplitDataPath(Path);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // Only an empty first part moves to Root; later ones are skipped, so "a//b/" finds the
        // same item as "a/b". A path that is empty or just a separator names no item and answers
        // nullptr.
        if (part.empty()) {
            if (i == 0)
                current = Root; // a leading separator
            continue;
        }
        // The item before had no sub-items, so a further name or ".." fails here. The check
        // follows the empty-part test, which lets a leaf's path end in a separator.
        if (current == nullptr)
            return nullptr;
        if (part == "..") {
            found = current->ParentItem();
            if (found == nullptr)
                return nullptr;
            // The walk continues among the parent item's siblings: from the sub-items of x, "../y"
            // looks for y in the list that holds x.
            current = found->Owner();
            continue;
        }
        found = ItemByName(current, part);
        if (found == nullptr)
            return nullptr;
        current = found->SubItems();
    }
    return found;
}

// ---- TOxBaseDataItem ----

TOxBaseDataItem::TOxBaseDataItem() : id_(NewDataItemID()) {}

TOxBaseDataItem::~TOxBaseDataItem() = default;

// Defined here because the conversion to the interface needs the complete list class, which the
// header only declares before the item class.
IOxDataItems* TOxBaseDataItem::Owner() const {
    return owner_;
}

IOxDataItems* TOxBaseDataItem::SubItems() {
    // An item without the extension stays without it, but one that has it answers a list even if
    // empty, since List() makes one on demand.
    auto* sub = Extension<TOxBaseDataItemSubItems>();
    return sub != nullptr ? sub->List() : nullptr;
}

TOxBaseDataItems* TOxBaseDataItem::NeedSubItems() {
    auto* sub = Extension<TOxBaseDataItemSubItems>();
    if (sub == nullptr)
        sub =
            static_cast<TOxBaseDataItemSubItems*>(AddExtension(std::make_unique<TOxBaseDataItemSubItems>()));
    return sub->List();
}

void TOxBaseDataItem::DefineProperties(vcl::TFiler& Filer) {
    DefineString(Filer, "ID", id_, [this](const std::string& v) { id_ = v; });
    TExtensibleInterfacedPersistent::DefineProperties(Filer);
    auto* sub = Extension<TOxBaseDataItemSubItems>();
    std::vector<vcl::TPersistent*> lists;
    // An empty list counts as nothing to store. The collection therefore holds at most one list.
    if (sub != nullptr && sub->List()->Count() > 0)
        lists.push_back(sub->List());
    Filer.DefineProperty(
        "SubItems",
        [this](vcl::TReader& r) {
            ReadObjectCollection(r, [this](const std::string& name) -> vcl::TPersistent* {
                TOxBaseDataItems* list = CreateRegisteredAs<TOxBaseDataItems>(name);
                if (list == nullptr)
                    return nullptr;
                // Called for its side effect: it guarantees the extension that the next line
                // dereferences. SetList then replaces any list already there with the one of the
                // stored class.
                NeedSubItems();
                Extension<TOxBaseDataItemSubItems>()->SetList(std::unique_ptr<TOxBaseDataItems>(list));
                return list;
            });
        },
        [lists](vcl::TWriter& w) { WriteObjectCollection(w, lists); }, !lists.empty());
}

// ---- TOxBaseDataItems ----

IOxDataItem* TOxBaseDataItems::ItemByID(const TOxDataItemID& ID) const {
    for (int i = 0; i < Count(); ++i)
        if (vcl::SameText(DataItem(i)->ID(), ID))
            return DataItem(i);
    return nullptr;
}

int TOxBaseDataItems::IndexOf(const IOxDataItem* Item) const {
    // Compares object addresses, not identifiers, so a different item with an equal ID is not
    // found.
    for (int i = 0; i < Count(); ++i)
        if (static_cast<const IOxDataItem*>(DataItem(i)) == Item)
            return i;
    return -1;
}

IOxDataProvider* TOxBaseDataItems::Provider() const {
    // A list's own provider ends the search; otherwise the call climbs through the parent item to
    // the list holding it, and answers nullptr where that chain ends.
    if (provider_ != nullptr || parentItem_ == nullptr || parentItem_->OwnerList() == nullptr)
        return provider_;
    return parentItem_->OwnerList()->Provider();
}

void TOxBaseDataItems::DefineProperties(vcl::TFiler& Filer) {
    TExtensibleInterfacedPersistent::DefineProperties(Filer);
    std::vector<vcl::TPersistent*> items;
    for (int i = 0; i < Count(); ++i)
        items.push_back(DataItem(i));
    Filer.DefineProperty(
        "Items",
        [this](vcl::TReader& r) {
            // Items are appended in reading order after those already present; nothing here clears
            // the list first. An unregistered name yields nullptr.
            ReadObjectCollection(r, [this](const std::string& name) -> vcl::TPersistent* {
                TOxBaseDataItem* item = CreateRegisteredAs<TOxBaseDataItem>(name);
                return item != nullptr ? Append(std::unique_ptr<TOxBaseDataItem>(item)) : nullptr;
            });
        },
        [items](vcl::TWriter& w) { WriteObjectCollection(w, items); }, !items.empty());
}

// ---- TOxDataItemsList ----

TOxBaseDataItem* TOxDataItemsList::DataItem(int Index) const {
    if (Index < 0 || Index >= Count())
        return nullptr;
    return items_[static_cast<size_t>(Index)].get();
}

TOxBaseDataItem* TOxDataItemsList::Append(std::unique_ptr<TOxBaseDataItem> Item) {
    // Must come before the move, which empties Item. Adopt writes the owner into the item, so Item
    // must not be null.
    Adopt(Item.get());
    items_.push_back(std::move(Item));
    return items_.back().get();
}

bool TOxDataItemsList::DeleteAt(int Index) {
    if (Index < 0 || Index >= Count())
        return false;
    // Destroys the item together with its sub-items, and later items move down one index, so
    // pointers and indexes kept elsewhere go stale.
    items_.erase(items_.begin() + Index);
    return true;
}

// ---- Item extensions ----

void TOxDataItemTextImpl::DefineProperties(vcl::TFiler& Filer) {
    TOxBaseDataItemTextImpl::DefineProperties(Filer);
    DefineString(Filer, "Caption", Caption(), [this](const std::string& v) { SetCaption(v); });
}

void TOxDataItemImageImpl::DefineProperties(vcl::TFiler& Filer) {
    TOxBaseDataItemImageImpl::DefineProperties(Filer);
    DefineEnum<vcl::TAlignment>(Filer, "Alignment", Alignment, vcl::TAlignment::taLeftJustify,
                                kAlignmentNames, [this](vcl::TAlignment v) { Alignment = v; });
    DefineInteger<int>(Filer, "ImageIndex", ImageIndex(), 0, [this](int v) { SetImageIndex(v); });
    DefineInteger<int>(Filer, "SelectedIndex", SelectedIndex(), 0, [this](int v) { SetSelectedIndex(v); });
}

TOxBaseDataItems* TOxBaseDataItemSubItems::List() {
    // Creation goes through SetList so that the new list gets its parent link, which ".." and
    // Provider() rely on.
    if (!list_)
        SetList(std::make_unique<TOxDataItemsList>());
    return list_.get();
}

void TOxBaseDataItemSubItems::SetList(std::unique_ptr<TOxBaseDataItems> Value) {
    // The previous list and its items are freed here, so pointers into them end with this call.
    list_ = std::move(Value);
    if (list_)
        list_->SetParentItem(Item());
}

void TOxBaseDataItemSubItems::ControllerChanged() {
    // Renews the parent link, because a list set while the extension was detached got nullptr as
    // its parent.
    if (list_)
        list_->SetParentItem(Item());
}

} // namespace components
