/*
 * Decides whether a game has ended and counts legal move paths. Both work by making generated
 * moves on the global board with domove and taking them back, so the position is the same
 * afterwards. Repetitions are found by comparing hashes in the history records, which `status`
 * points into.
 */
#include "gameend.h"

#include "attacks.h"
#include "eval.h"
#include "makemove.h"
#include "movegen.h"
#include "output.h"
#include "position.h"

namespace quendel {

uint64_t nodesx[64];

namespace {

// Earlier positions with the current one's hash and side to move, 4, 6, ... plies back
// within the fifty-move window (and within the recorded history).
int32_t repetitions() {
    int32_t count = 0;
    // Captures, pawn moves and castling reset the counter, so no older position can recur. With a
    // counter of 9 and 6 recorded plies, only 4 and 6 plies back are compared.
    const int32_t reach = status->fifty < history_index() ? status->fifty : history_index();
    for (int32_t back = 4; back <= reach; back += 2)
        if ((status - back)->hash == status->hash)
            ++count;
    return count;
}

// Generated moves may leave the king in check; domove refuses those, so the first one it accepts
// settles the question. The list at SparePly keeps the lists of other plies intact.
bool has_legal_move(int32_t side) {
    const int32_t n = genmoves(side, SparePly);
    for (int32_t i = 0; i < n; ++i) {
        if (domove(M[SparePly][i].move, side)) {
            undomove(side);
            return true;
        }
    }
    return false;
}

constexpr Bitboard LightSquares = 0x55AA55AA55AA55AAull;

// No sequence of legal moves can mate: bare kings with at most one knight, or with bishops
// that all stand on squares of one colour.
bool no_mating_material() {
    for (int32_t side = White; side <= Black; ++side)
        if (pieces[side][Pawn] | pieces[side][Rook] | pieces[side][Queen])
            return false;
    const Bitboard knights = pieces[White][Knight] | pieces[Black][Knight];
    const Bitboard bishops = pieces[White][Bishop] | pieces[Black][Bishop];
    // Bishops on c1 and f8 both stand on dark squares, so that is a draw; with no bishops at all
    // the test holds too.
    if (knights == 0)
        return (bishops & LightSquares) == 0 || (bishops & ~LightSquares) == 0;
    // Clearing the lowest bit leaves zero when there is at most one knight.
    return bishops == 0 && (knights & (knights - 1)) == 0;
}

} // namespace

int32_t reps(int32_t n) {
    if (status->fifty > 99)
        return 1;
    return repetitions() >= n ? 1 : 0;
}

int32_t isgameover(int32_t side) {
    // Tested first, so a mate delivered as the counter reaches 100 counts as mate and not as a
    // draw.
    if (!has_legal_move(side)) {
        if (!isatt(side ^ 1, pieces[side][King]))
            emit("info string 1/2-1/2 {QuendelVarlo claims stalemate}\n");
        else if (side == Black)
            emit("info string 1-0 {QuendelVarlo claims Black is mated}\n");
        else
            emit("info string 0-1 {QuendelVarlo claims White is mated}\n");
        return 1;
    }
    if (status->fifty > 99) {
        emit("info string 1/2-1/2 {QuendelVarlo claims Draw by fifty move rule}\n");
        return 1;
    }
    // Two earlier occurrences and the current one make three.
    if (status->fifty >= 4 && repetitions() >= 2) {
        emit("info string 1/2-1/2 {QuendelVarlo claims Draw by three-fold repetition}\n");
        return 1;
    }
    if (no_mating_material()) {
        emit("info string 1/2-1/2 {QuendelVarlo claims Draw by insufficient mating material}\n");
        return 1;
    }
    return 0;
}

namespace {

template <bool Evaluate> void count_paths(int32_t ply, int32_t depth, int32_t side) {
    // `depth` is inclusive: from the starting position, depth 1 adds 20 to nodesx[0] and 400 to
    // nodesx[1]. The list at SparePly is never used here.
    if (ply > depth || ply >= SparePly)
        return;
    const int32_t n = genmoves(side, ply);
    for (int32_t i = 0; i < n; ++i) {
        if (!domove(M[ply][i].move, side))
            continue;
        ++nodesx[ply];
        if constexpr (Evaluate)
            eval(side ^ 1);
        // Each ply has its own move list, so the recursion does not overwrite the one being
        // walked.
        count_paths<Evaluate>(ply + 1, depth, side ^ 1);
        undomove(side);
    }
}

} // namespace

void perft(int32_t ply, int32_t depth, int32_t side) {
    count_paths<false>(ply, depth, side);
}

void perft2(int32_t ply, int32_t depth, int32_t side) {
    count_paths<true>(ply, depth, side);
}

} // namespace quendel
