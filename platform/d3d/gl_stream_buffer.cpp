/*
 * Hands out offsets in one GL buffer by moving used_ forward, and has Orphan replace the storage
 * when data would run past capacity_.
 */
#include "gl_stream_buffer.h"

#include <algorithm>

namespace d3d {

TGLStreamBuffer::TGLStreamBuffer(GLenum target, size_t capacity) : target_(target), capacity_(capacity) {
    glGenBuffers(1, &name_);
}

TGLStreamBuffer::~TGLStreamBuffer() {
    glDeleteBuffers(1, &name_);
}

void TGLStreamBuffer::Orphan(size_t capacity) {
    capacity_ = capacity;
    glBufferData(target_, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    allocated_ = true;
    used_ = 0;
}

size_t TGLStreamBuffer::Append(const void* data, size_t size, size_t align) {
    if (size > capacity_)
        Orphan(std::max(2 * capacity_, size));
    else if (!allocated_)
        Orphan(capacity_);
    // Integer division rounds up to strides that are no power of two as well: with 50 bytes used
    // and a stride of 20, 69 / 20 * 20 gives 60.
    size_t offset = (used_ + align - 1) / align * align;
    if (offset + size > capacity_) {
        Orphan(capacity_);
        offset = 0;
    }
    glBufferSubData(target_, GLintptr(offset), GLsizeiptr(size), data);
    used_ = offset + size;
    return offset;
}

} // namespace d3d
