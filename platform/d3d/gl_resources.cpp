/*
 * Keeps a GL object for a device resource in entries_, keyed by the resource's address. A call
 * gets its entry from EntryFor, compares the entry's Version with the resource's and uploads from
 * memory only when they differ. Storage that the GPU alone fills uses Version as a flag instead, 0
 * once it is made. Texture uploads go through BindForUpload, which records in textureBound_ that
 * the active unit's binding changed, for TakeTextureBound to report.
 */
#include "gl_resources.h"

#include "formats.h"
#include "gl_formats.h"

#include <utility>

namespace d3d {

namespace {
// GL keeps separate names for textures, renderbuffers and buffers, so these cases have to match
// the branches in EntryFor that made the name.
void DeleteObject(GLenum target, GLuint name) {
    switch (target) {
    case GL_TEXTURE_2D:
    case GL_TEXTURE_CUBE_MAP:
        glDeleteTextures(1, &name);
        break;
    case GL_RENDERBUFFER:
        glDeleteRenderbuffers(1, &name);
        break;
    default:
        glDeleteBuffers(1, &name);
    }
}

// GL is told no pitch for uncompressed pixels, so with the unpack alignment of 1 set by
// BindForUpload the image's rows must lie without padding. Compressed images pass their byte count
// instead, with rows counted by FormatRows.
void UploadImage(GLenum target, GLint level, const TGLFormat& format, const TImage& image) {
    if (format.Compressed)
        glCompressedTexImage2D(
            target, level, GLenum(format.Internal), GLsizei(image.Width()), GLsizei(image.Height()), 0,
            GLsizei(image.Pitch() * FormatRows(image.Format(), image.Height())), image.Bits());
    else
        glTexImage2D(target, level, format.Internal, GLsizei(image.Width()), GLsizei(image.Height()), 0,
                     format.Format, format.Type, image.Bits());
}

// GL's default maximum level is 1000, so a chain that stops before 1 x 1 would be incomplete under
// a mipmapping filter. Three levels give a maximum of 2.
void SetUpTexture(GLenum target, const TGLFormat& format, GLint levels) {
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels - 1);
    glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, format.Swizzle);
}
} // namespace

TGLResources::~TGLResources() {
    for (auto& [child, entry] : entries_)
        DeleteObject(entry.Target, entry.Name);
}

// The target counts only when the object is made; later calls get the same object whatever they
// pass. A new entry's Version is all ones, so a resource still at version 0 is uploaded on first
// use too.
TGLResources::TEntry& TGLResources::EntryFor(TDeviceChild* child, GLenum target) {
    TEntry& entry = entries_[child];
    if (entry.Name == 0) {
        entry.Target = target;
        if (target == GL_RENDERBUFFER)
            glGenRenderbuffers(1, &entry.Name);
        else if (target == GL_TEXTURE_2D || target == GL_TEXTURE_CUBE_MAP)
            glGenTextures(1, &entry.Name);
        else
            glGenBuffers(1, &entry.Name);
    }
    return entry;
}

// The address serves only as a key here. Were the entry left behind, a new resource at the same
// address would inherit it, and an equal version would suppress its upload.
void TGLResources::Forget(TDeviceChild* child) {
    const auto found = entries_.find(child);
    if (found == entries_.end())
        return;
    DeleteObject(found->second.Target, found->second.Name);
    entries_.erase(found);
}

TGLTexture TGLResources::Texture(IDirect3DBaseTexture9* texture) {
    if (texture->GetType() == D3DRTYPE_CUBETEXTURE) {
        auto* cube = static_cast<TMemoryCubeTexture*>(texture);
        const UINT levels = cube->GetLevelCount();
        const TGLFormat format = GLFormatOf(cube->Face(0, 0)->Desc().Format);
        if (format.Internal == 0)
            return {};
        // One sum stands for all images: if the versions add up to 20 and a write raises one of
        // them by 1, 21 differs from the entry and all faces and levels are sent again. Versions
        // must only rise, or two changes could cancel out.
        uint64_t version = 0;
        for (DWORD face = 0; face < 6; ++face)
            for (UINT level = 0; level < levels; ++level)
                version += cube->Face(face, level)->Image().Version();
        TEntry& entry = EntryFor(cube, GL_TEXTURE_CUBE_MAP);
        if (entry.Version != version) {
            BindForUpload(GL_TEXTURE_CUBE_MAP, entry.Name);
            for (DWORD face = 0; face < 6; ++face)
                for (UINT level = 0; level < levels; ++level)
                    UploadImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, GLint(level), format,
                                cube->Face(face, level)->Image());
            SetUpTexture(GL_TEXTURE_CUBE_MAP, format, GLint(levels));
            entry.Version = version;
        }
        return {entry.Name, GL_TEXTURE_CUBE_MAP};
    }
    auto* flat = static_cast<TMemoryTexture*>(texture);
    const UINT levels = flat->GetLevelCount();
    const TGLFormat format = GLFormatOf(flat->Level(0).Desc().Format);
    if (format.Internal == 0)
        return {};
    uint64_t version = 0;
    for (UINT level = 0; level < levels; ++level)
        version += flat->Level(level).Image().Version();
    TEntry& entry = EntryFor(flat, GL_TEXTURE_2D);
    if (entry.Version != version) {
        BindForUpload(GL_TEXTURE_2D, entry.Name);
        for (UINT level = 0; level < levels; ++level)
            UploadImage(GL_TEXTURE_2D, GLint(level), format, flat->Level(level).Image());
        SetUpTexture(GL_TEXTURE_2D, format, GLint(levels));
        entry.Version = version;
    }
    return {entry.Name, GL_TEXTURE_2D};
}

GLuint TGLResources::Buffer(TDeviceChild* child, GLenum target, const uint8_t* bytes, UINT size,
                            uint64_t version) {
    TEntry& entry = EntryFor(child, target);
    if (entry.Version != version) {
        glBindBuffer(target, entry.Name);
        glBufferData(target, GLsizeiptr(size), bytes, GL_DYNAMIC_DRAW);
        entry.Version = version;
    }
    return entry.Name;
}

GLuint TGLResources::VertexBuffer(TMemoryVertexBuffer* buffer) {
    return Buffer(buffer, GL_ARRAY_BUFFER, buffer->Bytes(), buffer->Description().Size, buffer->Version());
}

GLuint TGLResources::IndexBuffer(TMemoryIndexBuffer* buffer) {
    return Buffer(buffer, GL_ELEMENT_ARRAY_BUFFER, buffer->Bytes(), buffer->Description().Size,
                  buffer->Version());
}

TGLAttachment TGLResources::ColorAttachment(TMemorySurface* surface) {
    IDirect3DBaseTexture9* container = surface->Container();
    if (!container) {
        TEntry& entry = EntryFor(surface, GL_TEXTURE_2D);
        if (entry.Version != 0) { // storage made once; the GPU owns the contents
            const TGLFormat format = GLFormatOf(surface->Desc().Format);
            BindForUpload(GL_TEXTURE_2D, entry.Name);
            glTexImage2D(GL_TEXTURE_2D, 0, format.Internal ? format.Internal : GL_RGBA8,
                         GLsizei(surface->Desc().Width), GLsizei(surface->Desc().Height), 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, nullptr);
            SetUpTexture(GL_TEXTURE_2D, format, 1);
            entry.Version = 0;
        }
        return {entry.Name, GL_TEXTURE_2D, 0};
    }
    // Texture gives the surface storage before it is attached. While the image versions stand
    // still it does not upload again, so what the GPU drew is kept. Face and level are then found
    // by comparing surface addresses.
    const TGLTexture texture = Texture(container);
    if (texture.Target == GL_TEXTURE_CUBE_MAP) {
        auto* cube = static_cast<TMemoryCubeTexture*>(container);
        for (DWORD face = 0; face < 6; ++face)
            for (UINT level = 0; level < cube->GetLevelCount(); ++level)
                if (cube->Face(face, level) == surface)
                    return {texture.Name, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, GLint(level)};
    } else {
        auto* flat = static_cast<TMemoryTexture*>(container);
        for (UINT level = 0; level < flat->GetLevelCount(); ++level)
            if (&flat->Level(level) == surface)
                return {texture.Name, GL_TEXTURE_2D, GLint(level)};
    }
    return {};
}

// The format lookup comes before the storage check because the caller needs hasStencil on each
// call, while the storage is made only on the first, when Version is not yet 0.
GLuint TGLResources::DepthBuffer(TMemorySurface* surface, bool& hasStencil) {
    const GLenum storage = GLDepthFormatOf(surface->Desc().Format, hasStencil);
    TEntry& entry = EntryFor(surface, GL_RENDERBUFFER);
    if (entry.Version != 0) {
        glBindRenderbuffer(GL_RENDERBUFFER, entry.Name);
        glRenderbufferStorage(GL_RENDERBUFFER, storage, GLsizei(surface->Desc().Width),
                              GLsizei(surface->Desc().Height));
        entry.Version = 0;
    }
    return entry.Name;
}

void TGLResources::BindForUpload(GLenum target, GLuint name) {
    // Under GL's default alignment of 4, a row of three 2-byte pixels would be read as 8 bytes
    // instead of 6, and the rows below would slip.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(target, name);
    textureBound_ = true;
}

bool TGLResources::TakeTextureBound() {
    return std::exchange(textureBound_, false);
}

void ReadColorPixels(GLuint framebuffer, UINT width, UINT height, std::vector<uint32_t>& pixels) {
    // glReadPixels writes straight into the vector, so it needs its full size first. Rows of
    // 4-byte pixels end on a multiple of 4, so the pack alignment adds no gaps.
    pixels.assign(size_t(width) * height, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
}

} // namespace d3d
