/*
 * Keeps named blocks of bytes in one process-wide map behind a mutex; storing and looking up share
 * ResourceKey, so "Fire.BMP" and "fire.bmp" meet in one entry.
 */
#include "os/resources.h"

#include "os/ascii.h"

#include <map>
#include <mutex>

namespace os {

namespace {

struct Resources {
    std::mutex mutex;
    std::map<std::string, std::vector<uint8_t>> data;
};

Resources& TheResources() {
    static Resources r;
    return r;
}

std::string ResourceKey(const std::string& name) {
    std::string key = name;
    for (char& c : key)
        c = LowerAscii(c);
    return key;
}

} // namespace

void RegisterResource(const std::string& Name, std::vector<uint8_t> Data) {
    Resources& r = TheResources();
    std::lock_guard lock(r.mutex);
    r.data[ResourceKey(Name)] = std::move(Data);
}

const std::vector<uint8_t>* FindResource(const std::string& Name) {
    Resources& r = TheResources();
    std::lock_guard lock(r.mutex);
    const auto it = r.data.find(ResourceKey(Name));
    // Map entries do not move, so the pointer survives the registration of other names.
    return it == r.data.end() ? nullptr : &it->second;
}

} // namespace os
