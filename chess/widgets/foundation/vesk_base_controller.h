// Change links: a component that many controls reference without owning it (the image,
// bitmap, wave and string lists) notifies every control that registered a link with it.
#pragma once

#include "vesk_custom_component.h"

#include <vector>

namespace widgets {

class TVeskBaseController;

// A control's hold on a controller. The control owns the link; the controller only lists
// it. Whichever goes first cuts the relation: a link being destroyed removes every entry
// it has with any controller, and a controller being destroyed clears the Sender of every
// link it still lists.
class TVeskChangeLink : public vcl::TObject {
public:
    TVeskChangeLink() = default;
    ~TVeskChangeLink() override;

    // The controller this link was last registered with, or nullptr.
    TVeskBaseController* Sender = nullptr;
    vcl::TNotifyEvent OnChange;

    // Calls OnChange with the controller (Sender), not with the link.
    virtual void Change();

private:
    friend class TVeskBaseController;
    // One entry per registration still listed by a controller (a link may be registered
    // more than once, and Sender is cleared by the first unregistration).
    std::vector<TVeskBaseController*> registrations_;
};

class TVeskBaseController : public TVeskCustomComponent {
public:
    explicit TVeskBaseController(vcl::TComponent* AOwner);
    ~TVeskBaseController() override;

    // Sets Link's Sender to this controller and appends it to the client list; nothing for
    // nullptr. A link may be registered more than once and then hears every change once
    // per registration.
    void RegisterChanges(TVeskChangeLink* Link);
    // Removes the first entry of Link and clears its Sender; nothing when it is not listed.
    void UnregisterChanges(TVeskChangeLink* Link);

    // Nothing while the update lock is on or while the controller is loaded from a form;
    // otherwise its own OnChange, then every registered link in list order. A link freed
    // by an earlier handler is not called.
    void Change() override;

    int LinkCount() const { return static_cast<int>(clients_.size()); }

private:
    friend class TVeskChangeLink;
    void RemoveAllEntries(TVeskChangeLink* Link);

    std::vector<TVeskChangeLink*> clients_;
};

} // namespace widgets
