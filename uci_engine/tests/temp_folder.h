// A fresh folder under /tmp for one test, removed with everything in it afterwards.
#pragma once

#include <string>

namespace quendel::testing {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file of the folder.
    void write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

} // namespace quendel::testing
