// The group box: a background panel framed by a line that runs through the middle of a
// caption band on one side, interrupted behind the caption. The caption sits at the start,
// centre or end of its side and is turned by 90 degrees on the left, 270 on the right.
#pragma once

#include "vesk_custom_parent_panel.h"

#include "widgets/foundation/vesk_3d_caption.h"

#include "vcl/graphics_objects.h"

#include <memory>

namespace widgets {

// The side comes first: 0..2 top, 3..5 left, 6..8 bottom, 9..11 right.
enum TVeskGroupCaptionAlign : uint8_t {
    gcaTopLeft,
    gcaTopCenter,
    gcaTopRight,
    gcaLeftBottom,
    gcaLeftCenter,
    gcaLeftTop,
    gcaBottomLeft,
    gcaBottomCenter,
    gcaBottomRight,
    gcaRightTop,
    gcaRightCenter,
    gcaRightBottom,
};

// Where a box of Width x Height with a caption band of Extent pixels puts the band and the
// frame; Offset keeps the caption off the corner at the start and end positions.
struct TVeskGroupLayout {
    vcl::TRect Band;
    vcl::TRect Frame;
};
TVeskGroupLayout GroupBoxLayout(TVeskGroupCaptionAlign Align, int32_t Width, int32_t Height, int32_t Extent,
                                int32_t Offset);
// The text alignment a caption position uses in its band.
TVeskAlignment GroupCaptionAlignment(TVeskGroupCaptionAlign Align);

class TVeskCustomGroupBox : public TVeskCustomParentPanel {
public:
    explicit TVeskCustomGroupBox(vcl::TComponent* AOwner);
    ~TVeskCustomGroupBox() override;

    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool Value);
    TVeskGroupCaptionAlign Alignment() const { return alignment_; }
    // Turns and measures the caption again and realigns the children.
    void SetAlignment(TVeskGroupCaptionAlign Value);
    int32_t CaptionOffset() const { return captionOffset_; }
    void SetCaptionOffset(int32_t Value);
    // A change of its own clears CaptionParentFont and measures the band again.
    vcl::TFont* CaptionFont() const { return captionFont_.get(); }
    void SetCaptionFont(vcl::TFont* Value) { captionFont_->Assign(Value); }
    bool CaptionParentFont() const { return captionParentFont_; }
    // Setting it takes the box's font at once.
    void SetCaptionParentFont(bool Value);
    TVesk3DCaption* CaptionFont3D() const { return captionFont3D_.get(); }
    void SetCaptionFont3D(TVesk3DCaption* Value) { captionFont3D_->Assign(Value); }
    bool CtlXPCaptionColor() const { return ctlXPCaptionColor_; }
    void SetCtlXPCaptionColor(bool Value);
    // The width of the caption band (its height on the top and bottom sides).
    int32_t CaptionExtent() const { return captionExtent_; }
    // The caption as drawn: CaptionFont3D turned to the side's angle.
    TVeskFxCaption* RotatedCaption() const { return rotated_.get(); }

    bool IsThemeCapable() override { return true; }
    void ObjectChanged(vcl::TObject* Sender) override;
    void WndProc(vcl::TMessage& Message) override;
    void DefineProperties(vcl::TFiler& Filer) override;

protected:
    std::string GetThemeClassName() override { return "Button"; }
    // Turns the caption to its side (a bitmap font becomes "Arial" when turned) and
    // measures the band.
    void UpdateCaptionExtent();
    // The band is taken off the caption's side, then the bevel's room.
    void AdjustClientRect(vcl::TRect& Rect) override;
    // Without a client edge or border in mode bmWindows: the box draws its frame.
    void CreateParams(vcl::TCreateParams& Params) override;
    void Paint() override;
    // The sunken frame in mode bmWindows, else the bevel over R with a transparent inside.
    void DrawGroupFrame(const vcl::TRect& R);

private:
    void CaptionFontChanged();
    // CaptionFont takes Source's settings and stays linked to the parent's font.
    void FollowFont(vcl::TFont* Source);

    bool showAccelChar_ = true;
    TVeskGroupCaptionAlign alignment_ = gcaTopLeft;
    int32_t captionOffset_ = 8;
    bool captionParentFont_ = true;
    bool ctlXPCaptionColor_ = true;
    bool followingParentFont_ = false;
    int32_t captionExtent_ = 0;
    std::unique_ptr<vcl::TFont> captionFont_;
    std::unique_ptr<TVesk3DCaption> captionFont3D_;
    std::unique_ptr<TVeskFxCaption> rotated_;
};

class TVeskGroupBox : public TVeskCustomGroupBox {
public:
    using TVeskCustomGroupBox::TVeskCustomGroupBox;
};

} // namespace widgets
