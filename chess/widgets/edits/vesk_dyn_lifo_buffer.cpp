/*
 * Keeps items in a singly linked stack whose links run from the newest node, top_, to the oldest,
 * while First and Next walk it from oldest to newest.
 */
#include "vesk_dyn_lifo_buffer.h"

namespace widgets {

TVeskDynLIFOBuffer::~TVeskDynLIFOBuffer() {
    Clear();
}

void TVeskDynLIFOBuffer::First(TVeskBufferNode*& Node) {
    Node = top_;
    while (Node != nullptr && Node->Next != nullptr)
        Node = Node->Next;
}

// The links point the other way, so each step searches from the top for the node before Node;
// after the newest it yields null.
void TVeskDynLIFOBuffer::Next(TVeskBufferNode*& Node) {
    TVeskBufferNode* newer = top_;
    while (newer != nullptr && newer->Next != Node)
        newer = newer->Next;
    Node = Node == top_ ? nullptr : newer;
}

bool TVeskDynLIFOBuffer::Push(void* Item) {
    if (IsFull()) {
        if (!CircleMode)
            return false;
        if (MaxEntries() <= 1)
            Clear();
        else
            DropOldest();
    }
    top_ = new TVeskBufferNode{Item, top_};
    SetCount(Count() + 1);
    return true;
}

// Needs at least one node, as oldest is dereferenced at once.
void TVeskDynLIFOBuffer::DropOldest() {
    TVeskBufferNode* newer = nullptr;
    TVeskBufferNode* oldest = top_;
    while (oldest->Next != nullptr) {
        newer = oldest;
        oldest = oldest->Next;
    }
    if (newer != nullptr)
        newer->Next = nullptr;
    else
        top_ = nullptr;
    DisposeItem(oldest->Item);
    delete oldest;
    SetCount(Count() - 1);
}

// Hands the item to the caller without disposing of it, unlike Clear and DropOldest; null when
// empty.
void* TVeskDynLIFOBuffer::Pop() {
    if (top_ == nullptr)
        return nullptr;
    TVeskBufferNode* node = top_;
    top_ = node->Next;
    void* item = node->Item;
    delete node;
    SetCount(Count() - 1);
    return item;
}

void TVeskDynLIFOBuffer::Clear() {
    while (top_ != nullptr) {
        TVeskBufferNode* node = top_;
        top_ = node->Next;
        DisposeItem(node->Item);
        delete node;
    }
    SetCount(0);
}

} // namespace widgets
