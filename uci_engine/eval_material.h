// The material step of the evaluation: the class of the material on the board, the game
// phase, and how much of its advantage each side can turn into a win.
#pragma once

#include <cstdint>

namespace quendel {

// Material classes; a class is set only when the piece totals match it exactly. White is
// named first: KPKQ is White's pawn against Black's queen.
enum TMaterialClass : int32_t {
    NoClass = 0,
    KK = 1,
    KBK = 2,
    KKB = 3,
    KNK = 4,
    KKN = 5,
    KPK = 6,
    KKP = 7,
    KQKQ = 8,
    KQKP = 9,
    KPKQ = 10,
    KRKR = 11,
    KRKP = 12,
    KPKR = 13,
    KBKB = 14,
    KBKP = 15,
    KPKB = 16,
    KBPK = 17,
    KKBP = 18,
    KNKN = 19,
    KNKP = 20,
    KPKN = 21,
    KNPK = 22,
    KKNP = 23,
    KRPKR = 24,
    KRKRP = 25,
    KBPKB = 26,
    KBKBP = 27,
};

// Classifies the material of the current position for `side` to move. Sets `mul` (per side,
// in sixteenths: 16 the advantage counts in full, 0 the side cannot win; the caller sets
// both to 16 first) and `*phase` (weight of the middle game, 256 with all pieces on the
// board, unclamped), adds the bishop-pair bonus to `mg` and `eg`, and returns the class.
// Runs the draw recognisers of the classes that have one. Changes nothing on the board.
int32_t material_comp_info(int32_t* mul, int32_t* mg, int32_t* eg, int32_t* phase, int32_t side);

} // namespace quendel
