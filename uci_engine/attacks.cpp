#include "attacks.h"

#include "bits.h"
#include "position.h"

namespace quendel {

int32_t is_bound(int32_t a, int32_t b, int32_t side) {
    const int32_t step = direction[b][a];
    if (step == 0)
        return 0;
    const int32_t d = getdir_index(step);
    // Only a slider on the ray from b through a can pin.
    const Bitboard sliders = line_sliders(side ^ 1, step) & dirA[d][b];
    if (!sliders)
        return 0;
    const Bitboard seen_from_b = line_attacks_without(b, step, a) & sliders;
    const Bitboard seen_from_a = line_attacks(empty, a, step) & sliders & dirA[d][a];
    return (seen_from_b & seen_from_a) ? 1 : 0;
}

namespace {

// Side c's least valuable piece among the attackers, or -1 with its kind left unset.
int32_t least_valuable(Bitboard attackers, int32_t c, int32_t* kind) {
    if (!(attackers & pieces[c][0]))
        return -1;
    for (int32_t k = Pawn; k <= King; ++k) {
        const Bitboard set = attackers & pieces[c][k];
        if (set) {
            *kind = k;
            return fastlsb(set);
        }
    }
    return -1;
}

// Adds the slider uncovered behind a piece that has left `from` toward `to`.
Bitboard xray_behind(int32_t to, int32_t from, int32_t kind) {
    const int32_t step = direction[to][from];
    if (step == 0 || kind == King)
        return 0;
    return behindfigure(from, step);
}

} // namespace

int32_t swap(Move move, int32_t side) {
    const int32_t from = move_from(move), to = move_to(move), piece = move_piece(move);
    const int32_t promotion = move_promotion(move);
    int32_t v = promotion ? pcval[promotion] - pcval[Pawn] : pcval[piece];
    const int32_t king[2] = {fastlsb(pieces[White][King]), fastlsb(pieces[Black][King])};

    // At most one gain per piece on the board, plus the first.
    int32_t gain[34];
    gain[0] = pcval[move_captured(move)];
    int32_t n = 1;
    int32_t c = side ^ 1;
    Bitboard attackers = attackbit(to) & ~bitmask000[from];
    attackers |= xray_behind(to, from, piece);

    while (attackers && n < 33) {
        int32_t kind = 0;
        const int32_t a = least_valuable(attackers, c, &kind);
        if (a < 0)
            break;
        attackers &= ~bitmask000[a];
        if (direction[king[c]][to] != direction[king[c]][a] && is_bound(a, king[c], c))
            continue;
        gain[n] = v - gain[n - 1];
        const bool promotes = kind == Pawn && (rank_of(to) == Rank8 || rank_of(to) == Rank1);
        v = promotes ? pcval[Queen] - pcval[Pawn] : pcval[kind];
        attackers |= xray_behind(to, a, kind);
        ++n;
        c ^= 1;
    }
    for (int32_t i = n - 1; i >= 1; --i)
        if (gain[i] > -gain[i - 1])
            gain[i - 1] = -gain[i];
    return gain[0];
}

} // namespace quendel
