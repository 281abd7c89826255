#include "move_3d.h"

#include "game/active_engine.h"
#include "game/board_terrain.h"
#include "game/game_state.h"
#include "game/main_view.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "game/pieces/figur_types.h"
#include "game/pieces/pick_mode.h"
#include "game/pieces/piece_sets.h"
#include "move_2d.h"
#include "turn_flow.h"

#include "engine/global_math.h"
#include "rules/game_state.h"
#include "rules/move_stack.h"
#include "scene/terrain/d3d_terrain.h"

namespace game {

namespace {

void AwaitArrival(int32_t Index, TFigur& Figur) {
    AwaitedFigur = uint8_t(Index);
    AwaitedKind = Figur.GetModelKind();
    WaitForMoveAnimation(MoveWaitSeconds);
}

// The move is over when none of its pieces walks any more: castling's rook, sent off before
// the king without a wait of its own, may have further to go. Inside another move's wait,
// which returns at once, that wait's awaited piece stays.
void AwaitTheOtherWalks(int32_t Mover) {
    if (MoveAnimationWait)
        return;
    for (size_t i = 0; i < FigurList.size(); ++i)
        if (int32_t(i) != Mover && FigurList[i]->IsWalking())
            AwaitArrival(int32_t(i), *FigurList[i]);
}

// The mover lifts or jumps in an arc to the middle of its way, then comes down on its target.
void WalkArc(int32_t Index, TFigur& Mover, uint8_t AnimMode, const engine::TPos& Cell) {
    scene::TD3DTerrain* terrain = BoardTerrain();
    if (!terrain)
        return;
    const engine::D3DXVECTOR3 target = terrain->CellPoint(Cell, 1);
    engine::D3DXVECTOR3 mid = Mover.Position + (target - Mover.Position) * 0.5f;
    const float slider = float(MainView().MoveHeight());
    if (AnimMode == 3)
        mid.y = Mover.Position.y + 2.5f * PieceScale;
    else if (AnimMode == 2)
        mid.y = Mover.Position.y + (slider / 10 + 1) * PieceScale;
    else
        mid.y = Mover.Position.y + slider / 10;
    Mover.MoveToPoint(mid, -1);
    if (PhysicsActive)
        Mover.SetPhysicsBody(false);
    AwaitArrival(Index, Mover);
    Mover.MoveToSquare(Cell, false, -1);
}

void MuteAllButVictim(const TFigur& Mover, const rules::TPos& To) {
    for (const auto& figur : FigurList)
        figur->CollisionMuted = !(figur->GetColour() != Mover.GetColour() && figur->Square == To);
}

// The 3D piece a move-stack entry captured: back onto the square it was taken on, out of
// its captured place.
void ReturnCapturedFigur(const rules::TSearchMove& Entry) {
    if (Entry.CapturedFigur <= 0 || size_t(Entry.CapturedFigur) > FigurList.size())
        return;
    const int32_t index = Entry.CapturedFigur - 1;
    TFigur& figur = *FigurList[size_t(index)];
    // The record keeps a piece number from an earlier move of its stack place until a visible
    // make writes it again: only a piece taken on this move's square comes back.
    const int32_t square = Entry.EnPassant != 0 ? Entry.EnPassant : Entry.To;
    if (figur.LastBoardSquare != BoardIndexToSquare(square))
        return;
    if (figur.Square == rules::TPos{-1, -1}) {
        figur.SetOnBoard(true);
        figur.ResetToSquare(false);
    }
    ReleaseCapturedSlots(index, figur.GetColour());
}

} // namespace

uint8_t ResolveAnimMode(uint8_t AnimMode, uint8_t FigurType) {
    if (AnimMode != 4)
        return AnimMode;
    IMainView& view = MainView();
    const bool lift =
        view.MoveHeight() > 0 && (IsMeshPieceSet(WhitePieceSet) || !view.IsButtonDown(TMainButton::AnimMD2));
    if (!lift)
        return 0;
    return FigurType == Knight ? 2 : 1;
}

void AnimateMove3D(const rules::TBoardMove& Move, bool Wait) {
    const rules::TPos from = BoardIndexToSquare(Move.From), to = BoardIndexToSquare(Move.To);
    int32_t index = -1;
    for (size_t i = 0; i < FigurList.size(); ++i) {
        TFigur& figur = *FigurList[i];
        if (figur.GetColour() != rules::TurnSide)
            continue;
        if (PhysicsActive)
            figur.SetPhysicsBody(false);
        if (figur.Square == from)
            index = int32_t(i);
    }
    if (index < 0)
        return;
    TFigur& mover = *FigurList[size_t(index)];
    // The rules promote the piece standing on To while the mover still stands on From.
    if (Move.Promotion != 0)
        mover.SetType(BoardCodeToFigurType(Move.Promotion), 1);
    const engine::TPos cell = SquareToCell(to);
    if (!Mode3D) {
        // The victim goes first: once the mover stands on To, it would be found there itself.
        if (Move.CaptureSquare != 0 && Move.Captured != 0)
            CaptureAt(BoardIndexToSquare(Move.CaptureSquare));
        else
            CaptureAt(to);
        mover.SetSquare(to);
        return;
    }
    if (PhysicsActive) {
        mover.SetPhysicsBody(false);
        MuteAllButVictim(mover, to);
    }
    const uint8_t mode = ResolveAnimMode(Move.AnimMode, mover.GetType());
    if (mode >= 1 && mode <= 3)
        WalkArc(index, mover, mode, cell);
    else
        mover.MoveToSquare(cell, true, -1);
    if (Wait) {
        AwaitArrival(index, mover);
        AwaitTheOtherWalks(index);
    }
    // En passant: the pawn taken stands beside the mover's target.
    if (Move.CaptureSquare != 0 && Move.Captured != 0)
        CaptureAt(BoardIndexToSquare(Move.CaptureSquare));
    if (PhysicsActive) {
        mover.SetPhysicsBody(true);
        for (const auto& figur : FigurList)
            if (figur->GetColour() == mover.GetColour()) {
                figur->CollisionMuted = false;
                figur->SetPhysicsBody(true);
            }
    }
}

void UndoMove3D(int32_t MoveIndex, bool Also2D) {
    if (MoveIndex < 0 || MoveIndex > 1000)
        return;
    const rules::TSearchMove& entry = rules::Zugstapel[size_t(MoveIndex)];
    TFigurOnSquare moved;
    FindFigurAt(BoardIndexToSquare(entry.To), moved);
    auto moveBack = [Also2D](int32_t From, int32_t To) {
        rules::TBoardMove back;
        back.From = int16_t(From);
        back.To = int16_t(To);
        back.AnimMode = 4;
        AnimateMove3D(back, true);
        if (Also2D)
            ShowMove2D(back, false);
    };
    if (entry.Castling == 1)
        moveBack(entry.To - 1, entry.To + 1);
    else if (entry.Castling == 2)
        moveBack(entry.To + 1, entry.To - 2);
    moveBack(entry.To, entry.From);
    IMainView& view = MainView();
    if (entry.Captured != 0) {
        if (Also2D)
            view.Board2DSetSquare(entry.EnPassant != 0 ? entry.EnPassant : entry.To,
                                  entry.Captured * rules::SideToMove);
        ReturnCapturedFigur(entry);
    }
    if (entry.Promotion != 0) {
        if (moved.Index >= 0)
            FigurList[size_t(moved.Index)]->RestoreInitialType();
        if (Also2D)
            view.Board2DSetSquare(entry.From, -rules::SideToMove * rules::Pawn);
    }
}

void SetFigurTypeAt(const rules::TPos& Square, int32_t FigurType) {
    TFigurOnSquare info;
    FindFigurAt(Square, info);
    if (info.Index >= 0)
        FigurList[size_t(info.Index)]->SetType(uint8_t(FigurType), 1);
}

void FinishMoveAnimations() {
    // An arrival may start the next leg of a lift or a jump (three legs at most); a bound
    // keeps an arrival that always walks on from holding the door.
    constexpr int32_t MaxLegs = 8;
    for (int32_t leg = 0; leg < MaxLegs; ++leg) {
        bool walked = false;
        for (const std::unique_ptr<TFigur>& figur : FigurList) {
            if (figur->IsWalking()) {
                figur->FinishWalk();
                walked = true;
            }
        }
        if (!walked)
            break;
    }
    EndAwaitedWait();
    DropPick(false);
}

void RefreshBoard3D() {}

} // namespace game
