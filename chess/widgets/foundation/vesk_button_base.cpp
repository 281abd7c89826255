/*
 * Paints button faces and maps button styles to names, theme parts and border widths.
 * DrawButtonFace is the entry: it chooses between the system theme, the office face and the
 * classic face, and each painter narrows the caller's Rect to the area left for the content. The
 * classic path fills the face and draws the outline first, then leaves the frame to
 * DrawClassicFrame. Whether a state counts as pressed is decided in IsPressedState for all of
 * them. The painters leave the canvas pen and brush changed, so later drawing must set its own.
 */
#include "vesk_button_base.h"

#include "vesk_frames.h"
#include "vesk_gradient_paint.h"

#include "os/log.h"
#include "vcl/gdi.h"
#include "vcl/sysutils.h"

#include <string>
#include <utility>

namespace widgets {

using vcl::TColor;
using vcl::TRect;

namespace {

constexpr TColor kGrey = 0x808080;

// R is a copy, so the caller's rectangle stays as it was; a negative inflation moves all four
// sides inwards.
TRect Shrunk(TRect R, int32_t By) {
    vcl::InflateRect(R, -By, -By);
    return R;
}

// R is passed by reference because DrawEdge with BF_ADJUST shrinks it to the inside of the edge,
// ready for the next one.
void Edge(vcl::TCanvas* Canvas, TRect& R, uint32_t Kind, uint32_t Sides) {
    vcl::DrawEdge(Canvas->Handle(), R, Kind, Sides);
}

// Takes R by value for edges that must not move the caller's rectangle.
void EdgeOn(vcl::TCanvas* Canvas, TRect R, uint32_t Kind, uint32_t Sides) {
    Edge(Canvas, R, Kind, Sides);
}

void Frame(vcl::TCanvas* Canvas, const TRect& R, TColor Color) {
    // A brush bitmap would take precedence over the colour, so it is removed first. FrameRect then
    // draws with the brush, not the pen.
    Canvas->Brush()->SetBitmap(nullptr);
    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->FrameRect(R);
}

// GDI leaves out the last point of a polyline, and the callers count on it: their end points lie
// one pixel past the last one painted.
void Lines(vcl::TCanvas* Canvas, TColor Color, const std::vector<vcl::TPoint>& Points) {
    Canvas->Pen()->SetStyle(vcl::TPenStyle::psSolid);
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetColor(Color);
    Canvas->Polyline(Points);
}

// Right and bottom are exclusive, hence the - 1: a rectangle from 0 to 75 has its last pixel at
// 74.
void Corners(vcl::TCanvas* Canvas, const TRect& R) {
    for (const auto& [x, y] : {std::pair{R.Left, R.Top},
                               {R.Right - 1, R.Top},
                               {R.Left, R.Bottom - 1},
                               {R.Right - 1, R.Bottom - 1}})
        Canvas->SetPixel(x, y, vcl::clBtnFace);
}

// The focus rectangle with a solid brush and black text, the text colour put back.
void FocusRect(vcl::TCanvas* Canvas, const TRect& R) {
    // The rectangle is drawn by XOR, so drawing it a second time at the same place would erase it.
    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    const vcl::COLORREF previous = vcl::SetTextColor(Canvas->Handle(), vcl::clBlack);
    vcl::DrawFocusRect(Canvas->Handle(), R);
    vcl::SetTextColor(Canvas->Handle(), previous);
}

// These are the five styles for which ButtonThemeClassName answers "BUTTON"; the two lists must
// stay in step, or a part number is looked up in the wrong theme class.
bool IsThemedPushStyle(TVeskUserButtonStyle Style) {
    return Style == ubsWin31 || Style == ubsWin40 || Style == ubsCorvane || Style == ubsIntegrated ||
           Style == ubsWin40Ext;
}

bool DrawOfficeFace(vcl::TCanvas* Canvas, TRect& Rect, TVeskUserButtonStyle Style, uint8_t State,
                    uint16_t Flags, bool Hot, TColor Color) {
    const bool pressed = IsPressedState(State);
    TColor fill = Color;
    // Hot is tested before pressed, so a pressed face under the mouse takes a hot colour, and
    // state 3 has one of its own. The literals are TColor values, with blue in the high byte and
    // red in the low one.
    if (Hot)
        fill = State == 3 ? 0xE0A88D : 0xEFD3C6;
    else if (pressed)
        fill = 0xF7DFD6;
    TRect r = Rect;
    // ubsOfficeTransp at rest paints nothing here, so the background shows through. ubsOffice at
    // rest uses Color for the outline as well, which leaves no visible border.
    if (fill != Color || Style == ubsOffice) {
        Canvas->Pen()->SetStyle(vcl::TPenStyle::psSolid);
        Canvas->Pen()->SetColor(fill != Color ? 0xC66931 : Color);
        Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        Canvas->Brush()->SetColor(fill);
        Canvas->Rectangle(r);
    }
    r = Shrunk(r, 3);
    // Drawn before the shift below, so the focus rectangle stays put while the content moves by a
    // pixel.
    if (Flags & bffFocused)
        FocusRect(Canvas, r);
    if (pressed)
        vcl::OffsetRect(r, 1, 1);
    Rect = r;
    return false;
}

enum class FaceKind { Win31, Win40Raised, Win40, Flat, Corvane, Integrated, Win40Ext };

// Reduces the styles to the frames that differ. bffRaisedBorder counts only for ubsWin40, ubsCombo
// shares the integrated frame, and every style without a case is flat.
FaceKind KindOf(TVeskUserButtonStyle Style, uint16_t Flags) {
    switch (Style) {
    case ubsWin31:
        return FaceKind::Win31;
    case ubsWin40:
        return (Flags & bffRaisedBorder) ? FaceKind::Win40Raised : FaceKind::Win40;
    case ubsCorvane:
        return FaceKind::Corvane;
    case ubsIntegrated:
    case ubsCombo:
        return FaceKind::Integrated;
    case ubsWin40Ext:
        return FaceKind::Win40Ext;
    default:
        return FaceKind::Flat;
    }
}

// The styles whose face is not filled, neither in DrawClassicFace nor in the resting flat frame.
bool IsExplorerStyle(TVeskUserButtonStyle Style) {
    return Style == ubsExplorer || Style == ubsExplorerColored;
}

// The frame of the classic face inside R; Content shrinks where the frame is thicker.
void DrawClassicFrame(vcl::TCanvas* Canvas, TRect R, TRect& Content, TVeskUserButtonStyle Style,
                      uint16_t Flags, bool Pressed, bool Hot, TColor Color) {
    using namespace vcl;
    switch (KindOf(Style, Flags)) {
    case FaceKind::Win31:
        EdgeOn(Canvas, R, BDR_SUNKENOUTER, BF_TOPLEFT | BF_SOFT);
        EdgeOn(Canvas, R, BDR_RAISEDOUTER, BF_BOTTOMRIGHT);
        if (Flags & bffRoundCorners)
            Corners(Canvas, R);
        R = Shrunk(R, 1);
        if (Pressed) {
            EdgeOn(Canvas, R, BDR_SUNKENINNER, BF_TOPLEFT);
        } else {
            // Each call shrinks R by the edge just drawn, so the second edge lies inside the first
            // and the two form a bevel two pixels deep.
            Edge(Canvas, R, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
            Edge(Canvas, R, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
        }
        // This frame has one ring more than the others, so the content gives up a pixel on each
        // side.
        Content = Shrunk(Content, 1);
        break;
    case FaceKind::Win40Raised:
        if (!Pressed)
            DrawStandardBorder(Canvas, R, lsRaisedspb, 0);
        else if (Flags & bffSunkenPressed)
            EdgeOn(Canvas, R, EDGE_SUNKEN, BF_RECT);
        else
            DrawStandardBorder(Canvas, R, lsLowered, 0);
        break;
    case FaceKind::Win40:
        if (Pressed) {
            Frame(Canvas, R, clBlack);
            Frame(Canvas, Shrunk(R, 1), kGrey);
        } else if (Flags & bffFocused) {
            // BF_ADJUST moves R inside the outer edge, so the second edge follows one pixel
            // further in, at the right and bottom only.
            Edge(Canvas, R, BDR_RAISEDOUTER, BF_RECT | BF_SOFT | BF_ADJUST);
            EdgeOn(Canvas, R, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
        } else {
            DrawStandardBorder(Canvas, R, lsRaisedspb, 0);
        }
        break;
    case FaceKind::Flat:
        if ((Style == ubsCorvaneFlat || Style == ubsNavigator) && (Pressed || Hot)) {
            Canvas->Rectangle(R);
            // The edge drawn below then falls inside the rectangle's outline instead of over it.
            R = Shrunk(R, 1);
        }
        if (Pressed) {
            EdgeOn(Canvas, R, BDR_SUNKENOUTER, BF_RECT);
        } else if (Hot) {
            EdgeOn(Canvas, R, BDR_RAISEDINNER, BF_RECT);
        } else if (!IsExplorerStyle(Style)) {
            // The focus or default outline in DrawClassicFace leaves the brush clear, so it has to
            // be made solid again for this fill.
            Canvas->Brush()->SetStyle(TBrushStyle::bsSolid);
            Canvas->Brush()->SetBitmap(nullptr);
            Canvas->Brush()->SetColor(Color);
            Canvas->FillRect(R);
        }
        break;
    case FaceKind::Corvane:
        Frame(Canvas, R, clBlack);
        if (Pressed) {
            // The shadow runs along the top and left, just inside the black frame. For R from 0 to
            // 10 it covers columns 1 to 8; the end point at 9 is not drawn, so the frame stays
            // black there.
            Lines(Canvas, kGrey, {{R.Left + 1, R.Top + 1}, {R.Right - 1, R.Top + 1}});
            Lines(Canvas, kGrey, {{R.Left + 1, R.Top + 1}, {R.Left + 1, R.Bottom - 1}});
        } else {
            EdgeOn(Canvas, Shrunk(R, 1), BDR_RAISEDINNER, BF_RECT);
        }
        break;
    case FaceKind::Integrated:
        if (Pressed) {
            Frame(Canvas, R, kGrey);
        } else {
            Frame(Canvas, R, clBlack);
            // Repaints the top and left of the black frame in the face colour. It starts at Right
            // - 2 and stops short of Bottom - 1, so the black right and bottom lines keep their
            // full length.
            Lines(Canvas, clBtnFace, {{R.Right - 2, R.Top}, {R.Left, R.Top}, {R.Left, R.Bottom - 1}});
            Frame(Canvas, Shrunk(R, 1), clWhite);
            // Turns the right and bottom of the white ring grey, leaving white at the top and
            // left. This must follow the white frame, which would cover it.
            Lines(Canvas, kGrey,
                  {{R.Right - 2, R.Top + 1}, {R.Right - 2, R.Bottom - 2}, {R.Left, R.Bottom - 2}});
        }
        break;
    case FaceKind::Win40Ext:
        if (Pressed)
            EdgeOn(Canvas, R, EDGE_SUNKEN, BF_RECT);
        else if (Hot)
            DrawStandardBorder(Canvas, R, lsRaisedspb, 0);
        else
            EdgeOn(Canvas, R, BDR_RAISEDINNER, BF_RECT);
        break;
    }
}

bool DrawClassicFace(vcl::TCanvas* Canvas, TRect& Rect, TVeskUserButtonStyle Style, uint8_t State,
                     uint16_t Flags, bool Hot, TColor Color) {
    const bool pressed = IsPressedState(State);
    TRect r = Rect;
    vcl::TBrush* brush = Canvas->Brush();
    if (!IsExplorerStyle(Style)) {
        brush->SetStyle(vcl::TBrushStyle::bsSolid);
        brush->SetColor(LatchedFaceColor(State, Color));
        Canvas->FillRect(r);
    }
    // A pressed face gets no outline. Otherwise the outline takes the outermost pixel and
    // everything after it is drawn one pixel further in.
    if (!pressed && (Flags & (bffFocused | bffDefault))) {
        Canvas->Pen()->SetStyle(vcl::TPenStyle::psSolid);
        Canvas->Pen()->SetColor(vcl::clWindowFrame);
        brush->SetStyle(vcl::TBrushStyle::bsClear);
        Canvas->Rectangle(r);
        if (Style == ubsWin31 && (Flags & bffRoundCorners)) {
            Corners(Canvas, r);
            // The corners are already cut from the outline, so the flag is cleared to keep
            // DrawClassicFrame from cutting the inner frame as well.
            Flags &= ~bffRoundCorners;
        }
        r = Shrunk(r, 1);
    }
    TRect content = r;
    DrawClassicFrame(Canvas, r, content, Style, Flags, pressed, Hot, Color);
    if (Flags & bffFocused)
        FocusRect(Canvas, Shrunk(content, pressed ? 4 : 3));
    // An unpressed ubsWin31 button with bffDefault on (0, 0, 75, 25) has r = (1, 1, 74, 24),
    // content (2, 2, 73, 23) after the frame, and (5, 5, 70, 20) here.
    content = Shrunk(content, 3);
    if (pressed)
        vcl::OffsetRect(content, 1, 1);
    Rect = content;
    return true;
}

} // namespace

// State 7 is pressed here and also disabled in ThemedFacePart, so a caller cannot treat the two as
// exclusive.
bool IsPressedState(uint8_t State) {
    return State == 3 || State == 4 || State == 6 || State == 7;
}

// Only states 3 and 7 are tinted, with a weight of 2 and of 1 out of 4. States 4 and 6 also count
// as pressed but keep Color.
vcl::TColor LatchedFaceColor(uint8_t State, vcl::TColor Color) {
    // A latched switch must read as "on" at a glance: a checkered face was too faint for it.
    constexpr int32_t latchedTint = 2, disabledTint = 1, tintSteps = 4;
    if (State == 3)
        return BlendColor(Color, kLatchedTint, latchedTint, tintSteps);
    if (State == 7)
        return BlendColor(Color, kLatchedTint, disabledTint, tintSteps);
    return Color;
}

// Themed is only ever set to true, so the caller must give it a starting value. Names compare
// without regard to case, and when none fits the exception leaves both outputs untouched.
void ReadUserButtonStyle(vcl::TReader& Reader, TVeskUserButtonStyle& Style, bool& Themed) {
    // The position in this list is the enum value, so a new style must take the same place in
    // both.
    static const char* const names[] = {
        "ubsWin31",         "ubsWin40",     "ubsCorvane",      "ubsCorvaneFlat",     "ubsFlat",
        "ubsFlatUnColored", "ubsNavigator", "ubsExplorer",     "ubsExplorerColored", "ubsIntegrated",
        "ubsCombo",         "ubsOffice",    "ubsOfficeTransp", "ubsWin40Ext"};
    static const std::pair<const char*, TVeskUserButtonStyle> themedNames[] = {
        {"ubsWinXP", ubsWin40}, {"ubsWinXPCombo", ubsCombo}, {"ubsWinXPTool", ubsExplorer}};
    const std::string name = Reader.ReadIdent();
    for (const auto& [old, style] : themedNames)
        if (vcl::CompareText(name, old) == 0) {
            Style = style;
            Themed = true;
            return;
        }
    for (int i = ubsWin31; i <= ubsWin40Ext; ++i)
        if (vcl::CompareText(name, names[i]) == 0) {
            Style = static_cast<TVeskUserButtonStyle>(i);
            return;
        }
    throw vcl::EReadError("Invalid property value");
}

// The identifier is consumed even when the answer is False; Style then keeps its value.
bool ReadLegacyButtonStyle(vcl::TReader& Reader, TVeskUserButtonStyle& Style) {
    const std::string ident = Reader.ReadIdent();
    if (ident == "nbsAutoDetect") {
        Style = ubsWin40;
        return true;
    }
    static const char* const legacy[] = {"", "nbsWin31", "nbsWin40"};
    for (int i = 0; i < 3; ++i)
        if (ident == legacy[i]) {
            Style = static_cast<TVeskUserButtonStyle>(i);
            return true;
        }
    return false;
}

bool IsHotFrameStyle(TVeskUserButtonStyle Style) {
    switch (Style) {
    case ubsCorvane:
    case ubsCorvaneFlat:
    case ubsFlat:
    case ubsNavigator:
    case ubsExplorer:
    case ubsExplorerColored:
    case ubsOffice:
    case ubsOfficeTransp:
        return true;
    default:
        return false;
    }
}

// The part and state numbers from ThemedFacePart have meaning only within the class named here, so
// the theme handle must belong to the class of the same style.
const char* ButtonThemeClassName(TVeskUserButtonStyle Style) {
    switch (Style) {
    case ubsWin31:
    case ubsWin40:
    case ubsCorvane:
    case ubsIntegrated:
    case ubsWin40Ext:
        return "BUTTON";
    case ubsCombo:
        return "COMBOBOX";
    default:
        return "TOOLBAR";
    }
}

int32_t ButtonFaceBorderWidth(uint8_t Style) {
    // The mask drops the top bit, so a style value with 0x80 added gets the same width as without
    // it.
    switch (Style & 0x7F) {
    case ubsWin31:
        return 3;
    case ubsWin40:
    case ubsCorvane:
    case ubsCorvaneFlat:
    case ubsNavigator:
    case ubsIntegrated:
    case ubsWin40Ext:
        return 2;
    default:
        return 1;
    }
}

void LoadButtonGlyph(vcl::TBitmap* Bitmap, uint8_t Index) {
    if (Bitmap == nullptr)
        return;
    Bitmap->LoadFromResourceName("VeskBMPGLYPH");
    // The resource is a strip of equally wide symbols, counted from 1; the top bit of Index is
    // ignored.
    const int32_t cell = Index & 0x7F;
    if (cell < 1 || cell > kButtonGlyphCount)
        os::Log("LoadButtonGlyph: no symbol " + std::to_string(cell) + "; the first one is shown");
    else if (Index != 1)
        Bitmap->Canvas()->CopyRect(
            {0, 0, kButtonGlyphWidth, Bitmap->Height()}, Bitmap->Canvas(),
            vcl::Bounds((cell - 1) * kButtonGlyphWidth, 0, kButtonGlyphWidth, Bitmap->Height()));
    // Cuts the strip to its leftmost symbol, so it must follow the copy. For a number out of range
    // nothing was moved, and the first symbol is what remains.
    Bitmap->SetWidth(kButtonGlyphWidth);
}

ThemedFace ThemedFacePart(TVeskUserButtonStyle Style, uint8_t State, uint16_t Flags, bool Hot) {
    const bool pressed = IsPressedState(State);
    const bool disabled = State == 1 || State == 7;
    if (IsThemedPushStyle(Style) || Style == ubsCombo) {
        const bool push = Style != ubsCombo;
        // Each later test overrides the earlier ones, so disabled beats pressed, pressed beats hot
        // and hot beats default. A hot, pressed button in state 7 therefore ends with 4.
        int state = 1;
        if (push && (Flags & bffDefault))
            state = 5;
        if (Hot)
            state = 2;
        if (pressed)
            state = 3;
        if (disabled)
            state = 4;
        return {1, state, push};
    }
    int part = 1;
    // bffSplitArrow has an effect only together with bffSplitMain.
    if (Flags & bffSplitMain)
        part = (Flags & bffSplitArrow) ? 4 : 3;
    // Unlike the push styles, state 3 has values of its own here: 5 at rest and 6 under the mouse.
    // States 4 and 6 give 3, and 7 passes through 3 to end as 4.
    int state = 1;
    if (Hot)
        state = State == 3 ? 6 : 2;
    else if (State == 3)
        state = 5;
    if (State == 4 || State == 6 || State == 7)
        state = 3;
    if (disabled)
        state = 4;
    return {part, state, false};
}

bool DrawButtonFace(vcl::TControl* /*Control*/, vcl::TCanvas* Canvas, bool MouseOver, TRect& Rect,
                    TVeskUserButtonStyle Style, uint8_t State, uint16_t Flags, TColor Color,
                    vcl::HTHEME ThemeData) {
    // Rect is left untouched on this path, so the caller gets no content area.
    if (Canvas == nullptr)
        return false;
    const bool hot = MouseOver || (Flags & bffHot);
    // Both are needed: with the flag set but no theme handle, the button falls back to the office
    // or classic face.
    if ((Flags & bffThemed) && ThemeData != 0) {
        const ThemedFace face = ThemedFacePart(Style, State, Flags, hot);
        TRect r = Rect;
        if (face.grow)
            vcl::InflateRect(r, 1, 1);
        vcl::DrawThemeBackground(ThemeData, Canvas->Handle(), face.part, face.state, r, &r);
        r = Shrunk(r, 3);
        if (Flags & bffFocused)
            FocusRect(Canvas, r);
        Rect = r;
        return true;
    }
    // These two styles return False even though they have painted and updated Rect, while the
    // themed and classic faces return True.
    if (Style == ubsOffice || Style == ubsOfficeTransp)
        return DrawOfficeFace(Canvas, Rect, Style, State, Flags, hot, Color);
    return DrawClassicFace(Canvas, Rect, Style, State, Flags, hot, Color);
}

} // namespace widgets
