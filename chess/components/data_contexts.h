// Named contexts: different views of one provider's items. A context shows its ancestor's
// items, or the provider's root items; a managed context keeps items of its own; a fixed
// context cannot be deleted.
#pragma once

#include "data_items.h"

#include <memory>
#include <string>
#include <vector>

namespace components {

class TOxBaseDataContexts;

class TOxBaseDataContext : public TImplements<TExtensibleInterfacedPersistent, IOxDataContext> {
public:
    // EOXCLDataContexts "Cannot create a context without a context list owner" without Owner.
    explicit TOxBaseDataContext(TOxBaseDataContexts* Owner = nullptr);
    TOxDataContextID Name() const override { return name_; }
    IOxDataContext* Ancestor() const override { return ancestor_; }
    void SetAncestor(IOxDataContext* Value) { ancestor_ = Value; }
    IOxDataContexts* Contexts() const override;
    // Whether the context list may delete it.
    virtual bool CanDelete() const { return true; }

private:
    friend class TOxBaseDataContexts;
    TOxBaseDataContexts* owner_;
    TOxDataContextID name_;
    IOxDataContext* ancestor_ = nullptr;
};

// Shows its ancestor's items, or without one the provider's root items.
class TOxDataContext : public TOxBaseDataContext {
public:
    using TOxBaseDataContext::TOxBaseDataContext;
    IOxDataItems* Items() override;
};

// Keeps items of its own.
class TOxManagedDataContext : public TOxBaseDataContext {
public:
    explicit TOxManagedDataContext(TOxBaseDataContexts* Owner = nullptr);
    IOxDataItems* Items() override { return &items_; }

private:
    TOxDataItemsList items_;
};

class TOxFixedDataContext : public TOxDataContext {
public:
    using TOxDataContext::TOxDataContext;
    bool CanDelete() const override { return false; }
};

// The contexts of one provider; owns them.
class TOxBaseDataContexts : public TImplements<TExtensibleInterfacedPersistent, IOxDataContexts> {
public:
    explicit TOxBaseDataContexts(IOxDataProvider* Provider = nullptr) : provider_(Provider) {}
    int Count() const override { return static_cast<int>(contexts_.size()); }
    IOxDataContext* Contexts(int Index) const override;
    IOxDataContext* ContextByName(const TOxDataContextID& Name) const override;
    IOxDataProvider* Provider() const override { return provider_; }
    void SetProvider(IOxDataProvider* Value) { provider_ = Value; }

    // Makes a context of class T named Name; EOXCLDataContexts "A context with that name
    // already exists" when the name (any case) is taken.
    template <class T> T* Add(const TOxDataContextID& Name) {
        CheckNewName(Name);
        auto context = std::make_unique<T>(this);
        context->name_ = Name;
        T* added = context.get();
        contexts_.push_back(std::move(context));
        return added;
    }
    // Frees a context; EOXCLDataContexts "Context cannot be deleted" for a fixed one, false
    // when it is not in the list. Contexts that derived from it lose their ancestor.
    bool Delete(IOxDataContext* Context);

    // A context found by a path: parts separated by "\" or "/", each a name (any case);
    // ".." goes to the ancestor; a leading separator starts again from the list itself.
    IOxDataContext* FindContext(const std::string& Path) const;

private:
    void CheckNewName(const TOxDataContextID& Name) const;
    IOxDataProvider* provider_;
    std::vector<std::unique_ptr<TOxBaseDataContext>> contexts_;
};

class TOxDataContexts : public TOxBaseDataContexts {
public:
    using TOxBaseDataContexts::TOxBaseDataContexts;
};

} // namespace components
