// King safety: attacks on the squares around a king, the shelter of its own pawns (also on
// the wing it may still castle to) and, with the kings on opposite wings, the enemy pawn
// storm. All are middle-game penalties of the king's own side.
#pragma once

#include <cstdint>

namespace quendel {

// Weights of one attack on a square next to the king, by the attacking kind.
constexpr int32_t QueenZoneWeight = 9, RookZoneWeight = 5, MinorZoneWeight = 3;

// The attacks of one side's queens, rooks, bishops and knights on the squares next to the
// enemy king: how many there are, and their sum weighted by the attacking kind.
struct TZoneAttacks {
    int32_t count = 0;
    int32_t weight = 0;
};

// Weight of the attack by the number of attacks on the king's neighbourhood; 256 above 15.
inline constexpr int32_t atkweight[16] = {0,   0,   128, 192, 224, 240, 248, 252,
                                          254, 255, 256, 256, 256, 256, 256, 256};
// Shelter penalty by the rank distance to the first own pawn ahead; index 0 for none.
inline constexpr int32_t sheltertable[7] = {36, 0, 11, 20, 27, 32, 35};

// sheltertable of the rank distance from `square` to the first pawn of `side` met going
// ahead over the second to seventh ranks; 36 when there is none.
int32_t shelter(int32_t square, int32_t side);
// 10, 30 or 60 for the first pawn of `side`'s opponent met going ahead of `square` at a rank
// distance of 4, 3 or 2; otherwise 0.
int32_t storm(int32_t square, int32_t side);

// Subtracts the king-safety penalties of `side`'s king on `king` from mg[side]; `enemy` holds
// the opponent's piece attacks on the king's neighbourhood (its pawns are counted here). The
// caller runs it only when the opponent can attack (queen and at least one more piece).
void king_safety(int32_t king, int32_t side, const TZoneAttacks& enemy, int32_t* mg);

} // namespace quendel
