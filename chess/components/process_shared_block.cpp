/*
 * Lets modules of one process meet at a shared page by walking the same list of addresses in the
 * same order. At each address the search first tries to map a new page; if that fails, it looks
 * the address up in /proc/self/maps and compares the marks and identifier before adding a
 * reference. Callers hold only the address of the payload, from which the release routine works
 * back to the page. Each successful find needs one matching release.
 */
#include "process_shared_block.h"

#include "system_version.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace components {

namespace {

// A mapping must reach this far from the candidate before the page's fields may be read: 280 + 8 =
// 288 bytes with 8-byte pointers.
constexpr size_t PayloadEnd = offsetof(TProcessSharedPage, Payload) + sizeof(void*);

// What the system says about the mapping that contains an address.
struct Region {
    bool mapped = false;
    size_t sizeFromAddress = 0; // bytes from the address to the mapping's end
    bool readWrite = false;
    bool fileBacked = false;
};

Region QueryRegion(uintptr_t address) {
    Region region;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        uintptr_t start = 0;
        uintptr_t end = 0;
        char permissions[5] = {};
        unsigned long long inode = 0;
        // The fields are start-end, permissions, offset, device and inode; offset and device are
        // skipped, so a full match yields four values.
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s %*s %*s %llu", &start, &end, permissions,
                        &inode) != 4)
            continue;
        if (address < start || address >= end)
            continue;
        region.mapped = true;
        region.sizeFromAddress = end - address;
        region.readWrite = permissions[0] == 'r' && permissions[1] == 'w';
        region.fileBacked = inode != 0;
        break;
    }
    return region;
}

uint64_t ProcessId() {
    return static_cast<uint64_t>(getpid());
}

// The identifier as the page stores it: a length byte and the characters.
std::string ShortString(const std::string& identifier) {
    // The length must fit the one-byte prefix, and 1 + 255 bytes fill Identifier exactly.
    const size_t length = std::min<size_t>(identifier.size(), 255);
    return static_cast<char>(length) + identifier.substr(0, length);
}

bool IsOurPage(uintptr_t candidate, const std::string& identifier) {
    const Region region = QueryRegion(candidate);
    // A file mapping may end before its pages do, and touching those faults: only memory
    // of our own kind is read.
    if (!region.mapped || !region.readWrite || region.fileBacked || region.sizeFromAddress < PayloadEnd)
        return false;
    const auto* page = reinterpret_cast<const TProcessSharedPage*>(candidate);
    // The length byte is compared too, so "ab" (2) does not match a page named "abc" (3). A forked
    // child has another pid, so inherited marks fail.
    const uint64_t pid = ProcessId();
    return page->FirstMark == (pid ^ FirstMarkKey) && page->SecondMark == (pid ^ SecondMarkKey) &&
           std::memcmp(page->Identifier, identifier.data(), identifier.size()) == 0;
}

TProcessSharedPage* PageOf(void** payload) {
    return reinterpret_cast<TProcessSharedPage*>(reinterpret_cast<char*>(payload) -
                                                 offsetof(TProcessSharedPage, Payload));
}

} // namespace

uintptr_t SharedPageCandidate(int Try) {
    const TSystemInfo info = GetSystemInfo();
    // A maximum of 0x7FFFFFFFEFFF gives top 0x7FFFFFFF0000, and Try 1 then gives 0x7FFFFFFE0000.
    const uintptr_t top = info.MaximumApplicationAddress & ~uintptr_t{0xFFFF};
    const uintptr_t candidate = top - static_cast<uintptr_t>(Try) * 0x10000;
    // Matters only with pages larger than 64 KiB, since the candidate is already a multiple of
    // 0x10000.
    return candidate - candidate % info.PageSize;
}

void** FindOrCreateProcessSharedBlock(const std::string& Identifier, int32_t& Count) {
    Count = 0;
    const size_t pageSize = GetSystemInfo().PageSize;
    const std::string identifier = ShortString(Identifier);
    for (int attempt = 0; attempt < SharedPageTries; ++attempt) {
        const uintptr_t candidate = SharedPageCandidate(attempt);
        void* placed = mmap(reinterpret_cast<void*>(candidate), pageSize, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (placed != MAP_FAILED && reinterpret_cast<uintptr_t>(placed) != candidate) {
            // A kernel without the no-replace flag took the address as a mere hint.
            munmap(placed, pageSize);
            continue;
        }
        if (placed != MAP_FAILED) {
            auto* page = static_cast<TProcessSharedPage*>(placed);
            const uint64_t pid = ProcessId();
            page->FirstMark = pid ^ FirstMarkKey;
            std::memcpy(page->Identifier, identifier.data(), identifier.size());
            page->SecondMark = pid ^ SecondMarkKey;
            page->RefCount = 1;
            Count = 1;
            return &page->Payload;
        }
        // Mapping failed here, so the address may already hold the page that another module made.
        if (IsOurPage(candidate, identifier)) {
            auto* page = reinterpret_cast<TProcessSharedPage*>(candidate);
            Count = ++page->RefCount;
            return &page->Payload;
        }
    }
    return nullptr;
}

int32_t ReleaseProcessSharedBlock(void** Payload) {
    if (!Payload)
        return 0;
    TProcessSharedPage* page = PageOf(Payload);
    // The count is kept in a local because at 0 the page is unmapped, and Payload must not be used
    // again.
    const int32_t remaining = --page->RefCount;
    if (remaining == 0)
        munmap(page, GetSystemInfo().PageSize);
    return remaining;
}

} // namespace components
