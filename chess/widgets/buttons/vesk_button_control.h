// The base of the library's windowed two-state controls (the check box): one glyph and a
// caption laid out by a glyph-text layout, a focus frame in one of five styles, painting
// straight into the window or through an off-screen bitmap, auto size, and an action link
// that carries the action's Checked value.
#pragma once

#include "widgets/controls/vesk_custom_panel.h"
#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_glyph_text.h"
#include "widgets/foundation/vesk_glyph_text_layout.h"

#include "vcl/actions.h"
#include "vcl/bitmap.h"

#include <cstdint>
#include <memory>

namespace widgets {

class TVeskButtonControl;

// The action link of the button controls: the action's Checked reaches the control's
// SetChecked without the control's click handling in between.
class TVeskButtonActionLink : public vcl::TControlActionLink {
public:
    explicit TVeskButtonActionLink(vcl::TControl* AClient);
    // Linked while the client shows the action's Checked.
    bool IsCheckedLinked() const override;
    void SetChecked(bool Value) override;

protected:
    void AssignClient(vcl::TObject* AClient) override;

private:
    TVeskButtonControl* client_ = nullptr;
};

class TVeskButtonControl : public TVeskCustomPanel, public IVeskEditState, public IVeskPressedState {
public:
    // 105 x 17, parent colour, accepts no children, no double clicks.
    explicit TVeskButtonControl(vcl::TComponent* AOwner);
    ~TVeskButtonControl() override;

    // Owned; their changes call ObjectChanged. The layout's spacing starts at 4.
    TVeskGlyphTextLayout* Alignment() const { return alignment_.get(); }
    void SetAlignment(TVeskGlyphTextLayout* Value) { alignment_->Assign(Value); }
    TVesk3DCaption* Font3D() const { return font3D_.get(); }
    void SetFont3D(TVesk3DCaption* Value) { font3D_->Assign(Value); }

    // An image-list strip carries a row of pressed glyphs.
    bool DownGlyph() const { return downGlyph_; }
    void SetDownGlyph(bool Value) { downGlyph_ = Value; }
    bool AutoSize() const { return autoSize_; }
    bool GlyphTransparent() const { return glyphTransparent_; }
    bool GlyphFlat() const { return glyphFlat_; }
    // Index 0 AutoSize (then sizes the control), 1 GlyphTransparent (invalidates), 2
    // GlyphFlat (a new strip of the library's own glyphs).
    void SetFlagByIndex(int Index, bool Value);
    void SetAutoSize(bool Value) { SetFlagByIndex(0, Value); }
    void SetGlyphTransparent(bool Value) { SetFlagByIndex(1, Value); }
    void SetGlyphFlat(bool Value) { SetFlagByIndex(2, Value); }
    // Paint through a bitmap of the control's size.
    bool UseBitmap() const { return useBitmap_; }
    void SetUseBitmap(bool Value) { useBitmap_ = Value; }
    vcl::TColor FocusColor() const { return focusColor_; }
    void SetFocusColor(vcl::TColor Value);
    TVeskGlyphTextFocusStyle FocusStyle() const { return focusStyle_; }
    void SetFocusStyle(TVeskGlyphTextFocusStyle Value);
    // The focus frame is a dotted line in FocusColor instead of the platform's.
    bool UseFocusColor() const { return useFocusColor_; }
    void SetUseFocusColor(bool Value);
    vcl::TColor GlyphTransparentColor() const { return glyphTransparentColor_; }
    void SetGlyphTransparentColor(vcl::TColor Value);
    // The edge of the library's own glyphs.
    uint8_t GlyphSize() const { return glyphSize_; }
    void SetGlyphSize(uint8_t Value);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool Value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value) { readOnly_ = Value; }
    vcl::TNotifyEvent OnChange;

    // What the last layout placed, in client coordinates.
    const vcl::TRect& ContentRect() const { return contentRect_; }
    const vcl::TRect& TextRect() const { return textRect_; }
    const vcl::TRect& GlyphRect() const { return glyphRect_; }
    int32_t GlyphWidth() const { return glyphWidth_; }

    virtual bool GetModified() { return false; }
    virtual bool GetReadOnly() { return readOnly_; }
    virtual bool GetWrongData() { return false; }
    // Between mouse down and mouse up.
    virtual bool GetPressed() { return pressed_; }
    virtual bool GetChecked() { return false; }
    virtual void SetChecked(bool) {}
    virtual bool CanModify() { return !readOnly_; }
    virtual bool GetDownGlyph() { return downGlyph_; }

    // IVeskEditState and IVeskPressedState through the operations above.
    bool StateModified() override { return GetModified(); }
    bool StateReadOnly() override { return GetReadOnly(); }
    bool StateWrongData() override { return GetWrongData(); }
    bool StatePressed() override { return GetPressed(); }
    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override;
    bool IsThemeCapable() override { return true; }

    // Not while loading: auto size, then paints at once.
    void ObjectChanged(vcl::TObject* Sender) override;
    void Loaded() override;
    void WndProc(vcl::TMessage& Message) override;
    void DefineProperties(vcl::TFiler& Filer) override;

    // Sets the clicks-disabled flag around an action's Checked reaching SetChecked.
    void SetCheckedFromAction(bool Value);

protected:
    // The library's own glyph strip (nothing here).
    virtual void CreateGlyphs() {}
    virtual void TextChanged() {}
    // With AutoSize and not loading: the content measured at the top-left becomes the size.
    virtual void DoAutoSize();
    // A new empty strip, then CreateGlyphs.
    virtual void ResetGlyphs();
    // Lays out (Paint) or measures the content on Canvas; answers the focus rectangle, or the
    // measured extent when measuring.
    virtual vcl::TRect DrawContent(vcl::TCanvas* Canvas, bool Paint) = 0;
    // Redraws the glyph alone on Canvas (the control's when nullptr).
    virtual void DrawGlyph(vcl::TCanvas* Canvas) = 0;
    // PaintGlyphText with the control's caption, Font3D, MultiLine, Alignment and key
    // colour; keeps the three rectangles it placed and answers the focus rectangle.
    vcl::TRect DrawGlyphText(vcl::TCanvas* Canvas, const vcl::TRect& Area, vcl::TCanvas* GlyphCanvas,
                             const vcl::TRect& GlyphRect, bool Transparent, uint16_t Flags);
    // The dotted frame in FocusColor, or the platform's focus rectangle.
    void DrawFocus(vcl::TCanvas* Canvas, const vcl::TRect& Rect);
    // The glyph's rectangle of the last layout erased: the parent's background or Color.
    void EraseGlyphRect(vcl::TCanvas* Canvas);
    void DrawControl();
    // The strip exists only during one paint.
    vcl::TBitmap* Strip() const { return strip_.get(); }
    void NewStrip();
    void FreeStrip() { strip_.reset(); }
    void SetGlyphExtent(int32_t Width, int32_t Height) {
        glyphWidth_ = Width;
        glyphHeight_ = Height;
    }
    int32_t GlyphHeight() const { return glyphHeight_; }
    bool Measuring() const { return measuring_; }
    // The framework's Changed: CM_CHANGED to the parent.
    void NotifyChanged();

    void Paint() override;
    void DoExit() override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseExit() override;
    // The controls keep no frame outside their client area.
    void DrawFlatFrame() override {}
    void DrawActiveFrame() override {}
    void ThemeChanged() override;
    std::string GetThemeClassName() override { return "Button"; }
    std::unique_ptr<vcl::TControlActionLink> CreateActionLink() override;
    // A custom action's Checked reaches SetChecked (with defaults checked: only onto an
    // unchecked control).
    void ActionChange(vcl::TObject* Sender, bool CheckDefaults) override;

private:
    std::unique_ptr<TVeskGlyphTextLayout> alignment_;
    std::unique_ptr<TVesk3DCaption> font3D_;
    std::unique_ptr<vcl::TBitmap> strip_;
    bool downGlyph_ = false;
    bool pressed_ = false;
    bool autoSize_ = false;
    bool useBitmap_ = false;
    bool clicksDisabled_ = false;
    bool glyphFlat_ = false;
    bool glyphTransparent_ = false;
    bool measuring_ = false;
    TVeskGlyphTextFocusStyle focusStyle_ = fcText;
    vcl::TColor focusColor_ = vcl::clGray;
    bool useFocusColor_ = false;
    bool readOnly_ = false;
    bool multiLine_ = true;
    int32_t glyphWidth_ = 0;
    uint8_t glyphSize_ = 13;
    int32_t glyphHeight_ = 0;
    vcl::TColor glyphTransparentColor_ = vcl::clOlive;
    vcl::TRect contentRect_{}, textRect_{}, glyphRect_{};
};

} // namespace widgets
