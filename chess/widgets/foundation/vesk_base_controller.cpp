/*
 * Keeps a controller's client list and each link's registration list in step, so that either side
 * can be destroyed first. Registering adds one entry to both lists, and unregistering removes one
 * from both. A change runs the controller's own Change() first and then the links', and both
 * destructors work by emptying their list.
 */
#include "vesk_base_controller.h"

#include <algorithm>

namespace widgets {

namespace {

template <typename T> bool EraseFirst(std::vector<T>& Items, const T& Item) {
    const auto it = std::find(Items.begin(), Items.end(), Item);
    if (it == Items.end())
        return false;
    Items.erase(it);
    return true;
}

} // namespace

TVeskChangeLink::~TVeskChangeLink() {
    // Every controller that still lists this link forgets all of its entries, also those
    // left by a double registration after Sender was cleared.
    while (!registrations_.empty())
        registrations_.front()->RemoveAllEntries(this);
}

void TVeskChangeLink::Change() {
    if (OnChange)
        OnChange(Sender);
}

TVeskBaseController::TVeskBaseController(vcl::TComponent* AOwner) : TVeskCustomComponent(AOwner) {
    ComponentStyle.Exclude(vcl::TComponentStyleFlag::csInheritable);
}

TVeskBaseController::~TVeskBaseController() {
    while (!clients_.empty())
        UnregisterChanges(clients_.back());
}

void TVeskBaseController::RegisterChanges(TVeskChangeLink* Link) {
    if (Link == nullptr)
        return;
    Link->Sender = this;
    clients_.push_back(Link);
    Link->registrations_.push_back(this);
}

void TVeskBaseController::UnregisterChanges(TVeskChangeLink* Link) {
    if (!EraseFirst(clients_, Link))
        return;
    Link->Sender = nullptr;
    EraseFirst(Link->registrations_, this);
}

void TVeskBaseController::RemoveAllEntries(TVeskChangeLink* Link) {
    std::erase(clients_, Link);
    std::erase(Link->registrations_, this);
    if (Link->Sender == this)
        Link->Sender = nullptr;
}

void TVeskBaseController::Change() {
    if (Updating() || ComponentState().Contains(vcl::TComponentStateFlag::csLoading))
        return;
    TVeskCustomComponent::Change();
    // A handler may register, unregister or free links, which would invalidate iterators into
    // clients_. The copy fixes who can be called, so a link added by a handler waits for the next
    // change, and the lookup compares the pointer before it is dereferenced.
    const std::vector<TVeskChangeLink*> snapshot = clients_;
    for (TVeskChangeLink* link : snapshot)
        if (std::find(clients_.begin(), clients_.end(), link) != clients_.end())
            link->Change();
}

} // namespace widgets
