// The headless context: EGL on the surfaceless platform, drawing only into framebuffer
// objects.
#include "gl_context.h"

#include <epoxy/egl.h>

namespace d3d {

namespace {

class TEglHeadlessContext : public IGLContext {
public:
    TEglHeadlessContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}
    ~TEglHeadlessContext() override {
        // A context that is still current is only marked by eglDestroyContext and lives on until
        // released, so it is released first.
        if (eglGetCurrentContext() == context_)
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        // The display stays initialised: other contexts of the process may still use it.
    }

    bool MakeCurrent() override {
        // Skips a needless switch when the calling thread already has this context.
        if (eglGetCurrentContext() == context_)
            return true;
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    // There is no window to show the image in, so presenting just pushes the queued commands to
    // the driver.
    void Present(GLuint, UINT, UINT) override { glFlush(); }
    void WindowSize(UINT& width, UINT& height) override { width = height = 0; }

private:
    EGLDisplay display_;
    EGLContext context_;
};

} // namespace

std::unique_ptr<IGLContext> CreateHeadlessGLContext(std::string& error) {
    // Asked without a display because platform support is a client extension, which must be known
    // before a display is obtained.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform";
        return nullptr;
    }
    const EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = "EGL surfaceless display cannot be initialised";
        return nullptr;
    }
    // EGL's default API is OpenGL ES, so this must come before eglCreateContext for a desktop
    // context. The binding belongs to the calling thread.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL offers no desktop OpenGL";
        return nullptr;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // EGL_SURFACE_TYPE is left at its default, window, which a surfaceless display may not match.
    // Finding nothing is therefore no error: count stays 0 and the context is created without a
    // config.
    eglChooseConfig(display, configAttributes, &config, 1, &count);
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    const EGLContext context =
        eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = "EGL cannot create an OpenGL 3.3 core context";
        return nullptr;
    }
    auto result = std::make_unique<TEglHeadlessContext>(display, context);
    // On success the caller gets a context already current on its thread; on failure the
    // unique_ptr destroys it.
    if (!result->MakeCurrent()) {
        error = "EGL cannot make the context current without a surface";
        return nullptr;
    }
    return result;
}

} // namespace d3d
