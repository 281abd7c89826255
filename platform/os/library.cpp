/*
 * Loads a library in the constructor and closes its handle in the destructor, so addresses
 * obtained from Symbol must not be used after the object is gone.
 */
#include "library.h"

#include <dlfcn.h>

namespace os {

DynamicLibrary::DynamicLibrary(const std::string& path) {
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = ::dlerror();
        error_ = reason ? reason : "Cannot load " + path;
    }
}

DynamicLibrary::~DynamicLibrary() {
    if (handle_)
        ::dlclose(handle_);
}

void* DynamicLibrary::Symbol(const std::string& name) const {
    return handle_ ? ::dlsym(handle_, name.c_str()) : nullptr;
}

} // namespace os
