/*
 * Keeps one picture as a 32-bit ARGB QImage and moves it between streams, other icons and a
 * canvas. Loading and assigning both end in SetImage, so the pixel format and the change notice
 * are settled in one place. Drawing and saving only read the stored image.
 */
#include "vcl/icon.h"

#include "vcl/canvas.h"
#include "vcl/streams.h"

#include <QBuffer>
#include <QPainter>

namespace vcl {

void TIcon::Draw(TCanvas& ACanvas, const TRect& Rect) {
    if (Empty())
        return;
    ACanvas.PaintWith(Rect, TPenMode::pmCopy, [&](QPainter& p) {
        p.drawImage(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()), image_);
    });
}

void TIcon::LoadFromStream(TStream& Stream) {
    // Takes everything from the current position to the end; a negative remainder becomes 0 and is
    // refused below.
    const int64_t size = Stream.Size() - Stream.Position();
    QByteArray data(static_cast<qsizetype>(std::max<int64_t>(size, 0)), '\0');
    Stream.ReadBuffer(data.data(), static_cast<int32_t>(data.size()));
    QImage image;
    if (data.isEmpty() || !image.loadFromData(data))
        throw EInvalidGraphic("Icon image is not valid");
    // Reached only after a successful decode, so a failed load keeps the old picture.
    SetImage(image);
}

void TIcon::SaveToStream(TStream& Stream) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (image_.isNull() || !image_.save(&buffer, "ICO"))
        throw EInvalidGraphicOperation("Cannot save the icon");
    Stream.WriteBuffer(data.constData(), static_cast<int32_t>(data.size()));
}

void TIcon::Assign(TPersistent* Source) {
    if (auto* icon = dynamic_cast<TIcon*>(Source)) {
        SetImage(icon->image_);
        return;
    }
    TGraphic::Assign(Source);
}

void TIcon::SetImage(const QImage& Image) {
    image_ = Image.convertToFormat(QImage::Format_ARGB32);
    Changed();
}

} // namespace vcl
