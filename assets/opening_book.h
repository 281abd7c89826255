// The game's opening book "olib.lib": a few main lines of the common openings, written in
// the book's record format (52-byte records, squares in the 12x12 book numbering, a1 = 26).
// Record 0 is the start position; every move links to the record of the position after it,
// and the last move of a line links to an empty record, where the book ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// One line: a name of at most 20 characters and its moves in coordinates ("e2e4").
struct OpeningLine {
    const char* name;
    std::vector<std::string> moves;
};

// The lines the game ships.
const std::vector<OpeningLine>& OpeningLines();

// The book file of Lines. Lines share their common start; a position with more than six
// continuations or a malformed move throws std::invalid_argument.
std::vector<uint8_t> BuildOpeningBook(const std::vector<OpeningLine>& Lines);

// The book square of "e2" and the like.
uint8_t BookSquare(const std::string& Name);

} // namespace assets
