// The chain of pixel effects a control runs over its background picture: flips, gray
// scale, inversion, monochrome, brightness and the alpha blend of a fill, optionally
// buffered so that an unchanged background is processed once.
#pragma once

#include "vesk_alpha_object.h"
#include "vesk_bitmap_effects.h"
#include "vesk_object.h"

#include "vcl/bitmap.h"

#include <memory>
#include <string>

namespace widgets {

class TVeskBitmapEffectObject : public TVeskObject {
public:
    TVeskBitmapEffectObject();
    ~TVeskBitmapEffectObject() override;

    // The indexes of SetByIndex.
    enum : int { fxFlipVertical, fxFlipHorizontal, fxGrayScale, fxInvert, fxBuffered, fxMonochrome };

    TVeskAlphaObject* AlphaBlend() const { return alphaBlend_.get(); }
    void SetAlphaBlend(TVeskAlphaObject* Value);
    bool FlipVertical() const { return flipVertical_; }
    bool FlipHorizontal() const { return flipHorizontal_; }
    bool GrayScale() const { return grayScale_; }
    bool Invert() const { return invert_; }
    bool Buffered() const { return buffered_; }
    // Not streamed and not copied by Assign.
    bool Monochrome() const { return monochrome_; }
    // Stores a changed value and signals the change. Buffered on makes an empty, stale
    // buffer; off frees it.
    void SetByIndex(int Index, bool Value);
    TVeskBrightness Brightness() const { return brightness_; }
    void SetBrightness(TVeskBrightness Value);

    // The buffer: absent (not Buffered), stale or valid.
    vcl::TBitmap* Buffer() const { return buffer_.get(); }
    bool BufferValid() const { return bufferValid_; }
    // The background under the control changed: the next Apply processes again.
    void InvalidateBuffer() { bufferValid_ = false; }
    // Every change, also deep inside AlphaBlend, makes the buffer stale.
    void SubObjectChanged(vcl::TObject* Sender) override;

    // Some effect is set.
    bool IsActive() const;
    // Runs the effects over Bitmap in place (or draws the valid buffer onto it).
    void Apply(vcl::TBitmap* Bitmap);
    // Copies SourceRect of Source to Target's top-left and runs the effects there (Monochrome
    // plays no part); TargetRect is (0, 0) sized as SourceRect. Target must be 24- or 32-bit
    // when a fill is blended.
    void ApplyRect(vcl::TBitmap* Source, const vcl::TRect& SourceRect, vcl::TBitmap* Target,
                   const vcl::TRect& TargetRect);

    // From another effect object (not Monochrome); other classes are refused.
    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;
    // The active settings joined by ",": alpha, FV, FH, GS, INV, B; "{Disabled}" for none.
    std::string GetSummaryText() override;

private:
    bool& Flag(int Index);
    // Draws the valid buffer onto Canvas; False when there is nothing valid to draw.
    bool DrawBuffer(vcl::TCanvas* Canvas);
    void FillBuffer(vcl::TBitmap* From);
    // The four switchable routines in their order, over Rect of Bitmap in place.
    void RunSwitchedRoutines(vcl::TBitmap* Bitmap, const vcl::TRect& Rect);

    std::unique_ptr<TVeskAlphaObject> alphaBlend_;
    bool bufferValid_ = false;
    bool invert_ = false;
    bool buffered_ = false;
    bool grayScale_ = false;
    bool flipVertical_ = false;
    bool monochrome_ = false;
    bool flipHorizontal_ = false;
    std::unique_ptr<vcl::TBitmap> buffer_;
    TVeskBrightness brightness_ = 0;
};

} // namespace widgets
