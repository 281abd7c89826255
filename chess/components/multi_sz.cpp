#include "multi_sz.h"

#include "component_errors.h"

#include <cstring>

namespace components {

namespace {

// A string reaches the block only up to its first NUL, so its size is measured the same
// way: a block must never hold bytes that no string wrote.
std::string_view UpToNul(const std::string& s) {
    return std::string_view(s.data(), std::strlen(s.c_str()));
}

} // namespace

char* StringsToMultiSz(char*& Dest, const vcl::TStrings& Strings) {
    size_t total = 1;
    for (int i = 0; i < Strings.Count(); ++i) {
        const size_t length = UpToNul(Strings.Get(i)).size();
        if (length == 0)
            throw EOxuError("String list passed to StringsToMultiSz cannot contain empty strings.");
        total += length + 1;
    }
    char* block = new char[total];
    char* cursor = block;
    for (int i = 0; i < Strings.Count(); ++i) {
        const std::string s = Strings.Get(i);
        const std::string_view text = UpToNul(s);
        std::memcpy(cursor, text.data(), text.size());
        cursor += text.size();
        *cursor++ = '\0';
    }
    *cursor = '\0';
    Dest = block;
    return block;
}

void ReleaseMultiSz(char*& Dest) {
    delete[] Dest;
    Dest = nullptr;
}

std::vector<std::string> MultiSzToStrings(const char* Block) {
    std::vector<std::string> strings;
    if (!Block)
        return strings;
    for (const char* s = Block; *s; s += std::strlen(s) + 1)
        strings.emplace_back(s);
    return strings;
}

} // namespace components
