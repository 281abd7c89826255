// The character tables of the string unit: a character-type class per byte value and the
// lower-case, upper-case and swapped-case maps.
//
// Texts are UTF-8 here, where a byte of 128 or more is part of a longer character and no
// letter of its own; the tables therefore classify bytes as the C library's "C" locale
// does, the same on every machine, whatever the user's locale.
#pragma once

#include <array>
#include <cstdint>

namespace components {

// Bits of the first character-type class.
constexpr uint16_t C1_UPPER = 0x0001;
constexpr uint16_t C1_LOWER = 0x0002;
constexpr uint16_t C1_DIGIT = 0x0004;
constexpr uint16_t C1_SPACE = 0x0008;
constexpr uint16_t C1_PUNCT = 0x0010;
constexpr uint16_t C1_CNTRL = 0x0020;
constexpr uint16_t C1_BLANK = 0x0040;
constexpr uint16_t C1_XDIGIT = 0x0080;
constexpr uint16_t C1_ALPHA = 0x0100;
constexpr uint16_t C1_DEFINED = 0x0200;

struct TCharTables {
    std::array<uint16_t, 256> Types{};
    std::array<uint8_t, 256> Lower{};
    std::array<uint8_t, 256> Upper{};
    std::array<uint8_t, 256> Swapped{}; // upper to lower, lower to upper, others unchanged
};

// The tables of this process (all zero before StartUpCharTables).
const TCharTables& CharTables();

// The string unit's start-up: fills the types; the case maps are built the first time only.
void StartUpCharTables();

} // namespace components
