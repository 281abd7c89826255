#include "video_overlay.h"

#include "vcl/win_control.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace media {

namespace {
constexpr int kRefreshMs = 15;
}

// The child window painting the picture over its whole area.
class VideoOverlay::Surface : public QWidget {
public:
    Surface(QWidget* Parent, const VideoPicture& Picture) : QWidget(Parent), picture_(Picture) {
        setAttribute(Qt::WA_NativeWindow); // above the device window, itself native
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage image(reinterpret_cast<const uchar*>(picture_.Pixels.data()), picture_.Width,
                           picture_.Height, picture_.Width * 4, QImage::Format_RGB32);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), image);
    }

private:
    const VideoPicture& picture_;
};

struct VideoOverlay::Widgets {
    QTimer timer;
    QPointer<Surface> surface;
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
    Surface* surface = widgets_->surface;
    if (!surface) {
        vcl::TWinControl* control = window_ ? vcl::FindControl(window_) : nullptr;
        if (!control || !control->Widget())
            return;
        surface = new Surface(control->Widget(), picture_);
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
    Surface* surface = widgets_->surface;
    if (!surface)
        return;
    if (!show || position_.Width() <= 0 || position_.Height() <= 0) {
        surface->hide();
        return;
    }
    if (seen_ != before)
        surface->update();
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
