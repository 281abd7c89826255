/*
 * Wraps a method in a dispatcher and gives that to a hidden window, so the method has to stay
 * callable until the window is destroyed.
 */
#include "method_window.h"

#include "os/log.h"

namespace components {

namespace {

// The dispatcher: a message goes to the method, or to default processing without one.
vcl::TWndMethod MethodWindowProc(vcl::TWndMethod method) {
    return [method = std::move(method)](vcl::TMessage& message) {
        if (!method) {
            message.Result = vcl::DefWindowProc(0, message.Msg, message.WParam, message.LParam);
            return;
        }
        method(message);
    };
}

} // namespace

vcl::HWND AllocateMethodWindow(const std::string& ClassName, vcl::TWndMethod Method) {
    // The check comes before anything is made; ClassName is used only for this log text.
    if (!vcl::IsMainThread()) {
        os::Log("A method window (class " + (ClassName.empty() ? DefaultMethodWindowClass : ClassName) +
                ") was refused: only the main thread handles window messages.");
        return 0;
    }
    return vcl::AllocateHWnd(MethodWindowProc(std::move(Method)));
}

bool DeallocateMethodWindow(vcl::HWND Wnd) {
    // A handle that is already destroyed answers false here instead of being destroyed again.
    if (!vcl::IsWindow(Wnd))
        return false;
    vcl::DeallocateHWnd(Wnd);
    return true;
}

} // namespace components
