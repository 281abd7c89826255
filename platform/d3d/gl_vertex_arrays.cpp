/*
 * Saves setting up vertex attributes again for draws whose input was seen before.
 * MakeVertexInputKey reduces the device state to the parts that shape an array, Bind looks that
 * key up and calls Make on a miss, and BindElements then attaches the index buffer to the array
 * just bound. bound_ and boundKey_ mirror GL's current binding and point into arrays_, so code
 * that erases an entry has to clear bound_ when it points there.
 */
#include "gl_vertex_arrays.h"

#include <algorithm>
#include <functional>

namespace d3d {

namespace {
// Dynamic offsets could make arrays without end; past this many the cache starts again.
constexpr size_t kArrayLimit = 512;

struct TGLAttributeFormat {
    GLint Size;
    GLenum Type;
    GLboolean Normalized;
};

// Gives the size, type and normalized arguments of glVertexAttribPointer. Normalized types reach
// the shader as fractions, so a UBYTE4N byte of 255 arrives as 1.0, while the same UBYTE4 byte
// arrives as 255.0. GL accepts GL_BGRA as a size only together with GL_TRUE.
TGLAttributeFormat AttributeFormat(BYTE type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
        return {1, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT2:
        return {2, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT3:
        return {3, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_D3DCOLOR: // bytes B, G, R, A
        return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_UBYTE4:
        return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case D3DDECLTYPE_UBYTE4N:
        return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_SHORT2:
        return {2, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT4:
        return {4, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT2N:
        return {2, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_SHORT4N:
        return {4, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT2N:
        return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT4N:
        return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_UDEC3:
        // GL does not take this packed type with a size of 3, so the top two bits come along as a
        // fourth component.
        return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
    case D3DDECLTYPE_DEC3N:
        return {4, GL_INT_2_10_10_10_REV, GL_TRUE};
    case D3DDECLTYPE_FLOAT16_2:
        return {2, GL_HALF_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT16_4:
        return {4, GL_HALF_FLOAT, GL_FALSE};
    default:
        return {4, GL_FLOAT, GL_FALSE};
    }
}

// The shifted hash makes the order of values count, so an offset of 16 with a stride of 32
// generally hashes unlike the reverse.
void Mix(size_t& hash, size_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
}
} // namespace

// StreamCount is compared before the streams, so the range is valid for both keys. A field added
// here can be left out of the hash, but a field hashed must also be compared, or equal keys could
// hash differently.
bool TVertexInputKey::operator==(const TVertexInputKey& other) const {
    return FVF == other.FVF && Declaration == other.Declaration && UserStride == other.UserStride &&
           StreamCount == other.StreamCount && std::equal(Streams, Streams + StreamCount, other.Streams);
}

bool TVertexInputKey::Uses(const TDeviceChild* child) const {
    return (Declaration && Declaration == child) ||
           std::any_of(Streams, Streams + StreamCount,
                       [child](const TStream& s) { return s.Buffer && s.Buffer == child; });
}

size_t TVertexInputKeyHash::operator()(const TVertexInputKey& key) const {
    size_t hash = key.FVF;
    Mix(hash, std::hash<const void*>()(key.Declaration));
    Mix(hash, key.UserStride);
    for (UINT i = 0; i < key.StreamCount; ++i) {
        Mix(hash, std::hash<const void*>()(key.Streams[i].Buffer));
        Mix(hash, key.Streams[i].Offset);
        Mix(hash, key.Streams[i].Stride);
    }
    return hash;
}

TVertexInputKey MakeVertexInputKey(const TStateValues& state, const TVertexLayout& layout, UINT userStride) {
    TVertexInputKey key;
    key.FVF = state.FVF;
    // A nonzero FVF takes precedence. Leaving the declaration out then keeps a stale one from
    // splitting equal inputs into several arrays.
    key.Declaration = state.FVF == 0 ? static_cast<TVertexDeclaration*>(state.Declaration) : nullptr;
    key.UserStride = userStride;
    // Make reads such vertices from the scratch buffer, so the device's streams must not tell keys
    // apart.
    if (userStride != 0)
        return key;
    // The bit mask removes duplicates and sorts: attributes on streams 2, 0 and 0 set bits 0 and
    // 2, and the key lists stream 0, then stream 2, with a StreamCount of 2.
    uint32_t streams = 0;
    for (const TVertexAttribute& attribute : layout.Attributes)
        streams |= 1u << attribute.Stream;
    for (UINT stream = 0; stream < kMaxStreams; ++stream)
        if (streams & (1u << stream)) {
            const TStreamSource& source = state.Streams[stream];
            key.Streams[key.StreamCount++] = {static_cast<TMemoryVertexBuffer*>(source.Buffer), source.Offset,
                                              source.Stride};
        }
    return key;
}

TGLVertexArrays::~TGLVertexArrays() {
    Clear();
}

void TGLVertexArrays::Clear() {
    for (auto& [key, entry] : arrays_)
        glDeleteVertexArrays(1, &entry.Array);
    arrays_.clear();
    bound_ = nullptr;
}

TGLVertexArrays::TEntry TGLVertexArrays::Make(const TVertexInputKey& key, const TVertexLayout& layout,
                                              const TStateValues& state, TGLResources& resources,
                                              GLuint scratch) {
    TEntry entry;
    glGenVertexArrays(1, &entry.Array);
    glBindVertexArray(entry.Array);
    for (const TVertexAttribute& attribute : layout.Attributes) {
        GLsizei stride;
        size_t base;
        if (key.UserStride != 0) {
            glBindBuffer(GL_ARRAY_BUFFER, scratch);
            stride = GLsizei(key.UserStride);
            base = 0;
        } else {
            const TStreamSource& stream = state.Streams[attribute.Stream];
            glBindBuffer(GL_ARRAY_BUFFER,
                         resources.VertexBuffer(static_cast<TMemoryVertexBuffer*>(stream.Buffer)));
            stride = GLsizei(stream.Stride);
            base = stream.Offset;
        }
        const TGLAttributeFormat format = AttributeFormat(attribute.Type);
        glEnableVertexAttribArray(attribute.Location);
        // The array records whichever buffer is bound to GL_ARRAY_BUFFER at this call, so the bind
        // above has to come first. The pointer is a byte offset into that buffer: a stream offset
        // of 64 and an attribute offset of 12 give 76.
        glVertexAttribPointer(attribute.Location, format.Size, format.Type, format.Normalized, stride,
                              reinterpret_cast<const void*>(base + attribute.Offset));
    }
    return entry;
}

void TGLVertexArrays::Bind(const TVertexInputKey& key, const TVertexLayout& layout, const TStateValues& state,
                           TGLResources& resources, GLuint scratch) {
    if (bound_ && *boundKey_ == key)
        return;
    auto found = arrays_.find(key);
    if (found == arrays_.end()) {
        // The cache is emptied before Make runs; afterwards it would delete the array just made.
        if (arrays_.size() >= kArrayLimit)
            Clear();
        found = arrays_.emplace(key, Make(key, layout, state, resources, scratch)).first;
    } else {
        glBindVertexArray(found->second.Array);
    }
    // Rehashing an unordered_map does not move its elements, so both pointers hold until the entry
    // is erased.
    bound_ = &found->second;
    boundKey_ = &found->first;
}

// The element buffer binding belongs to the vertex array, so it is remembered per entry. With no
// known array the buffer is bound without being recorded.
void TGLVertexArrays::BindElements(GLuint buffer) {
    if (bound_ && bound_->Elements == buffer)
        return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    if (bound_)
        bound_->Elements = buffer;
}

void TGLVertexArrays::Forget(const TDeviceChild* child) {
    for (auto it = arrays_.begin(); it != arrays_.end();) {
        it->second.Elements = 0;
        if (it->first.Uses(child)) {
            // Deleting the bound array makes GL fall back to array 0, and the erase below would
            // leave bound_ dangling.
            if (bound_ == &it->second)
                bound_ = nullptr;
            glDeleteVertexArrays(1, &it->second.Array);
            it = arrays_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace d3d
