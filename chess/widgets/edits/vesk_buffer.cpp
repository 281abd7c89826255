/*
 * Gives the abstract buffer its stream form and disposes of its items. Both directions rest on the
 * virtual list calls: saving walks First, IsEnd and Next, and loading hands each record to Push in
 * the order written, so the oldest item goes in first. Items stay opaque, and only the size
 * reported on saving travels with them.
 */
#include "vesk_buffer.h"

#include "vcl/sysutils.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace widgets {

namespace {

// 24 bytes: 23 characters of text and the zero.
constexpr uint32_t MagicLength = sizeof(VeskBufferStreamMagic); // with the zero byte

uint32_t ReadSize(vcl::TStream& Stream) {
    uint32_t size = 0;
    Stream.ReadBuffer(&size, sizeof size);
    return size;
}

// Refuses a size larger than what is left of the stream, before anything is allocated.
void CheckRemaining(vcl::TStream& Stream, uint32_t Size) {
    // Both sides are signed 64-bit, so no 32-bit size turns negative. A size equal to the rest
    // passes, as the last record ends exactly there.
    if (static_cast<int64_t>(Size) > Stream.Size() - Stream.Position())
        throw vcl::EReadError("Damaged buffer stream: a record is longer than the stream");
}

} // namespace

void TVeskBuffer::DisposeItem(void* Item) {
    if (OnFreeItem)
        OnFreeItem(this, Item);
    else
        std::free(Item);
}

void TVeskBuffer::SaveToStream(vcl::TStream& Stream) {
    Stream.WriteBuffer(&MagicLength, sizeof MagicLength);
    Stream.WriteBuffer(VeskBufferStreamMagic, MagicLength);
    TVeskBufferNode* node = nullptr;
    for (First(node); !IsEnd(node); Next(node)) {
        void* item = GetItem(node);
        // Without a handler an item leaves only four zero bytes.
        uint32_t size = 0;
        if (OnGetItemSize)
            OnGetItemSize(this, item, size);
        Stream.WriteBuffer(&size, sizeof size);
        if (size > 0)
            Stream.WriteBuffer(item, static_cast<int32_t>(size));
    }
}

void TVeskBuffer::LoadFromStream(vcl::TStream& Stream) {
    const uint32_t length = ReadSize(Stream);
    CheckRemaining(Stream, length);
    std::vector<char> magic(length);
    if (length > 0)
        Stream.ReadBuffer(magic.data(), static_cast<int32_t>(length));
    const std::string text(magic.data(), strnlen(magic.data(), magic.size()));
    if (text != VeskBufferStreamMagic)
        return;
    // Cleared only once the header has matched, so a foreign stream leaves the items alone, though
    // its position has moved.
    Clear();
    while (Stream.Position() < Stream.Size()) {
        const uint32_t size = ReadSize(Stream);
        CheckRemaining(Stream, size);
        // malloc(0) may return null, which would be taken for a lack of memory.
        void* block = std::malloc(size > 0 ? size : 1);
        if (block == nullptr)
            throw vcl::EOutOfResources("Out of memory while reading a buffer stream");
        try {
            if (size > 0)
                Stream.ReadBuffer(block, static_cast<int32_t>(size));
        } catch (...) {
            // The buffer does not own the block before Push, so a failed read must free it here.
            std::free(block);
            throw;
        }
        if (!Push(block))
            std::free(block);
    }
}

} // namespace widgets
