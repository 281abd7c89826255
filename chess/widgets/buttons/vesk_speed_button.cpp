/*
 * Turns a button's style, state and combo settings into a painted face, arrow and caption, in the
 * library's own styles or with an open platform theme. Setters store a value and call
 * ObjectChanged; Paint later reads what they stored. The theme handle theme_ is shared: CloseTheme
 * and OpenTheme run as a pair on a change of parent, theme or style, and Paint opens it late when
 * it is still 0. The combo part takes its room from the button's own width, so its two setters
 * also resize the button.
 */
#include "vesk_speed_button.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_frames.h"
#include "widgets/foundation/vesk_glyph_text.h"

#include "vcl/filer.h"
#include "vcl/mouse_state.h"
#include "vcl/themes.h"

namespace widgets {

namespace {

bool IsTransparentStyle(TVeskUserButtonStyle Style) {
    return Style == ubsExplorer || Style == ubsExplorerColored || Style == ubsOfficeTransp;
}

bool IsPressedLook(uint8_t State) {
    return State == bdsDown || State == bdsPressed || State == bdsMenuOpen;
}

} // namespace

TVeskCustomSpeedButton::TVeskCustomSpeedButton(vcl::TComponent* AOwner) : TVeskBaseGraphicButton(AOwner) {
    using F = vcl::TControlStyleFlag;
    ControlStyle = vcl::TControlStyle{F::csCaptureMouse, F::csOpaque, F::csDoubleClicks, F::csReplicatable};
    SetHotTracking(true);
    AllowTransparency = false;
    SetCtlXP(true);
    SetBounds(Left(), Top(), 23, 22);
}

TVeskCustomSpeedButton::~TVeskCustomSpeedButton() {
    CloseTheme();
}

void TVeskCustomSpeedButton::SetButtonStyle(TVeskUserButtonStyle Value) {
    if (Value == buttonStyle_)
        return;
    CloseTheme();
    OpenTheme();
    GlyphObject()->SetStyle(Value == ubsFlatUnColored || Value == ubsNavigator || Value == ubsExplorer ? 1
                                                                                                       : 0);
    if (IsTransparentStyle(Value) || UseThemes()) {
        SetTransparent(true);
        ControlStyle.Exclude(vcl::TControlStyleFlag::csOpaque);
    } else if (IsTransparentStyle(buttonStyle_)) {
        // Reached only when neither the new style nor themes ask for transparency. Between two
        // opaque styles neither branch runs, so a Transparent set separately survives.
        SetTransparent(false);
        ControlStyle.Include(vcl::TControlStyleFlag::csOpaque);
    }
    buttonStyle_ = Value;
    ObjectChanged(this);
}

void TVeskCustomSpeedButton::SetDropDownCombo(bool Value) {
    if (Value == dropDownCombo_)
        return;
    dropDownCombo_ = Value;
    // The streamed Width already includes the combo part, so loading must not add it again.
    // Otherwise a 23-wide button with a combo width of 12 becomes 35, and 23 again when the part
    // goes.
    if (!IsLoading())
        SetWidth(Width() + (Value ? dropDownComboWidth_ : -dropDownComboWidth_));
    RecomputeComboActive();
    ObjectChanged(this);
}

void TVeskCustomSpeedButton::SetDropDownComboWidth(int32_t Value) {
    if (Value == dropDownComboWidth_)
        return;
    // Runs before the new width is stored, as the difference needs the old one: 35 wide with 12
    // changed to 16 gives 35 + 16 - 12 = 39.
    if (!IsLoading() && dropDownCombo_)
        SetWidth(Width() + Value - dropDownComboWidth_);
    dropDownComboWidth_ = Value;
    RecomputeComboActive();
    ObjectChanged(this);
}

std::string TVeskCustomSpeedButton::GetThemeClassName() {
    return ButtonThemeClassName(buttonStyle_);
}

void TVeskCustomSpeedButton::OpenTheme() {
    // HandleAllocated is asked first because Handle would create the parent's window. The old
    // theme handle is overwritten, not closed, so callers close it or check for 0 beforehand.
    if (UseThemes() && Parent() != nullptr && Parent()->HandleAllocated())
        theme_ = vcl::OpenThemeData(Parent()->Handle(), GetThemeClassName());
    else
        theme_ = 0;
}

void TVeskCustomSpeedButton::CloseTheme() {
    if (theme_ != 0)
        vcl::CloseThemeData(theme_);
    theme_ = 0;
}

void TVeskCustomSpeedButton::SetParent(vcl::TWinControl* AParent) {
    TVeskBaseGraphicButton::SetParent(AParent);
    CloseTheme();
    OpenTheme();
}

void TVeskCustomSpeedButton::ThemeChanged() {
    TVeskBaseGraphicButton::ThemeChanged();
    CloseTheme();
    OpenTheme();
    Invalidate();
}

bool TVeskCustomSpeedButton::RedrawsDownOnHover() {
    return State() == bdsDown &&
           (buttonStyle_ == ubsOffice || buttonStyle_ == ubsOfficeTransp || UseThemes());
}

bool TVeskCustomSpeedButton::HasStyledFace() {
    // Both ranges rely on the order of TVeskUserButtonStyle: a style inserted between two ends
    // joins that range.
    return (buttonStyle_ >= ubsCorvaneFlat && buttonStyle_ <= ubsExplorerColored) ||
           (buttonStyle_ >= ubsOffice && buttonStyle_ <= ubsWin40Ext) || UseThemes();
}

bool TVeskCustomSpeedButton::HasHotLook() {
    // Glyph style 1 comes from SetButtonStyle, which sets it for three of the styles.
    return GlyphObject()->Style() == 1 || UseThemes();
}

bool TVeskCustomSpeedButton::IsHot() {
    return State() == bdsHot || MouseInControl();
}

void TVeskCustomSpeedButton::DefineProperties(vcl::TFiler& Filer) {
    TVeskBaseGraphicButton::DefineProperties(Filer);
    DefineButtonProperties(Filer);
    Filer.DefineProperty(
        "ButtonStyle", [this](vcl::TReader& r) { SetButtonStyle(ReadEnumValue(r, ubsWin40Ext)); },
        [this](vcl::TWriter& w) { w.WriteInteger(buttonStyle_); }, buttonStyle_ != ubsWin40);
    DefineBoolean(Filer, "CtlXP", GetCtlXP(), true, [this](bool v) { SetCtlXP(v); });
    DefineBoolean(Filer, "DropDownCombo", dropDownCombo_, false, [this](bool v) { SetDropDownCombo(v); });
    DefineInteger<int32_t>(Filer, "DropDownComboWidth", dropDownComboWidth_, 12,
                           [this](int32_t v) { SetDropDownComboWidth(v); });
    // The older form of the style: the themed names switch CtlXP on.
    Filer.DefineProperty(
        "Style",
        [this](vcl::TReader& r) {
            // Both start at the current values, so whatever ReadUserButtonStyle leaves alone stays
            // as it is. With no writer and a stored flag of false, this form is read but never
            // written.
            TVeskUserButtonStyle style = buttonStyle_;
            bool themed = GetCtlXP();
            ReadUserButtonStyle(r, style, themed);
            SetButtonStyle(style);
            if (themed != GetCtlXP())
                SetCtlXP(themed);
        },
        nullptr, false);
}

bool TVeskCustomSpeedButton::ArrowDrawn() const {
    return buttonStyle_ != ubsCombo && !(theme_ != 0 && IsHotFrameStyle(buttonStyle_));
}

void TVeskCustomSpeedButton::DrawFace(vcl::TRect& Rect, uint8_t State, bool Hot, uint16_t Flags) {
    DrawButtonFace(this, Canvas(), Hot, Rect, buttonStyle_, State, Flags, Color(), theme_);
}

void TVeskCustomSpeedButton::DrawComboArrow(const vcl::TRect& ArrowPart) {
    DrawArrow(Canvas(), ArrowPart.Left + (dropDownComboWidth_ - 3) / 2, (Height() - 3) / 2, 3, vcl::clBlack,
              true, !Enabled());
}

void TVeskCustomSpeedButton::Paint() {
    const vcl::TComponentState& cs = ComponentState();
    if (ControlState.Contains(vcl::TControlStateFlag::csCreating) ||
        cs.Contains(vcl::TComponentStateFlag::csLoading) || !Visible())
        return;
    const int32_t frame = ButtonFaceBorderWidth(buttonStyle_);
    vcl::TCanvas* canvas = Canvas();
    if (Transparent()) {
        if (DependsOnBackground())
            DrawBackground(canvas, ClientRect(), {0, 0});
    } else {
        FillBackground();
    }
    vcl::TRect face = ClientRect();
    vcl::TRect arrow;
    if (ComboActive()) {
        // With a width of 35 and a combo width of 12 the arrow part runs from 23 to 35. The main
        // face ends at 23, or at 24 when the border is wider than 1, so that the two parts overlap
        // by a pixel.
        arrow = face;
        arrow.Left = face.Right - dropDownComboWidth_;
        face.Right = arrow.Left + (frame > 1 ? 1 : 0);
    }
    // SetParent may have run before the parent had a window, which leaves the handle at 0. If
    // opening fails again, themed stays false and bffThemed is not set.
    if (UseThemes() && theme_ == 0)
        OpenTheme();
    const bool themed = UseThemes() && theme_ != 0;
    uint16_t flags = State() == bdsHot ? 0x0045 : 0x0005;
    if (themed)
        flags |= bffThemed;
    const uint8_t state = State();
    const bool designing = cs.Contains(vcl::TComponentStateFlag::csDesigning);
    // DrawFace takes its rectangle by reference, so a copy goes in and face stays intact for the
    // content below.
    vcl::TRect faceArea = face;
    if (designing && DesignFace) {
        DrawFace(faceArea, bdsHot, IsHot(), flags);
        if (ComboActive()) {
            vcl::TRect a = arrow;
            DrawFace(a, bdsHot, IsHot(), flags | bffSplitMain | bffSplitArrow);
            if (ArrowDrawn())
                DrawComboArrow(arrow);
        }
    } else if (ComboActive()) {
        const bool hotStyle = IsHotFrameStyle(buttonStyle_);
        // An open menu belongs to the arrow part, so the main part falls back to hot or up; a
        // press belongs to the main part, so the arrow part falls back the same way.
        uint8_t mainState = state == bdsMenuOpen ? uint8_t{hotStyle ? bdsHot : bdsUp} : state;
        DrawFace(faceArea, mainState, mainState == bdsHot || IsHot(), flags | bffSplitMain);
        uint8_t arrowState = state == bdsPressed ? uint8_t{hotStyle ? bdsHot : bdsUp} : state;
        vcl::TRect a = arrow;
        DrawFace(a, arrowState, arrowState == bdsHot, flags | bffSplitMain | bffSplitArrow);
        if (ArrowDrawn())
            DrawComboArrow(arrow);
    } else if (RedrawsDownOnHover() && Parent() != nullptr &&
               Parent()->ControlAtPos(Parent()->ScreenToClient([] {
                   vcl::TPoint p;
                   vcl::GetCursorPos(p);
                   return p;
               }()),
                                      true) == this) {
        DrawFace(faceArea, state, true, flags);
    } else {
        DrawFace(faceArea, state, IsHot(), flags);
    }
    vcl::TRect content{face.Left + frame, face.Top + frame, face.Right - frame, face.Bottom - frame};
    // The content moves one pixel with a pressed face. An open menu on a combo button is excepted,
    // since its main part is drawn hot or up.
    if (IsPressedLook(state) && !(state == bdsMenuOpen && ComboActive()))
        vcl::OffsetRect(content, 1, 1);
    if (buttonStyle_ == ubsCombo) {
        // A ubsCombo button never reaches DrawCaption: themed, it shows the face alone; otherwise
        // an empty text with an arrow layout is painted over it.
        if (themed)
            return;
        TVeskButtonLayout layout;
        layout.SetArrow(true);
        layout.SetArrowSize(4);
        layout.SetArrowIndent(-1);
        PaintGlyphTextBitmap(canvas, "", FontFX(), content, nullptr, nullptr, &layout, false, false, true,
                             CaptionFlags(), 0);
        return;
    }
    DrawCaption(canvas, content);
}

} // namespace widgets
