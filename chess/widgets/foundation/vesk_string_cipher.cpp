/*
 * Scrambles byte strings with a running key and turns arbitrary bytes into printable text and
 * back. The two steps are independent: a caller that wants printable scrambled text encodes first
 * and then calls ToTextForm, and undoes them in the opposite order. Decoding needs the same
 * starting key.
 */
#include "vesk_string_cipher.h"

#include "vcl/sysutils.h"

#include <charconv>

namespace widgets {

namespace {

// The product can exceed 32 bits, but unsigned wrap-around does no harm, as only the low 16 bits
// are kept.
uint16_t NextKey(uint16_t Key, uint8_t Feedback) {
    return static_cast<uint16_t>((uint32_t(Key) + Feedback) * 94672u + 65606u);
}

} // namespace

std::string EncodeString(const std::string& Value, uint16_t Key) {
    std::string result(Value.size(), '\0');
    for (size_t i = 0; i < Value.size(); ++i) {
        // With Key 256, "A" (65) becomes 65 XOR 1 = 64, and the next key is 17478, whose high byte
        // is 68.
        const auto out = static_cast<uint8_t>(static_cast<uint8_t>(Value[i]) ^ (Key >> 8));
        result[i] = static_cast<char>(out);
        Key = NextKey(Key, out);
    }
    return result;
}

std::string DecodeString(const std::string& Value, uint16_t Key) {
    std::string result(Value.size(), '\0');
    for (size_t i = 0; i < Value.size(); ++i) {
        const auto in = static_cast<uint8_t>(Value[i]);
        result[i] = static_cast<char>(in ^ (Key >> 8));
        Key = NextKey(Key, in);
    }
    return result;
}

std::string ToTextForm(const std::string& Value) {
    std::string result = std::to_string(Value.size()) + ":";
    std::string padded = Value;
    // Empty input needs its own case because size() - 1 would wrap. Otherwise 1, 2 or 3 bytes get
    // 2, 1 or 0 spaces: "A" becomes "A  " and then "1:@B0P".
    if (padded.empty())
        padded = std::string("  \0", 3);
    else
        padded.append(2 - (padded.size() - 1) % 3, ' ');
    for (size_t i = 0; i < padded.size(); i += 3) {
        const uint32_t n = (uint32_t(uint8_t(padded[i])) << 16) | (uint32_t(uint8_t(padded[i + 1])) << 8) |
                           uint8_t(padded[i + 2]);
        for (int shift : {18, 12, 6, 0})
            result += static_cast<char>(48 + ((n >> shift) & 63));
    }
    return result;
}

std::string FromTextForm(const std::string& Value) {
    const auto colon = Value.find(':');
    const std::string lengthText = Value.substr(0, colon);
    size_t length = 0;
    const auto [end, error] =
        std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    // The end check refuses trailing characters, so "12x:" raises instead of being read as 12.
    if (colon == std::string::npos || lengthText.empty() || error != std::errc() ||
        end != lengthText.data() + lengthText.size())
        throw vcl::EConvertError("'" + lengthText + "' is not a valid integer value");
    const std::string groups = Value.substr(colon + 1);
    std::string bytes;
    for (size_t i = 0; i + 4 <= groups.size(); i += 4) {
        uint32_t n = 0;
        for (size_t k = 0; k < 4; ++k)
            n = (n << 6) + static_cast<uint32_t>(static_cast<uint8_t>(groups[i + k]) - 48);
        bytes += static_cast<char>((n >> 16) & 255);
        bytes += static_cast<char>((n >> 8) & 255);
        bytes += static_cast<char>(n & 255);
    }
    // The stored length cuts off the padding; one larger than the decoded data just returns all of
    // it.
    return bytes.substr(0, length);
}

} // namespace widgets
