#include "ox_read_buffer.h"

#include <algorithm>

namespace rules {

void TOxReadBuffer::Append(std::string_view Bytes) {
    size_t capacity = buffer_.size();
    while (capacity < fill_ + Bytes.size() && capacity < OxMaxReadBuffer)
        capacity *= 2;
    // The main thread has fallen too far behind: what it has not taken is given up.
    if (capacity < fill_ + Bytes.size())
        fill_ = 0;
    buffer_.resize(capacity);
    std::copy(Bytes.begin(), Bytes.end(), buffer_.begin() + static_cast<ptrdiff_t>(fill_));
    fill_ += Bytes.size();
}

std::string TOxReadBuffer::TakeAll() {
    std::string bytes(buffer_.data(), fill_);
    fill_ = 0;
    return bytes;
}

} // namespace rules
