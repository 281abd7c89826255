// Where the .x loaders find their files: the folder "Data\" of the program folder, then the
// package "Data\data.pak".
#pragma once

#include <optional>
#include <string>

namespace scene {

// The real path of Name in "Data\" (letters in any case); nothing when it is not there.
std::optional<std::string> FindDataFile(const std::string& Name);
// The bytes of the last package entry named Name; nothing when there is none or it is cut
// short (logged).
std::optional<std::string> ReadPackageEntry(const std::string& Name);

} // namespace scene
