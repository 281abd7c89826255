/*
 * Connects a control to a data provider, optionally to one of its contexts, and keeps the
 * dependent services in step. TOxDataConsumer holds the two links and notifies its extensions on a
 * change; the item selection then clears itself and the view list rebuilds from RootItems. A
 * provider has to be set before a context or an item, since both are looked up through it. Items
 * and contexts are held as plain pointers or identifiers and are not owned here.
 */
#include "data_consumer.h"

#include "published_properties.h"

#include <algorithm>
#include <cctype>

namespace components {

namespace {

// Makes the keys of the expanded set, so identifiers differing only in letter case share one
// state. The unsigned char parameter keeps bytes from 128 up from reaching toupper as negative
// values.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// The item with that identifier anywhere in the tree below Items.
IOxDataItem* FindInTree(IOxDataItems* Items, const TOxDataItemID& ID) {
    if (Items == nullptr)
        return nullptr;
    // Asks the whole level first and descends only when it has no match.
    if (IOxDataItem* found = Items->ItemByID(ID))
        return found;
    for (int i = 0; i < Items->Count(); ++i)
        if (IOxDataItem* found = FindInTree(Items->Items(i)->SubItems(), ID))
            return found;
    return nullptr;
}

} // namespace

// Null when the controller is missing or is not a consumer; SetItem and Rebuild check for that.
TOxDataConsumer* TOxDataConsumerAggregatedObject::Consumer() const {
    return dynamic_cast<TOxDataConsumer*>(Controller());
}

// ---- TOxDataConsumer ----

TOxDataConsumer::~TOxDataConsumer() {
    // Otherwise the provider would keep a pointer to a destroyed consumer.
    if (provider_ != nullptr)
        provider_->UnregisterConsumer(this);
}

template <typename F> void TOxDataConsumer::ForEachService(F Call) {
    // Extensions that are not consumer services are skipped.
    for (int i = 0; i < ExtensionCount(); ++i)
        if (auto* service = dynamic_cast<TOxDataConsumerAggregatedObject*>(Extensions(i)))
            Call(*service);
}

void TOxDataConsumer::SetProvider(IOxDataProvider* Value) {
    if (provider_ == Value)
        return;
    // The order matters. Services hear of the change while the old provider is still linked, so
    // the view list can drop its item pointers. The old context goes together with its provider,
    // and ProviderChanged comes last because the services then read the new root items.
    ProviderChanging();
    if (provider_ != nullptr)
        provider_->UnregisterConsumer(this);
    provider_ = Value;
    context_ = nullptr;
    if (provider_ != nullptr)
        provider_->RegisterConsumer(this);
    ProviderChanged();
}

void TOxDataConsumer::ProviderChanging() {
    ForEachService([](TOxDataConsumerAggregatedObject& s) { s.ProviderChanging(); });
}

void TOxDataConsumer::ProviderChanged() {
    ForEachService([](TOxDataConsumerAggregatedObject& s) { s.ProviderChanged(); });
}

void TOxDataConsumer::SetContext(const TOxDataContextID& Name) {
    // These checks come before the name is looked at, so even clearing the context with "" needs a
    // provider that supports contexts.
    if (provider_ == nullptr)
        throw EOXCLDataConsumer("You must specify a provider before setting the context");
    IOxDataContexts* contexts = provider_->Contexts();
    if (contexts == nullptr)
        throw EOXCLDataConsumer("Provider does not support contexts");
    IOxDataContext* context = nullptr;
    if (!Name.empty()) {
        context = contexts->ContextByName(Name);
        if (context == nullptr)
            throw EOXCLDataConsumer(vcl::Format("Provider has no context named \"%s\"", Name.c_str()));
    }
    SetContextObject(context);
}

void TOxDataConsumer::SetContextObject(IOxDataContext* Value) {
    // Null skips the ownership check and is accepted even without a provider.
    if (Value != nullptr &&
        (provider_ == nullptr || Value->Contexts() == nullptr || Value->Contexts()->Provider() != provider_))
        throw EOXCLDataConsumer("The specified context is not part of the same provider");
    // Setting the same context again sends no notice, so the selected item survives.
    if (context_ == Value)
        return;
    // Stored before the notice, because the view list calls RootItems while handling it.
    context_ = Value;
    ForEachService([](TOxDataConsumerAggregatedObject& s) { s.ContextChanged(); });
}

IOxDataItems* TOxDataConsumer::RootItems() const {
    // A context with null Items gives null here; there is no fallback to the provider's items.
    if (context_ != nullptr)
        return context_->Items();
    return provider_ != nullptr ? provider_->Items() : nullptr;
}

void TOxDataConsumer::DefineProperties(vcl::TFiler& Filer) {
    TExtensibleInterfacedPersistent::DefineProperties(Filer);
    // The provider is an interface of another object and is linked in code.
    DefineString(Filer, "Context", Context(), [this](const std::string& v) { SetContext(v); });
}

// ---- TOxDataConsumerItemSelect ----

void TOxDataConsumerItemSelect::SetItem(const TOxDataItemID& Value) {
    TOxDataConsumer* consumer = Consumer();
    // Applies to clearing as well: "" without a provider throws too.
    if (consumer == nullptr || consumer->Provider() == nullptr)
        throw EOXCLDataConsumer("You must specify a provider before setting the item");
    if (Value.empty()) {
        item_.clear();
        return;
    }
    IOxDataItem* found = FindInTree(consumer->RootItems(), Value);
    if (found == nullptr)
        throw EOXCLDataConsumer("Item not found in the selected context");
    // Keeps the item's own spelling of the identifier, not the caller's. A failed search throws
    // before this, leaving the old selection.
    item_ = found->ID();
}

void TOxDataConsumerItemSelect::DefineProperties(vcl::TFiler& Filer) {
    TOxDataConsumerAggregatedObject::DefineProperties(Filer);
    // SetItem searches the current context, and a context change clears the item, so the context
    // has to be set first.
    DefineString(Filer, "Item", item_, [this](const std::string& v) { SetItem(v); });
}

// ---- TOxCustomDataConsumerViewList ----

const TOxCustomDataConsumerViewList::TEntry& TOxCustomDataConsumerViewList::Entry(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EOXCLDataConsumer("ViewList out of sync");
    return entries_[static_cast<size_t>(Index)];
}

void TOxCustomDataConsumerViewList::Rebuild() {
    // Only the entries are dropped. expanded_ stays, so items reopen by identifier after a
    // rebuild.
    entries_.clear();
    TOxDataConsumer* consumer = Consumer();
    if (consumer != nullptr)
        AddLevel(consumer->RootItems(), 0, -1);
}

void TOxCustomDataConsumerViewList::AddLevel(IOxDataItems* Items, int Level, int Parent) {
    if (Items == nullptr)
        return;
    for (int i = 0; i < Items->Count(); ++i) {
        IOxDataItem* item = Items->Items(i);
        // Parents come directly before their sub-items. With A expanded to show B, followed by C,
        // the list is A (level 0, parent -1), B (level 1, parent 0), C (level 0, parent -1).
        entries_.push_back({item, Level, Parent});
        // The parent index is the entry just added, computed before the recursion appends more.
        if (expanded_.count(Upper(item->ID())) != 0)
            AddLevel(item->SubItems(), Level + 1, static_cast<int>(entries_.size()) - 1);
    }
}

bool TOxCustomDataConsumerViewList::Expanded(int Index) const {
    return expanded_.count(Upper(Entry(Index).item->ID())) != 0;
}

void TOxCustomDataConsumerViewList::SetExpanded(int Index, bool Value) {
    // Copied out first, since Rebuild clears the entries. Entry indices obtained earlier may no
    // longer fit afterwards.
    const std::string id = Upper(Entry(Index).item->ID());
    if (Value)
        expanded_.insert(id);
    else
        expanded_.erase(id);
    Rebuild();
}

bool TOxCustomDataConsumerViewList::HasChildren(int Index) const {
    IOxDataItems* sub = Entry(Index).item->SubItems();
    return sub != nullptr && sub->Count() > 0;
}

int TOxCustomDataConsumerViewList::Parent(int Index) const {
    return Entry(Index).parent;
}

int TOxCustomDataConsumerViewList::NextSibling(int Index) const {
    const int parent = Entry(Index).parent;
    // Deeper entries are passed over, and a lower level means the parent's branch has ended. In
    // the list A, B, C with B below A, the next sibling of 0 is 2, while 1 has none because C is
    // at level 0.
    for (int i = Index + 1; i < Count(); ++i) {
        if (entries_[static_cast<size_t>(i)].parent == parent)
            return i;
        if (entries_[static_cast<size_t>(i)].level < Entry(Index).level)
            return -1;
    }
    return -1;
}

int TOxCustomDataConsumerViewList::PrevSibling(int Index) const {
    const int parent = Entry(Index).parent;
    // Siblings lie after their parent, so the search stops there; for root items parent is -1 and
    // it runs down to entry 0.
    for (int i = Index - 1; i > parent; --i)
        if (entries_[static_cast<size_t>(i)].parent == parent)
            return i;
    return -1;
}

int TOxCustomDataConsumerViewList::IndexOf(const IOxDataItem* Item) const {
    // Compares pointers, not identifiers.
    for (int i = 0; i < Count(); ++i)
        if (entries_[static_cast<size_t>(i)].item == Item)
            return i;
    return -1;
}

void TOxDataConsumerViewList::DefineProperties(vcl::TFiler& Filer) {
    TOxCustomDataConsumerViewList::DefineProperties(Filer);
    // Assigned without a rebuild, as the entries store levels and not indents.
    DefineInteger<int>(Filer, "LevelIndent", LevelIndent, 16, [this](int v) { LevelIndent = v; });
}

} // namespace components
