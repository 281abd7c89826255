// Vertex array objects cached by vertex input: the layout's source (FVF or declaration) and
// the buffer, offset and stride of each stream the layout reads, or the stride of vertices
// from user memory. A draw with the same input binds the cached array; a buffer or
// declaration that dies takes its arrays along.
#pragma once

#include "device_state.h"
#include "gl_resources.h"
#include "gl_vertex_layout.h"

#include <epoxy/gl.h>

#include <unordered_map>

namespace d3d {

struct TVertexInputKey {
    struct TStream {
        TMemoryVertexBuffer* Buffer = nullptr;
        UINT Offset = 0, Stride = 0;
        bool operator==(const TStream&) const = default;
    };
    DWORD FVF = 0;
    TVertexDeclaration* Declaration = nullptr;
    UINT UserStride = 0; // not 0: the vertices come from user memory
    UINT StreamCount = 0;
    TStream Streams[kMaxStreams]; // the streams the layout reads, by stream number

    bool operator==(const TVertexInputKey& other) const;
    bool Uses(const TDeviceChild* child) const;
};

struct TVertexInputKeyHash {
    size_t operator()(const TVertexInputKey& key) const;
};

// The key of a draw: from the device's streams, or (userStride not 0) from user memory.
TVertexInputKey MakeVertexInputKey(const TStateValues& state, const TVertexLayout& layout, UINT userStride);

class TGLVertexArrays {
public:
    TGLVertexArrays() = default;
    TGLVertexArrays(const TGLVertexArrays&) = delete;
    TGLVertexArrays& operator=(const TGLVertexArrays&) = delete;
    ~TGLVertexArrays();

    // Binds the array of the key, made on first use; user-memory vertices are read from
    // `scratch`. The stream buffers must have their GL copies (TGLResources::VertexBuffer).
    void Bind(const TVertexInputKey& key, const TVertexLayout& layout, const TStateValues& state,
              TGLResources& resources, GLuint scratch);
    // Makes the buffer the bound array's element buffer unless it already is.
    void BindElements(GLuint buffer);
    // Drops the arrays that read the buffer or declaration. Element buffers bound before are
    // forgotten too: GL may give a dead buffer's name to the next one.
    void Forget(const TDeviceChild* child);
    // GL's vertex array binding is unknown: the next Bind binds again.
    void ForgetBinding() { bound_ = nullptr; }

private:
    struct TEntry {
        GLuint Array = 0;
        GLuint Elements = 0;
    };
    TEntry Make(const TVertexInputKey& key, const TVertexLayout& layout, const TStateValues& state,
                TGLResources& resources, GLuint scratch);
    void Clear();

    std::unordered_map<TVertexInputKey, TEntry, TVertexInputKeyHash> arrays_;
    TEntry* bound_ = nullptr;
    const TVertexInputKey* boundKey_ = nullptr; // the key of bound_, in the map
};

} // namespace d3d
