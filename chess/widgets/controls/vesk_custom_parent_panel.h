// A bevel panel that keeps its background in a cached bitmap of its size, paints from it and
// offers it to its children through IVeskBackground, so that transparent children show the
// right piece of it. The cache holds an image list's picture, tiled; a transparent panel
// whose effects are passed through (BackFXPass) caches its parent's picture instead.
#pragma once

#include "vesk_custom_bevel_panel.h"

#include <memory>

namespace widgets {

class TVeskCustomParentPanel : public TVeskCustomBevelPanel {
public:
    explicit TVeskCustomParentPanel(vcl::TComponent* AOwner);
    ~TVeskCustomParentPanel() override;

    // Copying from the cache does not select the background palette.
    bool QuickDraw = false;
    // The grandparent's background mode. Kept off: no container class of this system
    // qualifies, so the panel never takes its grandparent's bitmap.
    bool FDSupport() const { return fdSupport_; }
    void SetFDSupport(bool Value);
    bool FDSupportActive() const { return false; }

    // The cached background, or nullptr.
    vcl::TBitmap* Cache() const { return cache_.get(); }
    // Builds the cache (Force) or brings it to the panel's size when it has grown; a
    // panel with nothing to draw frees it.
    virtual void UpdateCache(bool Force);

    bool HasBackground() override;
    bool ShowDesignFrame() override;
    void ObjectChanged(vcl::TObject* Sender) override;
    void ImageListChanged(vcl::TObject* Sender) override;
    void BackgroundChanged() override;

    // Without transparency: whether the cache exists; with it, the panel's parent's.
    bool HasBackgroundBitmap() override;
    // The cache, else the parent's picture.
    vcl::TBitmap* BackgroundBitmap() override;
    // Cache coordinates are the panel's own; without a cache the parent's mapping.
    vcl::TPoint MapToBackground(vcl::TPoint Point) override;
    // Copies from the cache (the clip box when Rect is the client rectangle), else as a
    // transparent panel copies.
    bool DrawBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TPoint Offset) override;

    void Loaded() override;
    void WndProc(vcl::TMessage& Message) override;

protected:
    void EraseBackground() override;
    void BackFXPassChanged() override;
    void Paint() override;
    // Nothing to cache: the effective transparency is off and there is nothing of the
    // panel's own to draw, or it is on without passed-through effects.
    bool CacheUnneeded(bool OwnPictureMissing);
    // Client rectangle inside the cache's rectangle: a shrunk panel keeps its cache.
    bool CacheCoversClient() const;
    // The cache becomes an unprocessed copy of the parent's picture under the panel;
    // False (and no cache) when there is no such picture.
    bool CacheParentPicture();
    // A new cache of Width x Height (an existing one is resized).
    void SizeCache();
    void FreeCache() { cache_.reset(); }
    bool IsPassingThrough() { return EffectiveTransparent(); }

private:
    bool fdSupport_ = false;
    std::unique_ptr<vcl::TBitmap> cache_;
};

} // namespace widgets
