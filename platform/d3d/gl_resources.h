// The GL objects that stand behind the device's resources. Each is made on first use and
// refreshed from the resource's memory whenever that changed since (a writing unlock); the
// device drops them when the resource dies. The GL context must be current. Nothing is bound
// except to upload: buffers then stay bound to their target, a texture to the active unit.
#pragma once

#include "memory_resources.h"

#include <epoxy/gl.h>

#include <unordered_map>

namespace d3d {

struct TGLTexture {
    GLuint Name = 0;
    GLenum Target = GL_TEXTURE_2D; // or GL_TEXTURE_CUBE_MAP
};

// Where a colour surface is attached: a texture, its 2D or cube-face target, and a level.
struct TGLAttachment {
    GLuint Texture = 0;
    GLenum Target = GL_TEXTURE_2D;
    GLint Level = 0;
};

class TGLResources {
public:
    TGLResources() = default;
    TGLResources(const TGLResources&) = delete;
    TGLResources& operator=(const TGLResources&) = delete;
    ~TGLResources();

    // Name 0 for a format GL cannot sample.
    TGLTexture Texture(IDirect3DBaseTexture9* texture);
    GLuint VertexBuffer(TMemoryVertexBuffer* buffer);
    GLuint IndexBuffer(TMemoryIndexBuffer* buffer);
    TGLAttachment ColorAttachment(TMemorySurface* surface);
    // A renderbuffer for a depth-stencil surface.
    GLuint DepthBuffer(TMemorySurface* surface, bool& hasStencil);

    void Forget(TDeviceChild* child);
    // Whether a texture was bound for an upload since the last call.
    bool TakeTextureBound();

private:
    struct TEntry {
        GLuint Name = 0;
        GLenum Target = 0;
        uint64_t Version = ~uint64_t(0);
    };
    TEntry& EntryFor(TDeviceChild* child, GLenum target);
    GLuint Buffer(TDeviceChild* child, GLenum target, const uint8_t* bytes, UINT size, uint64_t version);
    void BindForUpload(GLenum target, GLuint name);
    std::unordered_map<TDeviceChild*, TEntry> entries_;
    bool textureBound_ = false;
};

// Reads a colour attachment back as rows of 0xAARRGGBB pixels, top row first.
void ReadColorPixels(GLuint framebuffer, UINT width, UINT height, std::vector<uint32_t>& pixels);

} // namespace d3d
