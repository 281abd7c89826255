// The object model: TObject, TPersistent (assignment, streamed properties) and
// TComponent (ownership, names, free notification, component state).
#pragma once

#include "vcl/sysutils.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vcl {

class TObject;
class TPersistent;
class TComponent;
class TFiler;

// Method-pointer events: an empty function means "not assigned".
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Root of the class tree. ClassName is the class's own name without namespace.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    std::string ClassName() const;
};

// Unqualified, demangled name of a C++ type name as typeid gives it.
std::string ClassNameOf(const std::type_info& type);

// An object that can copy itself from another (Assign) and stream its properties.
class TPersistent : public TObject {
public:
    // Copies Source into this object. The default hands over to Source->AssignTo and
    // raises EConvertError when neither side knows the other.
    virtual void Assign(TPersistent* Source);

    // Declares the streamed properties: call Filer.DefineProperty / DefineBinaryProperty
    // once per property, in a fixed order.
    virtual void DefineProperties(TFiler& Filer);

    // Path of this object for error texts ("Form1.Button1").
    virtual std::string GetNamePath() const;

protected:
    virtual void AssignTo(TPersistent* Dest);
    // Raises EConvertError "Cannot assign a <source> to a <this>".
    [[noreturn]] void AssignError(TPersistent* Source);
};

enum class TComponentStateFlag : uint32_t {
    csLoading = 1 << 0,
    csReading = 1 << 1,
    csWriting = 1 << 2,
    csDestroying = 1 << 3,
    csDesigning = 1 << 4,
    csAncestor = 1 << 5,
    csUpdating = 1 << 6,
    csFixups = 1 << 7,
    csFreeNotification = 1 << 8,
};

enum class TComponentStyleFlag : uint32_t {
    csInheritable = 1 << 0,
    csCheckPropAvail = 1 << 1,
    csSubComponent = 1 << 2,
    csTransient = 1 << 3,
};

// A small set of enum flags, tested with Contains.
template <typename Flag> class TFlagSet {
public:
    constexpr TFlagSet() = default;
    constexpr TFlagSet(std::initializer_list<Flag> flags) {
        for (Flag f : flags)
            bits_ |= static_cast<uint32_t>(f);
    }
    constexpr bool Contains(Flag f) const { return (bits_ & static_cast<uint32_t>(f)) != 0; }
    constexpr void Include(Flag f) { bits_ |= static_cast<uint32_t>(f); }
    constexpr void Exclude(Flag f) { bits_ &= ~static_cast<uint32_t>(f); }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool operator==(const TFlagSet&) const = default;

private:
    uint32_t bits_ = 0;
};

using TComponentState = TFlagSet<TComponentStateFlag>;
using TComponentStyle = TFlagSet<TComponentStyleFlag>;

enum class TOperation { opInsert, opRemove };

// A component owns the components created with it as owner and frees them with itself;
// freeing an owned component removes it from its owner. Components that reference each
// other without ownership register with FreeNotification and hear opRemove in
// Notification when the other goes.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int Index) const;
    // Position of this component in its owner's list, or -1 without owner.
    int ComponentIndex() const;
    // The owned component with that name (case-insensitive), or nullptr.
    TComponent* FindComponent(const std::string& AName) const;

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Frees every owned component, last first.
    void DestroyComponents();

    const std::string& Name() const { return name_; }
    // Raises EComponentError for a name that is not an identifier or already used by a
    // sibling of the same owner.
    virtual void SetName(const std::string& NewName);

    intptr_t Tag = 0;

    const TComponentState& ComponentState() const { return state_; }
    TComponentStyle ComponentStyle{TComponentStyleFlag::csInheritable};

    // Both components hear of each other's removal (opRemove), whatever their owners.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Called while the component is streamed in.
    void SetLoading(bool Value) { SetStateFlag(TComponentStateFlag::csLoading, Value); }
    void SetReading(bool Value) { SetStateFlag(TComponentStateFlag::csReading, Value); }
    void SetWriting(bool Value) { SetStateFlag(TComponentStateFlag::csWriting, Value); }
    void SetDesigning(bool Value);
    // Marks the start of destruction; idempotent.
    void Destroying();
    // Ends loading: clears csLoading and lets the component catch up on deferred work.
    virtual void Loaded();

    std::string GetNamePath() const override;
    // Lists the components that are streamed as this component's children when it is the
    // streamed root: by default its owned components.
    virtual void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root);
    // The owner the reader gives the children it creates while reading this component:
    // nullptr (the default) means the stream's root. Containers that own their items
    // answer themselves.
    virtual TComponent* GetChildOwner() { return nullptr; }
    // The component a streamed child is placed in (a control's parent); none by default.
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent*) {}

    // Tells this component (and everything it owns) that AComponent was inserted or is
    // going away. Overrides call the inherited version.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

protected:
    void SetStateFlag(TComponentStateFlag Flag, bool Value);

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) const;

    TComponent* owner_ = nullptr;
    std::string name_;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    TComponentState state_;
};

bool IsValidIdent(const std::string& Ident);

} // namespace vcl
