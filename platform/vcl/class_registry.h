// Class registry: classes registered by name can be created by name, as the component
// stream reader and the setting lists do.
#pragma once

#include "vcl/classes.h"

#include <concepts>
#include <functional>
#include <string>
#include <typeinfo>

namespace vcl {

// Makes an instance; Owner is passed on to component classes and ignored by others.
using TPersistentFactory = std::function<TPersistent*(TComponent* Owner)>;

void RegisterClassFactory(const std::string& ClassName, TPersistentFactory Factory);
void UnRegisterClassName(const std::string& ClassName);
// True when the class is registered (names compare without regard to case).
bool IsClassRegistered(const std::string& ClassName);
// Creates an instance of a registered class; raises EClassNotFound "Class X not found".
TPersistent* CreateRegisteredClass(const std::string& ClassName, TComponent* Owner = nullptr);

// Registers the framework's forms, controls and components (once), so that form
// resources that name them can be read. The application object does it when it starts.
void RegisterFrameworkClasses();

// Registers T under its class name. T is built from its owner when it takes one.
template <typename T>
requires std::derived_from<T, TPersistent>
void RegisterClass() {
    RegisterClassFactory(ClassNameOf(typeid(T)), [](TComponent* Owner) -> TPersistent* {
        if constexpr (std::constructible_from<T, TComponent*>)
            return new T(Owner);
        else
            return new T();
    });
}

} // namespace vcl
