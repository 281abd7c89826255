// The library's string scrambling: a stream cipher with a running 16-bit key, and a 6-bit
// text form that keeps scrambled bytes printable. Strings are byte strings here.
#pragma once

#include <cstdint>
#include <string>

namespace widgets {

// Each byte b becomes o = b XOR the high byte of the running key K (which starts at Key);
// then K := (K + o) * 94672 + 65606, modulo 65536. The result has Value's length.
std::string EncodeString(const std::string& Value, uint16_t Key);
// The inverse: the key runs on the input bytes, so DecodeString(EncodeString(V, K), K) = V.
std::string DecodeString(const std::string& Value, uint16_t Key);
// "<length>:" followed by four characters from "0" (48) to code 111 for every three bytes
// (the last group filled with spaces; an empty Value is one group of 32, 32, 0).
std::string ToTextForm(const std::string& Value);
// The inverse of ToTextForm; an incomplete last group is ignored. Raises
// vcl::EConvertError when the length before ":" is missing or not a number.
std::string FromTextForm(const std::string& Value);

} // namespace widgets
