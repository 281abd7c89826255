/*
 * Handles the packed object layout from both ends: it writes string values into an object's data
 * and reads values back by advancing a position through the bytes. The data carries no type marks,
 * so a caller must ask for values in the order and with the types in which they were appended. The
 * rest gives the sizes of primitive types, finds templates by name and converts GUIDs to and from
 * text.
 */
#include "xfile_model.h"

#include <cstdio>
#include <cstring>

namespace d3d {

bool operator==(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof(a.Data4)) == 0;
}

namespace {

// Shifts in one digit at a time: "62DA" goes through 6, 98 and 1581 to 25306. Empty text gives 0
// and succeeds, so ParseGuid fixes the length of each group itself; its longest, 12 digits, fits
// easily in 64 bits.
bool HexValue(std::string_view text, uint64_t& value) {
    value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * 16 + digit;
    }
    return true;
}

} // namespace

std::optional<GUID> ParseGuid(std::string_view text) {
    // 8-4-4-4-12 hex digits
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    uint64_t a, b, c, d, e;
    if (!HexValue(text.substr(0, 8), a) || !HexValue(text.substr(9, 4), b) ||
        !HexValue(text.substr(14, 4), c) || !HexValue(text.substr(19, 4), d) ||
        !HexValue(text.substr(24, 12), e))
        return std::nullopt;
    GUID guid;
    guid.Data1 = DWORD(a);
    guid.Data2 = WORD(b);
    guid.Data3 = WORD(c);
    // The last two groups are stored byte by byte in the order they are written, whatever the
    // machine's byte order: "AB39" becomes AB, 39.
    guid.Data4[0] = BYTE(d >> 8);
    guid.Data4[1] = BYTE(d);
    // The first pass shifts by 40 bits to take the highest of the six bytes, the last by 0.
    for (int i = 0; i < 6; ++i)
        guid.Data4[2 + i] = BYTE(e >> (8 * (5 - i)));
    return guid;
}

std::string GuidText(const GUID& g) {
    // The text takes 36 characters plus the terminator.
    char text[40];
    std::snprintf(text, sizeof(text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", unsigned(g.Data1),
                  unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                  g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

size_t PrimitiveSize(TXPrimitive primitive) {
    switch (primitive) {
    case TXPrimitive::Word:
    case TXPrimitive::SWord:
        return 2;
    case TXPrimitive::DWord:
    case TXPrimitive::SDWord:
    case TXPrimitive::Float:
        return 4;
    case TXPrimitive::Double:
        return 8;
    case TXPrimitive::Char:
    case TXPrimitive::UChar:
        return 1;
    case TXPrimitive::String:
        // Follows the pointer size of the build, so offsets behind a string differ between 32-bit
        // and 64-bit programs.
        return sizeof(const char*);
    case TXPrimitive::None:
        break;
    }
    return 0;
}

bool IsIntegerPrimitive(TXPrimitive primitive) {
    switch (primitive) {
    case TXPrimitive::Word:
    case TXPrimitive::SWord:
    case TXPrimitive::DWord:
    case TXPrimitive::SDWord:
    case TXPrimitive::Char:
    case TXPrimitive::UChar:
        return true;
    default:
        return false;
    }
}

// The shared pointer keeps the template alive for its holder even if Add later replaces that name.
std::shared_ptr<const TXTemplate> TXTemplateSet::Find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void TXDataObject::AppendString(std::string text) {
    // Each text has its own heap allocation because its address is stored in Data: growing Strings
    // moves the pointers but not the texts.
    Strings.push_back(std::make_unique<std::string>(std::move(text)));
    const char* address = Strings.back()->c_str();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&address);
    Data.insert(Data.end(), bytes, bytes + sizeof(address));
}

// On failure neither the position nor the output changes. Copying bytes is needed because packed
// values may lie at unaligned addresses.
bool TXDataReader::Take(void* out, size_t size) {
    if (Remaining() < size)
        return false;
    std::memcpy(out, data_.data() + position_, size);
    position_ += size;
    return true;
}

bool TXDataReader::DWord(DWORD& value) {
    return Take(&value, sizeof(value));
}

bool TXDataReader::Float(float& value) {
    return Take(&value, sizeof(value));
}

bool TXDataReader::String(std::string& value) {
    const char* address = nullptr;
    if (!Take(&address, sizeof(address)))
        return false;
    value = address ? address : "";
    return true;
}

} // namespace d3d
