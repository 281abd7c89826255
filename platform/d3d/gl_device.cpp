#include "gl_device.h"

#include "d3dx_math.h"
#include "formats.h"
#include "gl_ffp_key.h"
#include "gl_raster_state.h"
#include "gl_vertex_layout.h"

#include <algorithm>
#include <cmath>

namespace d3d {

TGLDevice::TGLDevice(IDirect3D9* direct3D, const D3DCAPS9& caps, const D3DDISPLAYMODE& desktopMode,
                     D3DPRESENT_PARAMETERS& presentParameters, UINT windowWidth, UINT windowHeight,
                     std::unique_ptr<IGLContext> context)
    : TDeviceBase(direct3D, caps, desktopMode, presentParameters, windowWidth, windowHeight),
      context_(std::move(context)) {
    context_->MakeCurrent();
    glGenFramebuffers(1, &framebuffer_);
    glGenFramebuffers(1, &readFramebuffer_);
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &scratchVertices_);
    glGenBuffers(1, &scratchIndices_);
    glGenSamplers(GLsizei(kMaxTextureStages), samplers_);
}

TGLDevice::~TGLDevice() {
    context_->MakeCurrent();
    glDeleteSamplers(GLsizei(kMaxTextureStages), samplers_);
    glDeleteBuffers(1, &scratchIndices_);
    glDeleteBuffers(1, &scratchVertices_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteFramebuffers(1, &readFramebuffer_);
    glDeleteFramebuffers(1, &framebuffer_);
}

void TGLDevice::OnChildDestroyed(TDeviceChild* child) {
    context_->MakeCurrent();
    resources_.Forget(child);
}

void TGLDevice::WindowClientSize(UINT& width, UINT& height) const {
    if (!context_) // still being built: the size given at creation holds
        return;
    UINT w = 0, h = 0;
    context_->WindowSize(w, h);
    if (w > 0 && h > 0) {
        width = w;
        height = h;
    }
}

void TGLDevice::AttachColor(GLuint framebuffer, IDirect3DSurface9* surface) {
    const TGLAttachment color = resources_.ColorAttachment(static_cast<TMemorySurface*>(surface));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, color.Target, color.Texture, color.Level);
}

void TGLDevice::BindTargets() {
    AttachColor(framebuffer_, CurrentRenderTarget());
    GLuint depth = 0;
    bool stencil = false;
    if (CurrentDepthStencil())
        depth = resources_.DepthBuffer(static_cast<TMemorySurface*>(CurrentDepthStencil()), stencil);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depth);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
}

HRESULT TGLDevice::DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                           DWORD stencil) {
    context_->MakeCurrent();
    BindTargets();
    // A clear ignores the write masks and touches the viewport only.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFF);
    const D3DXCOLOR c(color);
    glClearColor(c.r, c.g, c.b, c.a);
    glClearDepth(z);
    glClearStencil(GLint(stencil));
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET)
        mask |= GL_COLOR_BUFFER_BIT;
    if (flags & D3DCLEAR_ZBUFFER)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & D3DCLEAR_STENCIL)
        mask |= GL_STENCIL_BUFFER_BIT;
    const D3DVIEWPORT9& v = State().Viewport;
    const D3DRECT whole{LONG(v.X), LONG(v.Y), LONG(v.X + v.Width), LONG(v.Y + v.Height)};
    glEnable(GL_SCISSOR_TEST);
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
        const D3DRECT& r = count ? rects[i] : whole;
        const LONG x1 = std::max(r.x1, whole.x1), y1 = std::max(r.y1, whole.y1);
        const LONG x2 = std::min(r.x2, whole.x2), y2 = std::min(r.y2, whole.y2);
        if (x2 <= x1 || y2 <= y1)
            continue;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    }
    glDisable(GL_SCISSOR_TEST);
    rasterSerial_ = 0;
    return S_OK;
}

namespace {
struct TGLAttributeFormat {
    GLint Size;
    GLenum Type;
    GLboolean Normalized;
};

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

void SetMatrix(TGLProgram& program, const std::string& name, const D3DMATRIX& m) {
    const GLint location = program.Location(name);
    if (location >= 0)
        glUniformMatrix4fv(location, 1, GL_FALSE, &m._11); // row vectors: GLSL reads M^T
}

void SetVector(TGLProgram& program, const std::string& name, float x, float y, float z, float w) {
    const GLint location = program.Location(name);
    if (location >= 0)
        glUniform4f(location, x, y, z, w);
}

void SetColour(TGLProgram& program, const std::string& name, const D3DCOLORVALUE& c) {
    SetVector(program, name, c.r, c.g, c.b, c.a);
}

void SetVector3(TGLProgram& program, const std::string& name, const D3DXVECTOR3& v) {
    const GLint location = program.Location(name);
    if (location >= 0)
        glUniform3f(location, v.x, v.y, v.z);
}

void SetFloat(TGLProgram& program, const std::string& name, float value) {
    const GLint location = program.Location(name);
    if (location >= 0)
        glUniform1f(location, value);
}

std::string Indexed(const char* name, int index) {
    return std::string(name) + "[" + std::to_string(index) + "]";
}
} // namespace

void TGLDevice::BindVertexInput(const TVertexLayout& layout, const TDrawCall& call) {
    glBindVertexArray(vertexArray_);
    for (GLuint location = 0; location < kAttribCount; ++location)
        glDisableVertexAttribArray(location);
    const bool user = call.UserVertices != nullptr;
    if (user) {
        const size_t count = call.Kind == TDrawKind::PrimitiveUP
                                 ? call.NumVertices
                                 : size_t(call.MinVertexIndex) + call.NumVertices;
        glBindBuffer(GL_ARRAY_BUFFER, scratchVertices_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * call.UserStride), call.UserVertices, GL_STREAM_DRAW);
    }
    for (const TVertexAttribute& attribute : layout.Attributes) {
        GLsizei stride;
        size_t base;
        if (user) {
            glBindBuffer(GL_ARRAY_BUFFER, scratchVertices_);
            stride = GLsizei(call.UserStride);
            base = 0;
        } else {
            const TStreamSource& stream = State().Streams[attribute.Stream];
            resources_.VertexBuffer(static_cast<TMemoryVertexBuffer*>(stream.Buffer));
            stride = GLsizei(stream.Stride);
            base = stream.Offset;
        }
        const TGLAttributeFormat format = AttributeFormat(attribute.Type);
        glEnableVertexAttribArray(attribute.Location);
        glVertexAttribPointer(attribute.Location, format.Size, format.Type, format.Normalized, stride,
                              reinterpret_cast<const void*>(base + attribute.Offset));
    }
}

void TGLDevice::SetUniforms(TGLProgram& program, int stageCount) {
    const TStateValues& state = State();
    const D3DXMATRIX world = state.Transform(D3DTS_WORLD), view = state.Transform(D3DTS_VIEW);
    SetMatrix(program, "uWorld", world);
    SetMatrix(program, "uView", view);
    SetMatrix(program, "uProjection", state.Transform(D3DTS_PROJECTION));
    D3DXMATRIX normalMatrix = world * view;
    if (D3DXMatrixInverse(&normalMatrix, nullptr, &normalMatrix))
        D3DXMatrixTranspose(&normalMatrix, &normalMatrix);
    else
        D3DXMatrixIdentity(&normalMatrix);
    SetMatrix(program, "uNormalMatrix", normalMatrix);
    const D3DVIEWPORT9& v = state.Viewport;
    SetVector(program, "uViewport", float(v.X), float(v.Y), float(v.Width), float(v.Height));

    const D3DMATERIAL9& material = state.Material;
    SetColour(program, "uMatDiffuse", material.Diffuse);
    SetColour(program, "uMatAmbient", material.Ambient);
    SetColour(program, "uMatSpecular", material.Specular);
    SetColour(program, "uMatEmissive", material.Emissive);
    SetFloat(program, "uMatPower", material.Power);
    SetColour(program, "uGlobalAmbient", D3DXCOLOR(state.RenderState(D3DRS_AMBIENT)));

    // Lights move into eye space, where the program lights.
    int slot = 0;
    for (DWORD index : EnabledLights(state)) {
        const D3DLIGHT9& light = state.Lights[index].Light;
        D3DXVECTOR3 position = light.Position, direction = light.Direction;
        D3DXVec3TransformCoord(&position, &position, &view);
        D3DXVec3TransformNormal(&direction, &direction, &view);
        D3DXVec3Normalize(&direction, &direction);
        SetVector3(program, Indexed("uLightPos", slot), position);
        SetVector3(program, Indexed("uLightDir", slot), direction);
        SetColour(program, Indexed("uLightDiffuse", slot), light.Diffuse);
        SetColour(program, Indexed("uLightSpecular", slot), light.Specular);
        SetColour(program, Indexed("uLightAmbient", slot), light.Ambient);
        SetVector(program, Indexed("uLightAtten", slot), light.Attenuation0, light.Attenuation1,
                  light.Attenuation2, light.Range);
        SetVector3(program, Indexed("uLightSpot", slot),
                   {std::cos(light.Theta / 2), std::cos(light.Phi / 2), light.Falloff});
        ++slot;
    }
    for (int stage = 0; stage < stageCount; ++stage) {
        SetMatrix(program, Indexed("uTexMatrix", stage),
                  state.Transform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage)));
        const GLint sampler = program.Location("uSampler" + std::to_string(stage));
        if (sampler >= 0)
            glUniform1i(sampler, stage);
    }
    for (DWORD plane = 0; plane < kMaxClipPlanes; ++plane) {
        const auto& p = state.ClipPlanes[plane];
        SetVector(program, Indexed("uClipPlane", int(plane)), p[0], p[1], p[2], p[3]);
    }
    SetFloat(program, "uPointSize", state.RenderStateFloat(D3DRS_POINTSIZE));
    SetColour(program, "uTFactor", D3DXCOLOR(state.RenderState(D3DRS_TEXTUREFACTOR)));
    SetFloat(program, "uAlphaRef", float(state.RenderState(D3DRS_ALPHAREF) & 0xFF));
    SetColour(program, "uFogColor", D3DXCOLOR(state.RenderState(D3DRS_FOGCOLOR)));
    const GLint fog = program.Location("uFogParams");
    if (fog >= 0)
        glUniform3f(fog, state.RenderStateFloat(D3DRS_FOGSTART), state.RenderStateFloat(D3DRS_FOGEND),
                    state.RenderStateFloat(D3DRS_FOGDENSITY));
}

HRESULT TGLDevice::DoDraw(const TDrawCall& call) {
    context_->MakeCurrent();
    BindTargets();
    const TStateValues& state = State();
    const TVertexLayout layout =
        state.FVF != 0
            ? LayoutFromFVF(state.FVF)
            : LayoutFromDeclaration(static_cast<TVertexDeclaration*>(state.Declaration)->Elements());

    TTextureKind kinds[kMaxTextureStages] = {};
    for (DWORD stage = 0; stage < kMaxTextureStages; ++stage) {
        IDirect3DBaseTexture9* texture = state.Textures[stage];
        if (!texture)
            continue;
        glActiveTexture(GL_TEXTURE0 + stage);
        const TGLTexture gl = resources_.Texture(texture);
        if (gl.Name == 0)
            continue;
        kinds[stage] = gl.Target == GL_TEXTURE_CUBE_MAP ? TTextureKind::Cube : TTextureKind::Flat;
        glBindTexture(gl.Target, gl.Name);
        glBindSampler(stage, samplers_[stage]);
        ApplySamplerState(samplers_[stage], state.SamplerStates[stage], texture->GetLevelCount() > 1);
    }
    glActiveTexture(GL_TEXTURE0);

    const TFFPKey key = MakeFFPKey(state, layout, kinds);
    TGLProgram* program = programs_.Get(key);
    if (!program)
        return E_FAIL;
    glUseProgram(program->Name());
    // Only what changed since the last draw is set again.
    const uint64_t serial = StateSerial();
    if (program->UploadedSerial != serial) {
        SetUniforms(*program, key.StageCount);
        program->UploadedSerial = serial;
    }
    BindVertexInput(layout, call);
    if (rasterSerial_ != serial || rasterPretransformed_ != layout.Pretransformed) {
        ApplyRasterState(state, layout.Pretransformed);
        rasterSerial_ = serial;
        rasterPretransformed_ = layout.Pretransformed;
    }

    const GLenum mode = GLPrimitive(call.Type);
    const GLsizei count = GLsizei(VertexCountOf(call.Type, call.PrimitiveCount));
    switch (call.Kind) {
    case TDrawKind::Primitive:
        glDrawArrays(mode, GLint(call.StartVertex), count);
        break;
    case TDrawKind::PrimitiveUP:
        glDrawArrays(mode, 0, count);
        break;
    case TDrawKind::IndexedPrimitive: {
        auto* indices = static_cast<TMemoryIndexBuffer*>(state.Indices);
        resources_.IndexBuffer(indices);
        const bool wide = indices->Description().Format == D3DFMT_INDEX32;
        glDrawElementsBaseVertex(mode, count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(size_t(call.StartIndex) * (wide ? 4 : 2)),
                                 call.BaseVertexIndex);
        break;
    }
    case TDrawKind::IndexedPrimitiveUP: {
        const bool wide = call.UserIndexFormat == D3DFMT_INDEX32;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scratchIndices_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count) * (wide ? 4 : 2), call.UserIndices,
                     GL_STREAM_DRAW);
        glDrawElements(mode, count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
        break;
    }
    }
    glBindVertexArray(0);
    return S_OK;
}

HRESULT TGLDevice::ReadPixels(IDirect3DSurface9* surface, std::vector<uint32_t>& pixels, UINT& width,
                              UINT& height) {
    IDirect3DSurface9* source = surface;
    if (!source && FAILED(GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &source)))
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    source->GetDesc(&desc);
    HRESULT result = D3DERR_INVALIDCALL;
    if (desc.Usage & D3DUSAGE_RENDERTARGET) {
        context_->MakeCurrent();
        AttachColor(readFramebuffer_, source);
        width = desc.Width;
        height = desc.Height;
        ReadColorPixels(readFramebuffer_, width, height, pixels);
        result = S_OK;
    }
    if (!surface)
        source->Release();
    return result;
}

HRESULT TGLDevice::DoPresent() {
    context_->MakeCurrent();
    IDirect3DSurface9* backBuffer = nullptr;
    GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    AttachColor(readFramebuffer_, backBuffer);
    context_->Present(readFramebuffer_, PresentParameters().BackBufferWidth,
                      PresentParameters().BackBufferHeight);
    backBuffer->Release();
    return S_OK;
}

} // namespace d3d
