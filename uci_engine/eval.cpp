/*
 * Computes the score of the current position, or takes it from the cache. Material comes first,
 * since it sets the phase and the multipliers and can end the work at once; patterns, pawns,
 * pieces and king safety then add to the sums. The differences are blended by phase and scaled by
 * the multiplier of the side that is ahead.
 */
#include "eval.h"

#include "bits.h"
#include "eval_cache.h"
#include "eval_king.h"
#include "eval_material.h"
#include "eval_patterns.h"
#include "eval_pawns.h"
#include "eval_pieces.h"
#include "position.h"

namespace quendel {

namespace {

constexpr int32_t TempoMg = 20, TempoEg = 10;

// The pawn-structure results of the current pawns, from the pawn table when it has them.
TPawnStructure probe_pawns() {
    if (const TPawnEntry* entry = pawn_probe(pt, status)) {
        TPawnStructure cached;
        cached.passed = Bitboard{entry->passed_low} | Bitboard{entry->passed_high} << 32;
        // The entry holds only White minus Black, so the difference goes into White's slot;
        // evaluate uses the two slots only through their difference.
        cached.mg[White] = entry->mg;
        cached.eg[White] = entry->eg;
        return cached;
    }
    const TPawnStructure fresh = pawn_structure();
    pawn_store(pt, status, fresh.passed, fresh.mg[White] - fresh.mg[Black],
               fresh.eg[White] - fresh.eg[Black]);
    return fresh;
}

// Blends the middle-game and end-game differences for `side` by the phase.
int32_t blend(int32_t mg_diff, int32_t eg_diff, int32_t phase) {
    // Phase 256 gives the pure middle-game value and 0 the pure end-game value: 100 and 20 at
    // phase 64 give (6400 + 3840) / 256 = 40.
    return (mg_diff * phase + eg_diff * (256 - phase)) / 256;
}

int32_t evaluate(int32_t side) {
    const int32_t other = side ^ 1;
    int32_t mg[2] = {0, 0}, eg[2] = {0, 0}, mul[2] = {16, 16}, phase = 0;
    material_comp_info(mul, mg, eg, &phase, side);
    if (mul[White] == 0 && mul[Black] == 0)
        return 0;

    const bool attacking[2] = {can_attack(White), can_attack(Black)};
    eval_patterns(mg, eg);
    mg[side] += TempoMg;
    eg[side] += TempoEg;

    const TPawnStructure pawns = probe_pawns();
    passed_pawns(pawns.passed, side, mg, eg);
    TZoneAttacks zone[2];
    eval_pieces(attacking, mg, eg, zone);
    // Must follow eval_pieces, which fills the zones: the king of s is judged by the other side's
    // attacks.
    for (int32_t s = White; s <= Black; ++s)
        if (attacking[s ^ 1])
            king_safety(fastlsb(pieces[s][King]), s, zone[s ^ 1], mg);

    const int32_t sign = side == White ? 1 : -1;
    const int32_t pawn_mg = (pawns.mg[White] - pawns.mg[Black]) * sign;
    const int32_t pawn_eg = (pawns.eg[White] - pawns.eg[Black]) * sign;
    const int32_t mg_diff = mg[side] - mg[other] + status->mgscore[side] - status->mgscore[other] + pawn_mg;
    const int32_t eg_diff = eg[side] - eg[other] + status->egscore[side] - status->egscore[other] + pawn_eg;
    const int32_t score = blend(mg_diff, eg_diff, phase);
    // A multiplier of 16 keeps the full score; with 1, a score of 80 shrinks to 5.
    if (score > 0)
        return score * mul[side] / 16;
    return score * mul[other] / 16;
}

} // namespace

int32_t eval(int32_t side) {
    int32_t score = 0;
    // Neither cache call is told the side, so `side` must be the side to move, as it was when the
    // score was stored.
    if (cache_probe(ct, status, &score))
        return score;
    score = evaluate(side);
    cache_store(ct, status, score);
    return score;
}

} // namespace quendel
