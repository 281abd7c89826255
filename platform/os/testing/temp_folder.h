// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <string>
#include <string_view>

namespace os::testing {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Creates a file (and its folders) below the folder, whole at once; returns its full path.
    std::string Add(std::string_view relative, std::string_view contents = {}) const;

private:
    std::string path_;
};

} // namespace os::testing
