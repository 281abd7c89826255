// The engine host's callbacks: an engine's best move played through the rules, and the
// state reports that end the computer's turn.
#include "main_views.h"
#include "umain.h"

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/hud.h"
#include "game/play/turn_flow.h"

#include "rules/computer_move.h"
#include "rules/game_state.h"
#include "rules/players.h"
#include "rules/uci_text.h"
#include "rules_vcl/chess_engine.h"
#include "rules_vcl/engine_table.h"

#include "os/log.h"

#include "vcl/forms.h"

namespace shell {

namespace {

constexpr int32_t Red = 255;

// The move text up to its first blank; empty when it names no two squares.
std::string ReadableMove(const std::string& MoveText) {
    const size_t start = MoveText.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return "";
    const std::string move = MoveText.substr(start, MoveText.find_first_of(" \t\r\n", start) - start);
    if (move.size() < 4 || rules::SquareNameToIndex(std::string_view(move).substr(0, 2)) < 0 ||
        rules::SquareNameToIndex(std::string_view(move).substr(2, 2)) < 0)
        return "";
    return move;
}

// What the player reads when an engine's side falls back to a person: what the engine did (the
// bare no-response text says nothing of it) and whose the side is now.
std::string HandOverText(const std::string& Text, size_t Side) {
    const std::string what =
        Text.empty() || Text == rules::NoResponseText ? "The engine did not answer" : Text;
    return what + ". A person plays " + (Side == 0 ? "White" : "Black") + " now";
}

} // namespace

bool TFMain::OnEngineBestMove(const std::string& MoveText) {
    const std::string move = ReadableMove(MoveText);
    if (move.empty())
        return false;
    try {
        if (rules::ApplyEngineMove(move))
            return true;
        os::Log("engine move \"" + move + "\" refused: not legal in the game position");
    } catch (const std::exception& error) {
        os::Log("engine move \"" + move + "\" failed: " + error.what());
    }
    return false;
}

// An engine that gave up its turn is always said, with the side a person plays from now on; a
// late no-response only in debug mode. The side to move then falls back to a person, with its
// clock stopped, so that the player decides how the game goes on.
void TFMain::OnEngineStatus(uint8_t StateCode, const std::string& Text) {
    const size_t toMove = rules::PlayerIndex == 0 ? 0 : 1;
    const bool handsOver = StateCode == rules::EngineStopSent;
    if (handsOver || (!Text.empty() && (DebugSwitch || Text != rules::NoResponseText))) {
        const int32_t height = game::Mode3D ? pOut->Height() : p2D->Height();
        game::ShowHudMessage(handsOver ? HandOverText(Text, toMove) : Text, 14, height / 2, Red, 0, 5,
                             nullptr);
    }
    if (!handsOver)
        return;
    game::SetThinkingState(false, "", vcl::clWhite, nullptr);
    btStop->Hide();
    StopComputerMatch();
    rules::StopEngineProcess(rules::Players[toMove].EngineIndex);
    rules::StopEngineProcess(rules::Players[1 - toMove].EngineIndex);
    rules::SetComputerPlays(static_cast<int32_t>(toMove), false);
    (toMove == 0 ? cbOptWhitePlayer : cbOptBlackPlayer)->SetItemIndex(0);
    game::StopClocks();
    game::UpdateMovePermission(); // the person who takes over moves by hand
}

} // namespace shell
