/*
 * Sets the blinking of every piece afresh, so marks from an earlier position need no separate
 * clearing.
 */
#include "threat_marks.h"

#include "game/game_state.h"
#include "game/pieces/figur.h"
#include "game/pieces/figur_lookup.h"
#include "turn_flow.h"

#include "rules/legality.h"

namespace game {

void MarkThreatenedFigurs(int8_t Side) {
    for (const auto& figur : FigurList) {
        // The attack test stands last and runs only for pieces that pass the others.
        const bool blink = TeachingMode && figur->GetColour() == Side && IsHumanSide(Side) &&
                           figur->IsOnBoard() &&
                           rules::IsSquareAttacked(SquareToBoardIndex(figur->Square), -Side);
        figur->SetBlinking(blink);
    }
}

} // namespace game
