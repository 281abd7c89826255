#include "gl_driver_preload.h"

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

namespace d3d {

namespace {

constexpr const char* VendorLibrary = "libGLX_mesa.so.0";
constexpr const char* SoftwareDriver = "swrast_dri.so";

bool SoftwareRendering() {
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
        forced && *forced && std::string(forced) != "0")
        return true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD"))
            return false;
    return true;
}

// Where Mesa looks for its drivers: the environment's first folder, else "dri" beside the
// vendor library.
std::string DriverFolder(void* Vendor) {
    if (const char* path = std::getenv("LIBGL_DRIVERS_PATH"); path && *path) {
        const std::string folders(path);
        return folders.substr(0, folders.find(':'));
    }
    char origin[PATH_MAX] = {};
    if (dlinfo(Vendor, RTLD_DI_ORIGIN, origin) != 0)
        return {};
    return std::string(origin) + "/dri";
}

void LoadDriver() {
    // The flags Mesa's own loader uses, so that its later load only counts a reference.
    void* vendor = dlopen(VendorLibrary, RTLD_NOW | RTLD_GLOBAL);
    if (!vendor)
        return;
    const std::string folder = DriverFolder(vendor);
    if (!folder.empty())
        dlopen((folder + "/" + SoftwareDriver).c_str(), RTLD_NOW | RTLD_GLOBAL);
    // Both stay loaded: the render window's context needs them.
}

std::future<void> Loading; // its end is waited for at the program's end

} // namespace

void PreloadGLDriver() {
    if (!Loading.valid() && SoftwareRendering())
        Loading = std::async(std::launch::async, LoadDriver);
}

} // namespace d3d
