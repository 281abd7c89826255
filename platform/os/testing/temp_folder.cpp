#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace os::testing {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brastel-os-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Add(std::string_view relative, std::string_view contents) const {
    std::filesystem::path path = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(path.parent_path());
    // Written beside and renamed into place: a program's worker that reads ahead (the mesh
    // preloader) finds the file whole or not at all, never half written.
    std::filesystem::path partial = path;
    partial += ".partial";
    std::ofstream(partial, std::ios::binary) << contents;
    std::filesystem::rename(partial, path);
    return path.string();
}

} // namespace os::testing
