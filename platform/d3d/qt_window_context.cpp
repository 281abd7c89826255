#include "qt_window_context.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <QSurfaceFormat>
#include <QWindow>

namespace d3d {

namespace {

// Gives the window a GL surface of the context's format.
void PrepareWindow(QWindow* window, const QSurfaceFormat& format) {
    window->setSurfaceType(QSurface::OpenGLSurface);
    window->setFormat(format);
    window->create();
}

class TQtWindowContext : public IGLContext {
public:
    TQtWindowContext(QWindow* window, std::unique_ptr<QOpenGLContext> context,
                     std::unique_ptr<QOffscreenSurface> standIn)
        : window_(window), context_(std::move(context)), standIn_(std::move(standIn)) {}
    ~TQtWindowContext() override { context_->doneCurrent(); }

    // The window may go away under the device (a form made anew with another border frees
    // its panels' windows): until a reset names the new one, the context is made current on
    // the stand-in, so that resources can still be freed and made.
    bool MakeCurrent() override {
        QSurface* surface = Surface();
        if (QOpenGLContext::currentContext() == context_.get() && context_->surface() == surface)
            return true;
        return context_->makeCurrent(surface);
    }

    // The frame is stored top row first; the window's rows count from the bottom. A Present
    // while the window is hidden or gone, or in the middle of drawing the next frame, only
    // shows what the back buffer holds.
    void Present(GLuint framebuffer, UINT width, UINT height) override {
        if (!HasWindow() || !window_->isExposed())
            return;
        UINT windowWidth = 0, windowHeight = 0;
        WindowSize(windowWidth, windowHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_->defaultFramebufferObject());
        glDisable(GL_SCISSOR_TEST); // the whole frame, whatever the last draw kept to
        // At the window's own size each pixel is copied as it is: filtering would only cost.
        const GLenum filter = width == windowWidth && height == windowHeight ? GL_NEAREST : GL_LINEAR;
        glBlitFramebuffer(0, 0, GLint(width), GLint(height), 0, GLint(windowHeight), GLint(windowWidth), 0,
                          GL_COLOR_BUFFER_BIT, filter);
        context_->swapBuffers(window_);
    }

    void WindowSize(UINT& width, UINT& height) override {
        if (!HasWindow()) {
            width = height = 0;
            return;
        }
        const qreal ratio = window_->devicePixelRatio();
        width = UINT(window_->width() * ratio);
        height = UINT(window_->height() * ratio);
    }

    // A window the context cannot draw into is let go: the stand-in keeps the context usable.
    bool SetWindow(HWND Window) override {
        auto* window = static_cast<QWindow*>(Window);
        if (window != window_) {
            PrepareWindow(window, context_->format());
            window_ = window;
        }
        if (HasWindow() && MakeCurrent())
            return true;
        window_ = nullptr;
        MakeCurrent();
        return false;
    }

private:
    bool HasWindow() const { return window_ && window_->handle(); }
    QSurface* Surface() const { return HasWindow() ? static_cast<QSurface*>(window_) : standIn_.get(); }

    QPointer<QWindow> window_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOffscreenSurface> standIn_;
};

} // namespace

std::unique_ptr<IGLContext> CreateQtWindowContext(QWindow* window, const D3DPRESENT_PARAMETERS& parameters,
                                                  std::string& error) {
    if (!window) {
        error = "no device window";
        return nullptr;
    }
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(0); // the device draws into its own buffers
    format.setSwapInterval(parameters.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    PrepareWindow(window, format);
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (!context->create() || context->format().version() < qMakePair(3, 3)) {
        error = "Qt cannot create an OpenGL 3.3 core context";
        return nullptr;
    }
    auto standIn = std::make_unique<QOffscreenSurface>(window->screen());
    standIn->setFormat(context->format());
    standIn->create();
    if (!standIn->isValid()) {
        error = "Qt cannot create an off-screen surface for the OpenGL context";
        return nullptr;
    }
    auto result = std::make_unique<TQtWindowContext>(window, std::move(context), std::move(standIn));
    if (!result->MakeCurrent()) {
        error = "the OpenGL context cannot draw into the window";
        return nullptr;
    }
    return result;
}

TGLDirect3D* CreateQtWindowDirect3D(TAdapterConfig config) {
    return new TGLDirect3D(std::move(config),
                           [](HWND window, const D3DPRESENT_PARAMETERS& parameters, std::string& error) {
                               return CreateQtWindowContext(static_cast<QWindow*>(window), parameters, error);
                           });
}

} // namespace d3d
