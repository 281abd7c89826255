/*
 * Prepares raw PGN text for the reader: it settles the encoding, splits lines, trims them and
 * joins movetext lines into one string. The functions keep no state of their own. The one thing
 * carried between calls is the InComment flag, which the caller passes to AppendMovetextLine for
 * successive lines in order.
 */
#include "pgn_text.h"

#include <algorithm>
#include <cctype>

namespace rules {

namespace {

// Tabs, form feeds and the like read as spaces, in and outside comments alike, as the
// writer shrinks and breaks only spaces.
bool IsBlank(char c) {
    // The cast matters because isspace is undefined for negative char values, which bytes above
    // 0x7F can have.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsValidUtf8(const std::string& text) {
    for (size_t k = 0; k < text.size();) {
        const auto lead = static_cast<unsigned char>(text[k]);
        size_t size = 1;
        if (lead >= 0xC2 && lead <= 0xDF)
            size = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            size = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            size = 4;
        else if (lead >= 0x80)
            return false;
        // Checked before the continuation bytes are read, so a sequence cut off at the end of the
        // text is rejected without reading past it.
        if (k + size > text.size())
            return false;
        for (size_t c = 1; c < size; ++c)
            if ((static_cast<unsigned char>(text[k + c]) & 0xC0) != 0x80)
                return false;
        k += size;
    }
    return true;
}

} // namespace

std::string ToUtf8(const std::string& Text) {
    if (IsValidUtf8(Text))
        return Text;
    std::string converted;
    converted.reserve(Text.size() + Text.size() / 4);
    for (char c : Text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            converted += c;
        } else {
            // A byte from 0x80 up becomes two: 0xE9 gives 0xC3 and 0xA9.
            converted += static_cast<char>(0xC0 | (byte >> 6));
            converted += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return converted;
}

std::vector<std::string> SplitLines(const std::string& Text) {
    // Starts with one line, so empty text gives one empty line, and a line end at the very end of
    // the text adds an empty last line.
    std::vector<std::string> lines(1);
    for (size_t k = 0; k < Text.size(); ++k) {
        const char c = Text[k];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && k + 1 < Text.size() && Text[k + 1] == '\n')
                ++k;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::string TrimSpaces(const std::string& Text) {
    const size_t first = Text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return Text.substr(first, Text.find_last_not_of(" \t\r\n") - first + 1);
}

void AppendMovetextLine(std::string& Movetext, const std::string& Line, bool& InComment) {
    // Inside an open brace comment a leading "%" is ordinary text and is kept.
    if (!InComment && !Line.empty() && Line[0] == '%')
        return;
    for (size_t k = 0; k < Line.size(); ++k) {
        const char c = Line[k];
        if (InComment) {
            Movetext += IsBlank(c) ? ' ' : c;
            InComment = c != '}';
        } else if (c == ';') {
            std::string comment = TrimSpaces(Line.substr(k + 1));
            // A closing brace inside the text would end the new brace comment early. The emptiness
            // test comes after this, so ";}" adds no comment at all.
            std::erase(comment, '}');
            std::replace_if(comment.begin(), comment.end(), IsBlank, ' ');
            if (!comment.empty())
                Movetext += "{" + comment + "}";
            break;
        } else {
            InComment = c == '{';
            Movetext += IsBlank(c) ? ' ' : c;
        }
    }
    // Keeps the last token of this line apart from the first of the next.
    Movetext += ' ';
}

} // namespace rules
