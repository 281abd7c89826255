// The abstract container of untyped items with a size limit and a stream form. Items are
// opaque memory blocks the buffer owns while it holds them; without OnFreeItem they are
// blocks of std::malloc and the buffer frees them with std::free.
#pragma once

#include "widgets/foundation/vesk_object.h"

#include "vcl/streams.h"

#include <cstdint>
#include <functional>

namespace widgets {

// A node of the buffer's own list; only the buffer looks inside.
struct TVeskBufferNode;

using TVeskFreeItemEvent = std::function<void(vcl::TObject* Sender, void* Item)>;
using TVeskGetItemSizeEvent = std::function<void(vcl::TObject* Sender, void* Item, uint32_t& Size)>;

// The text that opens the stream form.
inline constexpr char VeskBufferStreamMagic[] = "@VeskBufferStream-V0.1@";

class TVeskBuffer : public TVeskObject {
public:
    TVeskBuffer() = default;
    TVeskBuffer(const TVeskBuffer&) = delete;
    TVeskBuffer& operator=(const TVeskBuffer&) = delete;

    // -1: no limit.
    int32_t MaxEntries() const { return maxEntries_; }
    void SetMaxEntries(int32_t Value) { maxEntries_ = Value; }
    int32_t Count() const { return count_; }

    // Disposes of dropped and cleared items instead of the buffer.
    TVeskFreeItemEvent OnFreeItem;
    // The byte size of an item for SaveToStream.
    TVeskGetItemSizeEvent OnGetItemSize;

    // The oldest node, nullptr when empty.
    virtual void First(TVeskBufferNode*& Node) = 0;
    // One step newer; nullptr after the newest.
    virtual void Next(TVeskBufferNode*& Node) = 0;
    virtual void* GetItem(TVeskBufferNode* Node) = 0;
    virtual bool IsEnd(TVeskBufferNode* Node) = 0;
    virtual bool IsEmpty() = 0;
    virtual bool IsFull() = 0;
    // Answers whether the buffer took the item; a refused item stays with the caller.
    virtual bool Push(void* Item) = 0;
    // The newest item, which the caller then owns; nullptr when empty.
    virtual void* Pop() = 0;
    virtual void Clear() = 0;

    // A header with the magic text, then a size and the data of each item, oldest first;
    // the size is what OnGetItemSize reports (0 without a handler).
    virtual void SaveToStream(vcl::TStream& Stream);
    // Nothing happens when the magic text differs. Otherwise the buffer is cleared and
    // each record pushed (the Push rules apply; refused blocks are freed). A record whose
    // size exceeds what the stream still holds raises vcl::EReadError and keeps the
    // records read before it.
    virtual void LoadFromStream(vcl::TStream& Stream);

protected:
    // Through OnFreeItem, else std::free.
    void DisposeItem(void* Item);
    void SetCount(int32_t Value) { count_ = Value; }

private:
    int32_t maxEntries_ = -1;
    int32_t count_ = 0;
};

} // namespace widgets
