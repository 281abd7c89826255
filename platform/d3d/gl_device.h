// The GL backend: draws the device's calls with OpenGL 3.3 core, emulating the fixed-function
// pipeline with generated programs. Every render target, the back buffer included, is a GL
// texture drawn upside down so that its rows match the device's (top row first); Present
// hands the back buffer to the context to show. A draw sends GL only the state groups that
// changed since the last draw (see state_groups.h), each GL value only when it differs.
#pragma once

#include "device_base.h"
#include "gl_context.h"
#include "gl_effect_programs.h"
#include "gl_ffp_uniforms.h"
#include "gl_program.h"
#include "gl_raster_state.h"
#include "gl_resources.h"
#include "gl_stream_buffer.h"
#include "gl_vertex_arrays.h"
#include "gl_vertex_layout.h"

#include <memory>
#include <string>
#include <vector>

namespace d3d {

class TGLDevice : public TDeviceBase {
public:
    TGLDevice(IDirect3D9* direct3D, const D3DCAPS9& caps, const D3DDISPLAYMODE& desktopMode,
              D3DPRESENT_PARAMETERS& presentParameters, UINT windowWidth, UINT windowHeight,
              std::unique_ptr<IGLContext> context);
    ~TGLDevice() override;

    // The colour of a render-target surface (the back buffer when nullptr), as rows of
    // 0xAARRGGBB pixels, top row first.
    HRESULT ReadPixels(IDirect3DSurface9* surface, std::vector<uint32_t>& pixels, UINT& width, UINT& height);
    // Why the last draw found no program (the driver's log), empty when all compiled.
    const std::string& LastProgramError() const { return programs_.LastError(); }
    size_t ProgramCount() const { return programs_.Size(); }
    // Effect programs compiled on this device, one per distinct source.
    size_t EffectProgramCount() const { return effectPrograms_.Size(); }
    HRESULT PrepareEffectProgram(const std::shared_ptr<const TEffectProgramSource>& source,
                                 std::string& log) override;
    // Ends the scene and hands its draws to the driver at once (a software rasteriser starts
    // on them while the caller goes on), as a scene ending queues it for drawing.
    HRESULT EndScene() override;

protected:
    HRESULT DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                    DWORD stencil) override;
    HRESULT DoDraw(const TDrawCall& call) override;
    HRESULT DoPresent() override;
    void OnChildDestroyed(TDeviceChild* child) override;
    bool OnDeviceWindow(HWND window) override;
    void WindowClientSize(UINT& width, UINT& height) const override;

private:
    // What the device last bound to a texture unit.
    struct TUnit {
        GLuint Name = 0;
        GLenum Target = 0;
        TTextureKind Kind = TTextureKind::None; // of the stage's texture, None without one
        bool Mipmapped = false;
        bool SamplerMipmapped = false; // what the unit's sampler was set for
    };
    void BindTargets();
    void AttachColor(GLenum binding, GLuint framebuffer, IDirect3DSurface9* surface);
    void BindTextures();
    void BindTexture(DWORD unit, const TGLTexture& texture);
    // An upload bound a texture to the active unit (or to an unknown one).
    void ActiveUnitBindingLost();
    void ApplySamplers();
    TGLProgram* CurrentProgram();
    // The program of the effect pass being drawn, in use and with the pass's values.
    bool UseEffectProgram();
    void BindVertexInput(const TDrawCall& call);
    // GL's state was changed by others (a present): everything is sent again.
    void ForgetGLState();
    // Counts a draw's primitives and flushes GL once a batch is full.
    void HandOver(UINT primitives);

    std::unique_ptr<IGLContext> context_; // destroyed last: the GL objects below need it
    TGLResources resources_;
    TGLProgramCache programs_;
    TGLEffectPrograms effectPrograms_;
    TGLVertexArrays vertexArrays_;
    TGLRasterState raster_;
    GLuint framebuffer_ = 0, readFramebuffer_ = 0;
    // Vertices and indices of draws from user memory; made after the context is current.
    std::unique_ptr<TGLStreamBuffer> userVertices_, userIndices_;
    GLuint samplers_[kMaxTextureStages] = {};

    // What GL holds, by the groups it was sent from.
    TStateSeen targetsSeen_, samplersSeen_, programSeen_, lightsSeen_, layoutSeen_, inputSeen_;
    TUnit units_[kMaxTextureStages];
    TVertexInputKey inputKey_;
    DWORD activeUnit_ = ~DWORD(0); // unknown
    TVertexLayout layout_;
    UINT inputUserStride_ = 0;
    GLint userFirstVertex_ = 0;                         // where the current draw's user-memory vertices begin
    TGLProgram* program_ = nullptr;                     // chosen for the current state
    TTextureKind programKinds_[kMaxTextureStages] = {}; // the texture kinds it was chosen for
    GLuint usedProgram_ = 0;                            // in use in GL
    TEyeLights eyeLights_;
    UINT primitivesSinceFlush_ = 0; // sent since GL was last flushed
};

} // namespace d3d
