// The edit's published caret: its shape (line, block, underline, overline, bitmap), size
// and blink rate, shown and hidden on the platform caret of the edit's window. The platform
// blink time is a setting of the whole process: a shown caret sets it to BlinkRate, a
// hidden or destroyed one puts back the value saved when the caret object was made.
#pragma once

#include "widgets/foundation/vesk_object.h"
#include "widgets/lists/vesk_custom_image_list.h"

#include "vcl/bitmap.h"
#include "vcl/win_control.h"

#include <cstdint>
#include <memory>

namespace widgets {

enum TVeskCaretStyles : uint8_t { csDefault, csBlock, csUnder, csOver, csBitmap, csUnderBlock };
enum TVeskCaretBitmap : uint8_t { cbBmpSize, cbTile, cbStretch };

class TVeskCaret : public TVeskObject {
public:
    explicit TVeskCaret(vcl::TWinControl* Owner);
    // Destroys the platform caret and restores the blink time.
    ~TVeskCaret() override;

    uint16_t BlinkRate() const { return blinkRate_; }
    void SetBlinkRate(uint16_t Value) { blinkRate_ = Value; }
    TVeskCaretStyles Style() const { return style_; }
    void SetStyle(TVeskCaretStyles Value) { style_ = Value; }
    TVeskCaretBitmap CaretBmpMode() const { return bmpMode_; }
    void SetCaretBmpMode(TVeskCaretBitmap Value) { bmpMode_ = Value; }
    uint16_t Width() const { return width_; }
    uint16_t Height() const { return height_; }
    uint16_t ImageIndex() const { return imageIndex_; }
    uint16_t ListIndex() const { return listIndex_; }
    uint16_t FontHeight() const { return fontHeight_; }
    // 0 Width, 1 Height, 2 ImageIndex, 3 ListIndex, 4 the font height the edit measured.
    void SetValueByIndex(int Index, uint16_t Value);
    // Stored only; the shapes do not use the image list.
    TVeskCustomImageList* ImageList() const { return imageList_; }
    void SetImageList(TVeskCustomImageList* Value) { imageList_ = Value; }
    vcl::TBitmap* Bitmap() { return &bitmap_; }
    // Copies Value into the caret's own bitmap.
    void SetBitmap(vcl::TBitmap* Value);
    // 1 the first, 0 the second of the two position values the edit keeps here.
    void SetPositionByIndex(int Index, int32_t Value) { (Index == 1 ? position1_ : position0_) = Value; }
    int32_t Position(int Index) const { return Index == 1 ? position1_ : position0_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value) { enabled_ = Value; }
    bool Created() const { return created_; }
    bool Visible() const { return visible_; }
    uint16_t SavedBlinkTime() const { return savedBlinkTime_; }

    // The platform caret of the owner's window in the shape of Style; the blink time
    // becomes BlinkRate afterwards.
    void CreateCaret();
    // Nothing while the owner is designed or the caret disabled; creates the caret the
    // first time.
    void ShowCaret();
    void HideCaret();
    // Only with the owner's window; the created flag stays set.
    void DestroyCaret();

    // From another caret: BlinkRate, Width, Height and Style.
    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    vcl::HWND OwnerWindow() const;
    void RestoreBlinkTime() const;
    // A Width x Height picture of Bitmap by Flags of DrawBitmap (tiled or stretched).
    void MakeShapedBitmap(uint16_t Flags);

    vcl::TWinControl* owner_;
    int32_t position1_ = 0;
    int32_t position0_ = 0;
    std::unique_ptr<vcl::TBitmap> shaped_;
    vcl::TBitmap bitmap_;
    TVeskCustomImageList* imageList_ = nullptr;
    uint16_t fontHeight_ = 0;
    uint16_t savedBlinkTime_;
    uint16_t width_ = 2;
    uint16_t height_ = 10;
    uint16_t imageIndex_ = 0;
    uint16_t listIndex_ = 0;
    uint16_t blinkRate_;
    TVeskCaretStyles style_ = csDefault;
    bool enabled_ = true;
    bool created_ = false;
    bool visible_ = false;
    TVeskCaretBitmap bmpMode_ = cbBmpSize;
};

} // namespace widgets
