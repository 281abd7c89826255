// The fourteen button face styles: drawing a face in a button's draw state, the face's
// border width, the standard symbol glyphs, and reading a style from a form stream.
#pragma once

#include "vcl/bitmap.h"
#include "vcl/canvas.h"
#include "vcl/colors.h"
#include "vcl/control.h"
#include "vcl/filer.h"
#include "vcl/types.h"
#include "vcl/ux_theme.h"

#include <cstdint>

namespace widgets {

enum TVeskUserButtonStyle : uint8_t {
    ubsWin31,
    ubsWin40,
    ubsCorvane,
    ubsCorvaneFlat,
    ubsFlat,
    ubsFlatUnColored,
    ubsNavigator,
    ubsExplorer,
    ubsExplorerColored,
    ubsIntegrated,
    ubsCombo,
    ubsOffice,
    ubsOfficeTransp,
    ubsWin40Ext,
};

// DrawButtonFace flags.
enum : uint16_t {
    bffRoundCorners = 0x01,  // ubsWin31: the corner pixels in clBtnFace
    bffFocused = 0x02,       // the focus rectangle
    bffRaisedBorder = 0x04,  // ubsWin40: the raised standard border look
    bffSunkenPressed = 0x08, // ubsWin40 with bffRaisedBorder: the sunken edge when pressed
    bffDefault = 0x20,       // the default button
    bffHot = 0x40,           // the mouse is over the button
    bffSplitMain = 0x80,     // themed toolbar look: the main part of a split button
    bffSplitArrow = 0x100,   // with bffSplitMain: its arrow part
    bffThemed = 0x200,       // draw through the platform's theme
};

// A button's draw state: 0 normal, 1 disabled, 2 hot, 3 latched (down, its face tinted),
// 4 down, 5 focused, 6 and 7 down in other ways. 3, 4, 6 and 7 count as pressed.
bool IsPressedState(uint8_t State);
// The colour latched faces are tinted towards (framework colour): the selection blue.
constexpr vcl::TColor kLatchedTint = 0xC56A31;
// The fill of a classic face in draw State: latched (3) half way from Color to kLatchedTint,
// disabled while latched (7) a quarter of the way, Color itself in the other states.
vcl::TColor LatchedFaceColor(uint8_t State, vcl::TColor Color);

// Reads a style identifier: "ubsWinXP", "ubsWinXPCombo" and "ubsWinXPTool" become ubsWin40,
// ubsCombo and ubsExplorer with Themed set; other names are the enumerators' own (Themed
// unchanged). vcl::EReadError "Invalid property value" for an unknown name.
void ReadUserButtonStyle(vcl::TReader& Reader, TVeskUserButtonStyle& Style, bool& Themed);
// Reads the first version's "Style" identifier: "nbsAutoDetect" gives ubsWin40, and the
// entries "", "nbsWin31" and "nbsWin40" of its table the styles of ordinal 0, 1 and 2
// (ubsWin31, ubsWin40, ubsCorvane). False for another name (Style unchanged).
bool ReadLegacyButtonStyle(vcl::TReader& Reader, TVeskUserButtonStyle& Style);
// The styles that show a frame only when hot.
bool IsHotFrameStyle(TVeskUserButtonStyle Style);
// The platform theme class a button of Style draws with: "BUTTON" for ubsWin31, ubsWin40,
// ubsCorvane, ubsIntegrated and ubsWin40Ext, "COMBOBOX" for ubsCombo, "TOOLBAR" otherwise.
const char* ButtonThemeClassName(TVeskUserButtonStyle Style);
// 3 for ubsWin31; 2 for ubsWin40, ubsCorvane, ubsCorvaneFlat, ubsNavigator, ubsIntegrated
// and ubsWin40Ext; 1 otherwise. The style's top bit is ignored.
int32_t ButtonFaceBorderWidth(uint8_t Style);

// The 13 x 14 cells of the "VeskBMPGLYPH" resource: ellipsis, ..., colour palette, letter A.
constexpr int32_t kButtonGlyphWidth = 13;
constexpr int32_t kButtonGlyphCount = 8;
// Loads the standard symbol Index (1-based, the top bit ignored) from the registered
// resource "VeskBMPGLYPH" into Bitmap, 13 pixels wide. Nothing for nullptr; an index
// outside 1 .. 8 is logged and gives the first symbol; vcl::EResNotFound without the resource.
void LoadButtonGlyph(vcl::TBitmap* Bitmap, uint8_t Index);

// The platform theme's part and state for a face (the themed branch of DrawButtonFace).
struct ThemedFace {
    int part;
    int state;
    bool grow; // the theme's rectangle is first grown by 1
};
ThemedFace ThemedFacePart(TVeskUserButtonStyle Style, uint8_t State, uint16_t Flags, bool Hot);

// Paints a face of Style for draw State in Rect and narrows Rect to the content area
// (moved by (1, 1) when pressed). Through the theme with bffThemed and ThemeData; the
// office styles draw a flat highlight and answer false; the others draw the classic face.
// MouseOver, like bffHot, gives the hot look. Control is the button (for the theme).
bool DrawButtonFace(vcl::TControl* Control, vcl::TCanvas* Canvas, bool MouseOver, vcl::TRect& Rect,
                    TVeskUserButtonStyle Style, uint8_t State, uint16_t Flags, vcl::TColor Color,
                    vcl::HTHEME ThemeData);

} // namespace widgets
