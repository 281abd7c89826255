/*
 * Splits an .x file into tokens, from either its text or its binary encoding. ReadXHeader checks
 * the fixed header and names the encoding and float size; Next then picks the text or binary
 * reader on each call. Both readers advance the shared position_ and record in each token the
 * offset where it began. Malformed input ends in a TXFormatError, which for tokens carries that
 * offset. The remaining functions map token kinds to primitives, keywords and wording for
 * messages.
 */
#include "xfile_lexer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace d3d {

namespace {

struct TKeyword {
    const char* Text;
    TXTokenKind Kind;
};

// Text is matched exactly, case included. PrimitiveKeyword returns the first entry of a kind, so
// UCHAR before BYTE and STRING before LPSTR decides which spelling it gives.
constexpr TKeyword kKeywords[] = {
    {"template", TXTokenKind::Template}, {"array", TXTokenKind::Array},   {"WORD", TXTokenKind::Word},
    {"DWORD", TXTokenKind::DWord},       {"FLOAT", TXTokenKind::Float},   {"DOUBLE", TXTokenKind::Double},
    {"CHAR", TXTokenKind::Char},         {"UCHAR", TXTokenKind::UChar},   {"BYTE", TXTokenKind::UChar},
    {"SWORD", TXTokenKind::SWord},       {"SDWORD", TXTokenKind::SDWord}, {"VOID", TXTokenKind::Void},
    {"STRING", TXTokenKind::LpStr},      {"LPSTR", TXTokenKind::LpStr},   {"UNICODE", TXTokenKind::Unicode},
    {"CSTRING", TXTokenKind::CString},
};

// The cast is needed because isalpha is undefined for negative values other than EOF, which a
// plain char can hold.
bool IsNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

// Dots and hyphens may stand inside a name, so "Body-1.2" is one name and yields no Dot token.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

} // namespace

std::string TokenKindText(TXTokenKind kind) {
    switch (kind) {
    case TXTokenKind::End:
        return "the end of the file";
    case TXTokenKind::Name:
        return "a name";
    case TXTokenKind::String:
        return "a string";
    case TXTokenKind::Integer:
    case TXTokenKind::IntegerList:
    case TXTokenKind::FloatList:
    case TXTokenKind::Number:
        return "a number";
    case TXTokenKind::Guid:
        return "a GUID";
    case TXTokenKind::OBrace:
        return "'{'";
    case TXTokenKind::CBrace:
        return "'}'";
    case TXTokenKind::OParen:
        return "'('";
    case TXTokenKind::CParen:
        return "')'";
    case TXTokenKind::OBracket:
        return "'['";
    case TXTokenKind::CBracket:
        return "']'";
    case TXTokenKind::OAngle:
        return "'<'";
    case TXTokenKind::CAngle:
        return "'>'";
    case TXTokenKind::Dot:
        return "'.'";
    case TXTokenKind::Comma:
        return "','";
    case TXTokenKind::Semicolon:
        return "';'";
    case TXTokenKind::Template:
        return "'template'";
    case TXTokenKind::Array:
        return "'array'";
    default:
        return "a type name";
    }
}

TXPrimitive PrimitiveOfToken(TXTokenKind kind) {
    switch (kind) {
    case TXTokenKind::Word:
        return TXPrimitive::Word;
    case TXTokenKind::DWord:
        return TXPrimitive::DWord;
    case TXTokenKind::Float:
        return TXPrimitive::Float;
    case TXTokenKind::Double:
        return TXPrimitive::Double;
    case TXTokenKind::Char:
        return TXPrimitive::Char;
    case TXTokenKind::UChar:
        return TXPrimitive::UChar;
    case TXTokenKind::SWord:
        return TXPrimitive::SWord;
    case TXTokenKind::SDWord:
        return TXPrimitive::SDWord;
    case TXTokenKind::LpStr:
    case TXTokenKind::CString:
        return TXPrimitive::String;
    default:
        return TXPrimitive::None;
    }
}

// Not a full inverse of PrimitiveOfToken: LpStr and CString both become String there, and String
// comes back as LpStr. None becomes Void.
TXTokenKind TokenOfPrimitive(TXPrimitive primitive) {
    switch (primitive) {
    case TXPrimitive::Word:
        return TXTokenKind::Word;
    case TXPrimitive::DWord:
        return TXTokenKind::DWord;
    case TXPrimitive::Float:
        return TXTokenKind::Float;
    case TXPrimitive::Double:
        return TXTokenKind::Double;
    case TXPrimitive::Char:
        return TXTokenKind::Char;
    case TXPrimitive::UChar:
        return TXTokenKind::UChar;
    case TXPrimitive::SWord:
        return TXTokenKind::SWord;
    case TXPrimitive::SDWord:
        return TXTokenKind::SDWord;
    case TXPrimitive::String:
        return TXTokenKind::LpStr;
    case TXPrimitive::None:
        break;
    }
    return TXTokenKind::Void;
}

const char* PrimitiveKeyword(TXPrimitive primitive) {
    for (const auto& keyword : kKeywords)
        if (keyword.Kind == TokenOfPrimitive(primitive))
            return keyword.Text;
    return "VOID";
}

TXHeader ReadXHeader(std::string_view bytes) {
    // The length is tested first, as substr throws std::out_of_range when it starts past the end.
    // "xof 0302txt 0032" is accepted: a version beginning with 03, the encoding, then the float
    // size in bits.
    if (bytes.size() < kXHeaderSize || bytes.substr(0, 4) != "xof ")
        throw TXFormatError("not an .x file: it does not begin with \"xof \"");
    const std::string_view version = bytes.substr(4, 4), format = bytes.substr(8, 4),
                           floats = bytes.substr(12, 4);
    if (version.substr(0, 2) != "03")
        throw TXFormatError("unsupported .x version " + std::string(version));
    TXHeader header;
    if (format == "txt ")
        header.Encoding = TXEncoding::Text;
    else if (format == "bin ")
        header.Encoding = TXEncoding::Binary;
    else if (format == "tzip" || format == "bzip")
        throw TXFormatError("compressed .x files are not supported");
    else
        throw TXFormatError("unknown .x format \"" + std::string(format) + "\"");
    // The flag decides how binary float lists are read; text numbers are parsed as double in
    // either case.
    if (floats == "0064")
        header.DoubleFloats = true;
    else if (floats != "0032")
        throw TXFormatError("unknown float size \"" + std::string(floats) + "\"");
    return header;
}

// Does not return. Callers pass the start of the token, not the place where reading stopped, so
// the message points to its beginning.
void TXLexer::Fail(size_t offset, const std::string& what) const {
    throw TXFormatError("byte " + std::to_string(offset) + ": " + what);
}

TXToken TXLexer::Next() {
    return header_.Encoding == TXEncoding::Text ? NextText() : NextBinary();
}

void TXLexer::SkipSpaceAndComments() {
    while (position_ < bytes_.size()) {
        const char c = bytes_[position_];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++position_;
        } else if (c == '#' || (c == '/' && position_ + 1 < bytes_.size() && bytes_[position_ + 1] == '/')) {
            // The newline is left for the next round, which skips it as space. A single '/' starts
            // no comment and is later refused as an unexpected character.
            while (position_ < bytes_.size() && bytes_[position_] != '\n')
                ++position_;
        } else {
            return;
        }
    }
}

TXToken TXLexer::TextNumber(size_t start) {
    // The whole run is taken before it is judged, so "1_Body" is not split into a number and a
    // name. The '+' is let in for exponents such as "1.5e+3".
    size_t end = position_;
    while (end < bytes_.size() && (IsNameChar(bytes_[end]) || bytes_[end] == '+'))
        ++end;
    const std::string text(bytes_.substr(position_, end - position_));
    char* parsed = nullptr;
    const double value = std::strtod(text.c_str(), &parsed);
    position_ = end;
    TXToken token;
    // strtod has to use up the whole text. It would also accept "0x10" as hexadecimal, so an x is
    // looked for, and that text becomes a name. "-1_a" is refused for not beginning with a digit,
    // "1e+5b" for its '+'.
    if (parsed != text.c_str() + text.size() || text.find_first_of("xX") != std::string::npos) {
        // Exporters give objects names such as "1_Body"; anything else is no number.
        if (!std::isdigit(static_cast<unsigned char>(text[0])) ||
            !std::all_of(text.begin(), text.end(), IsNameChar))
            Fail(start, "\"" + text + "\" is not a number");
        token.Kind = TXTokenKind::Name;
        token.Text = text;
        return token;
    }
    token.Kind = TXTokenKind::Number;
    token.Floats = {value};
    // The value is a double either way: "3" counts as an integer, "3.0" and "3e2" do not.
    token.NumberIsInteger = text.find_first_of(".eE") == std::string::npos;
    return token;
}

TXToken TXLexer::NextText() {
    SkipSpaceAndComments();
    TXToken token;
    token.Offset = position_;
    if (position_ >= bytes_.size())
        return token;
    const size_t start = position_;
    const char c = bytes_[position_];
    // The two lists run in parallel: a character's place in the first is the index of its kind in
    // the second, so they must change together.
    static constexpr std::string_view kPunctuation = "{}()[],;.";
    static constexpr TXTokenKind kPunctuationKinds[] = {
        TXTokenKind::OBrace, TXTokenKind::CBrace,    TXTokenKind::OParen,
        TXTokenKind::CParen, TXTokenKind::OBracket,  TXTokenKind::CBracket,
        TXTokenKind::Comma,  TXTokenKind::Semicolon, TXTokenKind::Dot};
    const char after = position_ + 1 < bytes_.size() ? bytes_[position_ + 1] : '\0';
    const bool numberStart =
        std::isdigit(static_cast<unsigned char>(c)) ||
        ((c == '-' || c == '+' || c == '.') && std::isdigit(static_cast<unsigned char>(after))) ||
        ((c == '-' || c == '+') && after == '.');
    // Comes before the punctuation test, or ".5" would give a Dot and then 5.
    if (numberStart) {
        TXToken number = TextNumber(start);
        number.Offset = start;
        return number;
    }
    if (const size_t p = kPunctuation.find(c); p != std::string_view::npos) {
        ++position_;
        token.Kind = kPunctuationKinds[p];
        return token;
    }
    // In text a '<' opens a GUID, so angle brackets do not come out as tokens of their own. Spaces
    // just inside the brackets are trimmed before parsing.
    if (c == '<') {
        const size_t close = bytes_.find('>', position_);
        if (close == std::string_view::npos)
            Fail(start, "a GUID without its closing '>'");
        std::string_view text = bytes_.substr(position_ + 1, close - position_ - 1);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
            text.remove_prefix(1);
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.remove_suffix(1);
        const auto guid = ParseGuid(text);
        if (!guid)
            Fail(start, "\"" + std::string(text) + "\" is not a GUID");
        position_ = close + 1;
        token.Kind = TXTokenKind::Guid;
        token.Guid = *guid;
        return token;
    }
    // The string runs to the next quote. There are no escapes, so a backslash is kept as it
    // stands, and line breaks may lie inside.
    if (c == '"') {
        const size_t close = bytes_.find('"', position_ + 1);
        if (close == std::string_view::npos)
            Fail(start, "a string without its closing quote");
        token.Kind = TXTokenKind::String;
        token.Text = std::string(bytes_.substr(position_ + 1, close - position_ - 1));
        position_ = close + 1;
        return token;
    }
    if (IsNameStart(c)) {
        while (position_ < bytes_.size() && IsNameChar(bytes_[position_]))
            ++position_;
        token.Text = std::string(bytes_.substr(start, position_ - start));
        token.Kind = TXTokenKind::Name;
        // The whole word is compared, so "WORDS" stays a name. Keywords keep their Text as well.
        for (const auto& keyword : kKeywords)
            if (token.Text == keyword.Text)
                token.Kind = keyword.Kind;
        return token;
    }
    Fail(start, std::string("unexpected character '") + c + "'");
}

// Copies the bytes because position_ need not be aligned for T, and takes them in the machine's
// own byte order. The start argument serves only the error message.
template <class T> T TXLexer::Read(size_t start) {
    if (Remaining() < sizeof(T))
        Fail(start, "the file ends inside a token");
    T value;
    std::memcpy(&value, bytes_.data() + position_, sizeof(T));
    position_ += sizeof(T);
    return value;
}

std::string TXLexer::ReadChars(size_t start) {
    const DWORD count = Read<DWORD>(start);
    // Without this test substr would quietly cut the text short and position_ would move past the
    // end.
    if (count > Remaining())
        Fail(start, "a text of " + std::to_string(count) + " bytes runs past the end of the file");
    std::string text(bytes_.substr(position_, count));
    position_ += count;
    return text;
}

TXToken TXLexer::NextBinary() {
    TXToken token;
    token.Offset = position_;
    if (position_ >= bytes_.size())
        return token;
    const size_t start = position_;
    const WORD code = Read<WORD>(start);
    // The code in the file is the enum value itself, so the enumerators must keep the format's
    // numbers.
    token.Kind = static_cast<TXTokenKind>(code);
    switch (token.Kind) {
    case TXTokenKind::Name:
        token.Text = ReadChars(start);
        break;
    case TXTokenKind::String: {
        token.Text = ReadChars(start);
        // The text is ended by a separator token of its own.
        const WORD terminator = Read<WORD>(start);
        // The separator is used up here, so no ';' or ',' token follows a binary string, whereas
        // in text it comes as a token of its own.
        if (terminator != WORD(TXTokenKind::Semicolon) && terminator != WORD(TXTokenKind::Comma))
            Fail(start, "a string not ended by ';' or ','");
        break;
    }
    case TXTokenKind::Integer:
        token.Integers = {Read<DWORD>(start)};
        break;
    case TXTokenKind::Guid:
        token.Guid.Data1 = Read<DWORD>(start);
        token.Guid.Data2 = Read<WORD>(start);
        token.Guid.Data3 = Read<WORD>(start);
        for (BYTE& b : token.Guid.Data4)
            b = Read<BYTE>(start);
        break;
    case TXTokenKind::IntegerList: {
        const DWORD count = Read<DWORD>(start);
        // Dividing avoids the overflow that count * 4 could have, and testing before resize keeps
        // a wrong count from asking for a huge block of memory. With 10 bytes left, at most 2
        // values pass.
        if (count > Remaining() / 4)
            Fail(start, "a list of " + std::to_string(count) + " numbers runs past the end of the file");
        token.Integers.resize(count);
        for (DWORD& value : token.Integers)
            value = Read<DWORD>(start);
        break;
    }
    case TXTokenKind::FloatList: {
        const DWORD count = Read<DWORD>(start);
        const size_t size = header_.DoubleFloats ? 8 : 4;
        if (count > Remaining() / size)
            Fail(start, "a list of " + std::to_string(count) + " numbers runs past the end of the file");
        token.Floats.resize(count);
        // Single floats are widened, so Floats holds doubles whatever the file's float size.
        for (double& value : token.Floats)
            value = header_.DoubleFloats ? Read<double>(start) : Read<float>(start);
        break;
    }
    default:
        // These codes are accepted as tokens without data, so nothing is read beyond the two bytes
        // of the code.
        if ((code >= 10 && code <= 20) || code == 31 || (code >= 40 && code <= 52))
            break;
        Fail(start, "unknown token " + std::to_string(code));
    }
    return token;
}

} // namespace d3d
