// Splits .x data (after the 16-byte header) into tokens, from the text or the binary form.
#pragma once

#include "xfile_tokens.h"

#include <stdexcept>
#include <string_view>

namespace d3d {

// Malformed input; the message says what and where.
class TXFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TXEncoding { Text, Binary };

struct TXHeader {
    TXEncoding Encoding = TXEncoding::Text;
    bool DoubleFloats = false; // float lists of the binary form hold 8-byte values
};

// Reads the header ("xof 0303txt 0032"); throws TXFormatError for anything else,
// compressed files included.
TXHeader ReadXHeader(std::string_view bytes);
constexpr size_t kXHeaderSize = 16;

class TXLexer {
public:
    TXLexer(std::string_view bytes, TXHeader header)
        : bytes_(bytes), header_(header), position_(kXHeaderSize) {}
    // The next token; End at the end of the data. Throws TXFormatError.
    TXToken Next();
    // Bytes not yet read: no array can have more elements than this.
    size_t Remaining() const { return bytes_.size() - position_; }

    [[noreturn]] void Fail(size_t offset, const std::string& what) const;

private:
    TXToken NextText();
    TXToken NextBinary();
    void SkipSpaceAndComments();
    TXToken TextNumber(size_t start);
    template <class T> T Read(size_t start);
    std::string ReadChars(size_t start);

    std::string_view bytes_;
    TXHeader header_;
    size_t position_;
};

} // namespace d3d
