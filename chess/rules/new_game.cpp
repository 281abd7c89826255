/*
 * Puts the rules' global game state and the plugged-in neighbours back to the start of a game.
 * NewGame wraps InitNewGameData in the busy display and then restarts the pieces, the notation and
 * the book. InitNewGameData resets the set-up controls first, then the board and turn variables,
 * then the 3D view, which is refreshed last from the finished state. TellEnginesNewGame stands
 * apart and must be called separately.
 */
#include "new_game.h"

#include "game_random.h"
#include "game_state.h"
#include "move_stack.h"
#include "neighbours.h"
#include "position_edit.h"

namespace rules {

namespace {

void ResetNeighbourBoards() {
    TNeighbours& n = Neighbours();
    n.Widgets->SetPressed(TShellButton::SetPosition, false);
    n.Shell->SetSetupPanelVisible(false);
    n.Shell->SetStopButtonVisible(false);
    n.GameView->ClearMessageIds();
    if (n.Shell->IsNetworkGame())
        n.Shell->SetNotationEnabled(false);
    n.Shell->ResetBoard2D();
}

void ResetGameVariables() {
    GameBoard = StartPosition();
    HalfMoveCount = 0;
    HasCastled = {false, false};
    SquareMoveCount.fill(0);

    EnPassantSquare.fill(0);
    // GenerateMoves begins writing ply 0 at this index, so it must be 0 together with SearchPly.
    StackStart[0] = 0;
    SearchPly = 0;

    SideToMove = White;
    TurnSide = White;
    PlayerIndex = 0;
    // King squares and material as a set-up of the same board counts them.
    RecountBoard();
}

void ResetClocks() {
    GameStarted = false;
    PlayerIndex = 0;
    Neighbours().GameView->ResetClocks();
}

} // namespace

void InitNewGameData() {
    TNeighbours& n = Neighbours();
    ResetNeighbourBoards();
    SeedFromClock();
    ResetGameVariables();
    n.GameView->ResetCapturedSlots();
    for (int32_t i = 0; i < n.GameView->FigurCount(); ++i)
        n.GameView->ResetFigurToStart(i);
    ResetClocks();
    n.GameView->ResetPickAndMoveState();
    n.Engines->ClearLog();
    const TPieceLook look = n.GameView->ChosenLook();
    n.GameView->ApplyBoardAndPieceLook(look.BoardTheme, look.PieceTexture, look.WhiteSet, true,
                                       look.BlackSet);
    n.GameView->SetShadows(n.Shell->ShadowButtonDown());
    n.GameView->ApplySoundVolume();
    n.GameView->RefreshBoard3D();
}

void TellEnginesNewGame() {
    // Players without an engine index are passed over; two computer players sharing one engine
    // cause two calls for it.
    for (const TPlayerInfo& player : Players)
        if (player.Computer && player.EngineIndex >= 0)
            Neighbours().Engines->NewGame(player.EngineIndex);
}

void NewGame() {
    TNeighbours& n = Neighbours();
    n.GameView->SetPickMode(0);
    n.GameView->SetThinkingState(true, "", 0, -1);
    InitNewGameData();
    n.GameView->EmptyContactGroup();
    for (int32_t i = 0; i < n.GameView->FigurCount(); ++i)
        n.GameView->CaptureFigur(static_cast<int16_t>(i));
    n.Notation->NewGame();
    n.Book->BookOpen();
    // Ends the busy state set above; the notation and the book have started over by then.
    n.GameView->SetThinkingState(false, "", 0, -1);
    n.Shell->SetGameSaved(false);
}

} // namespace rules
