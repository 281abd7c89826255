// The heap's memory as a program that makes and drops many large buffers wants it (window
// surfaces, decoded pictures, the renderer's colour and depth buffers): large blocks come
// from the heap and stay there when freed, and the heap is backed by large pages where the
// system offers them on request. Each first touch of a small page costs a page fault, which
// on a virtual machine is dear; a large page takes 512 of them at once.
#pragma once

#include <cstddef>

namespace os {

// Sets the allocator up so and reserves Reserve bytes of heap for large pages; call once,
// at the very start of main(). False (nothing worse) where the system refuses a step.
bool UseLargeHeapPages(size_t Reserve = size_t(256) << 20);

} // namespace os
