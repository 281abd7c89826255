// The styled message box: a non-visual component that builds a dialog form for each
// question (caption bar styler, a background panel with an optional tiled picture, the
// message with its icon in a glyph label, one library push button per button kind, an
// optional "Don't show again" box and sound), places it on the screen, the work area, the
// main form or the active form, and shows it modally. A long message wraps: the box is at
// most 600 pixels wide for its text and never wider than the main form or the screen. While the framework's
// message-box hook is set, the hook answers instead of the user once the box is built.
#pragma once

#include "vesk_container_component.h"
#include "vesk_image_reference.h"

#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_button_base.h"
#include "widgets/foundation/vesk_glyph_text_layout.h"
#include "widgets/foundation/vesk_window_utils.h"
#include "widgets/lists/vesk_wave_list.h"

#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/graphics_objects.h"
#include "vcl/std_ctrls.h"
#include "vcl/string_list.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace widgets {

// The button kinds in the order the box makes them (the bit of TMsgDlgBtn is 1 << kind).
constexpr int kMessageButtonKinds = 11;
// The modal result of kind Index (mbHelp: none).
vcl::TModalResult MessageButtonResult(int Index);
// The caption of kind Index when ButtonTitles gives none: "&Ja", "&Nein", "OK" ...
const char* DefaultMessageButtonCaption(int Index);
// Line Index of Titles when there is one and it is not empty, else the default caption.
std::string MessageButtonCaption(const vcl::TStringList& Titles, int Index);
// Msg with each "%s" replaced by the next of Args ("%%" is a percent sign); a "%s" without
// an argument raises vcl::EConvertError.
std::string FormatMessageArgs(const std::string& Msg, const std::vector<std::string>& Args);

class TVeskMessageBoxDlg : public TVeskContainerComponent {
public:
    explicit TVeskMessageBoxDlg(vcl::TComponent* AOwner);
    ~TVeskMessageBoxDlg() override;

    std::string About;
    // The buttons and the check box follow the platform theme (see UseThemes).
    bool CtlXP = true;
    // With the finished box form as Sender, just before it shows.
    vcl::TNotifyEvent OnCustomize;
    // With the Help button as Sender; the box stays open.
    vcl::TNotifyEvent OnHelpClick;
    TVeskUserButtonStyle ButtonsStyle = ubsWin40;
    int32_t ShowAgainOffsetX = 0;
    int32_t ShowAgainOffsetY = 0;
    vcl::TColor Color = vcl::clBtnFace;
    // The box's caption when a call gives none (else the application's title).
    std::string CaptionTitle;
    vcl::TAlignment CaptionAlignment = vcl::TAlignment::taLeftJustify;
    // The glyph comes from CustomGlyphImageList instead of the platform's icon.
    bool CustomGlyph = false;
    // The button kinds when a call gives none.
    vcl::TMsgDlgButtons Buttons{vcl::TMsgDlgBtn::mbOK};
    // Added to the reference rectangle's corner with bpCustom.
    int32_t BoxLeft = 0;
    int32_t BoxTop = 0;
    // When not 0 the box is BoxWidth + 4 wide and BoxHeight + 20 high.
    int32_t BoxWidth = 0;
    int32_t BoxHeight = 0;
    bool ShowHints = false;
    TVeskDlgPosition Position = bpCenter;
    TVeskDlgPosRel RelatePos = brScreen;
    // Plays item WaveIndex of WaveList when the box opens.
    bool PlayWave = false;
    // Cleared while the user has ticked "Don't show again".
    bool ShowAgain = true;
    bool ShowAgainBox = false;
    // The styler paints the caption bar.
    bool CaptionFill = false;
    // Colour steps of the caption gradient.
    uint8_t Colors = 32;
    // The kind when a call gives −1.
    vcl::TMsgDlgType DlgType = vcl::TMsgDlgType::mtCustom;

    // Owned; setting one copies the given object.
    vcl::TFont* MessageFont() const { return fonts_[0].get(); }
    vcl::TFont* CaptionFont() const { return fonts_[1].get(); }
    vcl::TFont* ButtonFont() const { return fonts_[2].get(); }
    // Index 0 MessageFont, 1 CaptionFont, 2 ButtonFont.
    void SetFontByIndex(int Index, vcl::TFont* Value) { fonts_[Index]->Assign(Value); }
    TVesk3DCaption* MessageFont3D() const { return fonts3D_[0].get(); }
    TVesk3DCaption* CaptionFont3D() const { return fonts3D_[1].get(); }
    // Index 0 MessageFont3D, 1 CaptionFont3D.
    void SetFont3DByIndex(int Index, TVesk3DCaption* Value) { fonts3D_[Index]->Assign(Value); }
    TVeskGlyphTextLayout* MessageAlignment() const { return messageAlignment_.get(); }
    void SetMessageAlignment(TVeskGlyphTextLayout* Value) { messageAlignment_->Assign(Value); }
    // Line i replaces the caption of button kind i (an empty line keeps the default).
    vcl::TStringList* ButtonTitles() const { return lists_[0].get(); }
    // Line i is the hint of button kind i, line 11 the message's.
    vcl::TStringList* Hints() const { return lists_[1].get(); }
    // Index 0 ButtonTitles, 1 Hints.
    void SetListByIndex(int Index, vcl::TStrings* Value) { lists_[Index]->Assign(Value); }

    TVeskCustomImageList* CustomGlyphImageList() const { return customGlyph_.List(); }
    void SetCustomGlyphImageList(TVeskCustomImageList* Value) { customGlyph_.SetList(Value); }
    int32_t CustomGlyphImageIndex() const { return customGlyph_.ImageIndex(); }
    int32_t CustomGlyphListIndex() const { return customGlyph_.ListIndex(); }
    // Negative or unchanged values are ignored; a change is signalled with a list set.
    void SetCustomGlyphImageIndex(int32_t Value) { customGlyph_.SetIndex(0, Value); }
    void SetCustomGlyphListIndex(int32_t Value) { customGlyph_.SetIndex(1, Value); }
    TVeskWaveList* WaveList() const { return waveList_; }
    // Moves the change link and asks for the free notification; signals a change.
    void SetWaveList(TVeskWaveList* Value);
    int32_t WaveIndex() const { return waveIndex_; }
    // A negative or unchanged value is ignored; a change is signalled with a wave list.
    void SetWaveIndex(int32_t Value);
    // True unless the wave list has an item WaveIndex.
    bool IsWaveMissing() const;
    // CtlXP while the application has themes in use and the platform offers them.
    bool UseThemes() const;

    // ShowMessageDlgEx with no caption, no arguments and the first button as default.
    int ShowMessageDlg(const std::string& Msg, vcl::TMsgDlgType Type, vcl::TMsgDlgButtons Buttons,
                       int HelpCtx = 0);
    // Builds, shows and frees one box and answers its modal result. Enter presses the
    // default button, Esc the cancel button (vcl::CancelMessageButton; without one Esc answers
    // mrCancel). Type −1 means DlgType, empty Buttons the component's Buttons; DefaultButton
    // counts the buttons made, from 0. HelpCtx and the two further values have no effect.
    int ShowMessageDlgEx(const std::string& Caption, const std::string& Msg,
                         const std::vector<std::string>& Args, vcl::TMsgDlgButtons Buttons, int Type,
                         int HelpCtx = 0, int X = -1, int Y = -1, int DefaultButton = 0);

    // The base's, "CustomGlyphInternal" for a global custom-glyph list, the published
    // settings, and the older forms' "ButtonStyle".
    void DefineProperties(vcl::TFiler& Filer) override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
    void Loaded() override;

protected:
    // A second "Internal" in one stream (older forms) is the custom-glyph list.
    void InternalListRead(TVeskCustomImageList* List) override;

private:
    class TBox;
    // The OnKeyDown of a box without a cancel button: Esc answers mrCancel.
    void BoxKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
    void DefineSettings(vcl::TFiler& Filer);

    std::unique_ptr<vcl::TFont> fonts_[3];
    std::unique_ptr<TVesk3DCaption> fonts3D_[2];
    std::unique_ptr<TVeskGlyphTextLayout> messageAlignment_;
    std::unique_ptr<vcl::TStringList> lists_[2];
    TVeskImageReference customGlyph_;
    TVeskWaveList* waveList_ = nullptr;
    int32_t waveIndex_ = 0;
    std::unique_ptr<TVeskChangeLink> waveLink_;
    bool internalRead_ = false;
};

} // namespace widgets
