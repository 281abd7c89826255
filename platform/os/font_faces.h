// The font faces the game names, mapped to the free faces that stand in for them here
// (installed by scripts/install-deps.sh; fontconfig finds them by these names).
#pragma once

#include <string>

namespace os {

// The stand-in face for Face ("Arial" -> "Liberation Sans", any letter case); a face
// without a stand-in is returned as it is.
std::string MapFontFace(const std::string& Face);

} // namespace os
