/*
 * Turns the device's clears, draws, reads and presents into OpenGL calls, sending again only what
 * changed. A draw runs a fixed chain: targets, vertex layout, textures, samplers, program, vertex
 * input, raster state, then the GL draw call; later steps use what earlier ones left in the
 * members, such as the layout and the texture kinds. Caches record what GL was last given, so code
 * that changes GL bindings behind them must also reset them. Entry points that call GL make the
 * context current first.
 */
#include "gl_device.h"

#include "d3dx_math.h"
#include "formats.h"
#include "gl_ffp_key.h"

#include <algorithm>

namespace d3d {

namespace {
// Groups whose change may choose another program.
constexpr TStateGroups ProgramKeyGroups() {
    TStateGroups groups = GroupBit(kGroupProgram) | GroupBit(kGroupLights) | GroupBit(kGroupVertexInput) |
                          GroupBit(kGroupColorMask);
    // The additions rely on the groups of the stages having consecutive numbers.
    for (DWORD stage = 0; stage < kMaxTextureStages; ++stage)
        groups |= GroupBit(kGroupTextureStage0 + stage) | GroupBit(kGroupTexture0 + stage);
    return groups;
}
constexpr TStateGroups kProgramKeyGroups = ProgramKeyGroups();
// Streams count here but not among the program groups: another vertex buffer needs other bindings,
// not another shader.
constexpr TStateGroups kVertexInputGroups = GroupBit(kGroupVertexInput) | GroupBit(kGroupStreams);

// Primitives sent before the device flushes. A software renderer starts drawing only at a
// flush: batches let it draw the first part of a frame while the rest is still being sent.
// Each flush costs its threads a handover, so batches stay large (about a millisecond or
// two of vertex work each).
constexpr UINT kPrimitivesPerBatch = 16384;

// Room for a frame's worth of particle quads, sprites and text between two orphanings.
constexpr size_t kUserVertexBytes = size_t(1) << 20;
constexpr size_t kUserIndexBytes = size_t(1) << 18;
} // namespace

// The context must be current before the first GL object is made, the stream buffers included.
// Each sampler object is bound once to the unit of its own number, so ApplySamplers later changes
// just its parameters.
TGLDevice::TGLDevice(IDirect3D9* direct3D, const D3DCAPS9& caps, const D3DDISPLAYMODE& desktopMode,
                     D3DPRESENT_PARAMETERS& presentParameters, UINT windowWidth, UINT windowHeight,
                     std::unique_ptr<IGLContext> context)
    : TDeviceBase(direct3D, caps, desktopMode, presentParameters, windowWidth, windowHeight),
      context_(std::move(context)) {
    context_->MakeCurrent();
    glGenFramebuffers(1, &framebuffer_);
    glGenFramebuffers(1, &readFramebuffer_);
    userVertices_ = std::make_unique<TGLStreamBuffer>(GL_ARRAY_BUFFER, kUserVertexBytes);
    userIndices_ = std::make_unique<TGLStreamBuffer>(GL_ELEMENT_ARRAY_BUFFER, kUserIndexBytes);
    glGenSamplers(GLsizei(kMaxTextureStages), samplers_);
    for (DWORD unit = 0; unit < kMaxTextureStages; ++unit)
        glBindSampler(unit, samplers_[unit]);
}

// GL deletes names in the current context, hence the switch before anything else. It also serves
// the members that are destroyed after this body has run, while the context still exists.
TGLDevice::~TGLDevice() {
    context_->MakeCurrent();
    glDeleteSamplers(GLsizei(kMaxTextureStages), samplers_);
    userIndices_.reset();
    userVertices_.reset();
    glDeleteFramebuffers(1, &readFramebuffer_);
    glDeleteFramebuffers(1, &framebuffer_);
}

// Drops what is kept for a dying resource. The unit names are cleared because BindTexture skips a
// bind when the name matches: a new texture given the old name would otherwise be taken for bound
// already.
void TGLDevice::OnChildDestroyed(TDeviceChild* child) {
    context_->MakeCurrent();
    vertexArrays_.Forget(child);
    resources_.Forget(child);
    // GL may hand the dead object's name to the next one made: names bound before mean nothing.
    for (TUnit& unit : units_)
        unit.Name = 0;
}

// Returns whether the context can draw into the window; the cached bindings are dropped either
// way.
bool TGLDevice::OnDeviceWindow(HWND window) {
    // The GL objects live in the context, not the window: they stay, drawn into the new one.
    const bool shows = context_->SetWindow(window);
    ForgetGLState();
    return shows;
}

void TGLDevice::WindowClientSize(UINT& width, UINT& height) const {
    if (!context_) // still being built: the size given at creation holds
        return;
    UINT w = 0, h = 0;
    context_->WindowSize(w, h);
    // A context without a window reports 0 x 0, and then the caller's values stay as they were.
    if (w > 0 && h > 0) {
        width = w;
        height = h;
    }
}

// Clears the records of what is bound in GL, so the next draw binds it all again. The chosen
// program_, its key and the layout stay, since they follow from the device's state and not from
// GL's bindings.
void TGLDevice::ForgetGLState() {
    raster_.Forget();
    targetsSeen_.Forget();
    vertexArrays_.ForgetBinding();
    usedProgram_ = 0;
    // Matches no unit, so the next BindTexture selects its unit explicitly.
    activeUnit_ = ~DWORD(0);
    for (TUnit& unit : units_)
        unit.Name = 0;
}

// Leaves the framebuffer bound to the given binding point. With GL_READ_FRAMEBUFFER the draw
// binding survives, so BindTargets need not run again after a read.
void TGLDevice::AttachColor(GLenum binding, GLuint framebuffer, IDirect3DSurface9* surface) {
    const TGLAttachment color = resources_.ColorAttachment(static_cast<TMemorySurface*>(surface));
    glBindFramebuffer(binding, framebuffer);
    glFramebufferTexture2D(binding, GL_COLOR_ATTACHMENT0, color.Target, color.Texture, color.Level);
}

// The early return relies on framebuffer_ still being bound for drawing since the last call;
// whatever unbinds it must go through ForgetGLState.
void TGLDevice::BindTargets() {
    if (!targetsSeen_.Changed(*this, kGroupTargets))
        return;
    AttachColor(GL_FRAMEBUFFER, framebuffer_, CurrentRenderTarget());
    GLuint depth = 0;
    bool stencil = false;
    if (CurrentDepthStencil())
        depth = resources_.DepthBuffer(static_cast<TMemorySurface*>(CurrentDepthStencil()), stencil);
    // Both halves are detached first: going from a depth-stencil buffer to one with depth alone
    // would otherwise leave the old stencil attached. Without a depth surface the name is 0, and
    // the next call attaches nothing.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depth);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    targetsSeen_.See(*this, kGroupTargets);
}

// Clears each rectangle through the scissor, cut to the viewport. Rows need no flipping, because
// the targets hold their top row at GL row 0.
HRESULT TGLDevice::DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                           DWORD stencil) {
    context_->MakeCurrent();
    BindTargets();
    // A clear ignores the write masks and the scissor and touches the viewport only.
    raster_.OpenForClear();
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
    // A count of 0 still makes one pass, over the whole viewport.
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
        const D3DRECT& r = count ? rects[i] : whole;
        // In a 640 x 480 viewport at the origin, the rectangle (600, 400)-(700, 500) becomes a
        // scissor at 600, 400 of size 40 x 80.
        const LONG x1 = std::max(r.x1, whole.x1), y1 = std::max(r.y1, whole.y1);
        const LONG x2 = std::min(r.x2, whole.x2), y2 = std::min(r.y2, whole.y2);
        // A rectangle outside the viewport would give a negative size, which glScissor rejects,
        // leaving the previous scissor in force for the clear.
        if (x2 <= x1 || y2 <= y1)
            continue;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(mask);
    }
    return S_OK;
}

// With a known active unit just its entry is stale. With an unknown one the upload may have hit
// any unit, so all entries go and each texture is bound again when next used.
void TGLDevice::ActiveUnitBindingLost() {
    if (activeUnit_ < kMaxTextureStages)
        units_[activeUnit_].Name = 0;
    else
        for (TUnit& unit : units_)
            unit.Name = 0;
}

// Binds unless the unit already holds this texture. The unit must be made active first, since
// glBindTexture acts on the active one; activeUnit_ saves repeating that.
void TGLDevice::BindTexture(DWORD unit, const TGLTexture& texture) {
    TUnit& bound = units_[unit];
    if (bound.Name == texture.Name && bound.Target == texture.Target)
        return;
    if (activeUnit_ != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        activeUnit_ = unit;
    }
    glBindTexture(texture.Target, texture.Name);
    bound.Name = texture.Name;
    bound.Target = texture.Target;
}

void TGLDevice::BindTextures() {
    const TStateValues& state = State();
    // Refreshes the GL copies after a writing unlock first: an upload binds its texture to
    // the active unit, which may be one bound for this draw already.
    TGLTexture gl[kMaxTextureStages];
    // All copies are fetched before the first bind, into a local array, so no upload can replace a
    // binding made by the second loop.
    for (DWORD stage = 0; stage < kMaxTextureStages; ++stage)
        if (state.Textures[stage])
            gl[stage] = resources_.Texture(state.Textures[stage]);
    if (resources_.TakeTextureBound())
        ActiveUnitBindingLost();
    for (DWORD stage = 0; stage < kMaxTextureStages; ++stage) {
        TUnit& unit = units_[stage];
        // A stage without a texture keeps its old GL binding; Kind None is what tells
        // ApplySamplers and CurrentProgram to pass over it.
        unit.Kind = TTextureKind::None;
        if (gl[stage].Name == 0)
            continue;
        BindTexture(stage, gl[stage]);
        unit.Kind = gl[stage].Target == GL_TEXTURE_CUBE_MAP ? TTextureKind::Cube : TTextureKind::Flat;
        unit.Mipmapped = state.Textures[stage]->GetLevelCount() > 1;
    }
}

// Must follow BindTextures, which sets Kind and Mipmapped. A stage without a texture is skipped
// without marking its group as seen, so a change made meanwhile is applied once a texture arrives.
void TGLDevice::ApplySamplers() {
    const TStateValues& state = State();
    for (DWORD stage = 0; stage < kMaxTextureStages; ++stage) {
        TUnit& unit = units_[stage];
        const auto group = TStateGroup(kGroupSampler0 + stage);
        if (unit.Kind == TTextureKind::None ||
            (!samplersSeen_.Changed(*this, group) && unit.SamplerMipmapped == unit.Mipmapped))
            continue;
        ApplySamplerState(samplers_[stage], state.SamplerStates[stage], unit.Mipmapped);
        samplersSeen_.See(*this, group);
        unit.SamplerMipmapped = unit.Mipmapped;
    }
}

// Chooses, puts in use and feeds the fixed-function program. It reads layout_ and the units'
// kinds, so both must be up to date for this draw. Returns nullptr when no program could be built.
TGLProgram* TGLDevice::CurrentProgram() {
    const TStateValues& state = State();
    bool kindsChanged = false;
    TTextureKind kinds[kMaxTextureStages];
    for (DWORD stage = 0; stage < kMaxTextureStages; ++stage) {
        kinds[stage] = units_[stage].Kind;
        // Kinds are compared apart from the state groups, against those the present program was
        // chosen for.
        kindsChanged |= program_ && kinds[stage] != programKinds_[stage];
    }
    if (!program_ || kindsChanged || programSeen_.AnyChanged(*this, kProgramKeyGroups)) {
        program_ = programs_.Get(MakeFFPKey(state, layout_, kinds));
        if (!program_)
            return nullptr; // tried again at the next draw
        // Marked as seen only after success, together with the kinds, so that the record describes
        // the program held.
        programSeen_.SeeAll(*this, kProgramKeyGroups);
        std::copy(kinds, kinds + kMaxTextureStages, programKinds_);
    }
    // Checked apart from the choice above: an effect pass may have put its own program in use
    // while program_ stayed valid, and then this call alone is needed.
    if (usedProgram_ != program_->Name()) {
        glUseProgram(program_->Name());
        usedProgram_ = program_->Name();
    }
    // Lights are turned into eye space here, so a new view matrix makes them stale just as a
    // changed light does.
    if (lightsSeen_.Changed(*this, kGroupLights) || lightsSeen_.Changed(*this, kGroupView)) {
        ComputeEyeLights(state, eyeLights_);
        lightsSeen_.SeeAll(*this, GroupBit(kGroupLights) | GroupBit(kGroupView));
    }
    // GL keeps uniform values per program, hence a Seen record in each: a program returning after
    // others gets the changes it missed. The program must be in use by now.
    SendFFPUniforms(*this, eyeLights_, program_->Uniforms(), program_->Seen);
    return program_;
}

// Builds the program ahead of drawing, so that a failure reaches the caller with its log;
// UseEffectProgram later asks the same cache for it.
HRESULT TGLDevice::PrepareEffectProgram(const std::shared_ptr<const TEffectProgramSource>& source,
                                        std::string& log) {
    context_->MakeCurrent();
    return effectPrograms_.Get(source, log) ? S_OK : E_FAIL;
}

// Needs an effect pass to be set, as DoDraw checks before calling. It leaves program_ alone and
// updates usedProgram_, by which CurrentProgram notices that its own must be put back.
bool TGLDevice::UseEffectProgram() {
    const TEffectPassState& pass = *EffectPass();
    if (!pass.Program)
        return false;  // every build of the pass was refused, as the effect logged
    std::string error; // cannot happen: the effect prepared its programs before handing them over
    TGLEffectProgram* program = effectPrograms_.Get(pass.Program, error);
    if (!program)
        return false;
    if (usedProgram_ != program->Name()) {
        glUseProgram(program->Name());
        usedProgram_ = program->Name();
    }
    program->Send(pass);
    return true;
}

// Points GL at the draw's vertices, from the device's streams or from user memory copied into the
// stream buffer. A user stride of 0 stands for streams, so moving between the two sources changes
// the stride and rebuilds the key.
void TGLDevice::BindVertexInput(const TDrawCall& call) {
    const TStateValues& state = State();
    const UINT userStride = call.UserVertices ? call.UserStride : 0;
    if (userStride != inputUserStride_ || inputSeen_.AnyChanged(*this, kVertexInputGroups)) {
        inputKey_ = MakeVertexInputKey(state, layout_, userStride);
        inputUserStride_ = userStride;
        inputSeen_.SeeAll(*this, kVertexInputGroups);
    }
    if (userStride != 0) {
        // Indices count from the start of the user's array, so the vertices before the lowest one
        // used are copied too: MinVertexIndex 10 with NumVertices 20 copies 30, and index 10 still
        // finds vertex 10.
        const size_t count = call.Kind == TDrawKind::PrimitiveUP
                                 ? call.NumVertices
                                 : size_t(call.MinVertexIndex) + call.NumVertices;
        glBindBuffer(GL_ARRAY_BUFFER, userVertices_->Name());
        // The byte offset becomes a vertex number, which is exact only for a multiple of the
        // stride: offset 240 at stride 24 is vertex 10. DoDraw passes it to GL as first or base
        // vertex.
        userFirstVertex_ =
            GLint(userVertices_->Append(call.UserVertices, count * userStride, userStride) / userStride);
    } else {
        // Refreshes the GL copies after a writing unlock.
        for (UINT i = 0; i < inputKey_.StreamCount; ++i)
            resources_.VertexBuffer(inputKey_.Streams[i].Buffer);
    }
    vertexArrays_.Bind(inputKey_, layout_, state, resources_, userVertices_->Name());
}

// The order matters: the layout feeds the program and vertex-input keys, the textures give the
// kinds that samplers and program depend on, and a missing program ends the draw before any user
// vertices are copied.
HRESULT TGLDevice::DoDraw(const TDrawCall& call) {
    context_->MakeCurrent();
    BindTargets();
    const TStateValues& state = State();
    if (layoutSeen_.Changed(*this, kGroupVertexInput)) {
        layout_ =
            state.FVF != 0
                ? LayoutFromFVF(state.FVF)
                : LayoutFromDeclaration(static_cast<TVertexDeclaration*>(state.Declaration)->Elements());
        layoutSeen_.See(*this, kGroupVertexInput);
    }
    BindTextures();
    ApplySamplers();
    if (EffectPass() ? !UseEffectProgram() : !CurrentProgram())
        return E_FAIL;
    BindVertexInput(call);
    raster_.Apply(*this, layout_.Pretransformed);

    const GLenum mode = GLPrimitive(call.Type);
    const GLsizei count = GLsizei(VertexCountOf(call.Type, call.PrimitiveCount));
    switch (call.Kind) {
    case TDrawKind::Primitive:
        glDrawArrays(mode, GLint(call.StartVertex), count);
        break;
    case TDrawKind::PrimitiveUP:
        glDrawArrays(mode, userFirstVertex_, count);
        break;
    case TDrawKind::IndexedPrimitive: {
        auto* indices = static_cast<TMemoryIndexBuffer*>(state.Indices);
        // The element buffer binding belongs to the bound vertex array in GL, so this has to come
        // after BindVertexInput.
        vertexArrays_.BindElements(resources_.IndexBuffer(indices));
        const bool wide = indices->Description().Format == D3DFMT_INDEX32;
        // GL takes the start as a byte offset: StartIndex 100 is 200 with 16-bit indices and 400
        // with 32-bit ones.
        glDrawElementsBaseVertex(mode, count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(size_t(call.StartIndex) * (wide ? 4 : 2)),
                                 call.BaseVertexIndex);
        break;
    }
    case TDrawKind::IndexedPrimitiveUP: {
        const size_t indexSize = call.UserIndexFormat == D3DFMT_INDEX32 ? 4 : 2;
        vertexArrays_.BindElements(userIndices_->Name());
        const size_t offset = userIndices_->Append(call.UserIndices, size_t(count) * indexSize, indexSize);
        // The user's indices are copied unchanged; the base vertex shifts them to where the
        // vertices landed, so index 3 with userFirstVertex_ 10 reads vertex 13.
        glDrawElementsBaseVertex(mode, count, indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(offset), userFirstVertex_);
        break;
    }
    }
    HandOver(call.PrimitiveCount);
    return S_OK;
}

HRESULT TGLDevice::EndScene() {
    const HRESULT result = TDeviceBase::EndScene();
    // Skipped when the base class refused the call or nothing was drawn since the last flush.
    if (SUCCEEDED(result) && primitivesSinceFlush_ > 0) {
        context_->MakeCurrent();
        glFlush();
        primitivesSinceFlush_ = 0;
    }
    return result;
}

// Draws of 10000 and 7000 primitives reach 17000 and flush at the second; the count restarts at 0,
// not at the excess.
void TGLDevice::HandOver(UINT primitives) {
    primitivesSinceFlush_ += primitives;
    if (primitivesSinceFlush_ < kPrimitivesPerBatch)
        return;
    glFlush();
    primitivesSinceFlush_ = 0;
}

// Only render targets can be read; for others the outputs stay untouched and the result is
// D3DERR_INVALIDCALL.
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
        AttachColor(GL_READ_FRAMEBUFFER, readFramebuffer_, source);
        width = desc.Width;
        height = desc.Height;
        ReadColorPixels(readFramebuffer_, width, height, pixels);
        result = S_OK;
    }
    // GetBackBuffer added a reference that must be given back; a surface passed in stays the
    // caller's.
    if (!surface)
        source->Release();
    return result;
}

// Shows the back buffer through the read framebuffer, holding a reference to the surface until the
// context is done with it.
HRESULT TGLDevice::DoPresent() {
    context_->MakeCurrent();
    IDirect3DSurface9* backBuffer = nullptr;
    GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    AttachColor(GL_READ_FRAMEBUFFER, readFramebuffer_, backBuffer);
    context_->Present(readFramebuffer_, PresentParameters().BackBufferWidth,
                      PresentParameters().BackBufferHeight);
    backBuffer->Release();
    // A window's context binds its own framebuffers to show the frame.
    ForgetGLState();
    primitivesSinceFlush_ = 0; // presenting flushed them
    return S_OK;
}

} // namespace d3d
