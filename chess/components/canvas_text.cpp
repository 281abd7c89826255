/*
 * Thin adapters that pass a canvas's handle or font on to the framework's text drawing and to Qt's
 * font metrics. Functions taking a canvas answer 0 for a null one before using it.
 */
#include "canvas_text.h"

#include "vcl/gdi.h"

#include <QFontMetrics>

namespace components {

int DrawTextOnCanvas(vcl::TCanvas* Canvas, char* Text, int Length, vcl::TRect& Rect, uint32_t Flags) {
    if (Canvas == nullptr)
        return 0;
    return vcl::DrawText(Canvas->Handle(), Text, Length, Rect, Flags);
}

int DrawStringOnCanvas(vcl::TCanvas* Canvas, const std::string& Text, int Length, vcl::TRect& Rect,
                       uint32_t Flags) {
    if (Canvas == nullptr)
        return 0;
    // Clears just this one bit; the other flags reach DrawText unchanged.
    return vcl::DrawText(Canvas->Handle(), Text, Length, Rect, Flags & ~uint32_t{vcl::DT_MODIFYSTRING});
}

int32_t CanvasTextHeight(vcl::TCanvas* Canvas) {
    if (Canvas == nullptr)
        return 0;
    return QFontMetrics(Canvas->CurrentQFont()).height();
}

uint32_t AlignmentDrawTextFlag(vcl::TAlignment Alignment) {
    switch (Alignment) {
    case vcl::TAlignment::taRightJustify:
        return vcl::DT_RIGHT;
    case vcl::TAlignment::taCenter:
        return vcl::DT_CENTER;
    // Left alignment and any value not listed above end up here.
    default:
        return vcl::DT_LEFT;
    }
}

} // namespace components
