// The consumer side: a control's link to a provider, one of its contexts and a selected
// item, and a flattened view of the visible items of the tree.
#pragma once

#include "data_items.h"

#include <set>
#include <string>
#include <vector>

namespace components {

class TOxDataConsumer;

// Base of the services a consumer is extended with; told when the provider or the context
// changes.
class TOxDataConsumerAggregatedObject : public TAggregatedPersistentEx {
public:
    TOxDataConsumer* Consumer() const;
    virtual void ProviderChanging() {}
    virtual void ProviderChanged() {}
    virtual void ContextChanged() {}
};

// Links a control to a provider and a context. Published: Provider, Context.
class TOxDataConsumer : public TImplements<TExtensibleInterfacedPersistent, IOxDataConsumer> {
public:
    TOxDataConsumer() = default;
    ~TOxDataConsumer() override;

    IOxDataProvider* Provider() const override { return provider_; }
    // Registers with the new provider (the context is forgotten) and tells the services.
    void SetProvider(IOxDataProvider* Value);
    TOxDataContextID Context() const { return context_ != nullptr ? context_->Name() : TOxDataContextID(); }
    // Selects the provider's context by name ("" for none). EOXCLDataConsumer: "You must
    // specify a provider before setting the context", "Provider does not support
    // contexts", "Provider has no context named "<name>"".
    void SetContext(const TOxDataContextID& Name);
    IOxDataContext* ContextObject() const { return context_; }
    // The same by object; "The specified context is not part of the same provider" for
    // another provider's context.
    void SetContextObject(IOxDataContext* Value);
    // The root items the consumer shows: its context's, else the provider's.
    IOxDataItems* RootItems() const;

    void ProviderChanging() override;
    void ProviderChanged() override;
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    template <typename F> void ForEachService(F Call);
    IOxDataProvider* provider_ = nullptr;
    IOxDataContext* context_ = nullptr;
};

// The selected item, kept by identifier. Published: Item.
class TOxDataConsumerItemSelect
    : public TImplements<TOxDataConsumerAggregatedObject, IOxDataConsumerItemSelect> {
public:
    TOxDataItemID Item() const override { return item_; }
    // "" clears it. EOXCLDataConsumer: "You must specify a provider before setting the
    // item", "Item not found in the selected context" (looked for through the tree).
    void SetItem(const TOxDataItemID& Value) override;
    void DefineProperties(vcl::TFiler& Filer) override;
    void ProviderChanged() override { item_.clear(); }
    void ContextChanged() override { item_.clear(); }

private:
    TOxDataItemID item_;
};

// The visible items of the tree in display order: the root items, and below each expanded
// item its sub-items, with their levels. Emptied while the provider changes and rebuilt
// afterwards.
class TOxCustomDataConsumerViewList
    : public TImplements<TOxDataConsumerAggregatedObject, IOxDataConsumerViewList> {
public:
    int Count() const override { return static_cast<int>(entries_.size()); }
    // EOXCLDataConsumer "ViewList out of sync" for an index outside the list.
    IOxDataItem* Item(int Index) const override { return Entry(Index).item; }
    int Level(int Index) const override { return Entry(Index).level; }
    bool Expanded(int Index) const;
    // Shows or hides the sub-items of entry Index.
    void SetExpanded(int Index, bool Value);
    bool HasChildren(int Index) const;
    // The entry of the parent item, -1 for a root item.
    int Parent(int Index) const;
    // The next and previous entries of the same parent, -1 for none.
    int NextSibling(int Index) const;
    int PrevSibling(int Index) const;
    // The index of the item's entry, -1 when it is not visible.
    int IndexOf(const IOxDataItem* Item) const;
    void Rebuild();

    int LevelIndent = 16;

    void ProviderChanging() override { entries_.clear(); }
    void ProviderChanged() override { Rebuild(); }
    void ContextChanged() override { Rebuild(); }

private:
    struct TEntry {
        IOxDataItem* item = nullptr;
        int level = 0;
        int parent = -1;
    };
    const TEntry& Entry(int Index) const;
    void AddLevel(IOxDataItems* Items, int Level, int Parent);
    std::vector<TEntry> entries_;
    std::set<TOxDataItemID> expanded_;
};

// Published: LevelIndent (16).
class TOxDataConsumerViewList : public TOxCustomDataConsumerViewList {
public:
    void DefineProperties(vcl::TFiler& Filer) override;
};

} // namespace components
