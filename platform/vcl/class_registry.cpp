/*
 * Keeps one process-wide map from lower-cased class name to factory, with every access made under
 * the registry's mutex.
 */
#include "vcl/class_registry.h"

#include <QString>

#include <map>
#include <mutex>

namespace vcl {

namespace {

// QString also lowers letters beyond ASCII; "TButton" and "TBUTTON" share the key "tbutton".
std::string RegistryKey(const std::string& name) {
    return QString::fromStdString(name).toLower().toStdString();
}

struct Registry {
    std::mutex mutex;
    std::map<std::string, TPersistentFactory> factories;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

void RegisterClassFactory(const std::string& ClassName, TPersistentFactory Factory) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Registering a name again replaces the earlier factory.
    r.factories[RegistryKey(ClassName)] = std::move(Factory);
}

void UnRegisterClassName(const std::string& ClassName) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.factories.erase(RegistryKey(ClassName));
}

bool IsClassRegistered(const std::string& ClassName) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.factories.contains(RegistryKey(ClassName));
}

TPersistent* CreateRegisteredClass(const std::string& ClassName, TComponent* Owner) {
    // The factory is copied out so that it can run after the lock is released: std::mutex is not
    // recursive, and a constructor that registers or creates another class by name would otherwise
    // deadlock.
    TPersistentFactory factory;
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        const auto it = r.factories.find(RegistryKey(ClassName));
        if (it == r.factories.end())
            throw EClassNotFound("Class " + ClassName + " not found");
        factory = it->second;
    }
    return factory(Owner);
}

} // namespace vcl
