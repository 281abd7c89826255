// The form fill: a non-visual component on a form that paints the form's client area with
// a fill (a bitmap tiled, stretched or centred, a brush, a gradient, an image list's picture)
// and offers that picture, through IVeskBackground, to the transparent controls placed
// straight on the form. It sees the form's messages first through the window hook.
#pragma once

#include "vesk_image_reference.h"

#include "widgets/foundation/intf_vesk_background.h"
#include "widgets/foundation/vesk_fill_object.h"
#include "widgets/foundation/vesk_wnd_proc_component.h"

#include "vcl/bitmap.h"

#include <functional>
#include <memory>

namespace widgets {

enum TVeskPaintMode : uint8_t { pcNone, pcControl, pcOwnerDraw };

using TVeskPaintEvent =
    std::function<void(vcl::TObject* Sender, vcl::TCanvas* Canvas, const vcl::TRect& Rect)>;

class TVeskCustomFormFill : public TVeskWndProcComponent, public IVeskBackground {
public:
    // Hooks a form that is not being loaded at once (a loaded one hooks in Loaded).
    explicit TVeskCustomFormFill(vcl::TComponent* AOwner);
    ~TVeskCustomFormFill() override;

    std::string About;
    // With pcOwnerDraw, the form's colour under OnPaint.
    bool DefaultFill = true;
    TVeskPaintEvent OnPaint;

    TVeskPaintMode PaintMode() const { return paintMode_; }
    void SetPaintMode(TVeskPaintMode Value);
    TVeskCustomImageList* ImageList() const { return image_.List(); }
    void SetImageList(TVeskCustomImageList* Value) { image_.SetList(Value); }
    int32_t ImageIndex() const { return image_.ImageIndex(); }
    int32_t ListIndex() const { return image_.ListIndex(); }
    // Index 0 ImageIndex, 1 ListIndex (negative or unchanged values change nothing).
    void SetImageByIndex(int Index, int32_t Value) { image_.SetIndex(Index, Value); }
    bool IsImageMissing() const { return image_.IsImageMissing(); }

    // The cached picture of the form's client area, or nullptr.
    vcl::TBitmap* Cache() const { return cache_.get(); }
    // Whether a resize repaints the whole form (the picture depends on the form's size).
    bool EraseOnResize() const { return eraseOnResize_; }
    // The owner as a form, or nullptr.
    vcl::TCustomForm* OwnerForm() const;

    void HookOwner() override;
    void UnhookOwner() override;
    // Only while enabled: resizing, erasing, scrolling and palette changes (see the source).
    void OwnerWndProc(vcl::TMessage& Message) override;
    // Paints the form's background on Canvas; False leaves erasing to the form.
    virtual bool PaintBackground(vcl::TCanvas* Canvas);
    virtual void ImageListChanged(vcl::TObject* Sender);
    // Frees the cache and repaints the form; nothing when disabled or designed.
    void Change() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void DefineProperties(vcl::TFiler& Filer) override;

    // IVeskBackground: the cache in the form's client coordinates.
    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override;
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }
    vcl::TBitmap* BackgroundBitmap() override { return cache_.get(); }
    bool HasBackgroundBitmap() override { return cache_ != nullptr; }
    bool DrawBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TPoint Offset) override;
    bool IsTransparentBackground() override { return false; }
    vcl::TPoint MapToBackground(vcl::TPoint Point) override { return Point; }
    HPALETTE BackgroundPalette() override { return 0; }
    // Every control of the form that takes a background refreshes.
    void BackgroundChanged() override;
    vcl::TControl* BackgroundChild(int Index) override;
    int BackgroundChildCount() override;

protected:
    // The whole form repaints, unless this component is going away.
    void InvalidateOwner();
    bool CachedMode = false;
    bool SizeChanged = false;
    bool EraseOnResizeFlag() const { return eraseOnResize_; }
    void SetEraseOnResize(bool Value) { eraseOnResize_ = Value; }
    std::unique_ptr<vcl::TBitmap> cache_;

private:
    TVeskImageReference image_;
    TVeskPaintMode paintMode_ = pcControl;
    bool eraseOnResize_ = false;
};

class TVeskFormFill : public TVeskCustomFormFill {
public:
    // At design time a second form fill on a form, or one whose owner is no form, raises
    // VeskEOneInstError.
    explicit TVeskFormFill(vcl::TComponent* AOwner);
    ~TVeskFormFill() override;

    TVeskFillObject* FillObject() const { return fillObject_.get(); }
    void SetFillObject(TVeskFillObject* Value) { fillObject_->Assign(Value); }

    void Loaded() override;
    // A size-independent fill keeps its cache (but see PaintBackground).
    void Change() override;
    // The fill's list bitmap takes the image list's picture.
    void ImageListChanged(vcl::TObject* Sender) override;
    // With pcControl and a fill: the cache (rebuilt at every erase after a resize or a
    // change, painted on black) drawn on Canvas.
    bool PaintBackground(vcl::TCanvas* Canvas) override;
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    // With pcOwnerDraw, or with pcControl whenever the picture depends on the form's size.
    void UpdateEraseMode();

    std::unique_ptr<TVeskFillObject> fillObject_;
};

} // namespace widgets
