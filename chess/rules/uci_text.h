// Reading the answers of a UCI engine and the coordinate moves it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rules {

// Position of Name in "a1", "b1", ..., "h1", "a2", ..., "h8" (a1 = 0, h8 = 63), compared
// without regard to case; -1 when it is no square name.
int32_t SquareNameToIndex(std::string_view Name);

// The signed piece code (-6 .. 6) of a letter of "kqnbrp PRBNQK" (case-sensitive: lower
// case is -6 .. -1, blank 0, upper case 1 .. 6); 0 for any other letter.
int32_t PieceLetterToCode(char Letter);

// The text after the first occurrence of Keyword in Line and one more character, trimmed
// ("id name Foo 1.0" with "name" gives "Foo 1.0"). Keyword is lower case and is found
// without regard to the case of Line; nothing when Line does not hold it.
std::optional<std::string> TextAfterKeyword(std::string_view Line, std::string_view Keyword);

// True when the lower-cased Line holds Keyword (lower case) anywhere.
bool HasKeyword(std::string_view Line, std::string_view Keyword);

// The move of a "bestmove" line: what follows the keyword, without a "ponder" part,
// trimmed ("bestmove e2e4 ponder e7e5" gives "e2e4"; "bestmove" alone gives ""). Nothing
// when the line holds no "bestmove".
std::optional<std::string> ParseBestMove(std::string_view Line);

} // namespace rules
