// A shared library loaded at run time, for the optional outside libraries the game binds
// only when they are there.
#pragma once

#include <string>

namespace os {

class DynamicLibrary {
public:
    // Loads the library (a path, or a name the system's loader finds). A library that is
    // not there leaves the object unloaded with the loader's reason in Error().
    explicit DynamicLibrary(const std::string& path);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    const std::string& Error() const { return error_; }

    // The address of an exported symbol; nullptr when the library or the symbol is absent.
    void* Symbol(const std::string& name) const;

    // The export as a function of type F ("int(const char*, const char*)").
    template <class F> F* Function(const std::string& name) const {
        return reinterpret_cast<F*>(Symbol(name));
    }

private:
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace os
