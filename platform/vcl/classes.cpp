/*
 * Implements assignment between persistent objects by double dispatch, and the ownership tree of
 * components. Components hold raw pointers to what they own and to their free-notification
 * partners, with both kinds of link recorded at both ends. InsertComponent and RemoveComponent
 * announce the change through Notification, which passes it down the tree. Destruction marks the
 * subtree, tells the partners, frees the children and only then leaves the owner. Nothing here
 * locks, so a tree must not be changed from several threads at once.
 */
#include "vcl/classes.h"

#include <algorithm>
#include <cctype>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace vcl {

std::string ClassNameOf(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter; if it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Template arguments may hold "::" of their own; cut only the qualification of the class.
    const size_t bracket = name.find('<');
    // For "vcl::TList<vcl::TItem>" the bracket is at 10, so the search backwards from there finds
    // the "::" at 3 and the result is "TList<vcl::TItem>".
    const size_t colons = name.rfind("::", bracket == std::string::npos ? std::string::npos : bracket);
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

std::string TObject::ClassName() const {
    // typeid sees the dynamic type, but while a constructor or destructor runs it names only the
    // class whose body is running.
    return ClassNameOf(typeid(*this));
}

void TPersistent::Assign(TPersistent* Source) {
    if (Source != nullptr) {
        Source->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) {
    // Reached when the source has no AssignTo of its own. Calling the error on Dest puts the two
    // class names in the right order in the message.
    Dest->AssignError(this);
}

void TPersistent::AssignError(TPersistent* Source) {
    const std::string sourceName = Source != nullptr ? Source->ClassName() : "nil";
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

void TPersistent::DefineProperties(TFiler&) {}

std::string TPersistent::GetNamePath() const {
    return ClassName();
}

bool IsValidIdent(const std::string& Ident) {
    // The casts to unsigned char are needed because the cctype functions are undefined for
    // negative char values.
    if (Ident.empty() || !(std::isalpha(static_cast<unsigned char>(Ident[0])) || Ident[0] == '_'))
        return false;
    return std::all_of(Ident.begin(), Ident.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner != nullptr)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    Destroying();
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        // The partner is taken off the list before it is told, so the loop ends even if its
        // handler changes the links. The erase below clears the partner's side too when an
        // override has not done so.
        freeNotifies_.pop_back();
        other->Notification(this, TOperation::opRemove);
        std::erase(other->freeNotifies_, this);
    }
    DestroyComponents();
    if (owner_ != nullptr)
        owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount())
        throw EListError(Format("List index out of bounds (%d)", Index));
    return components_[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
    if (owner_ == nullptr)
        return -1;
    const auto it = std::find(owner_->components_.begin(), owner_->components_.end(), this);
    return static_cast<int>(it - owner_->components_.begin());
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
    // Unnamed components are allowed in any number, so an empty name must not match the first of
    // them.
    if (AName.empty())
        return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, AName))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // Validation comes first, so a name clash throws before either side has been changed.
    ValidateRename(AComponent, "", AComponent->name_);
    Insert(AComponent);
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    // The news goes out while the component is still in the list and still has its owner, so
    // handlers can look at both.
    Notification(AComponent, TOperation::opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
    components_.push_back(AComponent);
    AComponent->owner_ = this;
}

void TComponent::Remove(TComponent* AComponent) {
    std::erase(components_, AComponent);
    AComponent->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* child = components_.back();
        // Detaching first leaves the child without an owner, so its destructor does not call
        // RemoveComponent back on this one. The list is read afresh each round because a child's
        // destructor may free others.
        Remove(child);
        delete child;
    }
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName,
                                const std::string& NewName) const {
    // A change of case alone, such as "button1" to "Button1", passes without a search.
    if (NewName.empty() || SameText(CurName, NewName))
        return;
    TComponent* existing = FindComponent(NewName);
    if (existing != nullptr && existing != AComponent)
        throw EComponentError("A component named " + NewName + " already exists");
}

void TComponent::SetName(const std::string& NewName) {
    if (name_ == NewName)
        return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError("'" + NewName + "' is not a valid component name");
    if (owner_ != nullptr)
        owner_->ValidateRename(this, name_, NewName);
    name_ = NewName;
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (AComponent == nullptr || AComponent == this)
        return;
    // Components with the same owner need no link, since RemoveComponent on that owner already
    // notifies its other components. Otherwise each side lists the other once, so whichever goes
    // first can tell the survivor.
    if (owner_ == nullptr || AComponent->owner_ != owner_) {
        if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end())
            freeNotifies_.push_back(AComponent);
        if (std::find(AComponent->freeNotifies_.begin(), AComponent->freeNotifies_.end(), this) ==
            AComponent->freeNotifies_.end())
            AComponent->freeNotifies_.push_back(this);
    }
    state_.Include(TComponentStateFlag::csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (AComponent == nullptr)
        return;
    std::erase(freeNotifies_, AComponent);
    std::erase(AComponent->freeNotifies_, this);
}

void TComponent::SetDesigning(bool Value) {
    SetStateFlag(TComponentStateFlag::csDesigning, Value);
    for (TComponent* c : components_)
        c->SetDesigning(Value);
}

void TComponent::Destroying() {
    // The flag is set before descending, so a repeated call, such as a child's own destructor
    // makes, stops here.
    if (state_.Contains(TComponentStateFlag::csDestroying))
        return;
    state_.Include(TComponentStateFlag::csDestroying);
    for (TComponent* c : components_)
        c->Destroying();
}

void TComponent::Loaded() {
    state_.Exclude(TComponentStateFlag::csLoading);
}

std::string TComponent::GetNamePath() const {
    return name_;
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    if (Root != this)
        return;
    // Iterates over a copy so that Proc may insert or remove components without invalidating the
    // loop.
    for (TComponent* c : std::vector<TComponent*>(components_))
        Proc(c);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == TOperation::opRemove && AComponent != nullptr)
        RemoveFreeNotification(AComponent);
    // A copy: a handler may free components of this owner.
    const std::vector<TComponent*> owned(components_);
    // Each pointer is looked up in the live list before use, so a component freed by an earlier
    // handler is skipped and not called.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (*it != AComponent && std::find(components_.begin(), components_.end(), *it) != components_.end())
            (*it)->Notification(AComponent, Operation);
}

void TComponent::SetStateFlag(TComponentStateFlag Flag, bool Value) {
    if (Value)
        state_.Include(Flag);
    else
        state_.Exclude(Flag);
}

} // namespace vcl
