// The GL backend: draws the device's calls with OpenGL 3.3 core, emulating the fixed-function
// pipeline with generated programs. Every render target, the back buffer included, is a GL
// texture drawn upside down so that its rows match the device's (top row first); Present
// hands the back buffer to the context to show.
#pragma once

#include "device_base.h"
#include "gl_context.h"
#include "gl_program.h"
#include "gl_resources.h"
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

protected:
    HRESULT DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                    DWORD stencil) override;
    HRESULT DoDraw(const TDrawCall& call) override;
    HRESULT DoPresent() override;
    void OnChildDestroyed(TDeviceChild* child) override;
    void WindowClientSize(UINT& width, UINT& height) const override;

private:
    void BindTargets();
    void AttachColor(GLuint framebuffer, IDirect3DSurface9* surface);
    void BindVertexInput(const TVertexLayout& layout, const TDrawCall& call);
    void SetUniforms(TGLProgram& program, int stageCount);

    std::unique_ptr<IGLContext> context_; // destroyed last: the GL objects below need it
    TGLResources resources_;
    TGLProgramCache programs_;
    GLuint framebuffer_ = 0, readFramebuffer_ = 0, vertexArray_ = 0;
    GLuint scratchVertices_ = 0, scratchIndices_ = 0;
    GLuint samplers_[kMaxTextureStages] = {};
    // The state serial the GL raster state was last set from; 0 after anything else
    // (a clear) changed it.
    uint64_t rasterSerial_ = 0;
    bool rasterPretransformed_ = false;
};

} // namespace d3d
