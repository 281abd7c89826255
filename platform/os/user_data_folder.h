// The user's own data folder, apart from where the game writes (paths.h's DataFolder).
#pragma once

#include <string>

namespace os {

// $XDG_DATA_HOME/Brastel (or ~/.local/share/Brastel), whether the program folder is writable
// or not; not created. Empty when neither variable is set.
std::string UserDataFolder();

} // namespace os
