// The side panel's game commands, the notation's events and the think thread's message.
#include "help_window.h"
#include "main_views.h"
#include "network.h"
#include "umain.h"

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/hud.h"
#include "game/pieces/figur.h"
#include "game/pieces/game_physics.h"
#include "game/pieces/pick_mode.h"
#include "game/play/move_3d.h"
#include "game/play/threat_marks.h"
#include "game/play/turn_flow.h"

#include "rules/computer_move.h"
#include "rules/game_announce.h"
#include "rules/game_state.h"
#include "rules/move_stack.h"
#include "rules/new_game.h"
#include "rules/position_edit.h"
#include "rules/turn_state.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl/game_controller.h"
#include "rules_vcl/think_thread.h"

#include "vcl/forms.h"

#include <memory>
#include <utility>

namespace shell {

namespace {

constexpr int32_t NoticeColour = 166 | (202 << 8) | (240 << 16);
constexpr int32_t CopiedColour = 192 | (192 << 8) | (255 << 16);
constexpr const char* PeerToMoveRefusal = "Not while your opponent is to move";
constexpr const char* MoveShownRefusal = "Not while a move is being played";

} // namespace

std::string TFMain::BusyRefusal(bool MatchAndPeer) {
    if (game::MoveAnimationWait)
        return MoveShownRefusal;
    if (game::IsComputerThinking())
        return "Not while the computer is thinking";
    if (!MatchAndPeer)
        return "";
    if (IsComputerMatch())
        return "Not during a computer match: Stop it first";
    if (game::NetworkGame && !game::IsHumanSide(rules::TurnSide))
        return PeerToMoveRefusal;
    return "";
}

void TFMain::SayRefused(const std::string& Why) {
    game::ShowHudMessage(Why, 14, ShownViewHeight(*this) / 2, NoticeColour, 0, 3, nullptr);
}

void TFMain::btNeuClick(vcl::TObject*) {
    ButtonSound();
    if (game::MoveAnimationWait) {
        SayRefused(MoveShownRefusal);
        return;
    }
    if (game::NetworkGame && !game::IsHumanSide(rules::TurnSide) && !rules::GameOver) {
        SayRefused(PeerToMoveRefusal);
        return;
    }
    if (game::ClocksRunning && !AskYesNo("Start new game", "Start a new game?"))
        return;
    StartNewGame(true);
}

void TFMain::ReachQuietPoint() {
    rules::AbandonComputerMoves();
    game::FinishMoveAnimations();
    Brett2D->DropHeldPiece();
}

void TFMain::StartNewGame(bool TellPeer) {
    ReachQuietPoint();
    StopComputerMatch();
    btSuggest->SetEnabled(true);
    rules::NewGame();
    SyncLookControls();
    RedrawBoard2D();
    game::MarkOverlay2DDirty();
    TakeReplacedGame(0, 0, false);
    // Before a computer White's first move: the peer starts the new game first.
    if (game::NetworkGame && TellPeer)
        SendNetNewGame();
    if (rules::Players[0].Computer)
        rules::BeginTurn(false);
}

void TFMain::TakeReplacedGame(double WhiteClock, double BlackClock, bool Running) {
    game::DropTurnChange(); // a move of the old game changes no turn of this one
    game::SetClocks(WhiteClock, BlackClock, Running);
    rules::SetGameStarted(Running);
    rules::TellEnginesNewGame();
    FindReplacedGameEnd();
    game::UpdateMovePermission();
}

void TFMain::FindReplacedGameEnd() {
    // The old game's end must not outlive it: a finished game begins no turn, so a new game
    // that kept the mate would never let its computer move. An end the new position has is
    // announced and recorded.
    rules::FindGameEnd();
    rules::AnnounceGameEnd();
}

void TFMain::btSuggestClick(vcl::TObject*) {
    ButtonSound();
    const bool refused =
        game::MoveAnimationWait || IsComputerMatch() || game::IsComputerThinking() || game::BusyState;
    if (refused) {
        btSuggest->SetPressed(false);
    } else if (rules::GameOver) {
        // A suggestion would take the game's end back: the request for a move begins a turn.
        btSuggest->SetPressed(false);
        rules::SayGameIsOver();
    } else if (btSuggest->Pressed()) {
        if (game::IsHumanSide(rules::TurnSide)) {
            btSuggest->SetEnabled(false);
            rules::BeginTurn(true);
            if (game::PhysicsActive)
                game::SnapFigursToSquares(false);
            game::UpdateMovePermission();
        } else {
            btSuggest->SetPressed(false);
            SayRefused("Not your move");
        }
    } else {
        // A click on the pressed button keeps it pressed while the suggestion runs.
        btSuggest->SetPressed(true);
    }
    Notation->SetEnabled(!btSuggest->Pressed());
}

void TFMain::btStopClick(vcl::TObject*) {
    if (IsComputerMatch()) {
        StopComputerMatch();
        game::SetThinkingState(false, "", 0xFFFFFF, nullptr);
        return;
    }
    if (rules::ThinkThread)
        rules::ThinkThread->Stop();
    const int16_t toMove = rules::PlayerIndex == 0 ? 0 : 1;
    for (int16_t player : {toMove, static_cast<int16_t>(1 - toMove)}) {
        const int16_t index = rules::Players[static_cast<size_t>(player)].EngineIndex;
        if (index >= 0 && index < static_cast<int16_t>(rules::EngineTable.size()))
            rules::EngineTable[static_cast<size_t>(index)]->StopThinking();
    }
}

void TFMain::btNotationClick(vcl::TObject*) {
    Notation->Record().CopyPGNToClipboard();
    game::ShowHudMessage("Game has been copied to the clipboard", 16, ShownViewHeight(*this) / 2,
                         CopiedColour, 0, 3, nullptr);
}

void TFMain::Timer2DMsgTimer(vcl::TObject*) {
    lb2DMessage->Hide();
    Timer2DMsg->SetEnabled(false);
}

bool TFMain::NoPanelOpen() {
    return !pOptionen->Visible() && !pFile->Visible() && (FHelp == nullptr || !FHelp->Visible());
}

void TFMain::NotationMoveChange(vcl::TObject*, const rules::TZug& Zug, const rules::TSchachbrett& Stellung) {
    ReachQuietPoint();
    vcl::Screen->SetCursor(3);
    rules::EnterPosition(Stellung, Zug.EnPassant);
    SyncBoardViews(true, true);
    if (game::PhysicsActive) {
        // The bodies are made again where the pieces now stand.
        game::DestroyGamePhysics();
        game::SnapFigursToSquares(true);
        game::CreateGamePhysics();
    }
    Brett2D->SetMove(Zug);

    // Every king and rook counts as moved unless the position's castling rights say not.
    rules::ApplyCastlingRights(Zug.Castling);

    if (Zug.From != 0) {
        rules::TSearchMove move;
        move.From = Zug.From;
        move.To = Zug.To;
        rules::MoveToBookSquares(move);
        if (OpeningBook() != nullptr)
            OpeningBook()->BookFollowMove(move);
    }
    rules::HandTurnTo(Zug.Side == rules::Black ? rules::Black : rules::White);
    // The position jumped to is over when it ends the game itself or when the record holds the
    // game drawn there: a jump back from the end lets the game go on (a computer chosen next
    // moves). Its end was announced already.
    rules::FindGameEnd();
    game::MarkThreatenedFigurs(static_cast<int8_t>(rules::SideToMove));
    game::RefreshBoard3D();
    // Pieces the dragging lifted aside count as standing again.
    for (const std::unique_ptr<game::TFigur>& figur : game::FigurList)
        figur->Displaced = false;
    vcl::Screen->SetCursor(vcl::crDefault);
    game::StopClocks();
    game::DropTurnChange(); // the turn is the jump's
    game::SendGameStateAtNextTurn();
    game::UpdateMovePermission();
}

void TFMain::Notation3Repetition(vcl::TObject*) {
    // Asked once the move stands on the boards and its mover's clock has stopped: while the
    // move is being recorded the view still shows the position before it.
    if (!game::NetworkGame)
        game::AskRepetitionAtTurnChange();
}

bool TFMain::AskDrawByRepetition() {
    if (game::NetworkGame || !AskYesNo("", "Third move repetiton: finish game as draw?"))
        return false;
    // "Yes" ends any game as a draw, not only a computer match.
    if (IsComputerMatch())
        btStopClick(btStop);
    else if (rules::ThinkThread)
        rules::ThinkThread->Stop();
    rules::AgreeDraw();
    game::StopClocks();
    Notation->Record().RecordAgreedDraw();
    return true;
}

void TFMain::WndProc(vcl::TMessage& Message) {
    if (HandleNetMessage(*this, Message))
        return;
    if (Message.Msg == WM_WORKER_NOTICE) {
        ShowWorkerNotices(*this);
        return;
    }
    if (Message.Msg == rules::WM_THINK_FINISHED) {
        rules::TakeSearchResult(Message.WParam);
        return;
    }
    if (Message.Msg == WM_APPLY_WINDOW_MODE) {
        const std::unique_ptr<vcl::THeldInput> clickedChange = std::move(windowModeHold_);
        ApplyWindowMode();
        return;
    }
    vcl::TForm::WndProc(Message);
}

} // namespace shell
