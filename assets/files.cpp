/*
 * Moves whole files between disk and byte vectors, and packs or unpacks little-endian numbers
 * inside such vectors. Writing reports failure by exception, reading by an empty optional. The Put
 * functions append at the end, so the order of calls is the byte layout; the Get functions take an
 * offset.
 */
#include "files.h"

#include "os/files.h"
#include "os/os_error.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

namespace assets {

// Names of different length compare unequal. The unsigned char parameters keep tolower away from
// negative values.
bool SameFileName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // The error code is deliberately not examined: if the folder cannot be made, the write below
    // fails and reports it.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    try {
        os::WriteFileAtomically(path.string(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    } catch (const os::OsError& e) {
        throw std::runtime_error(std::string("cannot write ") + e.what());
    }
}

std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first: 0x12345678 becomes 78 56 34 12.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutBitmapInfoHeader(std::vector<uint8_t>& out, int width, int height, int bitsPerPixel,
                         uint32_t imageBytes) {
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(width));
    PutU32(out, static_cast<uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, static_cast<uint32_t>(bitsPerPixel));
    PutU32(out, 0); // BI_RGB
    PutU32(out, imageBytes);
    PutU32(out, 2835); // 72 dpi
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
}

// The caller must ensure that at + 1 lies inside the vector, as indexing is unchecked.
uint32_t GetU16(const std::vector<uint8_t>& in, size_t at) {
    return in[at] | (in[at + 1] << 8);
}

uint32_t GetU32(const std::vector<uint8_t>& in, size_t at) {
    return GetU16(in, at) | (GetU16(in, at + 2) << 16);
}

} // namespace assets
