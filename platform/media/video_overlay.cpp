#include "video_overlay.h"

#include "vcl/win_control.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRasterWindow>
#include <QTimer>
#include <QWidget>

namespace media {

namespace {
constexpr int kRefreshMs = 15;
}

// The window painting the picture over its whole area. It sits in a window container on
// the control, beside the device window's own container: a native child widget would make
// the control native and move the device window away.
class PictureWindow : public QRasterWindow {
public:
    explicit PictureWindow(const VideoPicture& Picture) : picture_(Picture) {
        setFlag(Qt::WindowTransparentForInput);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage image(reinterpret_cast<const uchar*>(picture_.Pixels.data()), picture_.Width,
                           picture_.Height, picture_.Width * 4, QImage::Format_RGB32);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width(), height()), image);
    }

private:
    const VideoPicture& picture_;
};

struct VideoOverlay::Widgets {
    QTimer timer;
    QPointer<QWidget> surface; // the container, which owns the picture window
    PictureWindow* window = nullptr;
};

VideoOverlay::VideoOverlay(PictureSource Source)
    : source_(std::move(Source)), widgets_(std::make_unique<Widgets>()) {
    widgets_->timer.setInterval(kRefreshMs);
    QObject::connect(&widgets_->timer, &QTimer::timeout, [this] { Refresh(); });
}

VideoOverlay::~VideoOverlay() {
    delete widgets_->surface.data();
}

void VideoOverlay::SetPosition(const VideoRect& Target) {
    position_ = Target;
    Place();
}

void VideoOverlay::SetWindow(uintptr_t Window) {
    if (Window != window_)
        delete widgets_->surface.data();
    window_ = Window;
    Place();
}

// Makes the surface on the window when there is none, and puts it at the video position.
void VideoOverlay::Place() {
    QWidget* surface = widgets_->surface;
    if (!surface) {
        vcl::TWinControl* control = window_ ? vcl::FindControl(window_) : nullptr;
        if (!control || !control->Widget())
            return;
        widgets_->window = new PictureWindow(picture_);
        surface = QWidget::createWindowContainer(widgets_->window, control->Widget());
        surface->setAttribute(Qt::WA_TransparentForMouseEvents);
        surface->setFocusPolicy(Qt::NoFocus);
        surface->hide();
        widgets_->surface = surface;
        widgets_->timer.start();
    }
    surface->setGeometry(position_.Left, position_.Top, position_.Width(), position_.Height());
}

void VideoOverlay::Refresh() {
    const int32_t before = seen_;
    const bool show = source_(seen_, picture_) && !picture_.Pixels.empty();
    if (!widgets_->surface && show)
        Place(); // the surface went with its window: make it on the window again
    QWidget* surface = widgets_->surface;
    if (!surface)
        return;
    if (!show || position_.Width() <= 0 || position_.Height() <= 0) {
        surface->hide();
        return;
    }
    if (seen_ != before)
        widgets_->window->requestUpdate();
    if (surface->isHidden()) {
        surface->show();
        surface->raise();
    }
}

bool VideoOverlay::Showing() const {
    return widgets_->surface && widgets_->surface->isVisible();
}

int32_t VideoOverlay::ShownPicture() const {
    return Showing() ? seen_ : 0;
}

} // namespace media
