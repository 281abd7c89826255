/*
 * Paints four standard icons and puts them on canvases. LoadIcon checks the request, looks the
 * name up in its own map and has Picture paint the image when the entry is still empty, so later
 * calls get the same object. DrawIcon takes such an icon and draws it through the canvas.
 */
#include "vcl/system_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <map>
#include <memory>

namespace vcl {

namespace {

constexpr int kSize = 32;

void DrawSign(QPainter& p, const QString& sign, QColor colour) {
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(0, 1, kSize, kSize), Qt::AlignCenter, sign);
}

void DrawDisc(QPainter& p, QColor fill) {
    // The ellipse runs from 1.5 to 30.5, so its 1-pixel outline covers 1 to 31 and stays inside
    // the 32-pixel image.
    p.setPen(QPen(fill.darker(150), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, kSize - 3, kSize - 3));
}

QImage Picture(uintptr_t name) {
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (name) {
    case IDI_HAND:
        DrawDisc(p, QColor(210, 30, 30));
        // DrawDisc leaves its thin outline pen set, so the cross chooses its own pen afterwards.
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(22, 22));
        p.drawLine(QPointF(22, 10), QPointF(10, 22));
        break;
    case IDI_QUESTION:
        DrawDisc(p, QColor(40, 90, 200));
        DrawSign(p, "?", Qt::white);
        break;
    case IDI_EXCLAMATION: {
        QPainterPath triangle;
        triangle.moveTo(16, 2);
        triangle.lineTo(30.5, 29.5);
        triangle.lineTo(1.5, 29.5);
        triangle.closeSubpath();
        p.setPen(QPen(QColor(150, 110, 0), 1));
        p.setBrush(QColor(250, 200, 20));
        p.drawPath(triangle);
        DrawSign(p, "!", Qt::black);
        break;
    }
    default: // IDI_ASTERISK
        DrawDisc(p, QColor(40, 90, 200));
        DrawSign(p, "i", Qt::white);
        break;
    }
    return image;
}

} // namespace

HICON LoadIcon(uintptr_t Instance, uintptr_t Name) {
    // The range test relies on the IDI_ values, 32513 to 32516, having no gaps.
    if (Instance != 0 || Name < IDI_HAND || Name > IDI_ASTERISK)
        return nullptr;
    static std::map<uintptr_t, std::unique_ptr<TIcon>> icons;
    // The lookup adds an empty entry for a new name, which the next test fills; the map keeps
    // ownership.
    auto& icon = icons[Name];
    if (!icon) {
        icon = std::make_unique<TIcon>();
        icon->SetImage(Picture(Name));
    }
    return icon.get();
}

bool DrawIcon(HDC DC, int X, int Y, HICON Icon) {
    if (DC == nullptr || Icon == nullptr)
        return false;
    DC->Draw(X, Y, Icon);
    return true;
}

} // namespace vcl
