// A GL 3.3 core context the GL device draws with, and where its frames go.
#pragma once

#include "d3d_types.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>

namespace d3d {

class IGLContext {
public:
    virtual ~IGLContext() = default;
    // Makes the context current on this thread (cheap when it already is).
    virtual bool MakeCurrent() = 0;
    // Shows a finished frame: the framebuffer holds it with its top row at GL row 0.
    virtual void Present(GLuint framebuffer, UINT width, UINT height) = 0;
    // The client size of the window shown into; 0 x 0 without a window.
    virtual void WindowSize(UINT& width, UINT& height) = 0;
    // Shows into Window from now on (a reset names it: the window shown into before may be
    // gone); false when the context cannot draw into it. A context without a window draws
    // into its framebuffers alone, whatever window is named.
    virtual bool SetWindow(HWND /*Window*/) { return true; }
};

// A context without any window or display: EGL on the surfaceless platform (Mesa's software
// renderer where there is no GPU). nullptr and the reason when none can be made.
std::unique_ptr<IGLContext> CreateHeadlessGLContext(std::string& error);

} // namespace d3d
