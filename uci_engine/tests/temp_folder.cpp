/*
 * Lets mkdtemp replace the six X characters to get a folder of its own, and uses the error_code
 * overload of remove_all so that failed cleanup does not throw from the destructor.
 */
#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace quendel::testing {

TempFolder::TempFolder() {
    char pattern[] = "/tmp/quendel-test-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ + "/" + name, std::ios::binary) << text;
}

} // namespace quendel::testing
