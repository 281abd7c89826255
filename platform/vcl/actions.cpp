/*
 * Carries changes of an action to the controls linked to it and keeps actions in lists. A property
 * setter goes through ChangeProperty, which offers the new value to the links, stores it and calls
 * Change. That fires each link's OnChange, which TControl::SetAction has tied to ActionChange,
 * where the control copies the action's properties. Actions and links point at each other without
 * ownership through clients_ and action_, as lists and actions do through actions_ and
 * actionList_. Whichever side goes first clears the pointer held by the other, so both ends must
 * be changed together.
 */
#include "vcl/actions.h"

#include "vcl/control.h"
#include "vcl/img_list.h"

#include <algorithm>

namespace vcl {

// ---- TBasicAction ----

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction() {
    // Cleared directly and not through SetAction(nullptr), which would erase from clients_ while
    // this loop walks it.
    for (TBasicActionLink* link : clients_)
        link->action_ = nullptr;
}

bool TBasicAction::Execute() {
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update() {
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Value) {
    // A link registered twice still has one entry, so it hears each change once.
    if (std::find(clients_.begin(), clients_.end(), Value) == clients_.end())
        clients_.push_back(Value);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* Value) {
    std::erase(clients_, Value);
}

void TBasicAction::Change() {
    // Walks a copy, because an OnChange handler may link or unlink clients and so change clients_.
    for (TBasicActionLink* link : std::vector<TBasicActionLink*>(clients_))
        link->Change();
}

// ---- TBasicActionLink ----

TBasicActionLink::~TBasicActionLink() {
    if (action_ != nullptr)
        action_->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
    if (Value == action_)
        return;
    if (action_ != nullptr)
        action_->UnRegisterChanges(this);
    action_ = Value;
    if (action_ != nullptr)
        action_->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
    if (action_ == nullptr)
        return false;
    // Set only for the length of the call, so the handler can ask which component triggered it.
    action_->ActionComponent = AComponent;
    const bool done = action_->Execute();
    // This test works because ~TBasicAction sets action_ to nullptr in its links.
    if (action_ != nullptr) // the handler may have freed it
        action_->ActionComponent = nullptr;
    return done;
}

bool TBasicActionLink::Update() {
    return action_ != nullptr && action_->Update();
}

void TBasicActionLink::Change() {
    if (OnChange)
        OnChange(action_);
}

// ---- TContainedAction ----

TContainedAction::~TContainedAction() {
    // Leaves the list before the memory goes, so the list keeps no pointer to a freed action.
    SetActionList(nullptr);
}

void TContainedAction::SetActionList(TCustomActionList* Value) {
    if (Value == actionList_)
        return;
    if (actionList_ != nullptr) {
        // Erased before Changed, so the old list's OnChange no longer finds the action there.
        // During that call actionList_ still names the old list, and Index() gives -1.
        std::erase(actionList_->actions_, this);
        actionList_->Changed();
    }
    actionList_ = Value;
    if (actionList_ != nullptr) {
        // The action goes to the end, so its Index becomes the new list's count minus one.
        actionList_->actions_.push_back(this);
        actionList_->Changed();
    }
}

int TContainedAction::Index() const {
    if (actionList_ == nullptr)
        return -1;
    const auto& list = actionList_->actions_;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// ---- TCustomAction ----

template <typename T, typename Setter>
void TCustomAction::ChangeProperty(T& Field, const T& Value, Setter LinkSetter) {
    // An equal value ends here, so neither the links nor OnChange hear of it; this also stops a
    // handler that sets the same value again from looping.
    if (Value == Field)
        return;
    // The links see the new value while the action still has the old one, so that they can
    // tell whether their client still follows it.
    for (TBasicActionLink* link : std::vector<TBasicActionLink*>(Clients()))
        if (auto* actionLink = dynamic_cast<TActionLink*>(link))
            (actionLink->*LinkSetter)(Value);
    Field = Value;
    Change();
}

void TCustomAction::SetCaption(const std::string& Value) {
    // A call through a pointer to a virtual member still goes by the link's real type, so
    // TControlActionLink::SetCaption runs although TActionLink is named.
    ChangeProperty(caption_, Value, &TActionLink::SetCaption);
}

void TCustomAction::SetChecked(bool Value) {
    // TControlActionLink overrides neither SetChecked nor SetImageIndex, so with such a link these
    // two changes arrive only through OnChange.
    ChangeProperty(checked_, Value, &TActionLink::SetChecked);
}

void TCustomAction::SetEnabled(bool Value) {
    ChangeProperty(enabled_, Value, &TActionLink::SetEnabled);
}

void TCustomAction::SetHint(const std::string& Value) {
    ChangeProperty(hint_, Value, &TActionLink::SetHint);
}

void TCustomAction::SetImageIndex(int Value) {
    ChangeProperty(imageIndex_, Value, &TActionLink::SetImageIndex);
}

void TCustomAction::SetVisible(bool Value) {
    ChangeProperty(visible_, Value, &TActionLink::SetVisible);
}

TCustomImageList* TCustomAction::Images() const {
    return ActionList() != nullptr ? ActionList()->Images() : nullptr;
}

bool TCustomAction::Execute() {
    // A disabled action returns false just as one without a handler does, so the caller cannot
    // tell the two apart.
    return enabled_ && TContainedAction::Execute();
}

// ---- TActionLink ----

TCustomAction* TActionLink::CustomAction() const {
    // Gives nullptr both without an action and for an action that lacks these properties; the
    // Is...Linked checks rest on this.
    return dynamic_cast<TCustomAction*>(action_);
}

bool TActionLink::IsCaptionLinked() const {
    return CustomAction() != nullptr;
}
bool TActionLink::IsCheckedLinked() const {
    return CustomAction() != nullptr;
}
bool TActionLink::IsEnabledLinked() const {
    return CustomAction() != nullptr;
}
bool TActionLink::IsHintLinked() const {
    return CustomAction() != nullptr;
}
bool TActionLink::IsImageIndexLinked() const {
    return CustomAction() != nullptr;
}
bool TActionLink::IsVisibleLinked() const {
    return CustomAction() != nullptr;
}

// ---- TControlActionLink ----

TControlActionLink::TControlActionLink(TControl* AClient) {
    // Named with its class because a virtual call from a constructor would not reach a derived
    // override anyway.
    TControlActionLink::AssignClient(AClient);
}

void TControlActionLink::AssignClient(TObject* AClient) {
    // Anything but a TControl leaves client_ null, and the checks below use client_ as soon as a
    // custom action is set, so the client must be a control.
    client_ = dynamic_cast<TControl*>(AClient);
}

bool TControlActionLink::IsCaptionLinked() const {
    // The base check comes first, as it makes sure that CustomAction() is not null. With "Open" in
    // both places the caption is linked; with "Run" in the control it is not.
    return TActionLink::IsCaptionLinked() && client_->Caption() == CustomAction()->Caption();
}
bool TControlActionLink::IsEnabledLinked() const {
    return TActionLink::IsEnabledLinked() && client_->Enabled() == CustomAction()->Enabled();
}
bool TControlActionLink::IsHintLinked() const {
    return TActionLink::IsHintLinked() && client_->Hint == CustomAction()->Hint();
}
bool TControlActionLink::IsVisibleLinked() const {
    return TActionLink::IsVisibleLinked() && client_->Visible() == CustomAction()->Visible();
}

void TControlActionLink::SetCaption(const std::string& Value) {
    if (IsCaptionLinked())
        client_->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
    if (IsEnabledLinked())
        client_->SetEnabled(Value);
}
void TControlActionLink::SetHint(const std::string& Value) {
    if (IsHintLinked())
        client_->Hint = Value;
}
void TControlActionLink::SetVisible(bool Value) {
    if (IsVisibleLinked())
        client_->SetVisible(Value);
}

// ---- TCustomActionList ----

TCustomActionList::~TCustomActionList() {
    // The actions live on without a list. Their pointer is cleared directly, since
    // SetActionList(nullptr) would erase from this list and fire its OnChange while it is being
    // destroyed.
    for (TContainedAction* action : std::vector<TContainedAction*>(actions_))
        action->actionList_ = nullptr;
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
    if (Value == images_)
        return;
    // The notification request moves with the pointer, so only the current image list reports its
    // end to this list.
    if (images_ != nullptr)
        images_->RemoveFreeNotification(this);
    images_ = Value;
    if (images_ != nullptr)
        images_->FreeNotification(this);
    Changed();
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // The image list is going away: SetImages drops the pointer before it can dangle and tells
    // OnChange.
    if (Operation == TOperation::opRemove && AComponent == images_)
        SetImages(nullptr);
}

void TCustomActionList::Changed() {
    if (OnChange)
        OnChange(this);
}

// ---- TControl's action ----

TBasicAction* TControl::Action() const {
    return actionLink_ ? actionLink_->Action() : nullptr;
}

void TControl::SetAction(TBasicAction* Value) {
    if (Value == nullptr) {
        // Destroying the link unregisters it from the action; the control keeps the values it last
        // took over.
        actionLink_.reset();
        return;
    }
    if (!actionLink_)
        actionLink_ = CreateActionLink();
    // An existing link is reused and moves from the old action to the new one.
    actionLink_->SetAction(Value);
    actionLink_->OnChange = [this](TObject* Sender) {
        // Compares with the current action, so a call that carries none or another one changes
        // nothing.
        if (Sender != nullptr && Sender == Action())
            ActionChange(Sender, false);
    };
    // While the control is loading, CheckDefaults is true, so values already read for the control
    // are not overwritten.
    ActionChange(Value, ComponentState().Contains(TComponentStateFlag::csLoading));
}

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() {
    return std::make_unique<TControlActionLink>(this);
}

void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (action == nullptr)
        return;
    // With CheckDefaults the action fills only what still has its default: a caption "Run" stays,
    // an empty one is replaced.
    if (!CheckDefaults || Caption().empty())
        SetCaption(action->Caption());
    // The default here is true, so a control already disabled stays disabled under CheckDefaults;
    // Visible below works the same way.
    if (!CheckDefaults || Enabled())
        SetEnabled(action->Enabled());
    if (!CheckDefaults || Hint.empty())
        Hint = action->Hint();
    if (!CheckDefaults || Visible())
        SetVisible(action->Visible());
}

} // namespace vcl
