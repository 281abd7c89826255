// A memory page that separately built modules of one process find without exchanging a
// symbol: it sits at one of a few fixed high addresses and carries marks made from the
// process id and a name. The layout is a contract between modules; its offsets are fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace components {

struct TProcessSharedPage {
    uint64_t FirstMark;      // process id XOR 0xABCDEF0123456789
    uint8_t Identifier[256]; // length byte, then up to 255 characters
    int32_t RefCount;        // modules that hold the page
    int32_t Reserved;
    uint64_t SecondMark; // process id XOR 0x9876543210FEDCBA
    void* Payload;       // pointer-sized on every system
};
static_assert(offsetof(TProcessSharedPage, Identifier) == 8);
static_assert(offsetof(TProcessSharedPage, RefCount) == 264);
static_assert(offsetof(TProcessSharedPage, SecondMark) == 272);
static_assert(offsetof(TProcessSharedPage, Payload) == 280);

constexpr uint64_t FirstMarkKey = 0xABCDEF0123456789;
constexpr uint64_t SecondMarkKey = 0x9876543210FEDCBA;
constexpr int SharedPageTries = 21;

// The address of candidate Try (0 to 20): the highest application address with its low 16
// bits cleared, minus Try * 64 KiB, rounded down to a page.
uintptr_t SharedPageCandidate(int Try);

// Finds this process's page with Identifier (at most 255 characters are used) among the
// candidates, or maps a new zero-filled page at the first free one. Answers the address
// of the page's payload, with Count the page's reference count after this call; nullptr
// and Count 0 when every candidate is taken by something else. A page left behind by the
// parent of a forked process carries the parent's marks and is passed over.
void** FindOrCreateProcessSharedBlock(const std::string& Identifier, int32_t& Count);

// Drops one reference to the page of Payload and answers the references left; the page is
// unmapped at 0. nullptr answers 0.
int32_t ReleaseProcessSharedBlock(void** Payload);

} // namespace components
