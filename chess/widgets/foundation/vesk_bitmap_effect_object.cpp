/*
 * Runs a chain of pixel effects over a bitmap and can keep the finished picture, so that later
 * calls just draw it. Apply and ApplyRect first try DrawBuffer, then run the switched routines,
 * brightness and the fill blend, and end with FillBuffer. The setters and the alphaBlend_ handler
 * meet in SubObjectChanged, which marks the buffer stale. buffer_ exists exactly while buffered_
 * is set, because SetByIndex is the one place that changes both.
 */
#include "vesk_bitmap_effect_object.h"

#include "stream_properties.h"

#include "vcl/filer.h"

#include <vector>

namespace widgets {

TVeskBitmapEffectObject::TVeskBitmapEffectObject() : alphaBlend_(std::make_unique<TVeskAlphaObject>()) {
    alphaBlend_->OnChange = [this](vcl::TObject* Sender) { SubObjectChanged(Sender); };
}

TVeskBitmapEffectObject::~TVeskBitmapEffectObject() {
    // The handler captures this, and alphaBlend_ lives on until after this body, so it is unhooked
    // before the members are destroyed.
    alphaBlend_->OnChange = nullptr;
}

// The pointer itself is not kept: the owned object takes over the settings, so a pointer handed
// out earlier by AlphaBlend() stays valid.
void TVeskBitmapEffectObject::SetAlphaBlend(TVeskAlphaObject* Value) {
    alphaBlend_->Assign(Value);
}

bool& TVeskBitmapEffectObject::Flag(int Index) {
    switch (Index) {
    case fxFlipVertical:
        return flipVertical_;
    case fxFlipHorizontal:
        return flipHorizontal_;
    case fxGrayScale:
        return grayScale_;
    case fxInvert:
        return invert_;
    case fxBuffered:
        return buffered_;
    default:
        // Every index without a case of its own lands here, so callers must pass one of the enum's
        // values.
        return monochrome_;
    }
}

void TVeskBitmapEffectObject::SetByIndex(int Index, bool Value) {
    // An unchanged value ends the call, so switching Buffered on twice keeps the buffer that is
    // already filled.
    if (!StoreChanged(Flag(Index), Value))
        return;
    if (Index == fxBuffered) {
        bufferValid_ = false;
        if (Value)
            buffer_ = std::make_unique<vcl::TBitmap>();
        else
            buffer_.reset();
    }
    SubObjectChanged(this);
}

void TVeskBitmapEffectObject::SetBrightness(TVeskBrightness Value) {
    if (StoreChanged(brightness_, Value))
        SubObjectChanged(this);
}

void TVeskBitmapEffectObject::SubObjectChanged(vcl::TObject* Sender) {
    TVeskObject::SubObjectChanged(Sender);
    InvalidateBuffer();
}

bool TVeskBitmapEffectObject::IsActive() const {
    return flipVertical_ || flipHorizontal_ || grayScale_ || invert_ || alphaBlend_->IsActive() ||
           brightness_ != 0;
}

bool TVeskBitmapEffectObject::DrawBuffer(vcl::TCanvas* Canvas) {
    if (!buffered_ || !bufferValid_)
        return false;
    // Neither the size nor the content of the canvas is compared with the buffer; only
    // bufferValid_ decides.
    Canvas->Draw(0, 0, buffer_.get());
    return true;
}

void TVeskBitmapEffectObject::FillBuffer(vcl::TBitmap* From) {
    if (!buffered_ || bufferValid_)
        return;
    buffer_->SetSize(From->Width(), From->Height());
    buffer_->Canvas()->Draw(0, 0, From);
    bufferValid_ = true;
}

// Source and target are the same bitmap at the same position, so each routine works on the result
// of the one before. With gray scale and invert both set, a pixel that turns to gray 144 ends as
// 111.
void TVeskBitmapEffectObject::RunSwitchedRoutines(vcl::TBitmap* Bitmap, const vcl::TRect& Rect) {
    const vcl::TPoint at = Rect.TopLeft();
    if (flipVertical_)
        FlipBitmapVertical(Bitmap, Rect, Bitmap, at);
    if (flipHorizontal_)
        FlipBitmapHorizontal(Bitmap, Rect, Bitmap, at);
    if (grayScale_)
        GrayscaleBitmap(Bitmap, Rect, Bitmap, at);
    if (invert_)
        InvertBitmap(Bitmap, Rect, Bitmap, at);
}

void TVeskBitmapEffectObject::Apply(vcl::TBitmap* Bitmap) {
    if (DrawBuffer(Bitmap->Canvas()))
        return;
    const vcl::TRect all{0, 0, Bitmap->Width(), Bitmap->Height()};
    RunSwitchedRoutines(Bitmap, all);
    if (monochrome_)
        Bitmap->SetMonochrome(true);
    if (brightness_ != 0)
        BrightenBitmap(Bitmap, all, Bitmap, {0, 0}, brightness_);
    alphaBlend_->BlendFill(Bitmap);
    // Must stay last: the buffer has to hold the picture with all effects in it, since a later
    // DrawBuffer skips the whole chain.
    FillBuffer(Bitmap);
}

void TVeskBitmapEffectObject::ApplyRect(vcl::TBitmap* Source, const vcl::TRect& SourceRect,
                                        vcl::TBitmap* Target, const vcl::TRect& TargetRect) {
    if (DrawBuffer(Target->Canvas()))
        return;
    Target->Canvas()->CopyRect({0, 0, SourceRect.Width(), SourceRect.Height()}, Source->Canvas(), SourceRect);
    RunSwitchedRoutines(Target, TargetRect);
    if (brightness_ != 0)
        BrightenBitmap(Target, TargetRect, Target, TargetRect.TopLeft(), brightness_);
    if (alphaBlend_->FillObject()->Style() != sfNone) {
        // The fill is two pixels larger each way than the source rectangle (102 x 52 for 100 x
        // 50). The blend reads it from TargetRect's corner, so with that at (0, 0) the extra right
        // and bottom pixels stay unused.
        vcl::TBitmap fill(SourceRect.Width() + 2, SourceRect.Height() + 2);
        fill.SetPixelFormat(vcl::TPixelFormat::pf24bit);
        alphaBlend_->FillObject()->PaintFill(fill.Canvas(), fill.Canvas()->ClipRect(), vcl::clWhite);
        fill.SetPixelFormat(vcl::TPixelFormat::pf24bit);
        // Target is both the first source and the destination: strength 1 leaves the picture as it
        // is, 0 leaves only the fill.
        AlphaBlendBitmaps(Target, &fill, TargetRect, TargetRect.TopLeft(), Target, alphaBlend_->Strength(),
                          TargetRect.TopLeft());
    }
    FillBuffer(Target);
}

void TVeskBitmapEffectObject::Assign(vcl::TPersistent* Source) {
    if (Source == this)
        return;
    auto* source = dynamic_cast<TVeskBitmapEffectObject*>(Source);
    if (source == nullptr) {
        TVeskObject::Assign(Source);
        return;
    }
    flipVertical_ = source->flipVertical_;
    flipHorizontal_ = source->flipHorizontal_;
    grayScale_ = source->grayScale_;
    invert_ = source->invert_;
    brightness_ = source->brightness_;
    // Goes through the setter, not a plain copy, so that buffer_ is created or freed together with
    // the flag. The source's buffered picture is not taken over.
    SetByIndex(fxBuffered, source->buffered_);
    alphaBlend_->Assign(source->alphaBlend_.get());
}

void TVeskBitmapEffectObject::DefineProperties(vcl::TFiler& Filer) {
    Filer.DefineObject("AlphaBlend", alphaBlend_.get());
    // Indexed by the fx constants, so the names must keep the order of the enum.
    static const char* const names[] = {"FlipVertical", "FlipHorizontal", "GrayScale", "Invert", "Buffered"};
    for (int index : {fxFlipVertical, fxFlipHorizontal, fxGrayScale, fxInvert, fxBuffered}) {
        Filer.DefineProperty(
            names[index], [this, index](vcl::TReader& r) { SetByIndex(index, r.ReadBoolean()); },
            [this, index](vcl::TWriter& w) { w.WriteBoolean(Flag(index)); }, Flag(index));
    }
    DefineInteger<int32_t>(Filer, "Brightness", brightness_, 0, [this](int32_t v) {
        // Checked before the cast to 16 bits, which would otherwise turn 65546 into a
        // valid-looking 10.
        if (v < -255 || v > 255)
            throw vcl::EReadError("Invalid property value");
        SetBrightness(static_cast<TVeskBrightness>(v));
    });
}

// With Invert set and a brightness of 20 the result is "{INV,B}": the brightness shows up, its
// amount does not.
std::string TVeskBitmapEffectObject::GetSummaryText() {
    std::vector<const char*> active;
    if (alphaBlend_->FillObject()->Style() != sfNone)
        active.push_back("alpha");
    const std::pair<bool, const char*> flags[] = {{flipVertical_, "FV"},
                                                  {flipHorizontal_, "FH"},
                                                  {grayScale_, "GS"},
                                                  {invert_, "INV"},
                                                  {brightness_ != 0, "B"}};
    for (const auto& [set, name] : flags)
        if (set)
            active.push_back(name);
    std::string text;
    for (const char* name : active)
        text += (text.empty() ? "" : ",") + std::string(name);
    return "{" + (text.empty() ? std::string("Disabled") : text) + "}";
}

} // namespace widgets
