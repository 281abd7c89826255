/*
 * Generates the pseudo-legal moves of one ply into a shared array and hands them out best-first.
 * GenerateMoves scans the board, sends each own piece through the pawn or piece rules, then adds
 * en passant and castling; a push takes a free entry, clears it, scores it and advances StackTop.
 * The finished range is closed in StackStart, and PickBestMove reads that range at the same
 * SearchPly. GameBoard, SideToMove and the per-ply arrays must describe the current node before
 * generation starts.
 */
#include "move_stack.h"

#include <cassert>
#include <cstdlib>

#include "evaluate.h"
#include "fatal_error.h"
#include "legality.h"

namespace rules {

std::array<TSearchMove, StackLast + 1> Zugstapel{};
int32_t StackTop = 0;
std::array<int32_t, PlyCount + 1> StackStart{};
std::array<std::array<TMovePair, PlyCount>, PlyCount> PrincipalVariation{};
std::array<std::array<TMovePair, 2>, PlyCount> Killers{};

namespace {

// Lies at the lower bound of the scores, so a picked entry fails the > test in PickBestMove and is
// not returned again.
constexpr int32_t PickedScore = -ScoreBound;

bool overflowed = false;

// The three push sites kept their own display: the en-passant one as a warning.
enum class TPushSite { Quiet, Capture, EnPassant };

// The next free entry, or nullptr when the stack is full (reported once).
TSearchMove* NextEntry(TPushSite site) {
    // StackTop can reach 1000, but entry 1000 is not handed out, so even a full stack leaves a
    // valid index.
    if (StackTop < StackLast)
        return &Zugstapel[StackTop];
    if (!overflowed) {
        overflowed = true;
        ReportFatalError("FEHLER: Zugstapelüberlauf, die Suche wird abgebrochen",
                         site == TPushSite::EnPassant);
    }
    return nullptr;
}

TSearchMove& Fill(TSearchMove& entry, int32_t from, int32_t to, int32_t score) {
    assert(IsOnBoard(from) && IsOnBoard(to));
    const int16_t capturedFigur = entry.CapturedFigur; // owned by the visible make and unmake
    // Entries are reused between plies, so old castling, promotion and en-passant fields must be
    // cleared; callers set theirs after Fill.
    entry = TSearchMove{};
    entry.CapturedFigur = capturedFigur;
    entry.From = static_cast<int16_t>(from);
    entry.To = static_cast<int16_t>(to);
    entry.Score = score;
    ++StackTop;
    return entry;
}

// 250 for the root line's move at this ply, 200 and 150 for the killers, else 0.
int32_t OrderingBonus(int32_t from, int32_t to) {
    assert(SearchPly >= 0 && SearchPly < PlyCount);
    const TMovePair pair{from, to};
    if (PrincipalVariation[0][SearchPly] == pair)
        return 250;
    if (Killers[SearchPly][0] == pair)
        return 200;
    if (Killers[SearchPly][1] == pair)
        return 150;
    return 0;
}

TSearchMove* PushQuiet(int32_t from, int32_t to) {
    TSearchMove* entry = NextEntry(TPushSite::Quiet);
    if (!entry)
        return nullptr;
    const int32_t mover = GameBoard[from] * SideToMove;
    // Only quiet bishop and rook moves add mobility, so a generation with Depth 0 leaves it at 0.
    if (mover == Bishop || mover == Rook)
        Mobility[SearchPly] += CentreWeight(to);
    return &Fill(*entry, from, to, OrderingBonus(from, to));
}

TSearchMove* PushCaptureEntry(int32_t from, int32_t to) {
    const int32_t captured = std::abs(GameBoard[to]);
    // King captures get no entry, so callers must accept nullptr here as well as on a full stack.
    if (captured == King)
        return nullptr;
    TSearchMove* entry = NextEntry(TPushSite::Capture);
    if (!entry)
        return nullptr;
    // Taking off an eighth of the attacker's value ranks the cheaper attacker first among captures
    // of the same piece.
    int32_t score = PieceValues[captured] - PieceValues[std::abs(GameBoard[from])] / 8;
    if (SearchPly > 0 && to == PlyTargetSquare[SearchPly])
        score += 300;
    score += OrderingBonus(from, to);
    Fill(*entry, from, to, score).Captured = static_cast<int16_t>(captured);
    return entry;
}

void PushPawnMoves(int32_t s, int32_t side, int32_t depth) {
    const int32_t ahead = 10 * side;
    // A white pawn on 81..88 or a black one on 31..38 is one step from its last rank.
    const bool promotes = side == White ? s >= 81 : s <= 38;
    const bool onStartRank = side == White ? s <= 38 : s >= 81;
    if (GameBoard[s + ahead] == Empty) {
        if (promotes) {
            PushPromotions(s, s + ahead);
        } else if (depth > 0) {
            PushQuietMove(s, s + ahead);
            // A white pawn on e2 (35) gets 45 and 55, and the double step stores the skipped
            // square 45 for a reply en passant.
            if (onStartRank && GameBoard[s + 2 * ahead] == Empty)
                if (TSearchMove* entry = PushQuiet(s, s + 2 * ahead))
                    entry->EnPassant = static_cast<int16_t>(s + ahead);
        }
    }
    for (int32_t to : {s + ahead + side, s + ahead - side}) {
        const int32_t target = GameBoard[to];
        if (target == Border || target * side >= 0)
            continue;
        if (promotes)
            PushPromotions(s, to);
        else
            PushCapture(s, to);
    }
}

void PushPieceMoves(int32_t s, int32_t side, int32_t depth) {
    const TPieceMove& moves = PieceMoves[std::abs(GameBoard[s])];
    for (int32_t i = moves.First; i <= moves.Last; ++i) {
        // The ray ends at the first occupied or border square, or after one step for a piece that
        // does not slide.
        for (int32_t to = s + Directions[i];; to += Directions[i]) {
            const int32_t target = GameBoard[to];
            if (target == Empty) {
                if (depth > 0)
                    PushQuietMove(s, to);
                if (moves.Slides)
                    continue;
            } else if (target != Border && target * side < 0) {
                PushCapture(s, to);
            }
            break;
        }
    }
}

void PushEnPassantMoves(int32_t side) {
    const int32_t e = EnPassantSquare[SearchPly];
    if (e == 0)
        return;
    // After Black's e7-e5 the target e is 75: the victim stands on 65, and White's capturing pawn
    // can stand on 66 or 64.
    const int32_t victim = e - 10 * side;
    for (int32_t from : {e - 10 * side + 1, e - 10 * side - 1})
        if (GameBoard[from] == Pawn * side)
            PushEnPassant(from, e, victim);
}

// O-O and O-O-O for a king and rooks that never moved, through empty, unattacked squares.
void PushCastling(int32_t side) {
    const int32_t base = side == White ? 20 : 90;
    const int32_t king = base + 5;
    if (GameBoard[king] != King * side || SquareMoveCount[king] != 0)
        return;
    const auto safe = [&](std::initializer_list<int32_t> squares) {
        for (int32_t s : squares)
            if (IsSquareAttacked(base + s, -side))
                return false;
        return true;
    };
    const auto empty = [&](std::initializer_list<int32_t> squares) {
        for (int32_t s : squares)
            if (GameBoard[base + s] != Empty)
                return false;
        return true;
    };
    const auto rookReady = [&](int32_t s) {
        return GameBoard[base + s] == Rook * side && SquareMoveCount[base + s] == 0;
    };
    if (rookReady(8) && empty({6, 7}) && safe({5, 6, 7}))
        if (TSearchMove* entry = PushQuiet(king, base + 7))
            entry->Castling = 1;
    // The square on file 2 must be empty but may be attacked, since the king touches only files 5,
    // 4 and 3.
    if (rookReady(1) && empty({4, 3, 2}) && safe({5, 4, 3}))
        if (TSearchMove* entry = PushQuiet(king, base + 3))
            entry->Castling = 2;
}

} // namespace

void PushQuietMove(int32_t From, int32_t To) {
    PushQuiet(From, To);
}

void PushCapture(int32_t From, int32_t To) {
    PushCaptureEntry(From, To);
}

void PushPromotions(int32_t From, int32_t To) {
    for (int32_t piece : {Queen, Knight, Bishop, Rook}) {
        // The four entries score alike, and since PickBestMove keeps the first on ties, the queen
        // is tried before the others.
        TSearchMove* entry = GameBoard[To] != Empty ? PushCaptureEntry(From, To) : PushQuiet(From, To);
        if (entry)
            entry->Promotion = static_cast<int16_t>(piece);
    }
}

void PushEnPassant(int32_t From, int32_t To, int32_t Victim) {
    TSearchMove* entry = NextEntry(TPushSite::EnPassant);
    if (!entry)
        return;
    Fill(*entry, From, To, PieceValues[Pawn]);
    entry->Captured = Pawn;
    // Here the field names the captured pawn's square, whereas a double step keeps the square
    // passed over.
    entry->EnPassant = static_cast<int16_t>(Victim);
}

void GenerateMoves(int32_t Depth) {
    assert(SearchPly >= 0 && SearchPly < PlyCount);
    const int32_t side = SideToMove;
    StackTop = StackStart[SearchPly];
    Mobility[SearchPly] = 0;
    for (int32_t s = FirstSquare; s <= LastSquare; ++s) {
        const int32_t piece = GameBoard[s];
        if (piece == Border || piece * side <= 0)
            continue;
        if (piece * side == Pawn)
            PushPawnMoves(s, side, Depth);
        else
            PushPieceMoves(s, side, Depth);
    }
    PushEnPassantMoves(side);
    PushCastling(side);
    // This end is also where the next ply starts, so deeper generation writes above this ply's
    // moves and leaves them intact.
    StackStart[SearchPly + 1] = StackTop;
}

int32_t PickBestMove() {
    assert(SearchPly >= 0 && SearchPly < PlyCount);
    assert(StackStart[SearchPly] >= 0 && StackStart[SearchPly + 1] <= StackLast + 1);
    int32_t best = -1;
    // With scores 200, 900, 200 from index 0, successive calls return 1, 0, 2 and then -1; the
    // strict > keeps the earlier of two equals.
    for (int32_t i = StackStart[SearchPly]; i < StackStart[SearchPly + 1]; ++i)
        if (Zugstapel[i].Score > PickedScore && (best < 0 || Zugstapel[i].Score > Zugstapel[best].Score))
            best = i;
    if (best >= 0)
        Zugstapel[best].Score = PickedScore;
    return best;
}

bool StackOverflowed() {
    return overflowed;
}

void ResetStackOverflowReport() {
    overflowed = false;
}

} // namespace rules
