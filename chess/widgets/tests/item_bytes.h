// List items as bytes: what an item writes, and streams over given bytes.
#pragma once

#include "widgets/lists/vesk_custom_container.h"

#include "vcl/streams.h"

#include <cstdint>
#include <vector>

namespace widgets::testing {

// A memory stream holding B, positioned at its start.
class ByteStream : public vcl::TMemoryStream {
public:
    explicit ByteStream(const std::vector<uint8_t>& B) {
        if (!B.empty())
            WriteBuffer(B.data(), static_cast<int32_t>(B.size()));
        SetPosition(0);
    }
};

// The item's data: header and payload.
inline std::vector<uint8_t> Written(TVeskListItem& Item) {
    vcl::TMemoryStream s;
    Item.WriteData(s);
    return s.Bytes();
}

} // namespace widgets::testing
