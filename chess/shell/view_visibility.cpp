#include "view_visibility.h"

#include "x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace shell {

// Asks the X server for the window's visibility notices and keeps the last one. The server
// sends them only to clients that ask, so this client's event mask for the window gains
// them beside what Qt asked for.
class TViewVisibility::TCoverWatch : public QAbstractNativeEventFilter {
public:
    TCoverWatch(xcb_connection_t* Connection, xcb_window_t Window) : window_(Window) {
        const xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(Connection, Window);
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(Connection, cookie, nullptr);
        if (reply == nullptr)
            return; // not a window of this server: never counted as covered
        const uint32_t mask = reply->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
        std::free(reply);
        xcb_change_window_attributes(Connection, Window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(Connection);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TCoverWatch() override {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
        if (Type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(Message);
        if ((event->response_type & 0x7F) == XCB_VISIBILITY_NOTIFY) {
            const auto* notice = static_cast<const xcb_visibility_notify_event_t*>(Message);
            if (notice->window == window_)
                covered_ = notice->state == XCB_VISIBILITY_FULLY_OBSCURED;
        }
        return false; // Qt sees every event as before
    }

    bool Covered() const { return covered_; }

private:
    xcb_window_t window_;
    bool covered_ = false;
};

TViewVisibility::TViewVisibility(QWindow* Window) : window_(Window) {
    if (xcb_connection_t* connection = XConnection())
        covers_ = std::make_unique<TCoverWatch>(connection, static_cast<xcb_window_t>(Window->winId()));
}

TViewVisibility::~TViewVisibility() = default;

bool TViewVisibility::Visible() const {
    // Without a window manager a minimised window stays mapped and exposed.
    return window_->isVisible() && !(window_->windowStates() & Qt::WindowMinimized) && window_->isExposed() &&
           !(covers_ && covers_->Covered());
}

} // namespace shell
