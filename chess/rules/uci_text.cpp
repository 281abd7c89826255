/*
 * Turns engine text into squares, piece codes and moves. Keyword lookups share one search over a
 * lower-cased copy of the line, and the offset found there is then used to cut the original, so
 * the answer keeps its case. ParseBestMove first drops the ponder part and then leaves the rest to
 * TextAfterKeyword.
 */
#include "uci_text.h"

#include "board.h"
#include "pgn_text.h"

namespace rules {

namespace {

// Changes ASCII letters only and keeps the length, so offsets in the copy also fit the original.
std::string Lower(std::string_view Text) {
    std::string lower(Text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

size_t FindKeyword(std::string_view Line, std::string_view Keyword) {
    return Lower(Line).find(Keyword);
}

} // namespace

int32_t SquareNameToIndex(std::string_view Name) {
    const std::string lower = Lower(Name);
    if (lower.size() != 2 || lower[0] < 'a' || lower[0] > 'h' || lower[1] < '1' || lower[1] > '8')
        return -1;
    return (lower[1] - '1') * 8 + (lower[0] - 'a');
}

int32_t PieceLetterToCode(char Letter) {
    const size_t at = std::string_view(FenLetters).find(Letter);
    return at == std::string_view::npos ? 0 : static_cast<int32_t>(at) - 6;
}

bool HasKeyword(std::string_view Line, std::string_view Keyword) {
    return FindKeyword(Line, Keyword) != std::string::npos;
}

std::optional<std::string> TextAfterKeyword(std::string_view Line, std::string_view Keyword) {
    const size_t at = FindKeyword(Line, Keyword);
    if (at == std::string::npos)
        return std::nullopt;
    // Skips the separator. For a bare "bestmove" start is 9 in a line of 8 characters, and the
    // size check keeps substr from throwing.
    const size_t start = at + Keyword.size() + 1;
    return start >= Line.size() ? std::string() : TrimSpaces(std::string(Line.substr(start)));
}

std::optional<std::string> ParseBestMove(std::string_view Line) {
    static constexpr std::string_view Keyword = "bestmove";
    const size_t at = FindKeyword(Line, Keyword);
    if (at == std::string::npos)
        return std::nullopt;
    const size_t ponder = FindKeyword(Line, "ponder");
    // A "ponder" before the keyword cuts nothing away: the move still follows "bestmove".
    if (ponder != std::string::npos && ponder > at)
        Line = Line.substr(0, ponder);
    return TextAfterKeyword(Line, Keyword).value_or(std::string());
}

} // namespace rules
