// The main loop: messages, the network hand-over, one frame; until the quit question has
// been answered.
#include "init_graphics.h"
#include "main_views.h"
#include "net_handover.h"
#include "splash.h"
#include "umain.h"

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/hud.h"
#include "game/move_2d.h"
#include "game/turn_flow.h"

#include "engine/engine.h"
#include "engine/frame_loop.h"
#include "engine/global_system.h"
#include "rules/game_announce.h"
#include "rules/game_state.h"
#include "rules/move_entry.h"
#include "rules_vcl/brett.h"
#include "rules_vcl/engine_table.h"

#include "os/log.h"

#include "vcl/application.h"
#include "vcl/rounding.h"
#include "vcl/sysutils.h"

namespace shell {

TReceived Received;
TNetHandover NetHandover;

namespace {

// A 2D pass waits this long for a message before it draws again.
constexpr int IdleWaitMs = 10;
constexpr int32_t HudTextColour = 0xFFFFFF;
constexpr int32_t LoadedMessageColour = 166 | (202 << 8) | (240 << 16);

void ShowHud(const std::string& Text, int32_t Size, int32_t Colour) {
    game::ShowHudMessage(Text, Size, 30, Colour, 0, 3, nullptr);
}

// Fields of the game-state line: the PGN text, the player and side to move, both clocks.
constexpr size_t GameStateFields = 9;

double ClockValue(const engine::TStringArray& Parts, size_t First) {
    return (std::stoi(Parts[First]) * 3600.0 + std::stoi(Parts[First + 1]) * 60.0 +
            std::stoi(Parts[First + 2])) /
           86400.0;
}

void ApplyOpponentMove(TFMain& Form) {
    if (!rules::EnterMove(NetHandover.FromSquare, NetHandover.ToSquare, false, NetHandover.Promotion)) {
        if (DebugSwitch)
            Form.ShowNotice("Ungültiger Zug");
        return;
    }
    if (game::MoveInfoId >= 0) {
        if (Has3DDevice())
            engine::Engine->HideScreenText(game::MoveInfoId);
        game::MoveInfoId = -1;
    }
    rules::TBoardMove move;
    move.From = NetHandover.FromSquare;
    move.To = NetHandover.ToSquare;
    move.Promotion = NetHandover.Promotion;
    game::ShowMove2D(move, !game::Mode3D);
    game::Overlay2DDirty = true;
    rules::AnnounceCheck();
    game::EndTurn();
}

void ApplyNewGame() {
    ShowHud("New game was started!", 24, HudTextColour);
    rules::Neighbours().Notation->NewGame();
    RedrawBoard2D();
    game::ShowWaitingForOpponent();
    game::MoveAnimationWait = false;
}

void ApplyColourChoice(TFMain& Form) {
    auto& white = rules::Players[0];
    auto& black = rules::Players[1];
    const bool opponentBlack = NetHandover.Colour == 1;
    auto& local = opponentBlack ? white : black;
    auto& remote = opponentBlack ? black : white;
    local.Remote = false;
    remote.Remote = true;
    local.Computer = remote.Computer;
    local.EngineIndex = remote.EngineIndex;
    remote.Computer = false;
    remote.EngineIndex = -1;
    const vcl::TColor labelColour = opponentBlack ? vcl::clWhite : vcl::clBlack;
    if (Form.lbNetworkgame->Font()->Color() != labelColour)
        ShowHud(opponentBlack ? "Opponent chooses Black" : "Opponent chooses White", 24, HudTextColour);
    Form.lbNetworkgame->Font()->SetColor(labelColour);
    Form.lbNetworkgame->Transparent = false;
    SetBoard2DSide(opponentBlack);
    Form.Brett2D->SetZiehenmoeglich(game::IsHumanSide(rules::TurnSide));
    Form.cbOptWhitePlayer->SetEnabled(!white.Remote);
    Form.cbOptBlackPlayer->SetEnabled(!black.Remote);
    game::ShowWaitingForOpponent();
}

void ApplyGameState(TFMain& Form) {
    engine::TStringArray parts;
    engine::SplitString(NetHandover.Text, "|", parts);
    if (parts.size() < GameStateFields)
        return;
    std::string current;
    Form.Notation->Record().GetPGNText(current);
    if (parts[0] == current)
        return;
    ShowHud("A game/position has been loaded", 18, LoadedMessageColour);
    rules::PlayerIndex = static_cast<int16_t>(std::stoi(parts[1]));
    rules::TurnSide = static_cast<int16_t>(std::stoi(parts[2]));
    game::WhiteClock = ClockValue(parts, 3);
    game::BlackClock = ClockValue(parts, 6);
    Form.ReplayNotation(parts[0]);
    game::ClocksRunning = true;
    game::SendGameStatePending = false;
    Form.Notation->SetEnabled(game::IsHumanSide(rules::TurnSide));
    for (auto& player : rules::Players) {
        if (player.Computer) {
            player.Computer = false;
            rules::StopEngineProcess(player.EngineIndex);
        }
    }
}

} // namespace

void ResetNetState() {
    NetHandover.State = HandoverNothing;
    NetHandover.FromSquare = 0;
    NetHandover.ToSquare = 0;
    NetHandover.Promotion = 0;
    NetHandover.Text.clear();
    NetHandover.Colour = -1;
}

void TFMain::MainLoop() {
    QuitRequested = false;
    while (!QuitRequested) {
        vcl::Application->ProcessMessages();
        ApplyNetHandover();
        RunFrame();
    }
    Close();
}

void TFMain::ApplyNetHandover() {
    if (NetLock == nullptr)
        return;
    vcl::TCriticalSection& lock = *NetLock;
    lock.Enter();
    try {
        switch (NetHandover.State) {
        case HandoverMove:
            ApplyOpponentMove(*this);
            break;
        case HandoverNewGame:
            ApplyNewGame();
            break;
        case HandoverColour:
            ApplyColourChoice(*this);
            break;
        case HandoverGameState:
            ApplyGameState(*this);
            break;
        default:
            break; // chat lines show once the chat window exists
        }
    } catch (const std::exception& error) {
        os::Log(std::string("network hand-over: ") + error.what());
    }
    ResetNetState();
    lock.Leave();
}

void TFMain::RunFrame() {
    if (game::Mode3D && Has3DDevice()) {
        engine::Engine->Render();
        if (!QuitRequested && engine::Engine->AverageFrameTime > 0)
            LastFps = vcl::Round(1.0 / engine::Engine->AverageFrameTime);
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
    WaitForMessage(IdleWaitMs);
}

} // namespace shell
