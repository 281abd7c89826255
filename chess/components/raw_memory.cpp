/*
 * Compares memory blocks and interface identifiers, and measures text that may be absent.
 */
#include "raw_memory.h"

#include <cstdint>
#include <cstring>

namespace components {

bool SameMemory(const void* A, const void* B, size_t Length) {
    const auto* a = static_cast<const unsigned char*>(A);
    const auto* b = static_cast<const unsigned char*>(B);
    size_t offset = 0;
    // With Length 7, one word covers bytes 0 to 3 and the loop below checks bytes 4 to 6.
    for (; offset + 4 <= Length; offset += 4) {
        // Copied out: the blocks need not be aligned for 32-bit reads.
        uint32_t wordA;
        uint32_t wordB;
        std::memcpy(&wordA, a + offset, 4);
        std::memcpy(&wordB, b + offset, 4);
        if (wordA != wordB)
            return false;
    }
    for (; offset < Length; ++offset)
        if (a[offset] != b[offset])
            return false;
    return true;
}

bool SameGuid(const vcl::TGUID& A, const vcl::TGUID& B) {
    return vcl::IsEqualGUID(A, B);
}

size_t TextLength(const char* Text) {
    // strlen must not be given a null pointer, hence the test.
    return Text ? std::strlen(Text) : 0;
}

} // namespace components
