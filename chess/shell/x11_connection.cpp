/*
 * Looks up the X server connection through Qt's application object on each call, caching nothing.
 */
#include "x11_connection.h"

#include <QGuiApplication>

namespace shell {

xcb_connection_t* XConnection() {
    // Null before the QGuiApplication exists.
    const auto* x11 =
        qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace shell
