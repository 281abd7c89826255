#include "figur_events.h"

#include "game/active_engine.h"
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "game/pieces/piece_options.h"
#include "game/play/fights.h"
#include "game/play/move_3d.h"
#include "game/play/turn_flow.h"
#include "game/wait_clock.h"

namespace game {

namespace {

// The attacker fights the MD2 victim: it stops, watches the victim die (20 s of
// engine time at most, so a victim that never finishes dying cannot hang the game), and walks
// on when the victim has gone. The captured piece's index, -1 none.
int16_t FightVictim(TFigur& Attacker, TFigur& Victim, const rules::TPos& Square) {
    Attacker.SetPaused(true);
    Attacker.Attack();
    if (!Attacker.IsOnBoard())
        return -1; // its shot flies; the hit callback takes over
    const bool animated = Animated();
    if (animated)
        WaitRendering(1000);
    PlayDeathEffect(Victim);
    PlayCaptureBeam(Victim);
    if (animated) {
        TWaitClock clock;
        while (Victim.LoopCount < 1 && !(clock.Elapsed() > MoveWaitSeconds))
            WaitRendering(10);
        Attacker.PlayAnimation(AnimStand, 5.0f);
        WaitRendering(1000);
    }
    Attacker.SetPaused(false);
    return CaptureAt(Square);
}

} // namespace

int32_t AddFigur(uint8_t FigurType, int8_t Colour, const rules::TPos& Square) {
    if (!ActiveEngine())
        return -1;
    // The piece takes its list index from the slot grown for it.
    FigurList.emplace_back();
    const int32_t index = int32_t(FigurList.size()) - 1;
    FigurList.back() = std::make_unique<TFigur>(Square, FigurType);
    TFigur& figur = *FigurList.back();
    figur.ResetState();
    figur.OnArrived = OnFigurArrived;
    figur.OnAttackReach = OnFigurAttackReach;
    figur.ListIndex = index;
    figur.SetColour(Colour);
    figur.PhysicsTag = -index;
    return index;
}

void OnFigurArrived(int32_t Index, const rules::TPos& /*Square*/) {
    if (Index == AwaitedFigur)
        EndAwaitedWait();
    TFigur* arrived = FigurAt(Index);
    if (!arrived)
        return;
    // A walk to a point (the top of an arc) ends off the board: nothing is captured there.
    const rules::TPos square = arrived->Square;
    if (square != rules::TPos{-1, -1})
        for (size_t i = 0; i < FigurList.size(); ++i)
            if (int32_t(i) != Index && FigurList[i]->Square == square) {
                WaitRendering(500);
                CaptureFigur(int16_t(i));
            }
    arrived->RemoveEffectByName("p0");
}

void OnFigurAttackReach(int32_t Index, const rules::TPos& Square) {
    TFigur* attacker = FigurAt(Index);
    if (!ActiveEngine() || !attacker || Square == rules::TPos{-1, -1})
        return;
    TFigurOnSquare info;
    FindFigurAt(Square, info);
    TFigur* victim = FigurAt(info.Index);
    if (!victim)
        return;
    int16_t captured = -1;
    if (victim->GetModelKind() == engine::KIND_MD2OBJECT)
        captured = FightVictim(*attacker, *victim, Square);
    else if (!PhysicsActive)
        captured = CaptureAt(Square);
    if (captured >= 0)
        PlayRandomMoveSound();
}

} // namespace game
