/*
 * Scores the current position for the side to move in the search. Evaluate first handles a king
 * that could be taken, then returns bare material when that lies far outside the search window.
 * Otherwise ScanPawnStructure fills the shared PawnScan, PositionalSum walks the board using it,
 * and the draw test and the bonuses for bishops and rooks follow. Positional terms are summed from
 * White's view and turned for Black just before mobility is added. PawnScan describes the board
 * only as of the last scan, so the scan must come before anything that reads it.
 */
#include "evaluate.h"

#include <cstdlib>

#include "game_state.h"
#include "legality.h"
#include "search.h"

namespace rules {

TPawnScan PawnScan;

namespace {

using TSquareTable = std::array<std::array<int32_t, 8>, 8>; // [rank 1..8 - 1][file a..h]

constexpr TSquareTable CentreWeights = {{
    {4, 0, 8, 12, 12, 8, 0, 4},
    {4, 8, 12, 16, 16, 12, 8, 4},
    {8, 12, 16, 20, 20, 16, 12, 8},
    {12, 16, 20, 24, 24, 20, 16, 12},
    {12, 16, 20, 24, 24, 20, 16, 12},
    {8, 12, 16, 20, 20, 16, 12, 8},
    {4, 8, 12, 16, 16, 12, 8, 4},
    {4, 0, 8, 12, 12, 8, 0, 4},
}};

// Laid out from White's side, first row rank 1; BlackPawnTable mirrors the square to use the same
// values.
constexpr TSquareTable WhitePawnValues = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {4, 4, 0, 0, 0, 6, 6, 6},
    {6, 6, 8, 8, 8, 4, 6, 6},
    {8, 8, 16, 22, 22, 4, 4, 4},
    {10, 10, 20, 26, 26, 10, 10, 10},
    {12, 12, 22, 28, 28, 14, 14, 14},
    {18, 18, 28, 32, 32, 20, 20, 20},
    {0, 0, 0, 0, 0, 0, 0, 0},
}};

int32_t Lookup(const TSquareTable& table, int32_t square) {
    // Square 55 reads row 3, column 4, which is 24 in CentreWeights. Squares off the board give 0.
    return IsOnBoard(square) ? table[square / 10 - 2][square % 10 - 1] : 0;
}

int32_t RankOf(int32_t square) {
    // One more than the chess rank: the first rank gives 2 and the eighth 9. The rank limits below
    // are in these numbers.
    return square / 10;
}
int32_t FileOf(int32_t square) {
    return square % 10;
}

int32_t Development(int32_t side) {
    // The home squares of the knights and bishops. With castling the count runs from 0 to 5, and 4
    // is the point where the queen and wing pawn penalties stop.
    const std::array<int32_t, 4> minorSquares =
        side == White ? std::array<int32_t, 4>{22, 23, 26, 27} : std::array<int32_t, 4>{92, 93, 96, 97};
    int32_t count = HasCastled[SideIndex(side)] ? 1 : 0;
    for (int32_t square : minorSquares)
        count += SquareMoveCount[square] > 0 ? 1 : 0;
    return count;
}

int32_t KingDistance(int32_t a, int32_t b) {
    return std::abs(RankOf(a) - RankOf(b)) + std::abs(FileOf(a) - FileOf(b));
}

// Terms a side's uncastled king and its pawn shield get in the middle game, from that
// side's view. Side's pawns stand ahead of the king at square + 10 * side.
int32_t KingSafety(int32_t square, int32_t side) {
    // Adding a file number to the base gives a home square: base + 5 is the king's, 25 or 95, and
    // base + 1 and base + 8 are the rooks'.
    const int32_t base = side == White ? 20 : 90;
    int32_t score = 0;
    const bool kingMoved = SquareMoveCount[base + 5] > 0;
    const bool rooksMoved = SquareMoveCount[base + 1] > 0 && SquareMoveCount[base + 8] > 0;
    // Castling is lost once the king has moved or both rooks have; one moved rook still leaves the
    // other side.
    if (!HasCastled[SideIndex(side)] && (kingMoved || rooksMoved))
        score -= 35;
    // The centre counts against the king here: on 25 it costs 48, on 27 nothing.
    score -= 4 * CentreWeight(square);
    const auto& enemyPawns = side == White ? PawnScan.BlackPawns : PawnScan.WhitePawns;
    const auto& enemyRooks = side == White ? PawnScan.BlackRooks : PawnScan.WhiteRooks;
    for (int32_t d = -1; d <= 1; ++d) {
        if (GameBoard[square + 10 * side + d] == Pawn * side)
            score += 15;
        if (GameBoard[square + 20 * side + d] == Pawn * side)
            score += 6;
        // Beside an edge file this becomes 0 or 9. The file arrays have ten entries, and these two
        // stay zero, so no term is added there.
        const int32_t file = FileOf(square) + d;
        if (enemyPawns[file] == 0 && enemyRooks[file] > 0)
            score -= 12;
    }
    return score;
}

struct TPieceCounts {
    int32_t WhiteBishops = 0;
    int32_t BlackBishops = 0;
    int32_t WhiteRooksHigh = 0; // white rooks on ranks 7 and 8
    int32_t BlackRooksLow = 0;  // black rooks on ranks 1 and 2
};

// The positional sum over all pieces, from White's view.
int32_t PositionalSum(int32_t side, int32_t material, TPieceCounts& counts) {
    const bool endgame = material < EndgameMaterial;
    const int32_t whiteDev = Development(White);
    const int32_t blackDev = Development(Black);
    int32_t p = 0;
    for (int32_t s = FirstSquare; s <= LastSquare; ++s) {
        const int32_t piece = GameBoard[s];
        const int32_t r = RankOf(s);
        const int32_t f = FileOf(s);
        switch (piece) {
        case Pawn:
            p += WhitePawnScore(s, r, f, whiteDev);
            break;
        case -Pawn:
            // The rank is counted from Black's side: a pawn on 85 has r 8 and passes 3, the same
            // as a white pawn on 35.
            p -= BlackPawnScore(s, 11 - r, f, blackDev);
            break;
        case Knight:
            p += CentreWeight(s) / 2;
            break;
        case -Knight:
            p -= CentreWeight(s) / 2;
            break;
        case Bishop:
            // A bishop on 44 or 45 in front of its own pawn on 34 or 35 keeps that centre pawn
            // from advancing.
            if ((s == 44 || s == 45) && GameBoard[s - 10] == Pawn)
                p -= 20;
            ++counts.WhiteBishops;
            break;
        case -Bishop:
            if ((s == 74 || s == 75) && GameBoard[s + 10] == -Pawn)
                p += 20;
            ++counts.BlackBishops;
            break;
        case Rook:
            counts.WhiteRooksHigh += r >= 8 ? 1 : 0;
            p += f >= 3 && f <= 5 ? 4 : 0;
            // 13 for a file without pawns, 8 when only White's own pawns stand on it.
            if (PawnScan.BlackPawns[f] == 0)
                p += PawnScan.WhitePawns[f] == 0 ? 13 : 8;
            break;
        case -Rook:
            counts.BlackRooksLow += r <= 3 ? 1 : 0;
            p -= f >= 3 && f <= 5 ? 4 : 0;
            if (PawnScan.WhitePawns[f] == 0)
                p -= PawnScan.BlackPawns[f] == 0 ? 13 : 8;
            break;
        case Queen:
            // Until development reaches 4 the queen is penalised for leaving her first rank; after
            // that she is drawn towards the enemy king, 2 points a step.
            if (whiteDev < 4)
                p -= r > 2 ? 15 : 0;
            else
                p -= 2 * KingDistance(s, BlackKingSquare);
            break;
        case -Queen:
            if (blackDev < 4)
                p += r < 9 ? 15 : 0;
            else
                p += 2 * KingDistance(s, WhiteKingSquare);
            break;
        case King:
            if (endgame) {
                p += CentreWeight(s);
                const int32_t distance = std::abs(s - BlackKingSquare);
                // The kings face each other two squares apart on a file or rank, and the side to
                // move has to give way. Tested only at the white king, as it covers both colours,
                // and it weighs more when no piece material is left.
                if (distance == 20 || distance == 2) {
                    const int32_t v = material == 0 ? 30 : 10;
                    p += side == White ? -v : v;
                }
            } else {
                p += KingSafety(s, White);
            }
            break;
        case -King:
            p -= endgame ? CentreWeight(s) : KingSafety(s, Black);
            break;
        default:
            break;
        }
    }
    return p;
}

// No pawns left and too little material to mate.
bool IsDrawnMaterial(int32_t material, int32_t balance) {
    // Reads PawnScan, so the scan must have run on this board. Any pawn rules out the draw.
    for (int32_t file = 1; file <= 8; ++file)
        if (PawnScan.WhitePawns[file] > 0 || PawnScan.BlackPawns[file] > 0)
            return false;
    // 650 counts as drawn whatever the balance, while 600 does so only when the balance is under
    // 100 either way.
    return material <= 350 || material == 650 || (material <= 700 && std::abs(balance) < 100);
}

} // namespace

int32_t CentreWeight(int32_t square) {
    return Lookup(CentreWeights, square);
}
int32_t WhitePawnTable(int32_t square) {
    return Lookup(WhitePawnValues, square);
}
int32_t BlackPawnTable(int32_t square) {
    // Flips the rank and keeps the file: 85 becomes 35.
    return Lookup(WhitePawnValues, 10 * (11 - square / 10) + square % 10);
}

void ScanPawnStructure() {
    // The counters below only add up, so they must start from zero on each scan.
    PawnScan = TPawnScan{};
    for (int32_t s = FirstSquare; s <= LastSquare; ++s) {
        const int32_t f = FileOf(s);
        switch (GameBoard[s]) {
        case Pawn:
            // A pawn on 38 also counts 49, a border cell; that is harmless to the pawn score,
            // which looks only at squares on files 1 to 8.
            ++PawnScan.WhiteAttacks[s + 9];
            ++PawnScan.WhiteAttacks[s + 11];
            ++PawnScan.WhitePawns[f];
            break;
        case -Pawn:
            ++PawnScan.BlackAttacks[s - 9];
            ++PawnScan.BlackAttacks[s - 11];
            ++PawnScan.BlackPawns[f];
            break;
        case Rook:
            ++PawnScan.WhiteRooks[f];
            break;
        case -Rook:
            ++PawnScan.BlackRooks[f];
            break;
        default:
            break;
        }
    }
}

namespace {

// What differs between the two colours in the pawn score.
struct TPawnView {
    int32_t Side;
    int32_t (*Table)(int32_t);
    // These refer to PawnScan's arrays without copying them, so a view shows whatever the last
    // scan found.
    const std::array<int32_t, 120>& OwnAttacks;
    const std::array<int32_t, 120>& EnemyAttacks;
    const std::array<int32_t, 10>& OwnPawns;
    const std::array<int32_t, 10>& EnemyPawns;
    const std::array<int32_t, 10>& OwnRooks;
    const std::array<int32_t, 10>& EnemyRooks;
};

int32_t PawnScore(const TPawnView& view, int32_t s, int32_t r, int32_t f, int32_t dev) {
    const int32_t t = PieceMaterial[SearchPly];
    const int32_t ahead = 10 * view.Side;
    const int32_t stop = s + ahead;
    int32_t v;
    // With more material the square table decides; otherwise only the advance counts, from 12 on
    // the pawn's second rank to 32 on its seventh.
    if (t > EndgameMaterial) {
        v = view.Table(s);
        // A wing pawn beyond its third rank costs 15 while the pieces are still at home.
        if (dev < 4 && (f <= 2 || f >= 6) && r > 4)
            v -= 15;
    } else {
        v = 4 * r;
    }
    // Charged for each pawn: two isolated pawns on one file lose 24 and then 15 each, 78 together.
    if (view.OwnPawns[f - 1] == 0 && view.OwnPawns[f + 1] == 0)
        v -= view.OwnPawns[f] > 1 ? 24 : 12;
    if (view.OwnPawns[f] > 1)
        v -= 15;
    const bool defended = view.OwnAttacks[s] > 0 || view.OwnAttacks[stop] > 0;
    if (defended)
        v += r;
    if (view.EnemyPawns[f] > 0)
        return v;
    // A backward pawn: no own pawn guards it, and enemy pawns cover the square ahead more often
    // than own ones. It gets no passed-pawn bonus.
    if (view.OwnAttacks[s] == 0 && view.EnemyAttacks[stop] > view.OwnAttacks[stop]) {
        v -= 10;
        if (view.EnemyRooks[f] > 0)
            v -= 8;
        return v;
    }
    // Passed unless an enemy pawn guards a square of its way up to the seventh rank.
    for (int32_t q = s;; q += ahead) {
        // The pawn's own square is tested too. A white pawn on 55 tests 55, 65, 75 and 85, then
        // stops because 85 is above 78.
        if (view.EnemyAttacks[q] > 0)
            return v;
        if (view.Side == White ? q > 78 : q < 41)
            break;
    }
    if (t < EndgameMaterial) {
        // On the sixth rank r is 7, which gives 112, with 56 more when no pieces are left and 28
        // more when defended. With more material the same defended pawn gets 56 + 14.
        v += 16 * r;
        if (view.OwnRooks[f] > 0)
            v += 2 * r;
        if (view.EnemyRooks[f] > 0)
            v -= 2 * r;
        if (t == 0)
            v += 8 * r;
        if (defended)
            v += 4 * r;
        // Both colours look for a black piece on the stop square: for White an enemy
        // blocker, for Black its own piece in the way.
        if (GameBoard[stop] < 0 && view.OwnAttacks[stop] == 0)
            v -= 4 * r;
    } else {
        v += 8 * r;
        if (defended)
            v += 2 * r;
    }
    return v;
}

} // namespace

int32_t WhitePawnScore(int32_t s, int32_t r, int32_t f, int32_t dev) {
    const TPawnView view{White,
                         WhitePawnTable,
                         PawnScan.WhiteAttacks,
                         PawnScan.BlackAttacks,
                         PawnScan.WhitePawns,
                         PawnScan.BlackPawns,
                         PawnScan.WhiteRooks,
                         PawnScan.BlackRooks};
    return PawnScore(view, s, r, f, dev);
}

int32_t BlackPawnScore(int32_t s, int32_t r, int32_t f, int32_t dev) {
    const TPawnView view{Black,
                         BlackPawnTable,
                         PawnScan.BlackAttacks,
                         PawnScan.WhiteAttacks,
                         PawnScan.BlackPawns,
                         PawnScan.WhitePawns,
                         PawnScan.BlackRooks,
                         PawnScan.WhiteRooks};
    return PawnScore(view, s, r, f, dev);
}

int32_t Evaluate(int32_t Alpha, int32_t Beta, int32_t Side) {
    const int32_t ply = SearchPly;
    const int32_t enemyKing = Side == White ? BlackKingSquare : WhiteKingSquare;
    const int32_t ownKing = Side == White ? WhiteKingSquare : BlackKingSquare;
    // Side could take the king, so the move that led here was illegal. The score is the best for
    // Side, and larger the nearer it is to the root.
    if (IsSquareAttacked(enemyKing, Side))
        return ScoreBound - ply;
    // Set before the early returns below, so the flag is current even when only material is
    // scored.
    InCheck = IsSquareAttacked(ownKing, -Side);

    const int32_t m = MaterialBalance[ply];
    const int32_t t = PieceMaterial[ply];
    // With Alpha 0 a balance of -400 is returned at once, as positional terms are not expected to
    // close a gap of more than 350.
    if (t > 2 * PieceValues[Bishop] && (m < Alpha - 350 || m > Beta + 350))
        return m;

    ScanPawnStructure();
    TPieceCounts counts;
    int32_t p = PositionalSum(Side, t, counts);
    if (IsDrawnMaterial(t, m))
        return 0;
    if (counts.WhiteBishops >= 2)
        p += 15;
    if (counts.BlackBishops >= 2)
        p -= 15;
    if (counts.WhiteRooksHigh > 0 && RankOf(BlackKingSquare) >= 8)
        p += counts.WhiteRooksHigh >= 2 ? 35 : 10;
    if (counts.BlackRooksLow > 0 && RankOf(WhiteKingSquare) <= 3)
        p -= counts.BlackRooksLow >= 2 ? 35 : 10;
    // The material balance is already from Side's view, so the positional sum must be turned
    // before the two are added.
    if (Side == Black)
        p = -p;
    // At ply 0 there is no earlier entry to compare with. The division drops the remainder, so a
    // difference under 16 changes nothing and 32 takes off 2.
    if (ply >= 1)
        p -= (Mobility[ply] - Mobility[ply - 1]) / 16;
    return m + p;
}

} // namespace rules
