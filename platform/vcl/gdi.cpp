/*
 * Carries out GDI-style drawing, device-context and region calls on top of canvases and Qt
 * regions. Edges, frame controls and focus rectangles are built from single plotted pixels and
 * solid fills: DrawFrameControl picks a helper by type, and the helpers use DrawEdge for their 3D
 * borders. Block transfers all pass through StretchBlt into Blit. Callers pass logical
 * coordinates, and code that plots pixels adds the canvas origin itself. Regions are heap objects
 * owned by the caller, while canvases from GetDC and GetWindowDC are shared and stay with their
 * owners.
 */
#include "vcl/gdi.h"

#include "vcl/blit.h"
#include "vcl/raster.h"
#include "vcl/win_control.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

namespace vcl {

namespace {

// One-pixel lines of an edge ring: left and top in one colour, right and bottom (with the
// top-right and bottom-left corners) in the other.
void EdgeRing(TCanvas& c, const TRect& r, uint32_t sides, COLORREF topLeft, COLORREF bottomRight) {
    // PlotDevice takes device coordinates while r is logical, so the origin is added to each
    // pixel.
    const TPoint o = c.Origin();
    auto plot = [&](int x, int y, COLORREF colour) {
        c.PlotDevice(x + o.X, y + o.Y, colour, TPenMode::pmCopy);
    };
    if (sides & BF_LEFT)
        for (int y = r.Top; y < r.Bottom - 1; ++y)
            plot(r.Left, y, topLeft);
    if (sides & BF_TOP)
        for (int x = r.Left; x < r.Right - 1; ++x)
            plot(x, r.Top, topLeft);
    if (sides & BF_RIGHT)
        for (int y = r.Top; y < r.Bottom; ++y)
            plot(r.Right - 1, y, bottomRight);
    if (sides & BF_BOTTOM)
        for (int x = r.Left; x < r.Right; ++x)
            plot(x, r.Bottom - 1, bottomRight);
}

struct EdgeColours {
    COLORREF topLeft;
    COLORREF bottomRight;
};

// The flags are tested in order of strength: BF_MONO beats BF_FLAT, and BF_FLAT beats BF_SOFT. An
// edge without the raised bit gets the sunken colours.
EdgeColours OuterColours(uint32_t edge, uint32_t flags) {
    if (flags & BF_MONO)
        return {GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME)};
    if (flags & BF_FLAT)
        return {GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW)};
    const bool soft = flags & BF_SOFT;
    if (edge & BDR_RAISEDOUTER)
        return {GetSysColor(soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW)};
    return {GetSysColor(soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)};
}

// Same precedence as OuterColours. BF_SOFT swaps the light shades between the two rings of a
// raised edge: the highlight goes outside and the 3D light inside.
EdgeColours InnerColours(uint32_t edge, uint32_t flags) {
    if (flags & BF_MONO)
        return {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW)};
    if (flags & BF_FLAT)
        return {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)};
    const bool soft = flags & BF_SOFT;
    if (edge & BDR_RAISEDINNER)
        return {GetSysColor(soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW)};
    return {GetSysColor(soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT)};
}

// Moves in only the sides that were drawn, so the next ring or the fill still reaches the border
// where no line was made. With BF_LEFT and BF_TOP, 0,0,10,10 becomes 1,1,10,10.
void Shrink(TRect& r, uint32_t sides) {
    if (sides & BF_LEFT)
        ++r.Left;
    if (sides & BF_TOP)
        ++r.Top;
    if (sides & BF_RIGHT)
        --r.Right;
    if (sides & BF_BOTTOM)
        --r.Bottom;
}

// FillRect paints with the canvas's own brush, so its colour and style are saved first and put
// back for the caller's later drawing.
void FillSolid(TCanvas& c, const TRect& r, COLORREF colour) {
    const TColor savedColour = c.Brush()->Color();
    const TBrushStyle savedStyle = c.Brush()->Style();
    c.Brush()->SetColor(static_cast<TColor>(colour));
    c.Brush()->SetStyle(TBrushStyle::bsSolid);
    c.FillRect(r);
    c.Brush()->SetColor(savedColour);
    c.Brush()->SetStyle(savedStyle);
}

void Line(TCanvas& c, int x1, int y1, int x2, int y2, COLORREF colour) {
    const TPoint o = c.Origin();
    // Short straight and diagonal strokes of the frame controls, end point included.
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    // One pixel per step along the longer axis, the other axis following by integer division: from
    // 0,0 to 6,2 the y values are 0,0,0,1,1,1,2. Equal end points give zero steps, which must not
    // be divided by, and plot one pixel.
    for (int i = 0; i <= steps; ++i) {
        const int x = x1 + (steps == 0 ? 0 : (x2 - x1) * i / steps);
        const int y = y1 + (steps == 0 ? 0 : (y2 - y1) * i / steps);
        c.PlotDevice(x + o.X, y + o.Y, colour, TPenMode::pmCopy);
    }
}

// Centres a 7 by 7 mark: a short leg down to the right, then a long one up, drawn three times one
// pixel lower to give thickness. A box 9 pixels wide puts it 1 pixel in; a box under 7 pixels is
// too small to contain it.
void CheckMark(TCanvas& c, const TRect& box, COLORREF colour) {
    const int x = box.Left + (box.Width() - 7) / 2;
    const int y = box.Top + (box.Height() - 7) / 2;
    for (int row = 0; row < 3; ++row) {
        Line(c, x, y + 2 + row, x + 2, y + 4 + row, colour);
        Line(c, x + 2, y + 4 + row, x + 6, y + row, colour);
    }
}

void Arrow(TCanvas& c, const TRect& r, uint32_t kind, COLORREF colour) {
    const int cx = (r.Left + r.Right) / 2;
    const int cy = (r.Top + r.Bottom) / 2;
    // The arrow is built of size lines, each two pixels longer than the one nearer the tip. In a
    // 16 by 16 square at 0,0 the size is 4, so an up arrow has rows 6 to 9, of 1, 3, 5 and 7
    // pixels.
    const int size = std::max(2, std::min(r.Width(), r.Height()) / 4);
    for (int i = 0; i < size; ++i) {
        switch (kind) {
        case DFCS_SCROLLUP:
            Line(c, cx - i, cy - size / 2 + i, cx + i, cy - size / 2 + i, colour);
            break;
        case DFCS_SCROLLLEFT:
            Line(c, cx - size / 2 + i, cy - i, cx - size / 2 + i, cy + i, colour);
            break;
        case DFCS_SCROLLRIGHT:
            Line(c, cx + size / 2 - i, cy - i, cx + size / 2 - i, cy + i, colour);
            break;
        default: // down and the combo box
            Line(c, cx - i, cy + size / 2 - i, cx + i, cy + size / 2 - i, colour);
            break;
        }
    }
}

bool DrawButtonControl(TCanvas& c, TRect& r, uint32_t state) {
    // The low byte of the state names the kind of button; the bits above it are flags such as
    // pushed, checked and flat.
    const uint32_t kind = state & 0xFF;
    const bool inactive = state & DFCS_INACTIVE;
    const bool flat = state & DFCS_FLAT;
    if (kind == DFCS_BUTTONPUSH) {
        TRect face = r;
        // BF_ADJUST narrows only the local copy. The caller's rectangle takes the inner face only
        // with DFCS_ADJUSTRECT, so 0,0,20,20 then comes back as 2,2,18,18.
        const uint32_t flags = BF_RECT | BF_MIDDLE | (flat ? uint32_t{BF_FLAT} : 0u) | BF_ADJUST;
        DrawEdge(&c, face, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, flags | BF_SOFT);
        if (state & DFCS_ADJUSTRECT)
            r = face;
        return true;
    }
    const int side = std::min(r.Width(), r.Height());
    // Boxes and radio buttons use the largest square that fits, at the left and centred
    // vertically: a rectangle 13 wide and 20 high gives a 13-pixel square starting 3 pixels down.
    TRect box{r.Left, r.Top + (r.Height() - side) / 2, r.Left + side, r.Top + (r.Height() - side) / 2 + side};
    const COLORREF inside = GetSysColor(inactive || (state & DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW);
    const COLORREF mark =
        GetSysColor(inactive || (state & DFCS_BUTTON3STATE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    if (kind == DFCS_BUTTONRADIO) {
        c.PaintWith(box, TPenMode::pmCopy, [&](QPainter& p) {
            p.setPen(QColor(GetRValue(GetSysColor(COLOR_BTNSHADOW)), GetGValue(GetSysColor(COLOR_BTNSHADOW)),
                            GetBValue(GetSysColor(COLOR_BTNSHADOW))));
            p.setBrush(QColor(GetRValue(inside), GetGValue(inside), GetBValue(inside)));
            // Qt's one-pixel outline reaches one pixel beyond the given width and height, so both
            // are reduced by one to keep the circle inside the box. The dot below is drawn without
            // a pen and needs no such correction.
            p.drawEllipse(QRect(box.Left, box.Top, box.Width() - 1, box.Height() - 1));
            if (state & DFCS_CHECKED) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(GetRValue(mark), GetGValue(mark), GetBValue(mark)));
                // The dot is a third of the side, at least 2 pixels: a side of 13 gives a dot of
                // 4, placed 4 pixels in.
                const int d = std::max(2, side / 3);
                p.drawEllipse(QRect(box.Left + (side - d) / 2, box.Top + (side - d) / 2, d, d));
            }
        });
        return true;
    }
    // Check box, two- or three-state.
    TRect inner = box;
    // The flat border is one pixel wide and the sunken one two, so a 13-pixel box leaves 11 or 9
    // pixels inside for the fill and the mark.
    if (flat) {
        EdgeRing(c, inner, BF_RECT, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        Shrink(inner, BF_RECT);
    } else {
        DrawEdge(&c, inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    // A checked three-state box shows its third state: the face colour as background, with the
    // mark in grey text colour chosen above.
    FillSolid(c, inner,
              (state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED) ? GetSysColor(COLOR_BTNFACE) : inside);
    if (state & DFCS_CHECKED)
        CheckMark(c, inner, mark);
    return true;
}

bool DrawScrollControl(TCanvas& c, TRect& r, uint32_t state) {
    const uint32_t kind = state & 0xFF;
    if (kind == DFCS_SCROLLSIZEGRIP) {
        FillSolid(c, r, GetSysColor(COLOR_BTNFACE));
        for (int i = 0; i < 3; ++i) {
            // Each stripe is three neighbouring diagonals, one light and two dark, and the step of
            // 4 leaves one diagonal of face colour between stripes. The distances from the corner
            // are 2, 6 and 10.
            const int d = 4 * i + 2;
            Line(c, r.Right - 1, r.Bottom - d - 1, r.Right - d - 1, r.Bottom - 1,
                 GetSysColor(COLOR_BTNHIGHLIGHT));
            Line(c, r.Right - 1, r.Bottom - d, r.Right - d, r.Bottom - 1, GetSysColor(COLOR_BTNSHADOW));
            Line(c, r.Right - 1, r.Bottom - d + 1, r.Right - d + 1, r.Bottom - 1,
                 GetSysColor(COLOR_BTNSHADOW));
        }
        return true;
    }
    // The edge narrows a copy, so the arrow is centred and sized within the border while the
    // caller's rectangle stays as it was.
    TRect face = r;
    DrawEdge(&c, face, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED,
             BF_RECT | BF_MIDDLE | BF_ADJUST | ((state & DFCS_FLAT) ? uint32_t{BF_FLAT} : 0u));
    Arrow(c, face, kind, GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    return true;
}

} // namespace

bool DrawEdge(HDC DC, TRect& Rect, uint32_t Edge, uint32_t Flags) {
    if (DC == nullptr)
        return false;
    // All work is done on a copy; the caller's rectangle changes only at the end and only with
    // BF_ADJUST. Each ring drawn moves the copy in, so the inner ring and the fill lie inside what
    // came before. EDGE_RAISED with BF_RECT turns 0,0,20,20 into 2,2,18,18.
    TRect r = Rect;
    const uint32_t sides = Flags & BF_RECT;
    if (Edge & BDR_OUTER) {
        const EdgeColours colours = OuterColours(Edge, Flags);
        EdgeRing(*DC, r, sides, colours.topLeft, colours.bottomRight);
        Shrink(r, sides);
    }
    if (Edge & BDR_INNER) {
        const EdgeColours colours = InnerColours(Edge, Flags);
        EdgeRing(*DC, r, sides, colours.topLeft, colours.bottomRight);
        Shrink(r, sides);
    }
    if (Flags & BF_MIDDLE)
        FillSolid(*DC, r, GetSysColor(COLOR_BTNFACE));
    DC->Changed();
    if (Flags & BF_ADJUST)
        Rect = r;
    return true;
}

// Answers false, with nothing drawn, for a null canvas, an empty rectangle or a type without a
// case here, such as DFC_MENU. Rect is changed only by a push button with DFCS_ADJUSTRECT.
bool DrawFrameControl(HDC DC, TRect& Rect, uint32_t Type, uint32_t State) {
    if (DC == nullptr || Rect.IsEmpty())
        return false;
    bool done = false;
    switch (Type) {
    case DFC_BUTTON:
        done = DrawButtonControl(*DC, Rect, State);
        break;
    case DFC_SCROLL:
        done = DrawScrollControl(*DC, Rect, State);
        break;
    case DFC_CAPTION: {
        TRect face = Rect;
        DrawEdge(DC, face, (State & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED,
                 BF_RECT | BF_MIDDLE | BF_ADJUST);
        const COLORREF colour = GetSysColor((State & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
        InflateRect(face, -2, -2);
        // Line includes its end point, while Right and Bottom lie just outside the face, hence the
        // -1 in both strokes of the cross.
        Line(*DC, face.Left, face.Top, face.Right - 1, face.Bottom - 1, colour);
        Line(*DC, face.Right - 1, face.Top, face.Left, face.Bottom - 1, colour);
        done = true;
        break;
    }
    default:
        return false;
    }
    DC->Changed();
    return done;
}

void DrawFocusRect(HDC DC, const TRect& Rect) {
    if (DC == nullptr || Rect.IsEmpty())
        return;
    const TPoint o = DC->Origin();
    auto invert = [&](int x, int y) {
        // Only pixels with an even coordinate sum are touched, which makes the dots. The sum uses
        // logical coordinates, so a second call with the same Rect finds the same pixels, and XOR
        // with white flips them back.
        if ((x + y) % 2 == 0)
            DC->PlotDevice(x + o.X, y + o.Y, 0xFFFFFF, TPenMode::pmXor);
    };
    for (int x = Rect.Left; x < Rect.Right; ++x) {
        invert(x, Rect.Top);
        // In a rectangle one pixel high the top and bottom rows coincide; inverting the row twice
        // would erase it. The test on the columns below does the same for a width of one.
        if (Rect.Bottom - 1 != Rect.Top)
            invert(x, Rect.Bottom - 1);
    }
    // The corners belong to the rows above, so the columns start one pixel lower and end one
    // higher to avoid inverting them twice.
    for (int y = Rect.Top + 1; y < Rect.Bottom - 1; ++y) {
        invert(Rect.Left, y);
        if (Rect.Right - 1 != Rect.Left)
            invert(Rect.Right - 1, y);
    }
    DC->Changed();
}

bool BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc, uint32_t Rop) {
    return StretchBlt(Dest, X, Y, Width, Height, Source, XSrc, YSrc, Width, Height, Rop);
}

bool StretchBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Source, int XSrc, int YSrc, int WidthSrc,
                int HeightSrc, uint32_t Rop) {
    // A null source is accepted only for raster codes that take nothing from a source.
    if (Dest == nullptr || (Source == nullptr && raster::RopUsesSource(Rop)))
        return false;
    Blit(*Dest, {X, Y, X + Width, Y + Height}, Source, {XSrc, YSrc, XSrc + WidthSrc, YSrc + HeightSrc}, Rop);
    return true;
}

// Passes no source, so a raster code that needs one makes the call answer false.
bool PatBlt(HDC Dest, int X, int Y, int Width, int Height, uint32_t Rop) {
    return StretchBlt(Dest, X, Y, Width, Height, nullptr, 0, 0, 0, 0, Rop);
}

int SetStretchBltMode(HDC, int) {
    return COLORONCOLOR;
}

// Keeps the low 24 bits, the colour itself, and answers the previous colour so that the caller can
// restore it. DC is used without a test here and in the setters that follow, so it must not be
// null.
COLORREF SetTextColor(HDC DC, COLORREF Color) {
    const COLORREF old = DC->TextColor();
    DC->SetTextColor(Color & 0xFFFFFF);
    return old;
}

COLORREF SetBkColor(HDC DC, COLORREF Color) {
    const COLORREF old = DC->BkColor();
    DC->SetBkColor(Color & 0xFFFFFF);
    return old;
}

int SetBkMode(HDC DC, int Mode) {
    const int old = DC->BkMode();
    DC->SetBkMode(Mode);
    return old;
}

int SetTextCharacterExtra(HDC DC, int Extra) {
    const int old = DC->TextCharacterExtra();
    DC->SetTextCharacterExtra(Extra);
    return old;
}

COLORREF GetPixel(HDC DC, int X, int Y) {
    return static_cast<COLORREF>(DC->Pixels(X, Y));
}

bool GetTextMetrics(HDC DC, TTextMetric& Metric) {
    if (DC == nullptr)
        return false;
    const QFont font = DC->CurrentQFont();
    const QFontMetrics m(font);
    Metric.tmHeight = m.height();
    Metric.tmAscent = m.ascent();
    Metric.tmDescent = m.descent();
    // The part of the line height beyond the font's pixel size: a height of 16 with a size of 13
    // gives 3. This relies on a font sized in pixels, as Qt answers -1 for one sized in points.
    Metric.tmInternalLeading = std::max(0, m.height() - font.pixelSize());
    Metric.tmExternalLeading = std::max(0, m.leading());
    Metric.tmAveCharWidth = m.averageCharWidth();
    Metric.tmMaxCharWidth = m.maxWidth();
    Metric.tmWeight = font.bold() ? 700 : 400;
    Metric.tmItalic = font.italic() ? 1 : 0;
    Metric.tmPitchAndFamily = QFontInfo(font).fixedPitch() ? 0 : TMPF_FIXED_PITCH;
    if (IsTrueTypeFace(DC->Font()->Name()))
        Metric.tmPitchAndFamily |= TMPF_TRUETYPE | TMPF_VECTOR;
    return true;
}

HDC GetDC(uintptr_t Window) {
    // Made on first use and kept for the whole run. Every caller asking for window 0 shares it, so
    // a font or colour set on it is still there for the next one.
    static TImageCanvas* screen = new TImageCanvas(1, 1);
    if (Window == 0)
        return screen;
    TWinControl* control = FindControl(Window);
    return control != nullptr ? control->WindowCanvas() : nullptr;
}

HDC GetWindowDC(uintptr_t Window) {
    if (Window == 0)
        return GetDC(0);
    TWinControl* control = FindControl(Window);
    return control != nullptr ? control->WholeWindowCanvas() : nullptr;
}

// Nothing is freed or reset: GetDC and GetWindowDC hand out canvases that live on, and callers
// must not delete them.
int ReleaseDC(uintptr_t, HDC) {
    return 1;
}

namespace {

// Qt keeps a region as a set of rectangles, so one rectangle is simple and more are complex, as
// for an L shape.
int Kind(const QRegion& r) {
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom) {
    // Swapped corners are put in order: Left 10 and Right 2 give a start of 2 and a width of 8.
    // Without any area the result is an empty region, not nullptr, and it still has to be deleted.
    const QRect r(std::min(Left, Right), std::min(Top, Bottom), std::abs(Right - Left),
                  std::abs(Bottom - Top));
    return new QRegion(r.isEmpty() ? QRegion() : QRegion(r));
}

HRGN CreateRectRgnIndirect(const TRect& Rect) {
    return CreateRectRgn(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
}

HRGN CreateEllipticRgn(int Left, int Top, int Right, int Bottom) {
    return new QRegion(QRect(Left, Top, Right - Left, Bottom - Top), QRegion::Ellipse);
}

HRGN CreatePolygonRgn(const std::vector<TPoint>& Points) {
    QPolygon polygon;
    for (const TPoint& p : Points)
        polygon << QPoint(p.X, p.Y);
    // With the odd-even rule, parts the outline encloses twice fall outside the region, such as
    // the centre of a five-pointed star drawn in one stroke.
    return new QRegion(polygon, Qt::OddEvenFill);
}

int CombineRgn(HRGN Dest, HRGN A, HRGN B, int Mode) {
    // Dest must already exist, since its contents are replaced and no region is made. B may be
    // null only for RGN_COPY, which ignores it.
    if (Dest == nullptr || A == nullptr || (Mode != RGN_COPY && B == nullptr))
        return ERROR_REGION;
    switch (Mode) {
    // Each operation builds a new region before assigning it, so Dest may be the same object as A
    // or B. An unknown mode leaves Dest as it was.
    case RGN_AND:
        *Dest = A->intersected(*B);
        break;
    case RGN_OR:
        *Dest = A->united(*B);
        break;
    case RGN_XOR:
        *Dest = A->xored(*B);
        break;
    case RGN_DIFF:
        *Dest = A->subtracted(*B);
        break;
    case RGN_COPY:
        *Dest = *A;
        break;
    default:
        return ERROR_REGION;
    }
    return Kind(*Dest);
}

// Region must come from one of the Create functions, which allocate with new. Deleting nullptr is
// harmless and answers false.
bool DeleteObject(HRGN Region) {
    delete Region;
    return Region != nullptr;
}

bool PtInRegion(HRGN Region, int X, int Y) {
    return Region != nullptr && Region->contains(QPoint(X, Y));
}

int GetRgnBox(HRGN Region, TRect& Box) {
    if (Region == nullptr)
        return ERROR_REGION;
    const QRect r = Region->boundingRect();
    // QRect's right() and bottom() are the last pixels inside, while TRect's edges lie just past
    // them: a region from 2 to 8 has right() 7, and the 1 added gives 8 again.
    Box = r.isEmpty() ? TRect{} : TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return Kind(*Region);
}

int OffsetRgn(HRGN Region, int DX, int DY) {
    if (Region == nullptr)
        return ERROR_REGION;
    Region->translate(DX, DY);
    return Kind(*Region);
}

int SelectClipRgn(HDC DC, HRGN Region) {
    if (DC == nullptr)
        return ERROR_REGION;
    // Only nullptr lifts the clipping; an empty region is set as a clip like any other.
    if (Region == nullptr) {
        DC->SetClipRegion(std::nullopt);
        return SIMPLEREGION;
    }
    DC->SetClipRegion(*Region);
    return Kind(*Region);
}

namespace {

// The canvas's clip region is moved back by the origin to match the logical coordinates of callers
// and of SetClipRegion: with an origin of 10,5, a clip starting at 10,5 starts at 0,0 here. If no
// region is set, the canvas's whole clip rectangle stands in.
QRegion LogicalClip(HDC DC) {
    const TPoint o = DC->Origin();
    if (DC->ClipRegion())
        return DC->ClipRegion()->translated(-o.X, -o.Y);
    const TRect all = DC->ClipRect();
    return QRegion(all.Left, all.Top, all.Width(), all.Height());
}

} // namespace

// Starts from the clip in force, so repeated calls can only narrow it. DC must not be null.
int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom) {
    const QRegion clip = LogicalClip(DC).intersected(QRect(Left, Top, Right - Left, Bottom - Top));
    DC->SetClipRegion(clip);
    return Kind(clip);
}

// Removes the rectangle from the clip in force. A hole in the middle of a simple clip leaves
// several rectangles, and the answer is then COMPLEXREGION.
int ExcludeClipRect(HDC DC, int Left, int Top, int Right, int Bottom) {
    const QRegion clip = LogicalClip(DC).subtracted(QRect(Left, Top, Right - Left, Bottom - Top));
    DC->SetClipRegion(clip);
    return Kind(clip);
}

// The path calls hand over to the canvas and always answer true, so the result tells nothing about
// the path. DC must not be null.
bool BeginPath(HDC DC) {
    DC->BeginPath();
    return true;
}

bool EndPath(HDC DC) {
    DC->EndPath();
    return true;
}

bool StrokePath(HDC DC) {
    DC->StrokePath();
    return true;
}

bool FillPath(HDC DC) {
    DC->FillPath();
    return true;
}

HPALETTE CreatePalette(const TLogPalette&) {
    return 0;
}

HPALETTE SelectPalette(HDC, HPALETTE, bool) {
    return 0;
}

unsigned RealizePalette(HDC) {
    return 0;
}

// Succeeds only for handle 0, the one CreatePalette gives out.
bool DeletePalette(HPALETTE Palette) {
    return Palette == 0;
}

} // namespace vcl
