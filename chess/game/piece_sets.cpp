/*
 * Classifies a piece set as mesh or animated by its number alone.
 */
#include "piece_sets.h"

namespace game {

bool IsMeshPieceSet(uint8_t PieceSet) {
    return PieceSet <= 4 || PieceSet == NoPieceSet;
}

} // namespace game
