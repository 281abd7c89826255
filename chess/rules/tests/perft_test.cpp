// Counts the leaves of the legal-move tree built only from the target generators and
// IsLegalMove, against the well-known counts of a few positions. A wrong target, a missed
// pin or a bad castling or en-passant rule changes the numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "rules/fen.h"
#include "rules/legality.h"
#include "rules/position_check.h"
#include "rules_testing/board_fixtures.h"

namespace rules {
namespace {

struct TPosition {
    TSchachbrett Board;
    uint8_t Castling;
    int8_t EnPassant;
    int8_t Side;
};

// The position's state as the generators and IsLegalMove read it.
TZug StateOf(const TPosition& p) {
    TZug state;
    state.Castling = p.Castling;
    state.EnPassant = p.EnPassant;
    state.Side = p.Side;
    return state;
}

TSquareList TargetsOf(const TPosition& p, int32_t square) {
    const TZug state = StateOf(p);
    TSquareList list;
    switch (std::abs(p.Board[square])) {
    case Pawn:
        PawnTargets(square, state, p.Board, &list);
        break;
    case Rook:
        RookTargets(square, p.Side, p.Board, &list);
        break;
    case Bishop:
        BishopTargets(square, p.Side, p.Board, &list);
        break;
    case Knight:
        KnightTargets(square, p.Side, p.Board, &list);
        break;
    case Queen:
        QueenTargets(square, p.Side, p.Board, &list);
        break;
    case King:
        KingTargets(square, state, p.Board, &list);
        break;
    }
    return list;
}

uint8_t RightsLostAt(int32_t square) {
    switch (square) {
    case 25:
        return CastleWhiteShort | CastleWhiteLong;
    case 21:
        return CastleWhiteLong;
    case 28:
        return CastleWhiteShort;
    case 95:
        return CastleBlackShort | CastleBlackLong;
    case 91:
        return CastleBlackLong;
    case 98:
        return CastleBlackShort;
    default:
        return 0;
    }
}

TPosition Play(const TPosition& p, int32_t from, int32_t to, int32_t promotion) {
    TPosition next = p;
    const int32_t piece = p.Board[from];
    next.Board[to] = promotion ? promotion * p.Side : piece;
    next.Board[from] = Empty;
    next.EnPassant = 0;
    if (std::abs(piece) == Pawn) {
        if (to == p.EnPassant)
            next.Board[to - 10 * p.Side] = Empty;
        if (std::abs(to - from) == 20)
            next.EnPassant = static_cast<int8_t>((from + to) / 2);
    }
    if (std::abs(piece) == King && std::abs(to - from) == 2) {
        const bool kingSide = to > from;
        const int32_t rookFrom = kingSide ? from + 3 : from - 4;
        const int32_t rookTo = kingSide ? from + 1 : from - 1;
        next.Board[rookTo] = next.Board[rookFrom];
        next.Board[rookFrom] = Empty;
    }
    next.Castling = p.Castling & ~RightsLostAt(from) & ~RightsLostAt(to);
    next.Side = static_cast<int8_t>(-p.Side);
    return next;
}

// Reached, when set, sees every position the walk reaches.
using TReached = std::function<void(const TPosition&)>;

uint64_t Perft(const TPosition& p, int depth, const TReached& reached = {}) {
    uint64_t leaves = 0;
    for (uint8_t index = 0; index < 64; ++index) {
        const int32_t from = SquareTo120(index);
        if (p.Board[from] * p.Side <= 0)
            continue;
        for (int32_t to : TargetsOf(p, from)) {
            TZug zug = StateOf(p);
            zug.From = static_cast<uint8_t>(from);
            zug.To = static_cast<uint8_t>(to);
            if (!IsLegalMove(p.Board, zug))
                continue;
            const bool promotes = std::abs(p.Board[from]) == Pawn && (to > 90 || to < 30);
            for (int32_t promotion :
                 promotes ? std::vector<int32_t>{Queen, Rook, Bishop, Knight} : std::vector<int32_t>{0}) {
                if (depth == 1 && !reached) {
                    ++leaves;
                    continue;
                }
                const TPosition next = Play(p, from, to, promotion);
                if (reached)
                    reached(next);
                leaves += depth == 1 ? 1 : Perft(next, depth - 1, reached);
            }
        }
    }
    return leaves;
}

struct PerftCase {
    const char* name;
    const char* placement;
    uint8_t castling;
    int8_t side;
    std::vector<uint64_t> counts; // depth 1, 2, ...
};

class PerftTest : public ::testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, MatchesKnownCounts) {
    const PerftCase& c = GetParam();
    const TPosition start{testing::BoardFromPlacement(c.placement), c.castling, 0, c.side};
    for (size_t depth = 1; depth <= c.counts.size(); ++depth)
        EXPECT_EQ(Perft(start, static_cast<int>(depth)), c.counts[depth - 1]) << "depth " << depth;
}

// Every position a game reaches passes the check of positions that come in without a move
// (set-up, FEN), and the en-passant square of each double step is kept: the check refuses
// only what no game can reach.
TEST_P(PerftTest, EveryPositionTheWalkReachesPassesThePositionCheck) {
    const PerftCase& c = GetParam();
    const TPosition start{testing::BoardFromPlacement(c.placement), c.castling, 0, c.side};
    int32_t faults = 0;
    Perft(start, std::min<int>(3, static_cast<int>(c.counts.size())), [&faults](const TPosition& p) {
        const std::string fault = PositionFault(p.Board, p.Side);
        const int32_t kept = PossibleEnPassant(p.Board, p.Side, p.EnPassant);
        if ((fault.empty() && kept == p.EnPassant) || ++faults > 3)
            return;
        ADD_FAILURE() << PositionToFEN(p.Board, StateOf(p), 1, false) << " keeps en passant " << kept << ": "
                      << fault;
    });
    EXPECT_EQ(faults, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, PerftTest,
    ::testing::Values(
        PerftCase{"Start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", CastleAll, White, {20, 400, 8902}},
        // Castling both ways, pins, en passant and promotions in one middlegame.
        PerftCase{"Castling",
                  "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R",
                  CastleAll,
                  White,
                  {48, 2039, 97862}},
        // En passant along a rank that the king shares with a rook.
        PerftCase{"RookEndgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8", 0, White, {14, 191, 2812, 43238}},
        // Promotions with captures, and castling for Black only.
        PerftCase{"Promotions",
                  "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1",
                  CastleBlackShort | CastleBlackLong,
                  White,
                  {6, 264, 9467}}),
    [](const ::testing::TestParamInfo<PerftCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace rules
