#include "move_2d.h"

#include "game_state.h"
#include "main_view.h"
#include "turn_flow.h"

namespace game {

void ShowMove2D(const rules::TBoardMove& Move, bool Animate) {
    IMainView& view = MainView();
    const int32_t animation = view.Board2DAnimation();
    if (!Animate)
        view.SetBoard2DAnimation(0);
    view.Board2DPrepareMove(Move.From, Move.To);
    if (!Animate)
        view.SetBoard2DAnimation(animation);
    // The player sees the move before anything else happens; the window stays serviced.
    if (!Mode3D)
        WaitRendering(1000);
    if (Move.Promotion != 0) {
        view.Board2DSetSquare(Move.To, Move.Promotion);
        view.Board2DDrawSquare(Move.To);
    }
    Overlay2DDirty = true;
}

} // namespace game
