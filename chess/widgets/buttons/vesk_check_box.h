// The library's check box: three states (grayed only with AllowGrayed), glyphs drawn by the
// library itself (a strip of six cells, twelve when flat) or taken from an image-list strip
// with GlyphNumber states, optional rows of pressed and of hover glyphs, a flat look that
// shows the hover glyph only under the mouse or with the focus, Space and the accelerator.
#pragma once

#include "vesk_button_control.h"

#include "vcl/std_ctrls.h"

#include <cstdint>

namespace widgets {

// What chooses a check box's glyph cell.
struct TCheckGlyphFacts {
    int State = 0;      // 0 unchecked, 1 checked, 2 grayed
    int GlyphCount = 3; // the states the strip carries
    bool Enabled = true;
    bool Pressed = false;
    bool Flat = false;
    bool MouseOver = false;
    bool Focused = false;
    bool Themed = false;
    bool ListGlyph = false; // the strip comes from an image list
    bool DownGlyph = false;
};

// The cell of the strip: two per state (enabled, disabled), rows of six cells for pressed
// and for the flat look's resting glyphs. May lie beyond the strip: nothing is drawn then.
int CheckGlyphIndex(const TCheckGlyphFacts& Facts);
// The theme's CBS_ state of a cell (offset by a row when not flat); 0 above the table.
int CheckGlyphThemeState(int Index, bool Flat);

class TVeskCustomCheckBox : public TVeskButtonControl {
public:
    // A tab stop; GlyphSize 13, GlyphNumber 3.
    explicit TVeskCustomCheckBox(vcl::TComponent* AOwner);

    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool Value) { allowGrayed_ = Value; }
    vcl::TCheckBoxState State() const { return state_; }
    // A change redraws the glyph (while the box shows) and fires OnChange (not while loading).
    void SetState(vcl::TCheckBoxState Value);
    // The states of an image-list strip; 0 becomes 1. Rebuilds the strip and redraws.
    uint8_t GlyphNumber() const { return glyphNumber_; }
    void SetGlyphNumber(uint8_t Value);

    bool GetChecked() override { return state_ == vcl::TCheckBoxState::cbChecked; }
    // A change sets the state and tells the parent (CM_CHANGED).
    void SetChecked(bool Value) override;
    bool Checked() { return GetChecked(); }
    // The state painted: State here.
    virtual vcl::TCheckBoxState GetPaintState() { return state_; }
    // Unchecked → grayed (with AllowGrayed) or checked, checked → unchecked, grayed → checked.
    virtual void Toggle();
    // Toggles when CanModify, tells the parent, then OnClick or the action.
    void Click() override;

    // The strip comes from the image list.
    bool HasListGlyph();
    // The cell the box shows now.
    int GlyphIndex();

    void WndProc(vcl::TMessage& Message) override;
    void DefineProperties(vcl::TFiler& Filer) override;

protected:
    void CreateGlyphs() override;
    void ResetGlyphs() override;
    vcl::TRect DrawContent(vcl::TCanvas* Canvas, bool Paint) override;
    void DrawGlyph(vcl::TCanvas* Canvas) override;
    void FlatChanged() override;
    void ImageListChanged(vcl::TObject* Sender) override;
    void DoEnter() override;
    // Space toggles a focused box that CanModify; no OnClick.
    void KeyDown(uint16_t& Key, vcl::TShiftState Shift) override;

private:
    int GlyphCount();
    // Cell Index of the strip, or an empty rectangle when it lies beyond the strip.
    vcl::TRect CellRect(int Index);
    // The accelerator: focuses the box and toggles it when it may change.
    bool DialogChar(uint16_t Key);

    bool allowGrayed_ = false;
    vcl::TCheckBoxState state_ = vcl::TCheckBoxState::cbUnchecked;
    uint8_t ownGlyphCount_ = 3;
    uint8_t glyphNumber_ = 3;
};

class TVeskCheckBox : public TVeskCustomCheckBox {
public:
    using TVeskCustomCheckBox::TVeskCustomCheckBox;
};

} // namespace widgets
