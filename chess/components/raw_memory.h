// Small comparisons of raw memory and NUL-terminated text.
#pragma once

#include "vcl/interfaces.h"

#include <cstddef>

namespace components {

// Whether the first Length bytes of A and B are equal: whole 32-bit words first, then the
// 0 to 3 bytes left, stopping at the first difference. Length 0 answers true.
bool SameMemory(const void* A, const void* B, size_t Length);

// The system's equality of interface identifiers.
bool SameGuid(const vcl::TGUID& A, const vcl::TGUID& B);

// The length in bytes up to the first NUL; 0 for nullptr.
size_t TextLength(const char* Text);

} // namespace components
