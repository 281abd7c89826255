// Objects that answer interface queries themselves or through attached implementer
// objects (extensions), and the implementers. An extensible object owns its extensions and
// stores those whose class is registered by name under "Extensions".
#pragma once

#include "data_provider_intf.h"

#include "vcl/class_registry.h"
#include "vcl/classes.h"
#include "vcl/filer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace components {

class TExtensibleInterfacedPersistent;

// An implementer aggregated into an extensible object (its controller): its own interfaces
// are found through the controller, and queries it cannot answer go back to it.
class TAggregatedPersistent : public vcl::TPersistent, public vcl::IInterface {
public:
    TAggregatedPersistent() = default;
    TExtensibleInterfacedPersistent* Controller() const { return controller_; }

    // Asks the controller (which asks every extension).
    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override;
    int32_t _AddRef() override;
    int32_t _Release() override;
    // Only the implementer's own interfaces, for the controller's query.
    virtual vcl::HRESULT QueryOwnInterface(const vcl::TGUID& IID, void** Obj);

protected:
    // Now attached to (or, with nullptr, detached from) its controller.
    virtual void ControllerChanged() {}

private:
    friend class TExtensibleInterfacedPersistent;
    TExtensibleInterfacedPersistent* controller_ = nullptr;
};

// The same with the controller's life: the controller keeps it until it goes.
class TAggregatedPersistentEx : public TAggregatedPersistent {
public:
    using TAggregatedPersistent::TAggregatedPersistent;
};

// A reference-counted persistent object with extensions. The count is the interfaces'
// business; the object's life is its creator's (lists own their items).
class TExtensibleInterfacedPersistent : public vcl::TPersistent, public vcl::IInterface {
public:
    TExtensibleInterfacedPersistent();
    ~TExtensibleInterfacedPersistent() override;

    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override;
    int32_t _AddRef() override { return ++refCount_; }
    int32_t _Release() override { return --refCount_; }
    int32_t RefCount() const { return refCount_; }

    // Takes the extension over; EOXCLException "Implementation of that class already
    // exists" when one of its class is attached (the new one is then freed).
    TAggregatedPersistent* AddExtension(std::unique_ptr<TAggregatedPersistent> Extension);
    int ExtensionCount() const { return static_cast<int>(extensions_.size()); }
    TAggregatedPersistent* Extensions(int Index) const {
        return extensions_.at(static_cast<size_t>(Index)).get();
    }
    // The attached extension of that class, or nullptr.
    template <class T> T* Extension() const {
        for (const auto& e : extensions_)
            if (auto* found = dynamic_cast<T*>(e.get()))
                return found;
        return nullptr;
    }

    // "Extensions": the extensions whose classes are registered by name.
    void DefineProperties(vcl::TFiler& Filer) override;

    // Interfaces of the object itself; the extensions are asked afterwards.
    virtual vcl::HRESULT QueryOwnInterface(const vcl::TGUID& IID, void** Obj);

private:
    std::vector<std::unique_ptr<TAggregatedPersistent>> extensions_;
    int32_t refCount_ = 0;
};

// Base with the interfaces Intf... added: the object answers their identifiers (each
// interface's IID) itself; everything else goes as Base answers it.
template <class Base, class... Intf> class TImplements : public Base, public Intf... {
public:
    using Base::Base;
    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override {
        return Base::QueryInterface(IID, Obj);
    }
    int32_t _AddRef() override { return Base::_AddRef(); }
    int32_t _Release() override { return Base::_Release(); }
    vcl::HRESULT QueryOwnInterface(const vcl::TGUID& IID, void** Obj) override {
        const bool found = ((vcl::IsEqualGUID(IID, Intf::IID) &&
                             (*Obj = static_cast<vcl::IInterface*>(static_cast<Intf*>(this)))) ||
                            ...);
        return found ? vcl::S_OK : Base::QueryOwnInterface(IID, Obj);
    }
};

// The stored form of object lists: a collection whose elements each start with
// "ClassName" and the class name, followed by the element's own properties.
void WriteObjectCollection(vcl::TWriter& Writer, const std::vector<vcl::TPersistent*>& Elements);
// Reads such a collection: Create makes an element of a registered class name (answering
// nullptr when the class does not derive from what the collection holds). Raises the
// framework's read error "Expected collection", "Missing ClassName property" or "Invalid
// class type".
void ReadObjectCollection(vcl::TReader& Reader,
                          const std::function<vcl::TPersistent*(const std::string&)>& Create);

// Makes a registered class by name when it is a T; nullptr (nothing made) otherwise.
template <class T> T* CreateRegisteredAs(const std::string& ClassName) {
    if (!vcl::IsClassRegistered(ClassName))
        return nullptr;
    std::unique_ptr<vcl::TPersistent> made(vcl::CreateRegisteredClass(ClassName));
    auto* wanted = dynamic_cast<T*>(made.get());
    if (wanted != nullptr)
        made.release();
    return wanted;
}

} // namespace components
