// The buffer between a process runner's read thread and the main thread: bytes go in as
// the pipe gives them and the main thread takes all that wait at once (and parses them in
// blocks of at most 1024 bytes), so every byte is copied once. Not locked itself: the read
// thread holds its lock around every call.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

// Blocks read, taken and written are at most this large.
constexpr size_t OxBlockSize = 1024;
// The buffer doubles up to this size; output beyond it that the main thread has not taken
// is dropped.
constexpr size_t OxMaxReadBuffer = 131072;

class TOxReadBuffer {
public:
    // Appends Bytes (at most OxBlockSize), doubling the capacity as needed. When even the
    // largest buffer cannot hold them, everything not yet taken is dropped first.
    void Append(std::string_view Bytes);
    // Takes every byte waiting, in order; empty when none wait. The capacity stays.
    std::string TakeAll();
    size_t Capacity() const { return buffer_.size(); }
    size_t Fill() const { return fill_; }

private:
    std::vector<char> buffer_ = std::vector<char>(OxBlockSize);
    size_t fill_ = 0;
};

} // namespace rules
