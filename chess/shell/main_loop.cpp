// The main loop: messages, the network hand-over, one frame; until the quit question has
// been answered.
#include "chat.h"
#include "frame_pacer.h"
#include "frame_report.h"
#include "init_graphics.h"
#include "lobby_queue.h"
#include "main_views.h"
#include "net_handover.h"
#include "net_link.h"
#include "net_protocol.h"
#include "network.h"
#include "splash.h"
#include "umain.h"
#include "view_pacing.h"

#include "game/game_motion.h"
#include "game/game_services.h"
#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/hud.h"
#include "game/play/move_2d.h"
#include "game/play/move_3d.h"
#include "game/play/turn_flow.h"

#include "engine/engine.h"
#include "engine/frame_loop.h"
#include "engine/global_system.h"
#include "rules/game_announce.h"
#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules/pgn_check.h"
#include "rules/players.h"
#include "rules/turn_state.h"
#include "rules_vcl/brett.h"
#include "rules_vcl/engine_table.h"

#include "os/log.h"

#include "vcl/application.h"
#include "vcl/held_input.h"
#include "vcl/rounding.h"
#include "vcl/sysutils.h"

#include <QWidget>
#include <QWindow>

#include <chrono>

namespace shell {

namespace {

constexpr int32_t HudTextColour = 0xFFFFFF;
constexpr int32_t LoadedMessageColour = 166 | (202 << 8) | (240 << 16);
constexpr const char* SetupEndedByGame = "The opponent's game ended your set-up";

void ShowHud(const std::string& Text, int32_t Size, int32_t Colour) {
    game::ShowHudMessage(Text, Size, 30, Colour, 0, 3, nullptr);
}

// Why the peer may not move From now, empty when it may: only on its own turn, with its
// own piece, and not while our last move still waits for the turn to change.
std::string PeerMoveRefusal(int32_t From) {
    if (game::MoveMade)
        return "the last move is still being finished";
    const bool whiteToMove = rules::TurnSide == rules::White;
    if (!rules::Players[whiteToMove ? 0 : 1].Remote)
        return "it is not the peer's turn";
    const int32_t piece = rules::GameBoard[static_cast<size_t>(From)];
    if (piece == rules::Empty || (piece > 0) != whiteToMove)
        return "the peer has no piece of the side to move on its from square";
    return {};
}

std::string PeerMoveText(const TNetHandover& Line) {
    return "move " + std::to_string(Line.FromSquare) + "-" + std::to_string(Line.ToSquare);
}

void RefuseOpponentMove(const TNetHandover& Line, const std::string& Why) {
    os::Log("network: the peer's " + PeerMoveText(Line) + " refused: " + Why);
    SendNetGameState(); // the peer gets the whole game again
}

// A line made for a game that we have replaced since is dropped: our new game or game state,
// on its way to the peer, replaces that game there as well.
void DropReplaced(const TNetHandover& Line, const std::string& What) {
    os::Log("network: the peer's " + What + " of game " + std::to_string(Line.Game) + " dropped: our game " +
            std::to_string(NetGames.Current()) + " has replaced it");
}

// Whether the peer's move belongs to our game; a move of another game is dropped or refused.
bool MoveOfOurGame(const TNetHandover& Line) {
    switch (NetGames.FitOfMove(Line.Game)) {
    case TNetGames::TMoveFit::Current:
        return true;
    case TNetGames::TMoveFit::Replaced:
        DropReplaced(Line, PeerMoveText(Line));
        return false;
    case TNetGames::TMoveFit::Unknown:
        RefuseOpponentMove(Line,
                           "it was made for game " + std::to_string(Line.Game) + ", which never started");
        return false;
    }
    return false;
}

void ApplyOpponentMove(TFMain& Form, const TNetHandover& Line) {
    if (!MoveOfOurGame(Line))
        return;
    // The peer moves in the game it has, which is ours without the set-up.
    if (Form.DropSetupForPeer())
        ShowHud("The opponent's move ended your set-up", 18, LoadedMessageColour);
    if (rules::GameOver) {
        // Said here as a move tried here is; the game that goes back ends it on the peer's
        // side too.
        rules::SayGameIsOver();
        RefuseOpponentMove(Line, rules::GameEndText());
        return;
    }
    if (const std::string why = PeerMoveRefusal(Line.FromSquare); !why.empty()) {
        RefuseOpponentMove(Line, why);
        return;
    }
    if (!rules::EnterMove(Line.FromSquare, Line.ToSquare, false, Line.Promotion)) {
        if (DebugSwitch)
            Form.ShowNotice("Ungültiger Zug");
        RefuseOpponentMove(Line, "it is not legal");
        return;
    }
    // The peer's own clock is the truth for its side, and ours counts from now: the peer's
    // machine started it when it sent the move, before the move is shown here.
    game::TakeArrivedMoveClock(rules::TurnSide,
                               Line.PeerClockSeconds >= 0 ? Line.PeerClockSeconds / game::SecondsPerDay : -1);
    game::DropMoveInfo3D();
    rules::TBoardMove move;
    move.From = Line.FromSquare;
    move.To = Line.ToSquare;
    move.Promotion = Line.Promotion;
    game::ShowMove2D(move, !game::Mode3D);
    game::AnimateMove3D(move, true);
    game::MarkOverlay2DDirty();
    rules::AnnounceCheck();
    game::EndTurn();
}

// The peer's new game is ours as well, as if "New game" had been pressed here.
void ApplyNewGame(TFMain& Form, const TNetHandover& Line) {
    if (!NetGames.TakeReplacement(Line.Game)) {
        DropReplaced(Line, "new game");
        return;
    }
    Form.DropSetupForPeer();
    Form.StartNewGame(false);
    ShowHud("New game was started!", 24, HudTextColour);
    game::ShowWaitingForOpponent();
}

void ApplyColourChoice(TFMain& Form, const TNetHandover& Line) {
    const bool opponentBlack = Line.Colour == 1;
    rules::MoveRemoteSideTo(opponentBlack ? rules::Black : rules::White);
    const vcl::TColor labelColour = opponentBlack ? vcl::clWhite : vcl::clBlack;
    if (Form.lbNetworkgame->Font()->Color() != labelColour)
        ShowHud(opponentBlack ? "Opponent chooses Black" : "Opponent chooses White", 24, HudTextColour);
    Form.lbNetworkgame->Font()->SetColor(labelColour);
    Form.lbNetworkgame->Transparent = false;
    SetBoard2DSide(opponentBlack);
    game::UpdateMovePermission();
    Form.cbOptWhitePlayer->SetEnabled(!rules::Players[0].Remote);
    Form.cbOptBlackPlayer->SetEnabled(!rules::Players[1].Remote);
    game::ShowWaitingForOpponent();
}

void ApplyGameState(TFMain& Form, const TNetHandover& Line) {
    std::string why;
    const std::optional<TGameState> state = ParseGameState(Line.Text, why);
    if (!state)
        return;
    if (!NetGames.TakeReplacement(Line.Game)) {
        DropReplaced(Line, "game state");
        return;
    }
    // Our game comes back first: the peer's may equal it, or be refused and leave it.
    const bool setupDropped = Form.DropSetupForPeer();
    std::string current;
    Form.Notation->Record().GetPGNText(current);
    if (state->Pgn == current) {
        if (setupDropped)
            ShowHud(SetupEndedByGame, 18, LoadedMessageColour);
        game::DropGameStateSend(); // both sides hold the same game already
        return;
    }
    // The whole game is read aside first: a refused one leaves ours as it is, and the side
    // to move is the one its moves give, whatever the message says.
    const std::optional<rules::TPgnGameEnd> end = rules::CheckPGNGame(state->Pgn, why);
    if (!end) {
        os::Log("network: the peer's game state refused: " + why);
        ShowHud("The opponent's game could not be read (" + rules::ShortPGNReason(why) + "), ours stays", 18,
                LoadedMessageColour);
        SendNetGameState();
        return;
    }
    ShowHud(setupDropped ? SetupEndedByGame : "A game/position has been loaded", 18, LoadedMessageColour);
    Form.ReachQuietPoint();
    rules::SetTurnSide(end->SideToMove);
    Form.ReplayNotation(state->Pgn);
    game::DropGameStateSend();
    Form.Notation->SetEnabled(game::IsHumanSide(rules::TurnSide));
    for (int32_t player = 0; player < 2; ++player) {
        if (rules::Players[static_cast<size_t>(player)].Computer) {
            rules::SetComputerPlays(player, false);
            rules::StopEngineProcess(rules::Players[static_cast<size_t>(player)].EngineIndex);
        }
    }
    // The running clock goes on from the received time, not from an older start. Before the
    // first move the clocks stand, as they do on the peer's machine until that move is made.
    Form.TakeReplacedGame(DaysFromClock(state->White), DaysFromClock(state->Black), end->Plies > 0);
}

void ApplyChatLine(const TNetHandover& Line) {
    if (FChat != nullptr) {
        FChat->Show();
        FChat->AddLine(Line.Text, ChatReceivedColour);
    }
}

// What the readers handed over, taken out under NetLock and the record freed for their next
// line. Applying it may wait (a 3D move walks, pumping messages), and a door inside that wait
// may end a reader and wait for it: NetLock must not be held then, or the reader would wait
// for it while we wait for the reader.
TNetHandover TakeHandover() {
    NetLock->Enter();
    TNetHandover taken = NetHandover;
    ResetNetState();
    NetLock->Leave();
    return taken;
}

// A 3D frame waits, handling what comes meanwhile, until its pace has it due. Input that
// comes during the wait of a resting view, or a move it begins, makes the next frame due at
// the full rate; a hidden view at rest waits for the next message, whatever it brings.
void PaceFrame(TViewPacing& Pacing, std::chrono::steady_clock::time_point FrameStart) {
    const double refreshRate = DisplayRefreshRate();
    while (!QuitRequested) {
        if (game::GameInMotion())
            Pacing.NoteMotion();
        const std::optional<double> interval = FrameInterval(Pacing.Pace(), refreshRate);
        if (!interval) {
            WaitForMessage(-1);
            return;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - FrameStart;
        const int32_t wait = MillisecondsToNextFrame(elapsed.count(), *interval);
        if (wait <= 0)
            return;
        WaitForMessage(wait);
    }
}

bool Hidden(TFramePace Pace) {
    return Pace == TFramePace::HiddenTicking || Pace == TFramePace::HiddenResting;
}

} // namespace

// Until the next pass: the 3D view waits for its pace; the 2D board rests until a message, a
// window event or a timer comes, or the running clock's next second.
void TFMain::WaitForNextPass(std::chrono::steady_clock::time_point FrameStart) {
    const vcl::TTopLevelPass topLevel; // the main loop's own wait
    if (game::Mode3D && Has3DDevice() && pacing_)
        PaceFrame(*pacing_, FrameStart);
    else if (!QuitRequested)
        WaitForMessage(game::MillisecondsToNextClockSecond());
}

void TFMain::MainLoop() {
    QuitRequested = false;
    pacing_ = std::make_unique<TViewPacing>(
        [this] { return Widget() != nullptr ? Widget()->windowHandle() : nullptr; });
    while (!QuitRequested) {
        {
            const vcl::TTopLevelPass topLevel;
            vcl::Application->ProcessMessages();
        }
        ApplyNetHandover();
        const auto frameStart = std::chrono::steady_clock::now();
        RunFrame();
        WaitForNextPass(frameStart);
    }
    pacing_.reset();
    Close();
}

void TFMain::ApplyNetHandover() {
    if (NetLock == nullptr)
        return;
    const TNetHandover line = TakeHandover();
    std::string failure;
    try {
        switch (line.State) {
        case HandoverMove:
            ApplyOpponentMove(*this, line);
            break;
        case HandoverNewGame:
            ApplyNewGame(*this, line);
            break;
        case HandoverColour:
            ApplyColourChoice(*this, line);
            break;
        case HandoverGameState:
            ApplyGameState(*this, line);
            break;
        case HandoverChat:
            ApplyChatLine(line);
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        failure = error.what();
        os::Log("network hand-over: " + failure);
    }
    if (!failure.empty() && Net != nullptr && Net->ServerActive())
        QueueReport(failure);
}

// A view nobody can see keeps the game going without drawing. The frame rate kept for the
// settings is the full rate's.
void TFMain::Run3DFrame(TFramePace Pace) {
    if (Hidden(Pace)) {
        engine::Engine->Tick();
    } else {
        engine::Engine->Render();
        ReportFrame(Pace);
        if (!QuitRequested && Pace == TFramePace::Full && engine::Engine &&
            engine::Engine->AverageFrameTime > 0)
            LastFps = vcl::Round(1.0 / engine::Engine->AverageFrameTime);
    }
    if (engine::TEngine* e = engine::Engine; pacing_ && e)
        pacing_->NoteFrame(e->ViewMatrix, e->FadeSprite != nullptr, game::GameInMotion());
}

void TFMain::RunFrame() {
    if (game::Mode3D && Has3DDevice()) {
        Run3DFrame(pacing_ ? pacing_->Pace() : TFramePace::Full);
        return;
    }
    if (BoardLayoutPending) {
        LayoutBoard2D();
        BoardLayoutPending = false;
    }
    game::GameFrameTick();
    // Not while a piece is being placed or dragged: the redraw would cover the piece that
    // follows the mouse.
    if (rules::SetupPiece == 0 && !engine::MouseState.Left)
        RedrawBoard2D();
}

} // namespace shell
