/*
 * Turns stored shape settings into the platform caret of the owner's window. The setters only
 * store values, CreateCaret applies them, and ShowCaret calls it the first time only, so a later
 * change of style or size needs another CreateCaret to be seen. Hiding keeps the platform caret
 * for the next ShowCaret, while DestroyCaret removes it.
 */
#include "vesk_caret.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_bitmap_draw.h"

#include "vcl/caret.h"

namespace widgets {

namespace {

constexpr uint16_t DrawStretched = 0x0010;
constexpr uint16_t DrawTiled = 0x0020;

} // namespace

// blinkRate_ copies savedBlinkTime_, so savedBlinkTime_ must stay declared before it in the class:
// members are initialised in declaration order.
TVeskCaret::TVeskCaret(vcl::TWinControl* Owner)
    : owner_(Owner), savedBlinkTime_(static_cast<uint16_t>(vcl::GetCaretBlinkTime())),
      blinkRate_(savedBlinkTime_) {}

TVeskCaret::~TVeskCaret() {
    DestroyCaret();
    // DestroyCaret returns early without a window, so the blink time is put back here as well.
    RestoreBlinkTime();
}

// Any index outside 0 to 3 sets the font height.
void TVeskCaret::SetValueByIndex(int Index, uint16_t Value) {
    switch (Index) {
    case 0:
        width_ = Value;
        break;
    case 1:
        height_ = Value;
        break;
    case 2:
        imageIndex_ = Value;
        break;
    case 3:
        listIndex_ = Value;
        break;
    default:
        fontHeight_ = Value;
        break;
    }
}

void TVeskCaret::SetBitmap(vcl::TBitmap* Value) {
    bitmap_.Assign(Value);
}

vcl::HWND TVeskCaret::OwnerWindow() const {
    return owner_ != nullptr && owner_->HandleAllocated() ? owner_->Handle() : 0;
}

void TVeskCaret::RestoreBlinkTime() const {
    vcl::SetCaretBlinkTime(savedBlinkTime_);
}

// The old caret goes first because it may still be using the picture that shaped_ is about to
// replace. The new picture is kept in a member since it has to outlive this call for as long as
// the caret uses it.
void TVeskCaret::MakeShapedBitmap(uint16_t Flags) {
    const vcl::HWND wnd = OwnerWindow();
    vcl::DestroyCaret(wnd);
    shaped_ = std::make_unique<vcl::TBitmap>();
    shaped_->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    shaped_->SetSize(width_, height_);
    vcl::TRect drawn;
    DrawBitmap(shaped_->Canvas(), vcl::Rect(0, 0, width_, height_), &bitmap_, Flags, 0, drawn);
    vcl::CreateCaret(wnd, shaped_.get(), width_, height_);
}

void TVeskCaret::CreateCaret() {
    const vcl::HWND wnd = OwnerWindow();
    switch (style_) {
    case csDefault:
        // fontHeight_ is 0 until SetValueByIndex stores a measured height.
        vcl::CreateCaret(wnd, nullptr, 1, fontHeight_);
        break;
    case csBlock:
    case csUnderBlock:
        vcl::CreateCaret(wnd, nullptr, width_, height_);
        break;
    case csUnder:
    // Both styles give the same line, one pixel high; nothing here places them differently.
    case csOver:
        vcl::CreateCaret(wnd, nullptr, width_, 1);
        break;
    case csBitmap:
        // With a bitmap the platform takes the size from the picture, so zeros are enough.
        if (bmpMode_ == cbBmpSize)
            vcl::CreateCaret(wnd, &bitmap_, 0, 0);
        else
            MakeShapedBitmap(bmpMode_ == cbTile ? DrawTiled : DrawStretched);
        break;
    }
    vcl::SetCaretBlinkTime(blinkRate_);
}

void TVeskCaret::ShowCaret() {
    if (owner_->ComponentState().Contains(vcl::TComponentStateFlag::csDesigning) || !enabled_)
        return;
    visible_ = true;
    // The flag is never reset, so after DestroyCaret a caller has to use CreateCaret itself.
    if (!created_) {
        created_ = true;
        CreateCaret();
    }
    // Needed on later shows, when CreateCaret is skipped and HideCaret has put back the saved
    // time.
    vcl::SetCaretBlinkTime(blinkRate_);
    vcl::ShowCaret(OwnerWindow());
}

void TVeskCaret::HideCaret() {
    visible_ = false;
    vcl::HideCaret(OwnerWindow());
    RestoreBlinkTime();
}

void TVeskCaret::DestroyCaret() {
    if (OwnerWindow() == 0)
        return;
    RestoreBlinkTime();
    vcl::DestroyCaret(OwnerWindow());
}

// The bitmap and its mode are not copied, so a copied csBitmap style shows this caret's own
// picture. Other source types are ignored.
void TVeskCaret::Assign(vcl::TPersistent* Source) {
    if (auto* caret = dynamic_cast<TVeskCaret*>(Source)) {
        blinkRate_ = caret->blinkRate_;
        width_ = caret->width_;
        height_ = caret->height_;
        style_ = caret->style_;
    }
}

void TVeskCaret::DefineProperties(vcl::TFiler& Filer) {
    // The default is the platform's rate at construction, not a constant, so it can differ between
    // machines.
    DefineInteger<uint16_t>(Filer, "BlinkRate", blinkRate_, savedBlinkTime_,
                            [this](int32_t v) { blinkRate_ = static_cast<uint16_t>(v); });
    DefineInteger<int32_t>(Filer, "Style", style_, csDefault,
                           [this](int32_t v) { style_ = ReadRange(v, csUnderBlock); });
    DefineInteger<uint16_t>(Filer, "Width", width_, 2,
                            [this](int32_t v) { width_ = static_cast<uint16_t>(v); });
    DefineInteger<uint16_t>(Filer, "Height", height_, 10,
                            [this](int32_t v) { height_ = static_cast<uint16_t>(v); });
    DefineInteger<int32_t>(Filer, "CaretBmpMode", bmpMode_, cbBmpSize,
                           [this](int32_t v) { bmpMode_ = ReadRange(v, cbStretch); });
    DefineInteger<uint16_t>(Filer, "ImageIndex", imageIndex_, 0,
                            [this](int32_t v) { imageIndex_ = static_cast<uint16_t>(v); });
    DefineInteger<uint16_t>(Filer, "ListIndex", listIndex_, 0,
                            [this](int32_t v) { listIndex_ = static_cast<uint16_t>(v); });
}

} // namespace widgets
