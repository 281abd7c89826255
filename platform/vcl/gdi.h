// GDI-style routines on canvases (HDC is a TCanvas*): text layout, edges, frame controls,
// focus rectangles, block transfers with raster codes, clipping regions and paths.
#pragma once

#include "vcl/canvas.h"

#include <QRegion>

#include <string>
#include <vector>

namespace vcl {

// ---- DrawText ----
enum : uint32_t {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_TABSTOP = 0x80,
    DT_NOCLIP = 0x100,
    DT_EXTERNALLEADING = 0x200,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_INTERNAL = 0x1000,
    DT_EDITCONTROL = 0x2000,
    DT_PATH_ELLIPSIS = 0x4000,
    DT_END_ELLIPSIS = 0x8000,
    DT_MODIFYSTRING = 0x10000,
    DT_RTLREADING = 0x20000,
    DT_WORD_ELLIPSIS = 0x40000,
    DT_HIDEPREFIX = 0x100000,
    DT_PREFIXONLY = 0x200000,
};

// Lays out Text in Rect by Format and draws it with the canvas font, text colour and
// background mode (OPAQUE fills each line's cell). '&' underlines the next character
// ("&&" is one '&') unless DT_NOPREFIX. With DT_CALCRECT nothing is drawn and Rect's right
// and bottom are set to the text's extent. Answers the height of the text. Count is the
// number of bytes to use, -1 for all.
int DrawText(HDC DC, const std::string& Text, int Count, TRect& Rect, uint32_t Format);
// Read-only text (a literal) never takes the writable-buffer overload below.
inline int DrawText(HDC DC, const char* Text, int Count, TRect& Rect, uint32_t Format) {
    return Text ? DrawText(DC, std::string(Text), Count, Rect, Format) : 0;
}
// The same on a writable NUL-terminated buffer. With DT_MODIFYSTRING and an ellipsis flag,
// a text that had to be cut short is replaced in the buffer by the lines as drawn (CR LF
// between them); the buffer must hold Count + 4 bytes, and no more than that is written.
// nullptr draws nothing and answers 0.
int DrawText(HDC DC, char* Text, int Count, TRect& Rect, uint32_t Format);

// ---- Edges and frame controls ----
enum : uint32_t {
    BDR_RAISEDOUTER = 0x1,
    BDR_SUNKENOUTER = 0x2,
    BDR_RAISEDINNER = 0x4,
    BDR_SUNKENINNER = 0x8,
    BDR_OUTER = 0x3,
    BDR_INNER = 0xC,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
    EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
    EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,

    BF_LEFT = 0x1,
    BF_TOP = 0x2,
    BF_RIGHT = 0x4,
    BF_BOTTOM = 0x8,
    BF_TOPLEFT = BF_TOP | BF_LEFT,
    BF_TOPRIGHT = BF_TOP | BF_RIGHT,
    BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT,
    BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT,
    BF_RECT = 0xF,
    BF_MIDDLE = 0x800,
    BF_SOFT = 0x1000,
    BF_ADJUST = 0x2000,
    BF_FLAT = 0x4000,
    BF_MONO = 0x8000,
};

// Draws up to two one-pixel rings (outer, then inner) on the sides Flags names, in the
// desktop scheme's 3D colours; BF_MIDDLE fills the inside with clBtnFace, BF_ADJUST
// narrows Rect by what was drawn.
bool DrawEdge(HDC DC, TRect& Rect, uint32_t Edge, uint32_t Flags);

enum : uint32_t {
    DFC_CAPTION = 1,
    DFC_MENU = 2,
    DFC_SCROLL = 3,
    DFC_BUTTON = 4,

    DFCS_BUTTONCHECK = 0x0,
    DFCS_BUTTONRADIO = 0x4,
    DFCS_BUTTON3STATE = 0x8,
    DFCS_BUTTONPUSH = 0x10,
    DFCS_SCROLLUP = 0x0,
    DFCS_SCROLLDOWN = 0x1,
    DFCS_SCROLLLEFT = 0x2,
    DFCS_SCROLLRIGHT = 0x3,
    DFCS_SCROLLCOMBOBOX = 0x5,
    DFCS_SCROLLSIZEGRIP = 0x8,
    DFCS_CAPTIONCLOSE = 0x0,
    DFCS_INACTIVE = 0x100,
    DFCS_PUSHED = 0x200,
    DFCS_CHECKED = 0x400,
    DFCS_ADJUSTRECT = 0x2000,
    DFCS_FLAT = 0x4000,
    DFCS_MONO = 0x8000,
};

// Push buttons, check boxes (two- and three-state), radio buttons, scroll arrows, the size
// grip and the caption close box, in the classic look.
bool DrawFrameControl(HDC DC, TRect& Rect, uint32_t Type, uint32_t State);
// A dotted rectangle drawn by inverting; drawing it twice restores the pixels.
void DrawFocusRect(HDC DC, const TRect& Rect);

// ---- Block transfers ----
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCPAINT = 0x00EE0086;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t SRCINVERT = 0x00660046;
constexpr uint32_t SRCERASE = 0x00440328;
constexpr uint32_t NOTSRCCOPY = 0x00330008;
constexpr uint32_t NOTSRCERASE = 0x001100A6;
constexpr uint32_t MERGECOPY = 0x00C000CA;
constexpr uint32_t MERGEPAINT = 0x00BB0226;
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t PATPAINT = 0x00FB0A09;
constexpr uint32_t PATINVERT = 0x005A0049;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t WHITENESS = 0x00FF0062;

bool BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc, uint32_t Rop);
bool StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc, int WidthSrc,
                int HeightSrc, uint32_t Rop);
bool PatBlt(HDC Dest, int X, int Y, int Width, int Height, uint32_t Rop);

enum : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };
// Stretching is always by nearest pixel; the mode is accepted for the callers' sake.
int SetStretchBltMode(HDC DC, int Mode);

// ---- Device-context state ----
COLORREF SetTextColor(HDC DC, COLORREF Color);
COLORREF SetBkColor(HDC DC, COLORREF Color);
int SetBkMode(HDC DC, int Mode);
// Extra pixels between characters of TextOut and DrawText; answers the previous value.
int SetTextCharacterExtra(HDC DC, int Extra);
COLORREF GetPixel(HDC DC, int X, int Y);

// Measures of the canvas font, in pixels.
struct TTextMetric {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;
    int32_t tmExternalLeading = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 400;
    uint8_t tmItalic = 0;
    uint8_t tmPitchAndFamily = 0; // TMPF_ bits
};
// Bits of tmPitchAndFamily; TMPF_FIXED_PITCH set means a variable-pitch font.
enum : uint8_t { TMPF_FIXED_PITCH = 0x1, TMPF_VECTOR = 0x2, TMPF_TRUETYPE = 0x4, TMPF_DEVICE = 0x8 };
bool GetTextMetrics(HDC DC, TTextMetric& Metric);
// A window's device context: the canvas of the windowed control with that handle (0 gives
// the screen's, a canvas for measuring text; an unknown handle gives nullptr). GetDC draws
// on the client area, GetWindowDC on the whole window, frame included.
HDC GetDC(uintptr_t Window);
HDC GetWindowDC(uintptr_t Window);
int ReleaseDC(uintptr_t Window, HDC DC);

// ---- Regions and clipping ----
using HRGN = QRegion*;
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum : int { ERROR_REGION = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom);
HRGN CreateRectRgnIndirect(const TRect& Rect);
HRGN CreateEllipticRgn(int Left, int Top, int Right, int Bottom);
HRGN CreatePolygonRgn(const std::vector<TPoint>& Points);
// Dest := A op B; answers the kind of the result.
int CombineRgn(HRGN Dest, HRGN A, HRGN B, int Mode);
bool DeleteObject(HRGN Region);
bool PtInRegion(HRGN Region, int X, int Y);
int GetRgnBox(HRGN Region, TRect& Box);
int OffsetRgn(HRGN Region, int DX, int DY);
// Clips the canvas to a copy of Region (logical coordinates); nullptr removes clipping.
int SelectClipRgn(HDC DC, HRGN Region);
int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom);
int ExcludeClipRect(HDC DC, int Left, int Top, int Right, int Bottom);

// ---- Paths ----
bool BeginPath(HDC DC);
bool EndPath(HDC DC);
bool StrokePath(HDC DC);
bool FillPath(HDC DC);

// ---- Palettes ----
// Screens here have more than 8 bits per pixel: no palette is ever made (handle 0), and
// selecting or realizing one does nothing.
using HPALETTE = uintptr_t;
struct TPaletteEntry {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
};
enum : uint8_t { PC_RESERVED = 1, PC_EXPLICIT = 2, PC_NOCOLLAPSE = 4 };
struct TLogPalette {
    uint16_t palVersion = 0x300;
    std::vector<TPaletteEntry> palPalEntry;
};
HPALETTE CreatePalette(const TLogPalette& Palette);
HPALETTE SelectPalette(HDC DC, HPALETTE Palette, bool ForceBackground);
unsigned RealizePalette(HDC DC);
bool DeletePalette(HPALETTE Palette);

} // namespace vcl
