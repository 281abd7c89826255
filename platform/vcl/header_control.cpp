/*
 * Paints a row of section buttons and turns a left press and release over the same one into a
 * click. Painting and hit testing both add up the section widths from x = 0, so the two must stay
 * in step. The pressed index links the mouse handlers to the painting, which draws that section
 * sunken.
 */
#include "vcl/header_control.h"

#include "vcl/control_widget.h"
#include "vcl/gdi.h"

namespace vcl {

// ---- THeaderControl ----

THeaderControl::THeaderControl(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 200, 17);
    SetAlign(TAlign::alTop);
}

int THeaderControl::SectionAt(int X) const {
    int left = 0;
    for (size_t i = 0; i < Sections.size(); ++i) {
        // The right edge belongs to the next section: with two widths of 50, x = 50 gives 1 and x
        // = 100 gives -1. A section of width 0 is never hit.
        if (X >= left && X < left + Sections[i].Width)
            return static_cast<int>(i);
        left += Sections[i].Width;
    }
    return -1;
}

void THeaderControl::Paint() {
    TCanvas& c = *Canvas();
    c.Brush()->SetColor(clBtnFace);
    c.Brush()->SetStyle(TBrushStyle::bsSolid);
    c.FillRect(ClientRect());
    c.Font()->Assign(Font());
    int left = 0;
    for (size_t i = 0; i < Sections.size(); ++i) {
        TRect r{left, 0, left + Sections[i].Width, Height()};
        DrawEdge(&c, r, static_cast<int>(i) == pressed_ ? EDGE_SUNKEN : EDGE_RAISED,
                 BF_RECT | BF_SOFT | BF_ADJUST);
        c.Brush()->SetStyle(TBrushStyle::bsClear);
        InflateRect(r, -2, 0);
        const uint32_t align = Sections[i].Alignment == TAlignment::taCenter         ? uint32_t{DT_CENTER}
                               : Sections[i].Alignment == TAlignment::taRightJustify ? uint32_t{DT_RIGHT}
                                                                                     : 0u;
        DrawText(&c, Sections[i].Text, -1, r, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        c.Brush()->SetStyle(TBrushStyle::bsSolid);
        left += Sections[i].Width;
    }
}

void THeaderControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == TMouseButton::mbLeft) {
        pressed_ = SectionAt(X);
        Invalidate();
    }
}

void THeaderControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const int pressed = pressed_;
    pressed_ = -1;
    Invalidate();
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // Without the check for 0 or more, a press and release both past the last section would match
    // as -1 and fire the event.
    if (Button == TMouseButton::mbLeft && pressed >= 0 && pressed == SectionAt(X) && OnSectionClick)
        OnSectionClick(this, pressed);
}

} // namespace vcl
