// The 2D board's mouse: placing set-up pieces, dragging pieces, click mode, suggestions.
#include "brett.h"

namespace rules {

namespace {

// Ctrl held without Shift and Alt.
bool CtrlAlone(vcl::TShiftState Shift) {
    return Shift.Contains(vcl::TShiftFlag::ssCtrl) && !Shift.Contains(vcl::TShiftFlag::ssShift) &&
           !Shift.Contains(vcl::TShiftFlag::ssAlt);
}

} // namespace

// ---- the floating picture ----

void TBrett::ShowFloating(const vcl::TRect& Rect, int32_t Code) {
    floatRect_ = Rect;
    floatBuffer_.Canvas()->CopyRect({0, 0, Rect.Width(), Rect.Height()}, Surface(), Rect);
    DrawPieceAt(*Surface(), Rect.TopLeft(), Code);
    floating_ = true;
}

void TBrett::HideFloating() {
    if (floating_)
        Surface()->CopyRect(floatRect_, floatBuffer_.Canvas(),
                            {0, 0, floatRect_.Width(), floatRect_.Height()});
    floating_ = false;
}

void TBrett::MoveFloating(const vcl::TRect& Rect, int32_t Code) {
    HideFloating();
    ShowFloating(Rect, Code);
}

// ---- press ----

bool TBrett::HoldsSideToMove(uint8_t Square) const {
    return board_[Square] * zug_.Side > 0;
}

bool TBrett::WouldPlaceSetupPiece(int32_t Cell, vcl::TShiftState Shift) const {
    return board_[SquareOfCell(Cell)] != SetupPiece && !CtrlAlone(Shift);
}

void TBrett::PlaceSetupPiece(int32_t Cell, vcl::TShiftState Shift) {
    const bool floating = floating_;
    HideFloating();
    const uint8_t square = SquareOfCell(Cell);
    board_[square] = WouldPlaceSetupPiece(Cell, Shift) ? SetupPiece : 0;
    DrawSquare(square);
    if (floating)
        ShowFloating(floatRect_, SetupPiece);
}

void TBrett::PressToDrag(int32_t Cell) {
    const uint8_t square = SquareOfCell(Cell);
    if (clickHeld_ != 0) {
        // The second click of a move: on any square but one of the mover's own pieces, which
        // starts a drag (or the next click) of that piece instead.
        const uint8_t from = clickHeld_;
        clickHeld_ = 0;
        DrawSquare(from);
        if (!HoldsSideToMove(square)) {
            if (DoMoveTry(from, square, false))
                PlayUserMove(from, square);
            return;
        }
    }
    if (suggestion_ != 0) {
        const uint8_t old = suggestion_;
        suggestion_ = 0;
        DrawSquare(old);
    }
    if (ZugVorschlagen && !editMode_) {
        suggestion_ = DoMovePart(square);
        if (suggestion_ != 0)
            DrawFrame(suggestion_, FrameColour);
    }
    const int32_t piece = board_[square];
    if (piece == 0 && suggestion_ == 0) {
        selected_ = 0;
        return;
    }
    pressed_ = DisplayCell(Cell);
    selected_ = square;
    if (piece * zug_.Side > 0 || (editMode_ && piece != 0)) {
        floatCode_ = piece;
        DragPiece = static_cast<int16_t>(piece);
        dragFromPress_ = true;
        DrawBackground(pressed_);
        vcl::TRect raised = CellRect(Cell);
        vcl::OffsetRect(raised, 0, -2);
        ShowFloating(raised, piece);
    }
}

void TBrett::PressToClick(int32_t Cell) {
    const uint8_t square = SquareOfCell(Cell);
    if (selected_ != 0 && !HoldsSideToMove(square)) {
        const uint8_t from = selected_;
        target_ = square;
        DrawSquare(target_);
        DrawSquare(from);
        if (square != from && DoMoveTry(from, square, false))
            PlayUserMove(from, square);
        selected_ = 0;
        target_ = 0;
        DrawSquare(from);
        DrawSquare(square);
    } else if (board_[square] != 0) {
        const uint8_t old = selected_;
        selected_ = square;
        if (old != 0)
            DrawSquare(old);
        DrawSquare(square);
    }
}

void TBrett::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    const bool left = Button == vcl::TMouseButton::mbLeft;
    const int32_t cell = CellAt({X, Y});
    if (left && SetupPiece != 0 && cell >= 0 && WouldPlaceSetupPiece(cell, Shift) &&
        !CanPlacePiece(SetupPiece)) {
        // Nothing that looks placed is left behind: the picture under the mouse goes too, and
        // the release plays nothing.
        HideFloating();
        floatCode_ = 0;
        if (OnSetupRefused)
            OnSetupRefused(this, SetupPiece);
        return;
    }
    if (left && (ziehenmoeglich_ || SetupPiece != 0)) {
        popupAside_ = PopupMenu();
        SetPopupMenu(nullptr);
        lastMouse_ = {X, Y};
        if (cell >= 0 && SetupPiece != 0)
            PlaceSetupPiece(cell, Shift);
        else if (cell >= 0 && (!clickMode_ || SetupActive))
            PressToDrag(cell);
        else if (cell >= 0)
            PressToClick(cell);
    }
    vcl::TImage::MouseDown(Button, Shift, X, Y);
}

void TBrett::DropHeldPiece() {
    HideFloating();
    dragFromPress_ = false;
    DragPiece = 0;
    floatCode_ = 0;
    clickHeld_ = 0;
    selected_ = 0;
    target_ = 0;
    suggestion_ = 0;
    Redraw();
}

// ---- mouse move ----

void TBrett::MouseMove(vcl::TShiftState Shift, int X, int Y) {
    floatCode_ = SetupPiece != 0 ? SetupPiece : DragPiece;
    // A set-up piece that does not float yet is picked up under the mouse.
    if (TakeSetupPickUp() || (SetupPiece != 0 && !floating_)) {
        const int32_t half = groesse_ / 2;
        MoveFloating(vcl::Bounds(X - half, Y - half, groesse_, groesse_), floatCode_);
        lastMouse_ = {X, Y};
    } else if (floatCode_ != 0) {
        vcl::TRect moved = floatRect_;
        vcl::OffsetRect(moved, X - lastMouse_.X, Y - lastMouse_.Y);
        MoveFloating(moved, floatCode_);
        lastMouse_ = {X, Y};
    }
    vcl::TImage::MouseMove(Shift, X, Y);
}

// The chosen set-up piece floats over the board only: on its way to the side panel it would
// stay drawn on the last square it crossed and look placed. The next move over the board
// brings it back.
void TBrett::WndProc(vcl::TMessage& Message) {
    if (Message.Msg == vcl::CM_MOUSELEAVE && SetupPiece != 0 && !dragFromPress_)
        HideFloating();
    vcl::TImage::WndProc(Message);
}

// ---- release ----

void TBrett::PlayUserMove(uint8_t Origin, uint8_t Target) {
    const bool ton = Ton;
    Ton = false;
    animationAllowed_ = false;
    PrepareMove(Origin, Target, false);
    animationAllowed_ = true;
    Ton = ton;
    DragPiece = 0;
    if (!editMode_)
        DoMoveDone();
}

void TBrett::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    vcl::TImage::MouseUp(Button, Shift, X, Y);
    if (Button != vcl::TMouseButton::mbLeft)
        return;
    if (popupAside_ != nullptr) {
        SetPopupMenu(popupAside_);
        popupAside_ = nullptr;
    }
    const bool lifted = dragFromPress_;
    dragFromPress_ = false;
    // A piece lifted in set-up mode whose drag the owner cancelled (it left the board) is
    // deleted. Only a piece lifted by this press: other squares keep their pieces.
    if (SetupActive && DragPiece == 0 && lifted) {
        HideFloating();
        const uint8_t square = SquareTo120(static_cast<uint8_t>(pressed_));
        board_[square] = 0;
        DrawBackground(pressed_);
        floatCode_ = 0;
        return;
    }
    Release(Shift, {X, Y}, lifted);
    floatCode_ = 0;
}

void TBrett::Release(vcl::TShiftState Shift, vcl::TPoint Mouse, bool Lifted) {
    if (!((ziehenmoeglich_ && floatCode_ != 0 && SetupPiece == 0) || suggestion_ != 0)) {
        if (Lifted) { // the owner cleared DragPiece: the piece goes back
            HideFloating();
            DrawSquare(SquareTo120(static_cast<uint8_t>(pressed_)));
        }
        return;
    }
    vcl::TPoint drop = Mouse;
    if (floating_)
        drop = {floatRect_.Left + (floatRect_.Right - floatRect_.Left) / 2,
                floatRect_.Top + (floatRect_.Bottom - floatRect_.Top) / 2};
    const int32_t dropCell = CellAt(drop);
    uint8_t origin = SquareTo120(static_cast<uint8_t>(pressed_));
    uint8_t target = dropCell >= 0 ? SquareOfCell(dropCell) : 0;

    if (suggestion_ != 0) {
        const uint8_t suggested = suggestion_;
        DrawSquare(suggested);
        if (target == origin) {
            if (!CtrlAlone(Shift)) {
                if (!HoldsSideToMove(origin))
                    origin = suggested;
                else
                    target = suggested;
                floatCode_ = board_[origin];
            }
        } else if (target != 0 && HoldsSideToMove(target) && !HoldsSideToMove(origin)) {
            std::swap(origin, target);
            floatCode_ = board_[origin];
        } else if (floatCode_ == 0) {
            suggestion_ = 0;
            return;
        }
    }

    HideFloating();
    suggestion_ = 0;
    const int32_t moving = board_[origin];
    const bool refused =
        target == 0 || target == origin || board_[target] * moving > 0 || !DoMoveTry(origin, target, false);
    if (refused) {
        // A click on a piece of the side to move (let go on its own square) holds it, framed,
        // for a click on its target.
        if (target == origin && Lifted && !editMode_ && HoldsSideToMove(origin))
            clickHeld_ = origin;
        DrawSquare(origin);
        floatCode_ = 0;
        DragPiece = 0;
        return;
    }
    PlayUserMove(origin, target);
}

} // namespace rules
