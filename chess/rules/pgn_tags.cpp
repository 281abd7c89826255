/*
 * Turns PGN tag lines into the fields of a TEventData, tests files for PGN text and works out
 * rounded percentages. ParseTagsOfLine drives the reading: TagLength finds where each tag ends,
 * and ParseTagLine picks the field by the tag's prefix and takes the value through TagValue.
 * Parsing only adds to or overwrites the caller's TEventData, so one reused for another game needs
 * ClearEventData first, or fields of the earlier game stay.
 */
#include "pgn_tags.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>

#include "pgn_text.h"

namespace rules {

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The whole text as a decimal number, 0 when it is none.
int32_t NumberOrZero(const std::string& text) {
    int32_t value = 0;
    // from_chars skips no spaces and takes no plus sign, and stop must reach the end, so "2400"
    // gives 2400 while "2400 " or "24a" gives 0. A number too large for int32_t sets error and
    // gives 0 as well.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end ? value : 0;
}

// Characters First..First + Count - 1 (1-based) as a number, 0 when not one.
int32_t NumberAt(const std::string& text, size_t first, size_t count) {
    return first <= text.size() ? NumberOrZero(text.substr(first - 1, count)) : 0;
}

void ReadDate(const std::string& value, int32_t& year, int32_t& month, int32_t& day) {
    year = NumberAt(value, 1, 4);
    month = NumberAt(value, 6, 2);
    day = NumberAt(value, 9, 2);
}

std::string UnlessUnknown(const std::string& value) {
    return value == "?" ? "" : value;
}

} // namespace

void ClearEventData(TEventData& Data) {
    Data = TEventData{};
}

std::string TagValue(const std::string& Line) {
    const size_t open = Line.find('"');
    if (open == std::string::npos)
        return "";
    std::string value;
    for (size_t k = open + 1; k < Line.size(); ++k) {
        const char c = Line[k];
        if (c == '"')
            return value;
        // Only an escaped quote or backslash loses its backslash; before any other character the
        // backslash is kept as part of the value.
        if (c == '\\' && k + 1 < Line.size() && (Line[k + 1] == '"' || Line[k + 1] == '\\'))
            ++k;
        value += Line[k];
    }
    return "";
}

std::string EscapeTagValue(const std::string& Value) {
    std::string escaped;
    for (char c : Value) {
        if (c == '"' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

size_t TagLength(const std::string& Text) {
    if (Text.empty() || Text[0] != '[')
        return 0;
    bool quoted = false;
    for (size_t k = 1; k < Text.size(); ++k) {
        const char c = Text[k];
        // Skipping the escaped character keeps an escaped quote from ending the quoted state. For
        // [White "A]B"] the first "]" at index 9 is inside the quotes, the one at index 12 ends
        // the tag, and the result is 13.
        if (quoted && c == '\\')
            ++k;
        else if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ']')
            return k + 1;
    }
    return 0;
}

std::string ParseTagsOfLine(TEventData& Data, const std::string& Line) {
    std::string rest = TrimSpaces(Line);
    // A closed tag is at least two characters long, so rest shrinks on every pass and the loop
    // ends.
    for (size_t length = TagLength(rest); length > 0; length = TagLength(rest)) {
        ParseTagLine(Data, rest.substr(0, length));
        rest = TrimSpaces(rest.substr(length));
    }
    if (rest.empty() || rest[0] != '[')
        return rest;
    ParseTagLine(Data, rest);
    return "";
}

bool IsGameResult(const std::string& Text) {
    return Text == "*" || Text == "1-0" || Text == "0-1" || Text == "1/2-1/2";
}

bool IsTagLine(const std::string& Line) {
    const size_t first = Line.find_first_not_of(" \t");
    return first != std::string::npos && first + 1 < Line.size() && Line[first] == '[' &&
           std::isalpha(static_cast<unsigned char>(Line[first + 1]));
}

void ParseTagLine(TEventData& Data, const std::string& Line) {
    const std::string value = TagValue(Line);
    // Each prefix ends in a space so that "[WHITE " does not also match a WhiteElo tag. The match
    // starts at the first character, so Line must come without leading spaces, as ParseTagsOfLine
    // passes it.
    const auto is = [&](const char* prefix) { return StartsWithNoCase(Line, prefix); };
    if (is("[Event "))
        Data.Event = UnlessUnknown(value);
    else if (is("[SITE "))
        Data.Site = UnlessUnknown(value);
    else if (is("[WHITE "))
        Data.White = UnlessUnknown(value);
    else if (is("[BLACK "))
        Data.Black = UnlessUnknown(value);
    else if (is("[ANNOTATOR "))
        Data.Annotator = value;
    else if (is("[RESULT "))
        Data.Result = value;
    else if (is("[WHITEELO "))
        Data.WhiteElo = NumberOrZero(value);
    else if (is("[BLACKELO "))
        Data.BlackElo = NumberOrZero(value);
    else if (is("[PLYCOUNT ")) {
        const int32_t plies = NumberOrZero(value);
        if (plies > 0)
            Data.MoveCount = plies / 2 + 1;
    } else if (is("[DATE "))
        ReadDate(value, Data.Year, Data.Month, Data.Day);
    else if (is("[ROUND "))
        Data.Round = NumberOrZero(value);
    else if (is("[ECO "))
        Data.ECO = value;
    else if (is("[FEN "))
        Data.FEN = value;
    else if (is("[METAKEYWORDS "))
        Data.MetaKeywords += value;
    else if (is("[METADESCRIPTION "))
        Data.MetaDescription += value;
    else if (is("[SETUP ")) {
        // implied by the FEN tag
    } else if (is("[EVENTDATE "))
        ReadDate(value, Data.EventYear, Data.EventMonth, Data.EventDay);
    else if (is("[TIMECONTROL ")) {
        // "300+5" gives base 300 and increment 5. A value without a plus sign leaves both fields
        // as they were.
        const size_t plus = value.find('+');
        if (plus != std::string::npos) {
            Data.TimeBase = NumberOrZero(TrimSpaces(value.substr(0, plus)));
            Data.TimeIncrement = NumberOrZero(TrimSpaces(value.substr(plus + 1)));
        }
    } else
        Data.OtherTags.push_back(Line);
}

bool IsPGNFile(const std::string& FileName) {
    std::ifstream file(FileName);
    if (!file)
        return false;
    std::string line;
    bool anyText = false;
    // The first tag line settles the answer. Without one, any non-blank line among those read
    // makes it false, while an empty file counts as PGN.
    for (int32_t read = 0; read < 1000 && std::getline(file, line); ++read) {
        if (IsTagLine(line))
            return true;
        anyText = anyText || !TrimSpaces(line).empty();
    }
    if (file.bad())
        return false;
    return !anyText;
}

int32_t Percent(int32_t Part, int32_t Whole) {
    if (Whole == 0)
        return 0;
    // The product is formed in 64 bits, since Part * 100 can overflow int32_t.
    int64_t numerator = static_cast<int64_t>(Part) * 100;
    int64_t denominator = Whole;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Floor division, then round the remainder half to even.
    int64_t quotient = numerator / denominator;
    int64_t remainder = numerator % denominator;
    // C++ division truncates toward zero, so a negative remainder is moved into 0..denominator -
    // 1. For -1 of 8, -12 remainder -4 becomes -13 remainder 4.
    if (remainder < 0) {
        --quotient;
        remainder += denominator;
    }
    // Doubling the remainder compares it with one half without fractions. 1 of 8 is 12 remainder
    // 4, a tie, and stays at the even 12; 3 of 8 is 37 remainder 4 and goes up to 38.
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0))
        ++quotient;
    return static_cast<int32_t>(quotient);
}

} // namespace rules
