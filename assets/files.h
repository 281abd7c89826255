// Whole-file reads and writes with errors that name the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace assets {

// Writes the bytes to path, creating its folder; throws std::runtime_error naming the path
// when that fails.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// The file's bytes, or nothing when it cannot be read.
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path);

// Whether two file names are the same to the game's loaders, which ignore letter case.
bool SameFileName(const std::string& a, const std::string& b);

// Little-endian appenders for the binary formats.
void PutU16(std::vector<uint8_t>& out, uint32_t v);
void PutU32(std::vector<uint8_t>& out, uint32_t v);
// A 40-byte BITMAPINFOHEADER (uncompressed, 72 dpi, no palette).
void PutBitmapInfoHeader(std::vector<uint8_t>& out, int width, int height, int bitsPerPixel,
                         uint32_t imageBytes);
uint32_t GetU16(const std::vector<uint8_t>& in, size_t at);
uint32_t GetU32(const std::vector<uint8_t>& in, size_t at);

} // namespace assets
