#include "panel_device_window.h"

#include "direct3d_create.h"
#include "gl_driver_preload.h"
#include "qt_glyphs.h"
#include "qt_window_context.h"

#include "vcl/control_widget.h"
#include "vcl/win_control.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <map>

namespace d3d {

namespace {

// Keeps the window's container on the panel's client area whenever the panel changes size.
class TClientAreaFollower : public QObject {
public:
    TClientAreaFollower(vcl::TWinControl* control, QWidget* container)
        : QObject(container), control_(control), container_(container) {
        control->Widget()->installEventFilter(this);
        Follow();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            Follow();
        return false;
    }

private:
    void Follow() {
        const vcl::TRect client = control_->ClientRect();
        container_->setGeometry(client.Left, client.Top, client.Width(), client.Height());
    }

    vcl::TWinControl* control_;
    QWidget* container_;
};

std::map<vcl::HWND, QPointer<QWindow>>& Windows() {
    static std::map<vcl::HWND, QPointer<QWindow>> windows;
    return windows;
}

} // namespace

QWindow* PanelDeviceWindow(vcl::HWND Panel) {
    vcl::TWinControl* control = Panel ? vcl::FindControl(Panel) : nullptr;
    if (!control)
        return nullptr;
    // The windows of panels made anew went with their old handles.
    std::erase_if(Windows(), [](const auto& entry) { return entry.second.isNull(); });
    QPointer<QWindow>& window = Windows()[Panel];
    if (!window) {
        window = new QWindow;
        QWidget* container = QWidget::createWindowContainer(window, control->Widget());
        container->setFocusPolicy(Qt::NoFocus);
        // A container without a window of its own puts the device window straight into the
        // form's window, above every panel whatever their order; a native container keeps it
        // inside the panel, and the panel's siblings become native windows stacked in order.
        container->setAttribute(Qt::WA_NativeWindow);
        // The window's input reaches the framework as the panel's messages, through the
        // application's hook like any control's.
        window->installEventFilter(new vcl::MessageTranslator(control, window, window));
        new TClientAreaFollower(control, container);
        container->show();
    }
    return window;
}

void InstallWindowBackend(TAdapterConfig Config) {
    // The game's fonts (the statistics line, the screen texts) are drawn from Qt's glyphs.
    UseQtGlyphs();
    InstallDirect3DBackend(
        {[Config] {
             return new TGLDirect3D(
                 Config, [](HWND window, const D3DPRESENT_PARAMETERS& parameters, std::string& error) {
                     return window ? CreateQtWindowContext(static_cast<QWindow*>(window), parameters, error)
                                   : CreateHeadlessGLContext(error);
                 });
         },
         [](HWND host) -> HWND { return PanelDeviceWindow(reinterpret_cast<vcl::HWND>(host)); },
         PreloadGLDriver});
}

} // namespace d3d
