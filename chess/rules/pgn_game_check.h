// Whether a PGN text is a game the notation can load, found out without touching any game:
// the import, a saved game and a peer's game are all checked this way before they replace
// the current one.
#pragma once

#include <string>

namespace rules {

// Reads Text as one game on a record of its own, so that no other record changes: true when
// the notation can load it (an empty text is the empty game); else Reason says why. Text
// holding control characters is binary data, no game.
bool ReadsAsPGNGame(const std::string& Text, std::string& Reason);

} // namespace rules
