// TBrett: the 2D board control. It draws its own copy of a position (a 10x12 board and a
// TZug move record) as 8 x 8 squares, lets the user move pieces by drag and drop or by two
// clicks (in click mode, and in drag mode a click on a piece of the side to move holds it for
// a click on its target), asks its owner through events whether a move may be played, shows accepted moves
// (optionally animated), and has an edit mode for setting up positions.
//
// Squares are 10x12 numbers (21 = a1 .. 98 = h8) in the interface; the 0..63 index
// (a1 = 0) picks the display cell, mirrored (63 - index) while the board is flipped.
#pragma once

#include "piece_strips.h"
#include "rules/board.h"
#include "setup_state.h"

#include "vcl/ext_ctrls.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rules {

using TNewPositionEvent =
    std::function<void(vcl::TObject* Sender, const TSchachbrett& Stellung, const TZug& Zug, int32_t z)>;
// May the move now in the move record be played? legal starts false.
using TMovetryEvent = std::function<void(vcl::TObject* Sender, bool& legal)>;
// The user pressed Teilfeld (10x12); the owner may answer a suggested square, 0 none.
using TMovePartEvent = std::function<void(vcl::TObject* Sender, uint8_t Teilfeld, uint8_t& Zugvorschlag)>;
// A set-up press would have placed Piece beyond its limit (PieceLimit): nothing was placed
// and the picture under the mouse is gone; the owner says why.
using TSetupRefusedEvent = std::function<void(vcl::TObject* Sender, int16_t Piece)>;

class TBrett : public vcl::TImage {
public:
    explicit TBrett(vcl::TComponent* AOwner);
    ~TBrett() override;

    // Pieces: User is a strip from UserFiguren or AssignPieceImages; the others are built-in
    // sets, built when chosen.
    TFigurenset Figuren() const { return figuren_; }
    void SetFiguren(TFigurenset Value);
    const std::string& UserFiguren() const { return userFiguren_; }
    // Loads a picture-and-mask strip file; on failure shows an error box and falls back to
    // WinboardF33.
    void SetUserFiguren(const std::string& FileName);

    // Square size in pixels; the absolute value is taken, 10..99, others are ignored.
    int16_t Groesse() const { return groesse_; }
    void SetGroesse(int16_t Value);
    bool Grundstellung() const { return grundstellung_; }
    // True: the start position; false: an empty board. Resets the move record (White to
    // move, all castling rights) and fires OnNewPosition.
    void SetGrundstellung(bool Value);
    bool Ziehenmoeglich() const { return ziehenmoeglich_; }
    void SetZiehenmoeglich(bool Value) { ziehenmoeglich_ = Value; }

    vcl::TColor WhiteSquareColor() const { return whiteSquareColor_; }
    void SetWhiteSquareColor(vcl::TColor Value);
    vcl::TColor BlackSquareColor() const { return blackSquareColor_; }
    void SetBlackSquareColor(vcl::TColor Value);
    // When not empty, stretched over the light / dark squares instead of the colour; the
    // owner loads them in place and redraws.
    vcl::TBitmap* WhiteSquarePattern() { return &whitePattern_; }
    vcl::TBitmap* BlackSquarePattern() { return &blackPattern_; }
    vcl::TBitmap* GetWhiteSquarePattern() { return &whitePattern_; }

    // Stored only; Ton is off while a move the user plays is shown.
    bool Ton = false;
    bool English = false;
    bool AufbauFiguren = false;
    // Pause per animation step in milliseconds; 0 shows moves at once.
    uint8_t Animation = 0;
    // Ask the owner (OnMovePart) for a suggested square when a square is pressed.
    bool ZugVorschlagen = false;
    // The piece picked up by the last press, 0 none; the owner may clear it to delete a
    // piece dragged off the board in set-up mode.
    int16_t DragPiece = 0;
    // Colour of the selection frames.
    vcl::TColor FrameColour = vcl::clRed;

    TNewPositionEvent OnNewPosition;
    vcl::TNotifyEvent OnMoveDone;
    TMovetryEvent OnMoveTry;
    TMovePartEvent OnMovePart;
    TSetupRefusedEvent OnSetupRefused;

    // board[Square] := Piece, without redrawing.
    void SetSquare(int16_t Piece, int16_t Square);
    // Redraws one board square (background, then its piece); other values are ignored.
    void DrawSquare(int32_t Square);
    void Redraw() { RefreshSquares(true); }
    // Redraws every square (Force) or those whose code differs from what they show.
    void RefreshSquares(bool Force);
    // The empty board, redrawn.
    void ClearBoard();
    void GetPosition(TSchachbrett& Stellung) const { Stellung = board_; }
    // Takes the position without redrawing.
    void SetPosition(const TSchachbrett& Stellung) { board_ = Stellung; }
    void GetMove(TZug& Zug) const { Zug = zug_; }
    void SetMove(const TZug& Zug) { zug_ = Zug; }
    TSchachbrett& PositionRef() { return board_; }
    TZug& MoveRef() { return zug_; }
    bool Flipped() const { return flipped_; }
    // Turns the board round, clears the click-mode selection and redraws.
    void FlipBoard();
    // Fills the move record for From -> To (captured piece, en-passant data, castling kind
    // and rights, side to move) from the position before the move, and shows the move.
    // The board may already hold the position after the move (the owner copies the game
    // board in while OnMoveTry runs); otherwise the piece is moved here.
    void PrepareMove(int32_t From, int32_t To, bool Chess960);
    // Takes a copy of a strip of 12 pictures whose pure blue is transparent; Figuren becomes
    // PieceSet without building it and UserFiguren is forgotten.
    void AssignPieceImages(vcl::TBitmap* Bitmap, TFigurenset PieceSet);
    bool EditMode() const { return editMode_; }
    // Switching on clears the en-passant square and all castling rights.
    void SetEditMode(bool Value);
    bool ShowSelection() const { return clickMode_; }
    // Click mode (a piece is moved by clicking it, then its target) on or off.
    void SetShowSelection(bool Value);
    // How many of Piece (a signed piece code) the set-up takes: 8 pawns, 1 king or 10 of
    // another kind, of each colour.
    static int32_t PieceLimit(int16_t Piece);
    // Another Piece may be placed: fewer than PieceLimit of it stand on the board.
    bool CanPlacePiece(int16_t Piece) const;
    void AddMarkedSquare(int32_t Square);
    void ClearMarkedSquares();

    // Lets go of whatever the mouse holds: a piece lifted or dragged goes back to its square,
    // a click-held piece, the click-mode selection and the suggestion frame go. The release
    // that follows then plays nothing (the game it was meant for may have been replaced).
    void DropHeldPiece();
    // True while a press has lifted a piece that follows the mouse or a click holds one.
    bool HoldsPiece() const { return dragFromPress_ || clickHeld_ != 0; }

    // The click-mode squares (10x12, 0 none) and the suggestion of the last press.
    uint8_t SelectedSquare() const { return selected_; }
    uint8_t TargetSquare() const { return target_; }
    // Display cell c's rectangle (cell 0 bottom left, 63 top right) and the first cell
    // whose rectangle, edges included, holds P (-1 none).
    vcl::TRect CellRect(int32_t Cell) const;
    int32_t CellAt(vcl::TPoint P) const;

protected:
    virtual void DoMoveDone();
    // True in edit mode; otherwise asks OnMoveTry with From, To and no castling kind in
    // the move record (restored afterwards).
    virtual bool DoMoveTry(uint8_t From, uint8_t To, bool Chess960);
    virtual uint8_t DoMovePart(uint8_t Teilfeld);
    // One step of a move's animation: waits Milliseconds and shows the picture.
    virtual void PauseAnimationStep(uint32_t Milliseconds);

    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    // Leaving the board takes a floating set-up piece's picture off it (brett_mouse.cpp).
    void WndProc(vcl::TMessage& Message) override;

private:
    // Drawing (brett.cpp).
    vcl::TCanvas* Surface();
    int32_t DisplayCell(int32_t Index) const { return flipped_ ? 63 - Index : Index; }
    int32_t SquareOfCell(int32_t Cell) const { return SquareTo120(static_cast<uint8_t>(DisplayCell(Cell))); }
    void DrawBackground(int32_t Index);
    void DrawPiece(int32_t Index, int32_t Piece);
    void DrawPieceAt(vcl::TCanvas& Canvas, vcl::TPoint At, int32_t Piece);
    void DrawFrame(int32_t Square, vcl::TColor Colour);
    void DrawMarkers();
    void BuildStrip(TFigurenset Set);
    // Takes a copy of a keyed strip of 12 pictures; UseStrip also redraws.
    void TakeStrip(vcl::TBitmap* Strip);
    void UseStrip(vcl::TBitmap* Strip);
    void ShowStripError(const std::string& Text);

    // The picture that follows the mouse (brett_mouse.cpp): shown at Rect over a copy of
    // what it covers, which hiding puts back.
    void ShowFloating(const vcl::TRect& Rect, int32_t Code);
    void HideFloating();
    void MoveFloating(const vcl::TRect& Rect, int32_t Code);
    // A press with Shift on Cell would put the chosen set-up piece there (not take one away).
    bool WouldPlaceSetupPiece(int32_t Cell, vcl::TShiftState Shift) const;
    void PlaceSetupPiece(int32_t Cell, vcl::TShiftState Shift);
    void PressToDrag(int32_t Cell);
    void PressToClick(int32_t Cell);
    // Lifted: this press picked a piece up, whose picture floats.
    void Release(vcl::TShiftState Shift, vcl::TPoint Mouse, bool Lifted);
    // Plays Origin -> Target as the user's move: no sound, no animation.
    void PlayUserMove(uint8_t Origin, uint8_t Target);
    bool HoldsSideToMove(uint8_t Square) const;

    // Showing moves (brett_move.cpp).
    void ExecuteMove();
    void AnimateMove(uint8_t From, uint8_t To);

    TFigurenset figuren_ = TFigurenset::User;
    std::string userFiguren_;
    int16_t groesse_ = 32;
    bool grundstellung_ = true;
    bool ziehenmoeglich_ = true;
    vcl::TColor whiteSquareColor_ = 0xFFFFFF;
    vcl::TColor blackSquareColor_ = 0xC0C0C0;
    vcl::TBitmap whitePattern_;
    vcl::TBitmap blackPattern_;

    std::vector<int32_t> marked_; // 0..63 indices
    vcl::TBitmap floatBuffer_;
    vcl::TBitmap cellBitmap_;
    vcl::TBitmap strip_;
    vcl::TBitmap renderBitmap_;
    vcl::TBitmap marker_;
    int32_t floatCode_ = 0;
    vcl::TPoint lastMouse_;
    vcl::TRect floatRect_;
    bool floating_ = false;      // the floating picture is drawn at floatRect_
    int32_t pressed_ = 0;        // 0..63 index
    bool dragFromPress_ = false; // the last press lifted a piece of the board
    bool flipped_ = false;
    bool animationAllowed_ = true;
    uint8_t suggestion_ = 0;
    std::array<int32_t, 64> shown_{};
    bool editMode_ = false;
    bool clickMode_ = false;
    uint8_t selected_ = 0;
    uint8_t target_ = 0;
    // Drag mode: the square of a piece that a click (press and release on its square) holds
    // for a second click on its target, framed; 0 none.
    uint8_t clickHeld_ = 0;
    TSchachbrett board_{};
    TZug zug_{};
    vcl::TComponent* popupAside_ = nullptr;
};

} // namespace rules
