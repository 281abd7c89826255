#include "windowed_bounds.h"

#include "x11_connection.h"

#include "os/log.h"

#include "vcl/forms.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QMargins>
#include <QObject>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace shell {

namespace {

constexpr char FrameExtentsName[] = "_NET_FRAME_EXTENTS";
constexpr xcb_atom_t NoAtom = XCB_ATOM_NONE;

// Low and size of one axis: the size no larger than the room the frame leaves in the area,
// Low moved as little as keeps the frame inside.
struct TSpan {
    int32_t low, size;
};

TSpan FitSpan(TSpan Wanted, int32_t FrameLow, int32_t FrameHigh, int32_t AreaLow, int32_t AreaHigh) {
    const int32_t room = std::max(AreaHigh - AreaLow - FrameLow - FrameHigh, 1);
    const int32_t size = std::clamp(Wanted.size, 1, room);
    const int32_t lowest = AreaLow + FrameLow;
    return {std::clamp(Wanted.low, lowest, std::max(lowest, AreaHigh - FrameHigh - size)), size};
}

xcb_atom_t FrameExtentsAtom(xcb_connection_t* Connection) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, std::strlen(FrameExtentsName), FrameExtentsName), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : NoAtom;
    std::free(reply);
    return atom;
}

// The window manager's _NET_FRAME_EXTENTS of Window (left, right, top, bottom) as frame
// widths, if it has set them.
std::optional<vcl::TRect> ReadFrameExtents(xcb_connection_t* Connection, xcb_window_t Window) {
    const xcb_atom_t atom = FrameExtentsAtom(Connection);
    if (atom == NoAtom)
        return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        Connection, xcb_get_property(Connection, 0, Window, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    std::optional<vcl::TRect> frame;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        frame = vcl::TRect{static_cast<int32_t>(value[0]), static_cast<int32_t>(value[2]),
                           static_cast<int32_t>(value[1]), static_cast<int32_t>(value[3])};
    }
    std::free(reply);
    return frame;
}

// A frame no window can have inside the area (negative, or as wide or high as the area) is
// the window manager's mistake: refused with a log line, as if it had told none.
bool PlausibleFrame(const vcl::TRect& Frame, const vcl::TRect& Area) {
    const bool plausible = Frame.Left >= 0 && Frame.Top >= 0 && Frame.Right >= 0 && Frame.Bottom >= 0 &&
                           int64_t{Frame.Left} + Frame.Right < Area.Width() &&
                           int64_t{Frame.Top} + Frame.Bottom < Area.Height();
    if (!plausible)
        os::Log("window mode: the window manager's frame (left " + std::to_string(Frame.Left) + ", top " +
                std::to_string(Frame.Top) + ", right " + std::to_string(Frame.Right) + ", bottom " +
                std::to_string(Frame.Bottom) + ") cannot lie inside the screen's work area, refused");
    return plausible;
}

} // namespace

vcl::TRect FitFramedWindow(const vcl::TRect& Wanted, const vcl::TRect& Frame, const vcl::TRect& Area) {
    const TSpan x = FitSpan({Wanted.Left, Wanted.Width()}, Frame.Left, Frame.Right, Area.Left, Area.Right);
    const TSpan y = FitSpan({Wanted.Top, Wanted.Height()}, Frame.Top, Frame.Bottom, Area.Top, Area.Bottom);
    return vcl::Bounds(x.low, y.low, x.size, y.size);
}

// Tells, through the event loop, when the window manager sets the frame of one window: the
// X server's notice of the property comes before Qt has handled it.
class TWindowedBounds::TFrameWatch : public QAbstractNativeEventFilter {
public:
    TFrameWatch(xcb_window_t Window, xcb_atom_t Atom, QObject* Context, std::function<void()> Told)
        : window_(Window), atom_(Atom), context_(Context), told_(std::move(Told)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TFrameWatch() override {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    TFrameWatch(const TFrameWatch&) = delete;
    TFrameWatch& operator=(const TFrameWatch&) = delete;

    bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override {
        if (Type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(Message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notice = static_cast<const xcb_property_notify_event_t*>(Message);
        if (notice->window == window_ && notice->atom == atom_ && notice->state == XCB_PROPERTY_NEW_VALUE)
            QMetaObject::invokeMethod(context_, told_, Qt::QueuedConnection);
        return false; // Qt sees every event as before
    }

private:
    xcb_window_t window_;
    xcb_atom_t atom_;
    QObject* context_;
    std::function<void()> told_;
};

TWindowedBounds::TWindowedBounds(vcl::TCustomForm& Form)
    : form_(Form), context_(std::make_unique<QObject>()) {}

TWindowedBounds::~TWindowedBounds() = default;

void TWindowedBounds::Fit() {
    // Watching first: the fit's own resize may run the event loop, and a frame told meanwhile
    // must not pass unseen.
    watch_.reset();
    xcb_connection_t* connection = XConnection();
    const xcb_atom_t atom = connection != nullptr ? FrameExtentsAtom(connection) : NoAtom;
    if (form_.Widget() != nullptr && atom != NoAtom)
        watch_ = std::make_unique<TFrameWatch>(static_cast<xcb_window_t>(form_.Widget()->winId()), atom,
                                               context_.get(), [this] { FrameTold(); });
    if (const std::optional<vcl::TRect> told = ToldFrame())
        lastFrame_ = told;
    else if (!lastFrame_)
        lastFrame_ = QtFrame();
    FitWithFrame(*lastFrame_);
}

void TWindowedBounds::Stop() {
    watch_.reset();
}

std::optional<vcl::TRect> TWindowedBounds::ToldFrame() const {
    xcb_connection_t* connection = XConnection();
    if (connection == nullptr || form_.Widget() == nullptr)
        return std::nullopt;
    const std::optional<vcl::TRect> frame =
        ReadFrameExtents(connection, static_cast<xcb_window_t>(form_.Widget()->winId()));
    if (!frame || !PlausibleFrame(*frame, vcl::Screen->WorkAreaRect()))
        return std::nullopt;
    return frame;
}

vcl::TRect TWindowedBounds::QtFrame() const {
    const QWindow* window = form_.Widget() != nullptr ? form_.Widget()->windowHandle() : nullptr;
    const QMargins margins = window != nullptr ? window->frameMargins() : QMargins();
    return {margins.left(), margins.top(), margins.right(), margins.bottom()};
}

void TWindowedBounds::FitWithFrame(const vcl::TRect& Frame) {
    const QWidget* window = form_.Widget();
    // A maximised or minimised window is the window manager's to place.
    if (window != nullptr &&
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) != 0)
        return;
    const vcl::TRect area = vcl::Screen->WorkAreaRect();
    if (area.IsEmpty())
        return;
    const vcl::TRect wanted = form_.BoundsRect();
    const vcl::TRect fitted = FitFramedWindow(wanted, Frame, area);
    if (fitted != wanted)
        form_.SetBounds(fitted.Left, fitted.Top, fitted.Width(), fitted.Height());
}

void TWindowedBounds::FrameTold() {
    if (watch_ == nullptr)
        return; // full screen since
    if (const std::optional<vcl::TRect> told = ToldFrame()) {
        lastFrame_ = told;
        FitWithFrame(*told);
    }
}

} // namespace shell
