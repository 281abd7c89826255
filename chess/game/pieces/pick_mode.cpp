/*
 * Switches between an empty hand and a held piece; DropPick ends in SetPickMode, which does
 * nothing without an active engine.
 */
#include "pick_mode.h"

#include "figur.h"
#include "game/active_engine.h"
#include "game/game_state.h"
#include "game/main_view.h"

namespace game {

void SetPickMode(uint8_t Mode) {
    if (!ActiveEngine())
        return;
    if (Mode == 0) {
        MainView().SetRenderPanelCursor(CursorHand1);
        // A walking piece keeps its walk animation; its arrival plays the stand itself.
        if (TFigur* picked = FigurAt(PickedFigur); picked && !picked->IsWalking())
            picked->PlayAnimation(AnimStand, 5.0f);
        PickedFigur = -1;
    } else if (Mode == 1) {
        MainView().SetRenderPanelCursor(CursorHand2);
    }
    PickMode = Mode;
}

void DropPick(bool StandAgain) {
    if (!StandAgain)
        PickedFigur = -1;
    SetPickMode(0);
    PickedFigur = -1;
}

} // namespace game
