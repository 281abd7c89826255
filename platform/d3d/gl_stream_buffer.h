// A GL buffer that vertices and indices from user memory stream through. Each draw's data
// goes after the last draw's with glBufferSubData, so a frame of many small draws allocates
// no storage per draw; when the data does not fit behind what is there, the buffer is
// orphaned (given new storage: draws still reading the old keep it) and filled from the
// start. Data larger than the buffer makes it grow. The GL context must be current.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>

namespace d3d {

class TGLStreamBuffer {
public:
    // A buffer for `target` (GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER) of `capacity` bytes;
    // its name is made at once, its storage at the first Append.
    TGLStreamBuffer(GLenum target, size_t capacity);
    ~TGLStreamBuffer();
    TGLStreamBuffer(const TGLStreamBuffer&) = delete;
    TGLStreamBuffer& operator=(const TGLStreamBuffer&) = delete;

    GLuint Name() const { return name_; }
    // Copies `size` bytes to the first free offset that is a multiple of `align` (a vertex
    // stride or an index size, not 0) and answers that offset. The buffer must be bound to
    // its target.
    size_t Append(const void* data, size_t size, size_t align);

private:
    void Orphan(size_t capacity);

    GLenum target_;
    GLuint name_ = 0;
    size_t capacity_;
    size_t used_ = 0;
    bool allocated_ = false;
};

} // namespace d3d
