#include "move_2d.h"

#include "game/game_state.h"
#include "game/main_view.h"
#include "turn_flow.h"

#include "vcl/held_input.h"

namespace game {

void ShowMove2D(const rules::TBoardMove& Move, bool Animate) {
    IMainView& view = MainView();
    const int32_t animation = view.Board2DAnimation();
    if (!Animate)
        view.SetBoard2DAnimation(0);
    view.Board2DPrepareMove(Move.From, Move.To);
    if (!Animate)
        view.SetBoard2DAnimation(animation);
    // The player sees the move before anything else happens: the window stays serviced,
    // but what the player does meanwhile waits for the move to be complete. Handled during
    // the wait, a click would be refused as if the computer still thought, or would start
    // a new game or load one in the middle of the move.
    if (!Mode3D) {
        vcl::THeldInput heldInput;
        WaitRendering(1000);
    }
    if (Move.Promotion != 0) {
        view.Board2DSetSquare(Move.To, Move.Promotion);
        view.Board2DDrawSquare(Move.To);
    }
    Overlay2DDirty = true;
}

} // namespace game
