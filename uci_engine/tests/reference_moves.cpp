/*
 * Finds legal moves by trial: the engine's piece bitboards are copied to a plain array,
 * pseudo-legal moves are generated there, each is played on a copy, and those that leave the own
 * king attacked are dropped. Castling is tested apart and added at the end. The position, the
 * castling rights and the en-passant square are read from the engine's global state at the time of
 * the call, so the position must be set up first. The random games let this list choose each move
 * and the engine's own generator and domove carry it out.
 */
#include "reference_moves.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>

#include "engine_fixture.h"
#include "quendel/makemove.h"
#include "quendel/movegen.h"
#include "quendel/position.h"

namespace quendel::testing {
namespace {

// The piece on a square; kind 0 for an empty square.
struct Square {
    // -1 equals neither side nor side ^ 1, so an empty square fails both the own-piece and the
    // enemy-piece tests.
    int32_t side = -1;
    int32_t kind = NoPiece;
};
using Board = std::array<Square, 64>;

Board current_board() {
    Board board;
    for (int32_t s = 0; s < 64; ++s)
        for (int32_t side = 0; side < 2; ++side)
            for (int32_t kind = Pawn; kind <= King; ++kind)
                if (pieces[side][kind] >> s & 1)
                    board[s] = {side, kind};
    return board;
}

bool inside(int32_t f, int32_t r) {
    return f >= 0 && f < 8 && r >= 0 && r < 8;
}

constexpr int32_t knight_steps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                        {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int32_t king_steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// Looks outward from the square for a piece of `by` that could reach it. Pawns attack forwards, so
// a white pawn attacking e4 stands one rank lower, on d3 or f3.
bool attacked(const Board& b, int32_t sq, int32_t by) {
    const int32_t f = file_of(sq), r = rank_of(sq);
    auto holds = [&](int32_t ff, int32_t rr, int32_t kind) {
        return inside(ff, rr) && b[square_at(ff, rr)].side == by && b[square_at(ff, rr)].kind == kind;
    };
    const int32_t pawn_rank = by == White ? r - 1 : r + 1;
    if (holds(f - 1, pawn_rank, Pawn) || holds(f + 1, pawn_rank, Pawn))
        return true;
    for (auto [df, dr] : knight_steps)
        if (holds(f + df, r + dr, Knight))
            return true;
    for (auto [df, dr] : king_steps) {
        if (holds(f + df, r + dr, King))
            return true;
        const int32_t slider = (df == 0 || dr == 0) ? Rook : Bishop;
        for (int32_t ff = f + df, rr = r + dr; inside(ff, rr); ff += df, rr += dr) {
            const Square& s = b[square_at(ff, rr)];
            if (s.kind == NoPiece)
                continue;
            if (s.side == by && (s.kind == slider || s.kind == Queen))
                return true;
            // The first piece on a ray, of either side, blocks whatever stands behind it.
            break;
        }
    }
    return false;
}

int32_t king_square(const Board& b, int32_t side) {
    for (int32_t s = 0; s < 64; ++s)
        if (b[s].side == side && b[s].kind == King)
            return s;
    return -1;
}

Board played(Board b, Move m, int32_t side) {
    const int32_t from = move_from(m), to = move_to(m), piece = move_piece(m);
    // A pawn that changes file onto an empty square captures en passant, and its victim stands
    // behind the target: e5 to d6 (43) clears d5 (35). This has to run before the target is filled
    // below.
    if (piece == Pawn && b[to].kind == NoPiece && file_of(from) != file_of(to))
        b[side == White ? to - 8 : to + 8] = {};
    // No ordinary king step changes the index by 2, so this is castling. For e1 (4) to g1 (6) the
    // rook goes from 7 to 5; for e1 to c1 (2) it goes from 0 to 3.
    if (piece == King && std::abs(to - from) == 2) {
        const int32_t rook_from = to > from ? from + 3 : from - 4;
        b[(from + to) / 2] = b[rook_from];
        b[rook_from] = {};
    }
    b[to] = {side, move_promotion(m) ? move_promotion(m) : piece};
    b[from] = {};
    return b;
}

// The moves follow the piece rules but may leave the own king attacked; the caller filters those
// out.
void add_pseudo_moves(const Board& b, int32_t side, std::vector<Move>* out) {
    auto add = [&](int32_t from, int32_t to, int32_t kind, int32_t captured) {
        const bool promotes = kind == Pawn && (rank_of(to) == Rank8 || rank_of(to) == Rank1);
        if (!promotes) {
            out->push_back(make_move(from, to, kind, captured));
            return;
        }
        for (int32_t p = Knight; p <= Queen; ++p)
            out->push_back(make_move(from, to, kind, captured, p));
    };
    for (int32_t from = 0; from < 64; ++from) {
        if (b[from].side != side)
            continue;
        const int32_t kind = b[from].kind, f = file_of(from), r = rank_of(from);
        // Returns true only when the target was empty, which lets a slider go on. An enemy piece
        // is added as a capture and then ends the ray. Knights and kings ignore the result.
        auto try_target = [&](int32_t ff, int32_t rr) {
            if (!inside(ff, rr) || b[square_at(ff, rr)].side == side)
                return false;
            add(from, square_at(ff, rr), kind, b[square_at(ff, rr)].kind);
            return b[square_at(ff, rr)].kind == NoPiece;
        };
        if (kind == Pawn) {
            const int32_t dir = side == White ? 1 : -1;
            // Needs no bounds check as long as no pawn stands on a last rank, which holds in a
            // legal position.
            const int32_t one = square_at(f, r + dir);
            if (b[one].kind == NoPiece) {
                add(from, one, Pawn, 0);
                const bool start = r == (side == White ? Rank2 : Rank7);
                if (start && b[square_at(f, r + 2 * dir)].kind == NoPiece)
                    add(from, square_at(f, r + 2 * dir), Pawn, 0);
            }
            for (int32_t df : {-1, 1}) {
                if (!inside(f + df, r + dir))
                    continue;
                const int32_t to = square_at(f + df, r + dir);
                // The en-passant target is itself empty, so there the captured kind is given as
                // Pawn instead of being read from the board.
                if (b[to].side == (side ^ 1))
                    add(from, to, Pawn, b[to].kind);
                else if (to == status->epsq)
                    add(from, to, Pawn, Pawn);
            }
        } else if (kind == Knight) {
            for (auto [df, dr] : knight_steps)
                try_target(f + df, r + dr);
        } else if (kind == King) {
            for (auto [df, dr] : king_steps)
                try_target(f + df, r + dr);
        } else {
            for (auto [df, dr] : king_steps) {
                const bool straight = df == 0 || dr == 0;
                if ((kind == Rook && !straight) || (kind == Bishop && straight))
                    continue;
                for (int32_t ff = f + df, rr = r + dr; try_target(ff, rr); ff += df, rr += dr) {
                }
            }
        }
    }
}

void add_castling(const Board& b, int32_t side, std::vector<Move>* out) {
    const int32_t base = side == White ? 0 : 56;
    const int32_t o = side ^ 1;
    // Each side has two bits, king side first: White uses bits 0 and 1, Black bits 2 and 3.
    const int32_t rights = status->castle >> (side * 2);
    auto free = [&](int32_t file) { return b[base + file].kind == NoPiece; };
    auto safe = [&](int32_t file) { return !attacked(b, base + file, o); };
    if ((rights & 1) && free(FileF) && free(FileG) && safe(FileE) && safe(FileF) && safe(FileG))
        out->push_back(make_move(base + FileE, base + FileG, King));
    // The b-file square must be empty for the rook to pass, but it may be attacked, as the king
    // does not cross it.
    if ((rights & 2) && free(FileD) && free(FileC) && free(FileB) && safe(FileE) && safe(FileD) &&
        safe(FileC))
        out->push_back(make_move(base + FileE, base + FileC, King));
}

} // namespace

std::vector<Move> reference_legal_moves(int32_t side) {
    const Board b = current_board();
    std::vector<Move> pseudo, legal;
    add_pseudo_moves(b, side, &pseudo);
    for (Move m : pseudo) {
        const Board after = played(b, m, side);
        if (!attacked(after, king_square(after, side), side ^ 1))
            legal.push_back(m);
    }
    // Castling skips the filter above because add_castling has already tested the king's start,
    // middle and target squares. Sorting then makes the order independent of how the moves were
    // found.
    add_castling(b, side, &legal);
    std::sort(legal.begin(), legal.end());
    return legal;
}

bool reference_in_check(int32_t side) {
    const Board b = current_board();
    return attacked(b, king_square(b, side), side ^ 1);
}

bool reference_gives_check(Move move, int32_t side) {
    const Board after = played(current_board(), move, side);
    return attacked(after, king_square(after, side ^ 1), side);
}

void for_random_positions(int32_t games, int32_t plies, const std::function<void(int32_t side)>& visit) {
    static const char* const starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "4k3/1P4P1/8/3pP3/8/8/1p4p1/4K3 w - d6 0 1",
    };
    // The fixed seed repeats the same choices in every run, so a failure can be reproduced.
    std::mt19937 random(2026);
    for (int32_t game = 0; game < games; ++game) {
        int32_t side = setup(starts[game % std::size(starts)]);
        for (int32_t ply = 0; ply < plies; ++ply) {
            // The visitor has to leave the global position as it found it, because the moves below
            // are generated from it.
            visit(side);
            const std::vector<Move> moves = reference_legal_moves(side);
            if (moves.empty())
                break;
            const int32_t n = genmoves(side, 0);
            const Move chosen = moves[random() % moves.size()];
            bool made = false;
            // The move comes from the reference list but must also turn up among the engine's
            // generated moves in M[0]. The && calls domove only on a match, and the loop ends once
            // the move is made.
            for (int32_t i = 0; i < n && !made; ++i)
                made = M[0][i].move == chosen && domove(chosen, side);
            if (!made)
                break; // the generator test reports the difference
            side ^= 1;
        }
    }
}

} // namespace quendel::testing
