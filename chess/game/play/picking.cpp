/*
 * Turns a click's hit list into a piece lifted, moved, placed or removed. OnPickHits classifies
 * the hits, lets the scene react, and then, if a person may act, calls PutDown while PickMode is 1
 * and PickUp otherwise. PickedFigur carries the held piece's FigurList index from one click to the
 * next. In play a put-down goes through the rules before the piece moves; in the set-up it edits
 * the rules board and the 2D board directly. An accepted put-down ends in FinishPutDown, which
 * gives back the collisions and the physics body that the lift took away.
 */
#include "picking.h"

#include "game/active_engine.h"
#include "game/board_terrain.h"
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/hud.h"
#include "game/main_view.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "game/pieces/pick_mode.h"
#include "game/pieces/piece_options.h"
#include "game/pieces/piece_sets.h"
#include "game/scenes/chosen_scene.h"
#include "move_2d.h"
#include "move_3d.h"
#include "threat_marks.h"
#include "turn_flow.h"

#include "engine/engine_log.h"
#include "rules/game_announce.h"
#include "rules/game_state.h"
#include "rules/legality.h"
#include "rules/move_entry.h"
#include "rules/neighbours.h"
#include "rules/position_edit.h"
#include "scene/terrain/d3d_terrain.h"

namespace game {

namespace {

bool SetupMode() {
    return MainView().IsButtonDown(TMainButton::SetPos);
}

bool IsModelHit(const engine::TCollisionInfo& Hit) {
    return Hit.Info.Kind == engine::KIND_XOBJECT || Hit.Info.Kind == engine::KIND_MD2OBJECT;
}

// Also rejects the (-1, -1) that stands for no square, so callers can test before they compute a
// board index.
bool IsInsideBoard(const rules::TPos& Square) {
    return Square.X >= 0 && Square.X <= 7 && Square.Y >= 0 && Square.Y <= 7;
}

// The game board and the 2D board lose what stands on Square (nothing off the board).
void EmptyBoardSquare(const rules::TPos& Square) {
    if (!IsInsideBoard(Square))
        return;
    const int32_t index = SquareToBoardIndex(Square);
    MainView().Board2DSetSquare(index, rules::Empty);
    rules::RemoveSetupPiece(index);
}

// Works on the whole colour, not just the held piece: PickUp mutes the side of the piece it lifts
// and FinishPutDown unmutes that side again.
void SetCollisionMuted(int32_t Colour, bool Muted) {
    for (const auto& figur : FigurList)
        if (figur->GetColour() == Colour)
            figur->CollisionMuted = Muted;
}

void SnapIfPhysics() {
    if (PhysicsActive)
        SnapFigursToSquares(false);
}

// The square a put-down aims at: the board square hit, or the square of the piece whose
// model was hit; (-1, -1) for anything else.
rules::TPos TargetOf(const engine::TCollisionInfo& Hit) {
    if (IsBoardHit(Hit))
        return HitSquare(Hit);
    // A model that belongs to no piece, such as scenery, gives a negative owner and falls through
    // to (-1, -1).
    if (IsModelHit(Hit)) {
        const int32_t owner = FindFigurByModel(Hit.Info.Index, Hit.Info.Kind);
        if (owner >= 0)
            return FigurList[size_t(owner)]->Square;
    }
    return rules::TPos{-1, -1};
}

// The held piece steps onto the target of a legal move just played.
void CompletePlayedMove(TFigur& Figur, const rules::TPos& From, const rules::TPos& Target) {
    // Without a walk to wait for, the piece is put on its square at once; otherwise the function
    // blocks until it has arrived or the time-out has passed.
    if (IsMeshPieceSet(WhitePieceSet) || !Animated()) {
        // CaptureAt runs before SetSquare, so the moving piece does not stand on Target yet when
        // the capture is looked up.
        if (CaptureAt(Target) >= 0)
            PlayRandomMoveSound();
        Figur.SetSquare(Target);
    } else {
        // The capture and the fight happen when it arrives.
        Figur.MoveToSquare(SquareToCell(Target), true, -1);
        // What is awaited is recorded before the wait starts, since EndAwaitedWait clears it on
        // arrival. The wait pumps messages, so a click could come in here again; PersonMayMove
        // refuses it while MoveAnimationWait is set.
        AwaitedFigur = uint8_t(PickedFigur);
        AwaitedKind = Figur.GetModelKind();
        WaitForMoveAnimation(MoveWaitSeconds);
    }
    // The rules changed the piece on the target before this one stood there.
    if (rules::LastBoardMove.Promotion != 0)
        Figur.SetType(BoardCodeToFigurType(rules::LastBoardMove.Promotion), 1);
    // The book uses its own square numbering: MoveToBookSquares converts From and To in place, so
    // it has to run before BookFollowMove.
    rules::TSearchMove book;
    book.From = SquareToBoardIndex(From);
    book.To = SquareToBoardIndex(Target);
    rules::MoveToBookSquares(book);
    rules::Neighbours().Book->BookFollowMove(book);
    PlayMoveSound();
    rules::AnnounceCheck();
    if (Mode3D)
        MainView().SyncBoardViews(true, false);
    // Sets MoveMade, and with that PersonMayMove refuses further picks outside the set-up until
    // the flag is cleared.
    EndTurn();
    ShowMove2D(rules::LastBoardMove, false);
    Overlay2DDirty = true;
}

// Puts the piece back on its own square first, so a refused move starts and ends there. The rules
// then decide; on success CompletePlayedMove does the visible part and ends the turn.
void PutDownInPlay(TFigur& Figur, const engine::TCollisionInfo& Hit) {
    Figur.ResetToSquare(false);
    const rules::TPos from = Figur.Square;
    const rules::TPos target = TargetOf(Hit);
    const int32_t fromIndex = SquareToBoardIndex(from), toIndex = SquareToBoardIndex(target);
    // The order of the tests matters: a target of (-1, -1) never reaches the rules, although its
    // index has already been computed, and the second EnterMove runs only if the first accepted
    // the move.
    const bool played = target != rules::TPos{-1, -1} && rules::EnterMove(fromIndex, toIndex, true) &&
                        rules::EnterMove(fromIndex, toIndex, false);
    if (played) {
        CompletePlayedMove(Figur, from, target);
    } else {
        if (rules::LastBoardMove.Promotion != 0)
            Figur.RestoreInitialType();
        // Dropping the piece on the square it came from is a silent change of mind. A click beside
        // the board counts as invalid, because (-1, -1) differs from any square a piece stands on.
        if (target != from) {
            // A finished game has said so in the same place.
            if (!rules::GameOver)
                ShowHudMessage("Invalid move", 14, ViewportHeight() / 2, 0xFFC0C0, 0, 0, nullptr);
            MainView().Beep();
        }
        Figur.SetSquare(from);
        SnapIfPhysics();
    }
    SnapIfPhysics();
    // Takes away the target marks that ShowTargetMarks set at the lift, whether or not the move
    // was played.
    if (scene::TD3DTerrain* terrain = BoardTerrain())
        terrain->ClearMarks();
    MarkThreatenedFigurs(int8_t(rules::TurnSide));
}

// A piece placed onto an empty square of the set-up: on both boards.
void PlaceInSetup(TFigur& Figur, const rules::TPos& Square) {
    Figur.SetSquare(Square);
    Figur.SetOnBoard(true);
    Figur.CollisionMuted = true;
    // One code, made from type and colour, goes to the rules board and the 2D board alike, which
    // keeps the two in step.
    const int32_t code = FigurTypeToBoardCode(Figur.GetType(), Figur.GetColour());
    const int32_t index = SquareToBoardIndex(Square);
    rules::PlaceSetupPiece(code, index);
    MainView().Board2DSetSquare(index, code);
    PlayMoveSound();
}

// False when the drop is ignored (an occupied square): the piece stays in the hand.
bool PutDownInSetup(TFigur& Figur, const engine::TCollisionInfo& Hit) {
    IMainView& view = MainView();
    const rules::TPos square = HitSquare(Hit);
    // Only a left click on a real board square places the piece. Every other click, a right click
    // or one beside the board included, sends it to the captured pieces.
    if (engine::MouseState.Left && IsBoardHit(Hit) && IsInsideBoard(square)) {
        // PutDown returns on false without calling FinishPutDown, so PickMode stays 1 and the next
        // click tries again.
        if (rules::GameBoard[SquareToBoardIndex(square)] != rules::Empty)
            return false;
        PlaceInSetup(Figur, square);
    } else {
        // The square is read before CaptureFigur handles the piece. If it came from a captured row
        // and has no board square, EmptyBoardSquare does nothing.
        const rules::TPos from = Figur.Square;
        CaptureFigur(int16_t(PickedFigur));
        EmptyBoardSquare(from);
        Figur.CollisionMuted = false;
        // Marks the press as used up; otherwise a following pick in the set-up could read it as an
        // order to remove another piece.
        engine::MouseState.Right = false;
    }
    view.ReleaseSetupButtons();
    SnapIfPhysics();
    view.RedrawBoard2D();
    Overlay2DDirty = true;
    return true;
}

// The counterpart of PickUp. It also sends pieces that were pushed aside back to their squares,
// and touches only those with Displaced set.
void FinishPutDown(TFigur& Figur) {
    Figur.SetPhysicsBody(true);
    SetCollisionMuted(Figur.GetColour(), false);
    for (const auto& other : FigurList)
        if (other->Displaced) {
            other->ResetToSquare(false);
            other->Displaced = false;
        }
    SetPickMode(0);
}

void ShowTargetMarks(TFigur& Figur) {
    Figur.SetBlinking(false);
    // Fills rules::TargetSquares, which the loop below reads, so nothing may collect other targets
    // in between.
    rules::CollectLegalTargets(FigurTypeToBoardCode(Figur.GetType(), Figur.GetColour()),
                               SquareToBoardIndex(Figur.Square));
    scene::TD3DTerrain* terrain = BoardTerrain();
    if (!terrain)
        return;
    terrain->ClearMarks();
    for (const rules::TPos& target : rules::TargetSquares) {
        terrain->MarkCell(SquareToCell(target));
        terrain->MarkCell2(SquareToCell(target));
    }
}

// In the set-up a piece taken into the hand leaves the captured rows or the boards.
void LiftInSetup(int32_t Index, TFigur& Figur) {
    // Both captured rows let go of it, whichever held it.
    const bool inWhiteRow = ReleaseCapturedSlots(Index, 1);
    const bool inBlackRow = ReleaseCapturedSlots(Index, -1);
    // A piece in neither row stood on the board, so its square has to be emptied there; one from a
    // row has no square to clear.
    if (!inWhiteRow && !inBlackRow) {
        EmptyBoardSquare(Figur.Square);
        MainView().RedrawBoard2D();
        Overlay2DDirty = true;
    }
    SnapIfPhysics();
}

// Lifts the candidate under Hit and leaves PickMode at 1, so that the next click goes to PutDown.
// With the right button in the set-up it removes the piece at once and nothing is held.
void PickUp(const engine::TCollisionInfo& Hit) {
    if (!IsModelHit(Hit) && !IsBoardHit(Hit))
        return;
    IMainView& view = MainView();
    const bool setup = SetupMode();
    // Negative when nothing under the click may be taken up, for example an opposing piece in
    // play; the click then has no effect.
    const int32_t index = PickCandidate(Hit, setup);
    if (index < 0)
        return;
    TFigur& figur = *FigurList[size_t(index)];
    if (setup && engine::MouseState.Right) {
        // The right button takes a piece off the set-up board.
        PickedFigur = -1;
        view.ReleaseSetupButtons();
        EmptyBoardSquare(figur.Square);
        CaptureFigur(int16_t(index));
        return;
    }
    if (index != PickedFigur) {
        PickedFigur = index;
        SetPickMode(1);
        figur.PlayAnimation(AnimIdle, 2.0f);
        // The buttons for Black follow those for White. If FigurTypeCount were 6, type 2 would
        // press button 2 for White and 2 + 6 = 8 for Black.
        if (setup)
            view.PressSetupButton(figur.GetType() + (figur.GetColour() == -1 ? FigurTypeCount : 0));
        SetCollisionMuted(figur.GetColour(), true);
    }
    if (engine::DebugMode)
        engine::TEngineLog().WriteLog("Figur aufgenommen");
    figur.SetSquare(figur.Square);
    if (TeachingMode && figur.IsOnBoard() && !setup)
        ShowTargetMarks(figur);
    if (setup)
        LiftInSetup(index, figur);
    // The held piece has no physics body until FinishPutDown gives it one again.
    figur.SetPhysicsBody(false);
}

void PutDown(const engine::TCollisionInfo& Hit) {
    // An index that no longer fits FigurList ends the pick mode; otherwise every later click would
    // come back here and no piece could be lifted.
    if (PickedFigur < 0 || size_t(PickedFigur) >= FigurList.size()) {
        SetPickMode(0);
        return;
    }
    TFigur& figur = *FigurList[size_t(PickedFigur)];
    if (SetupMode()) {
        if (!PutDownInSetup(figur, Hit))
            return;
    } else {
        PutDownInPlay(figur, Hit);
    }
    FinishPutDown(figur);
}

// The suggest button stays down until SetThinkingState(false) releases it, so clicks are refused
// while a suggestion is being worked out.
bool ClicksAllowed() {
    if (!ActiveEngine() || MainView().IsButtonDown(TMainButton::Suggest))
        return false;
    return PersonMayMove();
}

} // namespace

bool OnPickHits(engine::TArrCollisionInfo& Hits) {
    // The right button turns the camera, except in the set-up, where it takes pieces off.
    if (!GameObjectsReady || (engine::MouseState.Right && !SetupMode()) || Hits.empty())
        return true;
    // Has to come before any use of HitSquare, because it rewrites the terrain cells as board
    // squares. The empty list was turned away above, so Chosen and Lift can fall back on hit 0.
    const TPickChoice choice = ChoosePickHit(Hits);
    const engine::TCollisionInfo& chosen = Hits[size_t(choice.Chosen)];
    // Comes before the permission test, so scene objects answer clicks even while no person may
    // move.
    ApplySceneClick(chosen);
    if (!ClicksAllowed())
        return true;
    // The two directions use different hits: a put-down aims with the one that counts, a lift may
    // reach a piece further along the ray.
    if (PickMode == 1)
        PutDown(chosen);
    else
        PickUp(Hits[size_t(choice.Lift)]);
    return true;
}

// Passes Direct3D's fill mode values, 3 for solid and 2 for wire-frame. Only the lower-case keys
// match, and nothing happens before the device exists.
void DebugFillModeKey(int32_t Key) {
    engine::TEngine* e = engine::Engine;
    if (!engine::DebugMode || !e || !e->Device)
        return;
    if (Key == 'k')
        e->Device->SetRenderState(d3d::D3DRS_FILLMODE, 3);
    else if (Key == 'm')
        e->Device->SetRenderState(d3d::D3DRS_FILLMODE, 2);
}

} // namespace game
