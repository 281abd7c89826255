// The 2D board's properties, its drawing and the operations of its owner.
#include "brett.h"

#include "busy_cursor.h"

#include "os/log.h"
#include "os/paths.h"
#include "vcl/dialogs.h"

#include <algorithm>
#include <cstdlib>

namespace rules {

namespace {

// The marker of marked squares: the registered resource, else the program's file.
void LoadMarker(vcl::TBitmap& Marker) {
    // A failure of the file load leaves this function as an exception, which the constructor
    // catches.
    try {
        Marker.LoadFromResourceName("dot");
    } catch (const vcl::EResNotFound&) {
        if (const auto path = os::FindPath("Data/Resources/dot.bmp"))
            Marker.LoadFromFile(*path);
        else
            os::Log("2D board: no marker picture \"dot\"");
    }
    Marker.SetTransparentColor(vcl::clWhite);
    Marker.SetTransparent(true);
}

} // namespace

TBrett::TBrett(vcl::TComponent* AOwner) : vcl::TImage(AOwner) {
    // A missing marker must not stop the board from being built; DrawMarkers simply draws nothing
    // while the bitmap is empty.
    try {
        LoadMarker(marker_);
    } catch (const vcl::Exception& e) {
        os::Log("2D board: marker picture: " + e.Message());
    }
    Picture()->Bitmap()->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    renderBitmap_.SetTransparentColor(StripKeyColour);
    renderBitmap_.SetTransparent(true);
    board_ = StartPosition();
    shown_.fill(-100); // the first refresh draws everything
    // The control and its picture measure eight squares a side, the float and render bitmaps one
    // square. SetGroesse has to keep all four in step with groesse_.
    SetBounds(Left(), Top(), 8 * groesse_, 8 * groesse_);
    Picture()->Bitmap()->SetSize(8 * groesse_, 8 * groesse_);
    floatBuffer_.SetSize(groesse_, groesse_);
    renderBitmap_.SetSize(groesse_, groesse_);
}

TBrett::~TBrett() = default;

vcl::TCanvas* TBrett::Surface() {
    return Picture()->Bitmap()->Canvas();
}

// Rows count from the bottom while pixels count from the top, hence 7 - Cell / 8. With squares of
// 32 pixels, cell 28 has its top left corner at (128, 128).
vcl::TRect TBrett::CellRect(int32_t Cell) const {
    const int32_t left = (Cell % 8) * groesse_;
    const int32_t top = (7 - Cell / 8) * groesse_;
    return {left, top, left + groesse_, top + groesse_};
}

int32_t TBrett::CellAt(vcl::TPoint P) const {
    // Neighbouring rectangles share their edges, so the lowest cell wins: at 32 pixels, x = 32 in
    // the bottom row still gives cell 0, not 1.
    for (int32_t c = 0; c < 64; ++c) {
        const vcl::TRect r = CellRect(c);
        if (P.X >= r.Left && P.X <= r.Right && P.Y >= r.Top && P.Y <= r.Bottom)
            return c;
    }
    return -1;
}

// ---- pieces ----

void TBrett::TakeStrip(vcl::TBitmap* Strip) {
    strip_.Assign(Strip);
    // The twelve pictures lie side by side, so one is a twelfth of the width and the full height.
    cellBitmap_.SetSize(strip_.Width() / 12, strip_.Height());
}

void TBrett::UseStrip(vcl::TBitmap* Strip) {
    TakeStrip(Strip);
    Redraw();
}

void TBrett::BuildStrip(TFigurenset Set) {
    TBusyCursor busy;
    // When no strip is returned, the pictures in use stay as they are.
    if (const std::unique_ptr<vcl::TBitmap> strip = LoadBuiltInStrip(Set))
        UseStrip(strip.get());
}

void TBrett::SetFiguren(TFigurenset Value) {
    if (Value != TFigurenset::User && Value != figuren_) {
        // Only a change to another built-in set builds anything. User just records the choice,
        // since its strip comes from SetUserFiguren or AssignPieceImages.
        BuildStrip(Value);
        userFiguren_.clear();
    }
    figuren_ = Value;
}

void TBrett::ShowStripError(const std::string& Text) {
    vcl::MessageDlg(Text, vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
    // Set directly, because SetFiguren would skip the build if this set were already the chosen
    // one.
    figuren_ = TFigurenset::WinboardF33;
    BuildStrip(figuren_);
}

// Loading, checking and keying work on local bitmaps, so strip_ is replaced only after all of them
// have succeeded. An empty name or the current one is just stored, without loading anything.
void TBrett::SetUserFiguren(const std::string& FileName) {
    if (FileName.empty() || FileName == userFiguren_) {
        userFiguren_ = FileName;
        return;
    }
    const std::optional<std::string> path = os::FindPath(FileName);
    if (!path)
        return ShowStripError("File not found.");
    vcl::TBitmap picture;
    try {
        picture.LoadFromFile(*path);
    } catch (const vcl::Exception& e) {
        os::Log("2D pieces: " + FileName + ": " + e.Message());
        return ShowStripError("Bitmap konnte nicht geladen werden.");
    }
    if (!IsValidStripSize(picture.Width(), picture.Height()))
        return ShowStripError("Ungültige Maße der Bitmap.");
    vcl::TBitmap keyed;
    KeyStripByMask(picture, keyed);
    UseStrip(&keyed);
    figuren_ = TFigurenset::User;
    userFiguren_ = FileName;
}

// Doesn't redraw: squares keep the old pictures until the caller redraws them.
void TBrett::AssignPieceImages(vcl::TBitmap* Bitmap, TFigurenset PieceSet) {
    TakeStrip(Bitmap);
    renderBitmap_.SetSize(groesse_, groesse_);
    renderBitmap_.SetTransparentColor(StripKeyColour);
    renderBitmap_.SetTransparent(true);
    figuren_ = PieceSet;
    userFiguren_.clear();
}

// ---- properties ----

void TBrett::SetGroesse(int16_t Value) {
    const int16_t size = static_cast<int16_t>(std::abs(Value));
    if (size == groesse_ || size < 10 || size >= 100)
        return;
    // Must change before Redraw, because CellRect and DrawPieceAt take their size from it.
    groesse_ = size;
    SetBounds(Left(), Top(), 8 * size, 8 * size);
    Picture()->Bitmap()->SetSize(8 * size, 8 * size);
    floatBuffer_.SetSize(size, size);
    renderBitmap_.SetSize(size, size);
    Redraw();
}

void TBrett::SetGrundstellung(bool Value) {
    grundstellung_ = Value;
    // Only the 64 playing squares are copied; the border entries of board_ stay untouched.
    const TSchachbrett start = Value ? StartPosition() : EmptyBoard();
    for (int32_t i = 0; i < 64; ++i) {
        const uint8_t square = SquareTo120(static_cast<uint8_t>(i));
        board_[square] = start[square];
    }
    // The move record of a new position: White to move with every castling right.
    const TZug old = zug_;
    zug_ = TZug{};
    zug_.Castling = CastleAll;
    zug_.Side = White;
    // The reserved fields are the one part of the old move record that outlives the reset.
    std::copy(std::begin(old.Reserved), std::end(old.Reserved), std::begin(zug_.Reserved));
    // Called before the refresh, so squares the owner changes in its handler are drawn with the
    // rest.
    if (OnNewPosition)
        OnNewPosition(this, board_, zug_, 1);
    RefreshSquares(false);
}

void TBrett::SetWhiteSquareColor(vcl::TColor Value) {
    whiteSquareColor_ = Value;
    Redraw();
}

void TBrett::SetBlackSquareColor(vcl::TColor Value) {
    blackSquareColor_ = Value;
    Redraw();
}

// ---- drawing ----

void TBrett::DrawBackground(int32_t Index) {
    const int32_t cell = DisplayCell(Index);
    const vcl::TRect r = CellRect(cell);
    // Cell 0 (a1) has the sum 0 and is dark, cell 1 has 1 and is light. Flipping turns the sum s
    // into 14 - s, which keeps its parity, so display cells can be used directly.
    const bool dark = (cell % 8 + cell / 8) % 2 == 0;
    vcl::TBitmap& pattern = dark ? blackPattern_ : whitePattern_;
    vcl::TCanvas* canvas = Surface();
    if (pattern.Empty()) {
        canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        canvas->Brush()->SetColor(dark ? blackSquareColor_ : whiteSquareColor_);
        canvas->FillRect(r);
    } else {
        canvas->StretchDraw(r, &pattern);
    }
    const uint8_t square = SquareTo120(static_cast<uint8_t>(Index));
    // The selection and target frames belong to click mode outside set-up; a piece held in drag
    // mode is framed by the separate test on clickHeld_. As 0 means no square in these fields,
    // square 0 must not match.
    const bool clickSquare = clickMode_ && !SetupActive && (square == selected_ || square == target_);
    if (square != 0 && (clickSquare || square == clickHeld_))
        DrawFrame(square, FrameColour);
    // The fill has just covered this square's marker. DrawSquare draws the piece afterwards, so on
    // this square the piece lies over the marker.
    DrawMarkers();
}

void TBrett::DrawMarkers() {
    if (marker_.Empty())
        return;
    // Marks are stored as board indices and turned into display cells here, so they follow a flip.
    // A marker of 16 pixels on a square of 32 is offset by 8 to centre it.
    for (int32_t index : marked_) {
        const vcl::TRect r = CellRect(DisplayCell(index));
        Surface()->Draw(r.Left + (r.Width() - marker_.Width()) / 2,
                        r.Top + (r.Height() - marker_.Height()) / 2, &marker_);
    }
}

void TBrett::DrawPieceAt(vcl::TCanvas& Canvas, vcl::TPoint At, int32_t Piece) {
    if (Piece == 0 || Piece < -6 || Piece > 6 || strip_.Empty())
        return;
    // White codes 1..6 use pictures 0..5 and Black codes -1..-6 use 6..11; -1, for example, gives
    // 5 + 1 = 6.
    const int32_t picture = Piece > 0 ? Piece - 1 : 5 - Piece;
    const int32_t w = cellBitmap_.Width();
    const int32_t h = cellBitmap_.Height();
    // The picture is cut out at the strip's own size and then stretched to the square. Its key
    // colour is transparent in renderBitmap_, so the final Draw leaves the background visible
    // around the piece.
    cellBitmap_.Canvas()->CopyRect({0, 0, w, h}, strip_.Canvas(), {picture * w, 0, picture * w + w, h});
    renderBitmap_.Canvas()->CopyMode = vcl::cmSrcCopy;
    renderBitmap_.Canvas()->StretchDraw({0, 0, groesse_, groesse_}, &cellBitmap_);
    Canvas.Draw(At.X, At.Y, &renderBitmap_);
}

void TBrett::DrawPiece(int32_t Index, int32_t Piece) {
    DrawPieceAt(*Surface(), CellRect(DisplayCell(Index)).TopLeft(), Piece);
}

void TBrett::DrawFrame(int32_t Square, vcl::TColor Colour) {
    if (!IsOnBoard(Square))
        return;
    const vcl::TRect r = CellRect(DisplayCell(SquareTo64(static_cast<uint8_t>(Square))));
    vcl::TCanvas* canvas = Surface();
    // A clear brush makes Rectangle draw only the outline and spares what is already on the
    // square. The solid style is put back at the end for later fills.
    canvas->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    canvas->Pen()->SetStyle(vcl::TPenStyle::psSolid);
    canvas->Pen()->SetWidth(2);
    canvas->Pen()->SetColor(Colour);
    canvas->Rectangle(r.Left + 1, r.Top + 1, r.Right, r.Bottom);
    canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
}

// Draws from board_ but doesn't note it in shown_; only RefreshSquares does. A square changed and
// drawn this way is therefore drawn once more by the next unforced refresh.
void TBrett::DrawSquare(int32_t Square) {
    if (!IsOnBoard(Square))
        return;
    const int32_t index = SquareTo64(static_cast<uint8_t>(Square));
    DrawBackground(index);
    DrawPiece(index, board_[Square]);
}

void TBrett::RefreshSquares(bool Force) {
    for (int32_t i = 0; i < 64; ++i) {
        const uint8_t square = SquareTo120(static_cast<uint8_t>(i));
        if (Force || board_[square] != shown_[i])
            DrawSquare(square);
        shown_[i] = board_[square];
    }
}

// ---- operations ----

void TBrett::SetSquare(int16_t Piece, int16_t Square) {
    // The limit is the whole 10x12 array, so border entries can be written too.
    if (Square >= 0 && Square < 120)
        board_[Square] = Piece;
}

void TBrett::ClearBoard() {
    board_ = EmptyBoard();
    // Cleared before the redraw, or the frame of the held piece would be painted on the empty
    // square.
    clickHeld_ = 0;
    Redraw();
}

void TBrett::FlipBoard() {
    flipped_ = !flipped_;
    // All three squares are dropped before Redraw so that the turned board shows no frame from
    // them.
    selected_ = 0;
    target_ = 0;
    clickHeld_ = 0;
    Redraw();
}

void TBrett::SetEditMode(bool Value) {
    editMode_ = Value;
    clickHeld_ = 0;
    if (Value) {
        zug_.EnPassant = 0;
        zug_.Castling = 0;
    }
}

void TBrett::SetShowSelection(bool Value) {
    clickMode_ = Value;
    // clickMode_ is already off here, so this redraw leaves out the frame around the selected
    // square.
    if (!Value && selected_ != 0)
        DrawSquare(selected_);
}

int32_t TBrett::PieceLimit(int16_t Piece) {
    const int32_t kind = std::abs(Piece);
    return kind == Pawn ? 8 : kind == King ? 1 : 10;
}

bool TBrett::CanPlacePiece(int16_t Piece) const {
    // Codes are signed, so each colour is counted by itself: eight white pawns don't use up the
    // black ones.
    const int32_t count = static_cast<int32_t>(std::count(board_.begin(), board_.end(), Piece));
    return count < PieceLimit(Piece);
}

void TBrett::AddMarkedSquare(int32_t Square) {
    if (!IsOnBoard(Square))
        return;
    marked_.push_back(SquareTo64(static_cast<uint8_t>(Square)));
    // Redrawing the whole square puts the new marker between its background and its piece.
    DrawSquare(Square);
}

void TBrett::ClearMarkedSquares() {
    if (marked_.empty())
        return;
    marked_.clear();
    // Markers are painted into the picture, so taking them off needs every square drawn again.
    Redraw();
}

// ---- events ----

void TBrett::DoMoveDone() {
    if (OnMoveDone)
        OnMoveDone(this);
}

bool TBrett::DoMoveTry(uint8_t From, uint8_t To, bool /*Chess960*/) {
    if (editMode_)
        return true;
    // Only the three fields written below are put back; whatever else the owner changes in the
    // record during the event stays.
    const TZug saved = zug_;
    zug_.From = From;
    zug_.To = To;
    zug_.CastlingKind = 0;
    bool legal = false;
    // Without a handler legal remains false, so outside edit mode every move is refused.
    if (OnMoveTry)
        OnMoveTry(this, legal);
    zug_.From = saved.From;
    zug_.To = saved.To;
    zug_.CastlingKind = saved.CastlingKind;
    return legal;
}

uint8_t TBrett::DoMovePart(uint8_t Teilfeld) {
    // Stays 0, no suggestion, when there is no handler or it leaves the value alone.
    uint8_t suggestion = 0;
    if (OnMovePart)
        OnMovePart(this, Teilfeld, suggestion);
    return suggestion;
}

} // namespace rules
