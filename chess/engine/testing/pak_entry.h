// Package entries as the file holds them, for tests that write a "data.pak".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine::testing {

// Size (the data's length unless given), the extra byte, the 100-byte name field, the data.
inline std::string PakEntry(const std::string& name, const std::string& data, uint8_t extra = 0,
                            std::optional<int32_t> size = std::nullopt) {
    const uint32_t stored = static_cast<uint32_t>(size.value_or(static_cast<int32_t>(data.size())));
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>(stored >> shift & 0xFF);
    out += static_cast<char>(extra);
    std::string field(100, '\xAA');
    field[0] = static_cast<char>(name.size());
    field.replace(1, name.size(), name);
    return out + field + data;
}

} // namespace engine::testing
