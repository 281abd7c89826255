/*
 * Converts between the program's UTF-8 and the edit's UTF-16, and maps case for single code units.
 * Both directions go code point by code point through char32_t, and broken input turns into U+FFFD
 * instead of an error.
 */
#include "edit_text.h"

#include <cstdint>

namespace widgets {

namespace {

constexpr char32_t Replacement = 0xFFFD;

// The code point starting at Text[I]; I moves past it. A broken sequence gives U+FFFD.
char32_t NextCodePoint(const std::string& Text, size_t& I) {
    const auto lead = static_cast<uint8_t>(Text[I++]);
    if (lead < 0x80)
        return lead;
    // A continuation byte (0x80 to 0xBF) cannot lead and gives −1. The lead is consumed even then,
    // so the caller's loop always moves on.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || lead > 0xF4)
        return Replacement;
    // Keeps the payload bits of the lead: 0xE2 has two bytes to follow, the mask is 0x0F and 2
    // remains.
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed but read afresh: E2 41 gives U+FFFD and then "A".
        if (I >= Text.size() || (static_cast<uint8_t>(Text[I]) & 0xC0) != 0x80)
            return Replacement;
        c = (c << 6) | (static_cast<uint8_t>(Text[I++]) & 0x3F);
    }
    return c;
}

void AppendUtf8(std::string& Out, char32_t C) {
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (C >> 18));
        Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

} // namespace

std::u16string ToEditText(const std::string& Utf8) {
    std::u16string text;
    for (size_t i = 0; i < Utf8.size();) {
        const char32_t c = NextCodePoint(Utf8, i);
        if (c < 0x10000) {
            text += static_cast<char16_t>(c);
        } else {
            // U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
            text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return text;
}

std::string FromEditText(const std::u16string& Text) {
    std::string out;
    for (size_t i = 0; i < Text.size(); ++i) {
        char32_t c = Text[i];
        // A high half followed by a low half is joined, and ++i consumes the second unit; a half
        // on its own becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (Text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = Replacement;
        AppendUtf8(out, c);
    }
    return out;
}

char16_t UpperChar(char16_t C) {
    // 0xF7 is the division sign, not a letter. 0xFF is apart because its capital, 0x178, lies
    // outside Latin-1.
    if ((C >= u'a' && C <= u'z') || (C >= 0xE0 && C <= 0xFE && C != 0xF7))
        return static_cast<char16_t>(C - 0x20);
    return C == 0xFF ? char16_t{0x178} : C;
}

char16_t LowerChar(char16_t C) {
    if ((C >= u'A' && C <= u'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7))
        return static_cast<char16_t>(C + 0x20);
    return C == 0x178 ? char16_t{0xFF} : C;
}

std::u16string UpperText(std::u16string Text) {
    for (char16_t& c : Text)
        c = UpperChar(c);
    return Text;
}

} // namespace widgets
