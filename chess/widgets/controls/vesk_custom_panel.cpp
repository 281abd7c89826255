/*
 * Paints a panel's background by copying the piece of a background bitmap that lies under the
 * panel. DrawBackground takes the bitmap from BackgroundBitmap and its origin from
 * MapToBackground, both virtual, so a subclass can substitute its own picture and coordinates.
 * Active effects are applied during the copy, or their finished buffer is used. WndProc discards
 * that buffer when the panel's size changes.
 */
#include "vesk_custom_panel.h"

namespace widgets {

using vcl::TControlStyleFlag;

namespace {

vcl::TRect Moved(vcl::TRect R, int32_t DX, int32_t DY) {
    vcl::OffsetRect(R, DX, DY);
    return R;
}

} // namespace

TVeskCustomPanel::TVeskCustomPanel(vcl::TComponent* AOwner) : TVeskCustomControl(AOwner) {
    ControlStyle =
        vcl::TControlStyle{TControlStyleFlag::csAcceptsControls, TControlStyleFlag::csCaptureMouse,
                           TControlStyleFlag::csClickEvents,     TControlStyleFlag::csOpaque,
                           TControlStyleFlag::csDoubleClicks,    TControlStyleFlag::csReplicatable};
    SetColor(vcl::clBtnFace);
}

vcl::TBitmap* TVeskCustomPanel::BackgroundBitmap() {
    vcl::TBitmap* bitmap = TVeskCustomControl::BackgroundBitmap();
    if (bitmap != nullptr && EffectiveBackFX()->IsActive())
        bitmap->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    return bitmap;
}

vcl::TPoint TVeskCustomPanel::MapToBackground(vcl::TPoint Point) {
    if (!HasBackgroundBitmap())
        return Point;
    vcl::TPoint mapped;
    MapToParentBackPoint(this, Point, mapped);
    const vcl::TRect client = ClientRect();
    // Half the difference between outer and client size is one border: Width 100 with a client
    // width of 96 adds 2.
    return {mapped.X + (Width() - client.Width()) / 2, mapped.Y + (Height() - client.Height()) / 2};
}

bool TVeskCustomPanel::DrawBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TPoint Offset) {
    if (ComponentState().Contains(vcl::TComponentStateFlag::csLoading) ||
        ComponentState().Contains(vcl::TComponentStateFlag::csDestroying))
        return false;
    vcl::TBitmap* background = BackgroundBitmap();
    if (background == nullptr)
        return false;
    const vcl::TPoint o = MapToBackground({0, 0});
    const vcl::TRect client = ClientRect();
    TVeskBitmapEffectObject* fx = EffectiveBackFX();
    // The raw copy reads in the bitmap's coordinates, so the panel's origin is added: Rect.Left
    // 10, Offset.X 5 and o.X 30 read from 45.
    if (!fx->IsActive() || BackFXPass()) {
        Canvas->CopyRect(Rect, background->Canvas(), Moved(Rect, Offset.X + o.X, Offset.Y + o.Y));
        return true;
    }
    // The effect buffer and the processed bitmap start at the panel's own corner, so the origin o
    // must not be added here.
    const vcl::TRect source = Moved(Rect, Offset.X, Offset.Y);
    if (fx->BufferValid() && fx->Buffer() != nullptr) {
        Canvas->CopyRect(Rect, fx->Buffer()->Canvas(), source);
        return true;
    }
    vcl::TBitmap processed(client.Width() + 2, client.Height() + 2);
    processed.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    background->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    fx->ApplyRect(background, {o.X, o.Y, o.X + client.Width(), o.Y + client.Height()}, &processed,
                  processed.Canvas()->ClipRect());
    Canvas->CopyRect(Rect, processed.Canvas(), source);
    return true;
}

void TVeskCustomPanel::WndProc(vcl::TMessage& Message) {
    // The base class handles the message first, so the reactions below follow its own processing
    // of the new size or position.
    TVeskCustomControl::WndProc(Message);
    if (Message.Msg == vcl::WM_SIZE)
        EffectiveBackFX()->InvalidateBuffer();
    else if (Message.Msg == vcl::WM_MOVE && HasBackground())
        BackgroundChanged();
}

} // namespace widgets
