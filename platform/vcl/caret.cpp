/*
 * Keeps one caret per window in a process-wide map and draws it by XOR over the window's paint.
 * The calls that change a caret only alter its map entry and ask the control's widget to update;
 * the pixels appear when PaintCaret runs with a painter. A timer in each entry flips the blink
 * phase and requests the next repaint. Nothing here locks the map or the blink time, so the calls
 * belong on one thread.
 */
#include "vcl/caret.h"

#include "vcl/bitmap.h"
#include "vcl/win_control.h"

#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>

namespace vcl {

namespace {

struct Caret {
    TCaretInfo Info;
    // PaintCaret picks solid or picture drawing by whether this is null, not by Info.FromBitmap.
    QImage Picture; // empty for a solid caret
    bool PhaseOn = true;
    std::unique_ptr<QTimer> Blinker;
};

uint32_t& BlinkTime() {
    static uint32_t time = 530;
    return time;
}

std::map<HWND, Caret>& Carets() {
    static std::map<HWND, Caret> carets;
    return carets;
}

Caret* CaretOf(HWND Wnd) {
    const auto it = Carets().find(Wnd);
    return it == Carets().end() ? nullptr : &it->second;
}

void Repaint(HWND Wnd) {
    if (TWinControl* control = FindControl(Wnd); control != nullptr && control->Widget() != nullptr)
        control->Widget()->update();
}

// Restarts the phase at visible, so a caret that has just moved or been shown stays on for one
// full interval: with 530, it is on for 530 ms, then off for 530 ms.
void StartBlinking(HWND Wnd, Caret& C) {
    C.PhaseOn = true;
    if (!C.Blinker) {
        C.Blinker = std::make_unique<QTimer>();
        // The handler captures the handle and looks the caret up on each tick, so it holds no
        // pointer into the map. Erasing the entry destroys the timer and ends the ticks.
        QObject::connect(C.Blinker.get(), &QTimer::timeout, [Wnd] {
            if (Caret* c = CaretOf(Wnd)) {
                c->PhaseOn = !c->PhaseOn;
                Repaint(Wnd);
            }
        });
    }
    C.Blinker->start(static_cast<int>(BlinkTime()));
}

} // namespace

bool CreateCaret(HWND Wnd, const TBitmap* Bitmap, int Width, int Height) {
    if (FindControl(Wnd) == nullptr)
        return false;
    // Erasing first discards the old timer, picture, position and shown flag; assigning into the
    // old entry would carry them over.
    Carets().erase(Wnd);
    Caret& c = Carets()[Wnd];
    if (Bitmap != nullptr) {
        c.Picture = Bitmap->Image().convertToFormat(QImage::Format_RGB32);
        c.Info.FromBitmap = true;
        Width = Bitmap->Width();
        Height = Bitmap->Height();
    }
    c.Info.Width = Width;
    c.Info.Height = Height;
    Repaint(Wnd);
    return true;
}

bool DestroyCaret(HWND Wnd) {
    const bool had = Carets().erase(Wnd) > 0;
    if (had)
        Repaint(Wnd);
    return had;
}

bool SetCaretPos(HWND Wnd, int X, int Y) {
    Caret* c = CaretOf(Wnd);
    if (c == nullptr)
        return false;
    c->Info.Pos = {X, Y};
    // A hidden caret only stores its new position; its timer stays stopped until ShowCaret.
    if (c->Info.Shown)
        StartBlinking(Wnd, *c);
    Repaint(Wnd);
    return true;
}

bool ShowCaret(HWND Wnd) {
    Caret* c = CaretOf(Wnd);
    if (c == nullptr)
        return false;
    c->Info.Shown = true;
    StartBlinking(Wnd, *c);
    Repaint(Wnd);
    return true;
}

bool HideCaret(HWND Wnd) {
    Caret* c = CaretOf(Wnd);
    if (c == nullptr)
        return false;
    // Shown is a flag, not a counter, so one HideCaret undoes any number of ShowCaret calls.
    c->Info.Shown = false;
    if (c->Blinker)
        c->Blinker->stop();
    Repaint(Wnd);
    return true;
}

uint32_t GetCaretBlinkTime() {
    return BlinkTime();
}

bool SetCaretBlinkTime(uint32_t Milliseconds) {
    if (Milliseconds == 0)
        return false;
    BlinkTime() = Milliseconds;
    // A running timer keeps its old interval until started again; hidden carets take the new time
    // when they are next shown.
    for (auto& [wnd, c] : Carets())
        if (c.Info.Shown)
            StartBlinking(wnd, c);
    return true;
}

bool GetCaretInfo(HWND Wnd, TCaretInfo& Info) {
    const Caret* c = CaretOf(Wnd);
    if (c == nullptr)
        return false;
    Info = c->Info;
    return true;
}

void PaintCaret(HWND Wnd, QPainter& Painter, TPoint Offset) {
    const Caret* c = CaretOf(Wnd);
    if (c == nullptr || !c->Info.Shown || !c->PhaseOn)
        return;
    const QRect area(c->Info.Pos.X + Offset.X, c->Info.Pos.Y + Offset.Y, c->Info.Width, c->Info.Height);
    Painter.save();
    // XOR with white inverts each channel, so 0x30 becomes 0xCF, while black picture pixels leave
    // the background as it is. The save and restore pair keeps this mode from leaking into later
    // painting.
    Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    if (c->Picture.isNull())
        Painter.fillRect(area, Qt::white);
    else
        Painter.drawImage(area.topLeft(), c->Picture);
    Painter.restore();
}

} // namespace vcl
