/*
 * Keeps a panel's background in a bitmap and answers background requests from it. Whether cache_
 * exists decides the route: with it, BackgroundBitmap, MapToBackground and DrawBackground serve
 * the cache in the panel's own coordinates; without it, they defer to the inherited versions,
 * which look to the parent. UpdateCache is virtual and is the one entry for building, resizing or
 * freeing the cache. Size, transparency, picture and effect changes all lead to it, and a repaint
 * has to come after it.
 */
#include "vesk_custom_parent_panel.h"

#include "widgets/foundation/vesk_application.h"
#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/foundation/vesk_sys_in.h"

#include "vcl/gdi.h"

namespace widgets {

TVeskCustomParentPanel::TVeskCustomParentPanel(vcl::TComponent* AOwner) : TVeskCustomBevelPanel(AOwner) {}

TVeskCustomParentPanel::~TVeskCustomParentPanel() = default;

void TVeskCustomParentPanel::SetFDSupport(bool Value) {
    fdSupport_ = Value;
    if (!IsLoading() && !IsDesigning())
        BackgroundChanged();
}

// An opaque panel needs a cache when it has something of its own to draw. A transparent one needs
// it only if effects are active and BackFXPass is set; with BackFXPass off, the inherited
// DrawBackground applies the effects while copying.
bool TVeskCustomParentPanel::CacheUnneeded(bool OwnPictureMissing) {
    if (!EffectiveTransparent())
        return OwnPictureMissing;
    return !(EffectiveBackFX()->IsActive() && BackFXPass());
}

bool TVeskCustomParentPanel::CacheCoversClient() const {
    const vcl::TRect client = ClientRect();
    // The cache must exist, and the comparison is strict: a cache 100 wide covers a client width
    // of 99 but not 100, so an equal size leads to a rebuild.
    return client.Width() < cache_->Width() && client.Height() < cache_->Height();
}

void TVeskCustomParentPanel::SizeCache() {
    if (!cache_)
        cache_ = std::make_unique<vcl::TBitmap>();
    cache_->SetSize(Width(), Height());
}

bool TVeskCustomParentPanel::CacheParentPicture() {
    // The old cache has to go first. While it exists, BackgroundBitmap and DrawBackground return
    // its contents, and the panel would copy itself instead of its parent.
    cache_.reset();
    if (BackgroundBitmap() == nullptr)
        return false;
    // The extra pixel lets the copy pass the strict test in CacheCoversClient: a panel 100 wide
    // gets a copy 101 wide, which covers a client width of 100.
    vcl::TBitmap copy(Width() + 1, Height() + 1);
    DrawBackground(copy.Canvas(), ClientRect(), {0, 0});
    cache_ = std::make_unique<vcl::TBitmap>();
    cache_->Assign(&copy);
    return true;
}

void TVeskCustomParentPanel::UpdateCache(bool Force) {
    if (CacheUnneeded(IsImageMissing())) {
        cache_.reset();
        return;
    }
    if (cache_ && !Force && CacheCoversClient())
        return;
    SizeCache();
    // CacheParentPicture replaces the bitmap just sized with its own, or leaves none if the parent
    // has no picture.
    if (IsPassingThrough()) {
        CacheParentPicture();
        return;
    }
    TVeskApplication* application = VeskApplication();
    // With the option set, a depth of 8 bits or less draws with dbfTile alone, while 24 bits adds
    // dbfPalette. Without an application object the palette is used.
    const bool skipPalette =
        application != nullptr && application->SkipPaletteOnLowColor && ScreenColorDepth() <= 8;
    vcl::TRect drawn;
    ImageList()->DrawAligned(cache_->Canvas(), {0, 0, Width(), Height()},
                             static_cast<uint16_t>(dbfTile | (skipPalette ? 0 : dbfPalette)), ListIndex(),
                             ImageIndex(), drawn);
}

bool TVeskCustomParentPanel::HasBackground() {
    return cache_ != nullptr || HasBackgroundBitmap();
}

bool TVeskCustomParentPanel::ShowDesignFrame() {
    return TVeskCustomBevelPanel::ShowDesignFrame() && IsImageMissing();
}

void TVeskCustomParentPanel::ObjectChanged(vcl::TObject* Sender) {
    if (IsBusy())
        return;
    // The cache is rebuilt before the repaint is requested, so that Paint copies the new picture.
    UpdateCache(true);
    if (Sender == Bevel())
        Perform(CM_BEVELCHANGED);
    Invalidate();
}

void TVeskCustomParentPanel::ImageListChanged(vcl::TObject* Sender) {
    ObjectChanged(Sender);
    BackgroundChanged();
}

void TVeskCustomParentPanel::BackFXPassChanged() {
    ObjectChanged(EffectiveBackFX());
}

void TVeskCustomParentPanel::BackgroundChanged() {
    // With BackFXPass the cache may be a copy of the parent's picture, so it is refreshed before
    // the inherited handling runs.
    if (BackFXPass() && !IsBusy())
        UpdateCache(true);
    TVeskCustomBevelPanel::BackgroundChanged();
}

bool TVeskCustomParentPanel::HasBackgroundBitmap() {
    // An opaque panel does not count its parent's picture as its own background; only its cache
    // qualifies.
    if (!EffectiveTransparent())
        return cache_ != nullptr;
    return TVeskCustomBevelPanel::HasBackgroundBitmap();
}

vcl::TBitmap* TVeskCustomParentPanel::BackgroundBitmap() {
    if (cache_)
        return cache_.get();
    return TVeskCustomBevelPanel::BackgroundBitmap();
}

vcl::TPoint TVeskCustomParentPanel::MapToBackground(vcl::TPoint Point) {
    // This must agree with BackgroundBitmap: the cache starts at the panel's corner, so point (10,
    // 10) stays (10, 10).
    if (cache_)
        return Point;
    return TVeskCustomBevelPanel::MapToBackground(Point);
}

bool TVeskCustomParentPanel::DrawBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect,
                                            vcl::TPoint Offset) {
    if (IsLoading())
        return false;
    if (!cache_)
        return TVeskCustomBevelPanel::DrawBackground(Canvas, Rect, Offset);
    vcl::TRect dest = Rect;
    vcl::TPoint from{Rect.Left + Offset.X, Rect.Top + Offset.Y};
    // For a full repaint only the clip box is copied, from the same place in the cache, and Offset
    // is not used. With a client of 100 by 100 and a clip box from (20, 20) to (50, 50), a 30 by
    // 30 piece is copied from (20, 20).
    if (Rect == ClientRect()) {
        dest = Canvas->ClipRect();
        from = dest.TopLeft();
    }
    if (!QuickDraw) {
        // The palette has to be selected and realized before the copy for its colours to apply on
        // a palette display.
        vcl::SelectPalette(Canvas, BackgroundPalette(), false);
        vcl::RealizePalette(Canvas);
    }
    Canvas->CopyRect(dest, cache_->Canvas(), vcl::Bounds(from.X, from.Y, dest.Width(), dest.Height()));
    return true;
}

void TVeskCustomParentPanel::EraseBackground() {
    // False means there was no picture to copy, and the inherited erase takes over so the area is
    // still painted.
    if (!DrawBackground(Canvas(), ClientRect(), {0, 0}))
        TVeskCustomBevelPanel::EraseBackground();
}

void TVeskCustomParentPanel::Paint() {
    if (IsLoading())
        return;
    EraseBackground();
    if (!ShowDesignFrame())
        Bevel()->PaintBevel(Canvas(), ClientRect(), true);
    else if (IsDesigning())
        DrawDesignFrame();
}

void TVeskCustomParentPanel::Loaded() {
    TVeskCustomBevelPanel::Loaded();
    // Size messages during loading skip the cache, so it is built here, after the inherited Loaded
    // has ended the loading state.
    UpdateCache(true);
}

void TVeskCustomParentPanel::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::WM_SIZE:
        if (!IsLoading())
            UpdateCache(false);
        break;
    case CM_TRANSPARENTCHANGED:
        // A transparent panel keeps a cache only for passed-through effects.
        TVeskCustomBevelPanel::WndProc(Message);
        // Switching transparency changes whether a cache is needed at all, so the update is
        // forced; the return keeps the base class from getting the message twice.
        if (!IsBusy()) {
            UpdateCache(true);
            Invalidate();
        }
        return;
    case CM_PARENTBACKCHANGED:
        if (!IsBusy() && FDSupportActive())
            BackgroundChanged();
        return;
    default:
        break;
    }
    TVeskCustomBevelPanel::WndProc(Message);
}

} // namespace widgets
