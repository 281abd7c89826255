// A buffer kept as a linked stack; when full it can drop its oldest item (the edit keeps
// its undo records in one).
#pragma once

#include "vesk_buffer.h"

namespace widgets {

struct TVeskBufferNode {
    void* Item = nullptr;
    // The next older node.
    TVeskBufferNode* Next = nullptr;
};

class TVeskDynLIFOBuffer : public TVeskBuffer {
public:
    TVeskDynLIFOBuffer() = default;
    // Disposes of every item.
    ~TVeskDynLIFOBuffer() override;

    // A push into a full buffer drops the oldest item (True after creation).
    bool CircleMode = true;
    TVeskBufferNode* Top() const { return top_; }

    void First(TVeskBufferNode*& Node) override;
    void Next(TVeskBufferNode*& Node) override;
    void* GetItem(TVeskBufferNode* Node) override { return Node->Item; }
    bool IsEnd(TVeskBufferNode* Node) override { return Node == nullptr; }
    bool IsEmpty() override { return top_ == nullptr; }
    bool IsFull() override { return MaxEntries() != -1 && Count() >= MaxEntries(); }
    // Full without CircleMode: refused (False). Full with it: MaxEntries 1 clears the
    // buffer, else the oldest item is disposed of.
    bool Push(void* Item) override;
    void* Pop() override;
    void Clear() override;

private:
    void DropOldest();

    TVeskBufferNode* top_ = nullptr;
};

} // namespace widgets
