// The simple label: a caption with a 3D text style that can act as a link, opening an
// address, a mail recipient or a program through the platform shell when clicked.
#pragma once

#include "vesk_base_label.h"

#include "widgets/foundation/vesk_3d_caption.h"

#include <cstdint>
#include <memory>
#include <string>

namespace widgets {

enum TVeskJumpModes : uint8_t { jmInternet, jmApplication, jmNone, jmCustom };

// Opens Target with the platform shell's default verb; answers the shell's result (32 or
// less is a failure).
intptr_t RunDocument(const std::string& Target);

class TVeskCustomSimpleLabel : public TVeskBaseLabel {
public:
    explicit TVeskCustomSimpleLabel(vcl::TComponent* AOwner);
    ~TVeskCustomSimpleLabel() override;

    // Owned; its changes call FontChanged.
    TVesk3DCaption* Font3D() const { return font3D_.get(); }
    void SetFont3D(TVesk3DCaption* Value) { font3D_->Assign(Value); }
    // The link target; empty: the caption.
    std::string Jump;
    vcl::TColor ActiveColor() const { return colors_[0]; }
    vcl::TColor InActiveColor() const { return colors_[1]; }
    // Index 0 ActiveColor (the font's colour once the link was pressed), 1 InActiveColor
    // (the colour of a link not yet pressed; a legacy link takes it at once).
    void SetColorByIndex(int Index, vcl::TColor Value);
    bool JumpUnderline() const { return jumpUnderline_; }
    void SetJumpUnderline(bool Value);
    TVeskJumpModes JumpMode() const { return jumpMode_; }
    // The link modes give the link look and the hand cursor; jmNone black text without
    // underline and the default cursor.
    void SetJumpMode(TVeskJumpModes Value);
    void SetFontSmoothing(bool Value);
    using TVeskBaseLabel::FontSmoothing;
    using TVeskBaseLabel::SetUseGlobalTimer;
    using TVeskBaseLabel::UseGlobalTimer;
    // Left presses on the link since the link look was applied.
    int32_t PressCount() const { return pressCount_; }

    // jmInternet: the trimmed Jump, else the caption ("mailto:" before one with "@"); a
    // failing shell ends the link (jmNone) and disables the label. jmApplication: the
    // trimmed Jump, else the caption. Otherwise the ordinary click.
    void Click() override;
    void Loaded() override;
    // Also reads the legacy "UseAsJump", which makes a link of the old kind.
    void DefineProperties(vcl::TFiler& Filer) override;

protected:
    void ApplyLinkLook();
    bool IsLink() const {
        return jumpMode_ == jmInternet || jumpMode_ == jmApplication || jumpMode_ == jmCustom;
    }
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    // Only a jmCustom label follows its action.
    void ActionChange(vcl::TObject* Sender, bool CheckDefaults) override;
    void DoAutoSize() override;
    void Paint() override;

private:
    void SetUnderline(bool Value);

    std::unique_ptr<TVesk3DCaption> font3D_;
    vcl::TColor colors_[2] = {vcl::clPurple, vcl::clBlue};
    bool legacyLink_ = false;
    bool jumpUnderline_ = true;
    TVeskJumpModes jumpMode_ = jmNone;
    int32_t pressCount_ = 0;
};

class TVeskSimpleLabel : public TVeskCustomSimpleLabel {
public:
    using TVeskCustomSimpleLabel::TVeskCustomSimpleLabel;
    // Streams the published settings: the label's, Font3D, the link settings, FontSmoothing
    // and UseGlobalTimer.
    void DefineProperties(vcl::TFiler& Filer) override;
};

} // namespace widgets
