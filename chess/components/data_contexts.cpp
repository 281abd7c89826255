/*
 * Keeps a list of named contexts and resolves them by index, name or path. The list owns its
 * contexts, while each context points back to the list and possibly to an ancestor, whose items it
 * then shows in place of the provider's.
 */
#include "data_contexts.h"

namespace components {

TOxBaseDataContext::TOxBaseDataContext(TOxBaseDataContexts* Owner) : owner_(Owner) {
    if (Owner == nullptr)
        throw EOXCLDataContexts("Cannot create a context without a context list owner");
}

IOxDataContexts* TOxBaseDataContext::Contexts() const {
    return owner_;
}

IOxDataItems* TOxDataContext::Items() {
    // Follows the chain of ancestors upwards; the provider is asked only by a context without one.
    if (Ancestor() != nullptr)
        return Ancestor()->Items();
    IOxDataProvider* provider = Contexts()->Provider();
    return provider != nullptr ? provider->Items() : nullptr;
}

TOxManagedDataContext::TOxManagedDataContext(TOxBaseDataContexts* Owner) : TOxBaseDataContext(Owner) {
    // The base constructor has already rejected a null Owner.
    items_.SetProvider(Owner->Provider());
}

IOxDataContext* TOxBaseDataContexts::Contexts(int Index) const {
    if (Index < 0 || Index >= Count())
        return nullptr;
    return contexts_[static_cast<size_t>(Index)].get();
}

IOxDataContext* TOxBaseDataContexts::ContextByName(const TOxDataContextID& Name) const {
    // The comparison ignores letter case, so CheckNewName refuses "main" when "Main" exists.
    for (const auto& c : contexts_)
        if (vcl::SameText(c->Name(), Name))
            return c.get();
    return nullptr;
}

void TOxBaseDataContexts::CheckNewName(const TOxDataContextID& Name) const {
    if (ContextByName(Name) != nullptr)
        throw EOXCLDataContexts("A context with that name already exists");
}

bool TOxBaseDataContexts::Delete(IOxDataContext* Context) {
    for (auto it = contexts_.begin(); it != contexts_.end(); ++it) {
        if (static_cast<IOxDataContext*>(it->get()) != Context)
            continue;
        // Checked before anything is changed. A refusal throws, whereas a context that is not in
        // this list just gives false.
        if (!(*it)->CanDelete())
            throw EOXCLDataContexts("Context cannot be deleted");
        // Contexts derived from this one are detached first, or their ancestor pointers would
        // dangle after the erase.
        for (const auto& c : contexts_)
            if (c->Ancestor() == Context)
                c->SetAncestor(nullptr);
        contexts_.erase(it);
        return true;
    }
    return false;
}

IOxDataContext* TOxBaseDataContexts::FindContext(const std::string& Path) const {
    IOxDataContext* current = nullptr;
    for (const std::string& part : SplitDataPath(Path)) {
        if (part.empty()) {
            current = nullptr; // back at the list
            continue;
        }
        // A name is looked up in the whole list, not below the current context; ".." moves to the
        // ancestor, and without one the search ends with nullptr.
        current = part == ".." ? (current != nullptr ? current->Ancestor() : nullptr) : ContextByName(part);
        if (current == nullptr)
            return nullptr;
    }
    return current;
}

} // namespace components
