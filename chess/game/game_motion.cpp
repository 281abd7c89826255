#include "game_motion.h"

#include "game_state.h"

#include "game/pieces/figur.h"

#include <ode/ode.h>

#include <algorithm>

namespace game {

bool FigurInMotion(const TFigur& Figur) {
    if (Figur.IsWalking() || Figur.CurrentAnim == AnimAttack)
        return true;
    // The death plays once; the fallen piece lies still on its last frame.
    if (Figur.CurrentAnim == AnimDie && Figur.LoopCount < 1)
        return true;
    return Figur.Body != nullptr && dBodyIsEnabled(Figur.Body);
}

bool GameInMotion() {
    if (!GameObjectsReady)
        return false;
    if (MoveAnimationWait || WaitRenderingActive)
        return true;
    return std::any_of(FigurList.begin(), FigurList.end(),
                       [](const std::unique_ptr<TFigur>& Figur) { return FigurInMotion(*Figur); });
}

} // namespace game
