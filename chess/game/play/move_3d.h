// The 3D pieces following the moves of the game board: the mover walks, lifts or jumps to its
// target (the capture happens when it arrives), a move is taken back, pieces are put back
// onto their squares, and a promoted piece changes its model. Main thread only; the waits
// render frames re-entrantly.
#pragma once

#include "rules/board.h"

#include <cstdint>

namespace game {

// The longest a move waits for its piece to arrive, in seconds of engine time.
constexpr int32_t MoveWaitSeconds = 20;

// AnimMode 4 resolved for the mover: 2 (knight jump) for a knight and 1 (lift) for the
// others when the move-height slider is above 0 and the pieces are meshes or not animated;
// else 0 (walk). Other modes stay.
uint8_t ResolveAnimMode(uint8_t AnimMode, uint8_t FigurType);

// Moves the piece of the side to move from Move.From to Move.To; in the 2D view at once,
// with its capture. With Wait returns only when the piece has arrived, its fight included,
// and no other piece walks any more (castling's rook, sent first without a wait; 20 s at
// most for each). The pawn taken en passant (Move.CaptureSquare with Move.Captured) goes then,
// without Wait at once.
void AnimateMove3D(const rules::TBoardMove& Move, bool Wait);
// Takes move-stack entry MoveIndex back on the 3D board (the rook of a castling first, a
// promotion undone, the captured piece back), and with Also2D on the 2D board.
void UndoMove3D(int32_t MoveIndex, bool Also2D);
// The last piece on Square changes its type, with its model.
void SetFigurTypeAt(const rules::TPos& Square, int32_t FigurType);
// The game's part of the quiet point before the game is changed or replaced: every walking
// piece arrives at once, its capture and the further legs of a lift or jump included, so the
// pieces stand where the game's moves put them (a change that replaces the game places them
// anew afterwards) and no arrival is left to act on the next game; the move wait ends,
// nothing is awaited and a picked piece is let go without its stand animation. Main thread
// only.
void FinishMoveAnimations();
// Called after new games, set-ups and jumps in the notation; the pieces follow by
// themselves, so there is nothing to do.
void RefreshBoard3D();

} // namespace game
