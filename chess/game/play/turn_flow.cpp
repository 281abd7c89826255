/*
 * Holds the game while something is shown or computed, and decides whether a person may move. The
 * two waits block their caller but keep pumping messages and drawing, so handlers run inside them
 * and can change the flags they test. BusyState, MoveAnimationWait and MoveMade all feed
 * PersonMayMove; the 2D board keeps the last answer it was given until UpdateMovePermission is
 * called again.
 */
#include "turn_flow.h"

#include "game/active_engine.h"
#include "game/game_services.h"
#include "game/game_state.h"
#include "game/hud.h"
#include "game/main_view.h"
#include "game/pieces/figur.h"
#include "game/wait_clock.h"

#include "rules/game_state.h"
#include "rules/turn_state.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl/game_controller.h"
#include "vcl/bitmap.h"
#include "vcl/held_input.h"

#include <utility>

namespace game {

void WaitRendering(int32_t Milliseconds, const std::function<bool()>& Done) {
    // Declared first and so destroyed last, on every way out of the function.
    const vcl::THeldInput doorsAfterTheWait;
    TWaitClock clock;
    // A wait inside another leaves the walks paused for the outer one.
    const bool outer = std::exchange(WaitRenderingActive, true);
    // Messages are pumped at least once, even for 0 milliseconds. With 250 the loop ends at the
    // first check after 0.25 seconds have passed, so a slow frame can stretch the wait.
    do {
        GameServices().ProcessMessages();
        if (Done && Done())
            break;
        if (engine::TEngine* e = ActiveEngine(); e && Mode3D) {
            e->Render();
            MainView().WaitFrameDrawn();
        }
    } while (!(Milliseconds / 1000.0 < clock.Elapsed()));
    WaitRenderingActive = outer;
}

void EndAwaitedWait() {
    MoveAnimationWait = false;
    AwaitedFigur = 255;
    AwaitedKind = 0;
}

void WaitForMoveAnimation(int32_t TimeoutSeconds) {
    if (MoveAnimationWait)
        return;
    const vcl::THeldInput doorsAfterTheWait;
    TWaitClock clock;
    MoveAnimationWait = true;
    // Only a wait that found the game idle shows the busy state and takes it down again; one
    // started during a busy state leaves that to its owner.
    const bool showBusy = !BusyState;
    if (showBusy)
        SetThinkingState(true, "", 0xFFFFFF, nullptr);
    while (MoveAnimationWait) {
        // Checked on every pass, because a message handled in the previous one may have destroyed
        // the engine.
        if (!engine::Engine) {
            // The engine went away: nothing can arrive any more.
            MoveAnimationWait = false;
            break;
        }
        if (engine::TEngine* e = ActiveEngine()) {
            e->Render();
            MainView().WaitFrameDrawn();
        } else {
            MoveAnimationWait = false;
        }
        GameServices().ProcessMessages();
        if (TimeoutSeconds > 0 && clock.Elapsed() > TimeoutSeconds)
            MoveAnimationWait = false;
    }
    if (showBusy)
        SetThinkingState(false, "", 0xFFFFFF, nullptr);
}

// Unlike EndAwaitedWait this leaves AwaitedFigur and AwaitedKind as they are.
void CancelMoveAnimationWait() {
    MoveAnimationWait = false;
}

void TogglePause() {
    IMainView& view = MainView();
    if (!view.IsComputerMatch())
        return;
    GamePaused = !GamePaused;
    // The message id, not GamePaused, decides between hiding and showing; -1 means that no message
    // is up.
    if (PauseMessageId >= 0) {
        HideHudMessage(PauseMessageId);
        PauseMessageId = -1;
    } else {
        PauseMessageId = ShowHudMessage("Game paused", 20, ViewportHeight() / 2, 0xFF0000, 0, -1, nullptr);
    }
}

bool IsComputerThinking() {
    // A finished thread object may still be there, so its existence alone proves nothing.
    if (rules::ThinkThread && !rules::ThinkThread->IsFinished())
        return true;
    // An index outside the table or an empty entry means that no engine is playing this side.
    const int32_t index = rules::Players[rules::PlayerIndex == 0 ? 0 : 1].EngineIndex;
    if (index < 0 || size_t(index) >= rules::EngineTable.size() || !rules::EngineTable[size_t(index)])
        return false;
    const rules::TChessEngine& chessEngine = *rules::EngineTable[size_t(index)];
    return chessEngine.IsRunning() && chessEngine.Thinking;
}

bool IsHumanSide(int32_t Side) {
    if (Side != 1 && Side != -1)
        return false;
    const rules::TPlayerInfo& player = rules::Players[Side == 1 ? 0 : 1];
    return !player.Computer && !player.Remote;
}

bool PersonMayMove() {
    if (BusyState || MoveAnimationWait)
        return false;
    if (MainView().IsButtonDown(TMainButton::SetPos))
        return true;
    return !MoveMade && IsHumanSide(rules::TurnSide);
}

void UpdateMovePermission() {
    MainView().SetBoard2DMovesAllowed(PersonMayMove());
}

void EndTurn() {
    if (!MoveMade)
        rules::PassTurn();
    MoveMade = true;
    // Nobody moves again before the next tick has changed the turn: a quick second move
    // would find the turn not passed, and a press meanwhile waits for the next turn.
    HoldInputUntilTurnChange();
    UpdateMovePermission();
}

void ShowWaitingForOpponent() {
    ShowMoveInfo("", 0, 0, nullptr, false);
    if (rules::GameOver || !NetworkGame || IsHumanSide(rules::TurnSide))
        return;
    const bool white = rules::TurnSide == 1;
    vcl::TBitmap glyph;
    vcl::TBitmap* item = MainView().BmpListItem(6);
    // The glyph is a copy, so making it transparent leaves the list's own bitmap alone. Without a
    // list item the text appears with no picture.
    if (item) {
        glyph.Assign(item);
        glyph.SetTransparent(true);
    }
    ShowMoveInfo("Waiting for opponents move...", white ? 0xFFFFFF : 0x505050, white ? 0x101010 : 0xF0F0F0,
                 item ? &glyph : nullptr, true);
}

void SetThinkingState(bool Busy, const std::string& Text, int32_t Colour, const vcl::TBitmap* Glyph) {
    IMainView& view = MainView();
    ShowMoveInfo("", 0, 0, nullptr, false);
    MoveInfoId = -1;
    if (Busy) {
        view.SetBoard2DMovesAllowed(false);
        view.SetNotationEnabled(false);
        view.SetScreenCursor(CursorHand3);
        // The backdrop contrasts with the text by a plain number comparison: 0xFFFFFF gets the
        // dark 0x101010, while 0x303030 lies below 0x505050 and gets the light 0xA0A0A0.
        if (!Text.empty())
            ShowMoveInfo(Text, Colour, Colour >= 0x505050 ? 0x101010 : 0xA0A0A0, Glyph, true);
        BusyState = true;
    } else {
        // Has to be cleared before UpdateMovePermission, since PersonMayMove answers no while it
        // is set and the 2D board would stay locked.
        BusyState = false;
        UpdateMovePermission();
        view.SetNotationEnabled(true);
        view.SetScreenCursor(CursorDefault);
        view.SetSuggestEnabled(true);
        view.SetButtonDown(TMainButton::Suggest, false);
    }
}

} // namespace game
