/*
 * Works out which squares attack a square, where a piece can go and whether a move leaves its own
 * king attacked, on a 10x12 board of signed piece codes. Finders and target generators walk from a
 * square through slices of Directions and list what they meet. IsLegalMove picks a generator by
 * piece type, looks up the target in its list and tries the move on a copy of the board.
 * HasLegalMove does the same on GameBoard with CollectLegalTargets, which fills the shared
 * TargetSquares. En passant and castling come from a TZug in the first case, from EnPassantSquare
 * and SquareMoveCount in the second.
 */
#include "legality.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <utility>

#include "game_state.h"
#include "position_check.h"

namespace rules {

// Shared result of CollectLegalTargets, overwritten by each call; HasLegalMove borrows it and puts
// the former content back.
std::vector<TPos> TargetSquares;

namespace {

constexpr bool IsSquareIndex(int32_t square) {
    return square >= 0 && square < 120;
}

// Off the 10x12 array counts as border, so a walk from an odd square can never leave it.
int32_t ValueAt(const TSchachbrett& board, int32_t square) {
    return IsSquareIndex(square) ? board[square] : Border;
}

bool IsEnemy(int32_t value, int32_t side) {
    return value != Border && value * side < 0;
}

constexpr int32_t Sign(int32_t value) {
    return (value > 0) - (value < 0);
}

// First and Last are inclusive indexes into Directions, hence the + 1: a range of 4 to 7 gives
// four directions. A negative First yields an empty span.
std::span<const int32_t> DirectionsOf(int32_t type) {
    const TPieceMove& moves = PieceMoves[type];
    if (moves.First < 0)
        return {};
    return std::span(Directions).subspan(moves.First, moves.Last - moves.First + 1);
}

// Directions holds diagonals at 0 to 3, straight lines at 4 to 7 and knight jumps at 8 to 15;
// these slices, and the index test in IsSquareAttacked, break if that order changes.
const std::span<const int32_t> Diagonals = std::span(Directions).subspan(0, 4);
const std::span<const int32_t> Lines = std::span(Directions).subspan(4, 4);
const std::span<const int32_t> AllRays = std::span(Directions).subspan(0, 8);
const std::span<const int32_t> KnightJumps = std::span(Directions).subspan(8, 8);

// Lists the first non-empty square along each direction when it holds `attacker`.
int32_t FindSliders(int32_t square, int32_t attacker, std::span<const int32_t> directions,
                    const TSchachbrett& board, TSquareList* list) {
    if (!list || !IsSquareIndex(square))
        return -1;
    list->clear();
    for (int32_t step : directions) {
        int32_t s = square + step;
        // Needs no bounds test: ValueAt gives Border off the array, which ends the walk. The first
        // piece met is the one compared, so an attacker behind another piece is not listed.
        while (ValueAt(board, s) == Empty)
            s += step;
        if (ValueAt(board, s) == attacker)
            list->push_back(s);
    }
    return 0;
}

// Lists each square square + step that holds `attacker`.
int32_t FindSteppers(int32_t square, int32_t attacker, std::span<const int32_t> steps,
                     const TSchachbrett& board, TSquareList* list) {
    if (!list || !IsSquareIndex(square))
        return -1;
    list->clear();
    for (int32_t step : steps)
        if (ValueAt(board, square + step) == attacker)
            list->push_back(square + step);
    return 0;
}

// Slider targets: a border or own piece ends a direction, an enemy piece is listed and ends it.
int32_t SliderTargets(int32_t square, int32_t side, std::span<const int32_t> directions,
                      const TSchachbrett& board, TSquareList* list) {
    if (!list || !IsSquareIndex(square))
        return -1;
    list->clear();
    for (int32_t step : directions) {
        for (int32_t s = square + step;; s += step) {
            const int32_t value = ValueAt(board, s);
            if (value == Border || value * side > 0)
                break;
            list->push_back(s);
            if (value != Empty)
                break;
        }
    }
    return 0;
}

// Jump and step targets: each square that is empty or holds an enemy piece.
void StepTargets(int32_t square, int32_t side, std::span<const int32_t> steps, const TSchachbrett& board,
                 TSquareList& list) {
    for (int32_t step : steps) {
        const int32_t value = ValueAt(board, square + step);
        if (value == Empty || IsEnemy(value, side))
            list.push_back(square + step);
    }
}

// One castling move per row, in 10x12 squares. The king's own square stands in NotAttacked, so
// castling out of check fails. On White's long side 22 must be empty but may be attacked, since
// the king goes from 25 over 24 to 23 and does not cross it.
struct TCastlingRule {
    int32_t Side;
    uint8_t Right;
    int32_t KingSquare;
    int32_t RookSquare;
    std::array<int32_t, 3> MustBeEmpty; // 0 = unused
    std::array<int32_t, 3> NotAttacked;
    int32_t Target;
};

constexpr std::array<TCastlingRule, 4> CastlingRules = {{
    {White, CastleWhiteShort, 25, 28, {26, 27, 0}, {26, 27, 25}, 27},
    {White, CastleWhiteLong, 25, 21, {22, 24, 23}, {24, 23, 25}, 23},
    {Black, CastleBlackShort, 95, 98, {96, 97, 0}, {96, 97, 95}, 97},
    {Black, CastleBlackLong, 95, 91, {92, 94, 93}, {94, 93, 95}, 93},
}};

bool CastlingAllowed(const TCastlingRule& rule, const TZug& state, const TSchachbrett& board) {
    // The right alone is not enough: king and rook must also stand at home on the board handed in.
    if (!(state.Castling & rule.Right) || board[rule.KingSquare] != King * rule.Side ||
        board[rule.RookSquare] != Rook * rule.Side)
        return false;
    for (int32_t s : rule.MustBeEmpty)
        if (s != 0 && board[s] != Empty)
            return false;
    for (int32_t s : rule.NotAttacked)
        if (IsAttackedByOpponent(s, rule.Side, board))
            return false;
    return true;
}

} // namespace

int32_t FindQueenAttackers(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List) {
    return FindSliders(Square, Queen * Side, AllRays, Board, List);
}

int32_t FindRookAttackers(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List) {
    return FindSliders(Square, Rook * Side, Lines, Board, List);
}

int32_t FindBishopAttackers(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List) {
    return FindSliders(Square, Bishop * Side, Diagonals, Board, List);
}

int32_t FindKnightAttackers(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List) {
    return FindSteppers(Square, Knight * Side, KnightJumps, Board, List);
}

int32_t FindKingAttackers(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List) {
    return FindSteppers(Square, King * Side, AllRays, Board, List);
}

int32_t FindPawnAttackers(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List) {
    // Looks backwards along a pawn's captures. A white pawn takes at +9 and +11, so one that
    // attacks 45 stands on 36 or 34; for a black pawn the signs turn round and give 54 or 56.
    const std::array<int32_t, 2> steps = {-9 * Side, -11 * Side};
    return FindSteppers(Square, Pawn * Side, steps, Board, List);
}

int32_t QueenTargets(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List) {
    return SliderTargets(Square, Side, AllRays, Board, List);
}

int32_t RookTargets(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List) {
    return SliderTargets(Square, Side, Lines, Board, List);
}

int32_t BishopTargets(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List) {
    return SliderTargets(Square, Side, Diagonals, Board, List);
}

int32_t KnightTargets(int32_t Square, int32_t Side, const TSchachbrett& Board, TSquareList* List) {
    if (!List || !IsSquareIndex(Square))
        return -1;
    List->clear();
    StepTargets(Square, Side, KnightJumps, Board, *List);
    return 0;
}

int32_t KingTargets(int32_t Square, const TZug& State, const TSchachbrett& Board, TSquareList* List) {
    if (!List || !IsSquareIndex(Square))
        return -1;
    List->clear();
    StepTargets(Square, State.Side, AllRays, Board, *List);
    // Castling targets follow the plain steps in the list. Castling is listed by the king's target
    // square, 27 or 23 for White.
    for (const TCastlingRule& rule : CastlingRules)
        if (rule.Side == State.Side && Square == rule.KingSquare && CastlingAllowed(rule, State, Board))
            List->push_back(rule.Target);
    return 0;
}

int32_t PawnTargets(int32_t Square, const TZug& State, const TSchachbrett& Board, TSquareList* List) {
    if (!List || !IsSquareIndex(Square))
        return -1;
    List->clear();
    const int32_t c = State.Side;
    // The ranges take in border columns; on the board itself they mean 31 to 38 for White and 81
    // to 88 for Black. The double step is tried only once the square in between is known to be
    // empty: from 35 first 45, then 55.
    const bool onStartRank = c == White ? (Square >= 29 && Square <= 40) : (Square >= 79 && Square <= 90);
    if (ValueAt(Board, Square + 10 * c) == Empty) {
        List->push_back(Square + 10 * c);
        if (onStartRank && ValueAt(Board, Square + 20 * c) == Empty)
            List->push_back(Square + 20 * c);
    }
    for (int32_t s : {Square + 9 * c, Square + 11 * c}) {
        const int32_t value = ValueAt(Board, s);
        // The en-passant square is always empty; a claim on an occupied square is not taken.
        if (IsEnemy(value, c) || (value == Empty && s == State.EnPassant))
            List->push_back(s);
    }
    return 0;
}

bool IsAttackedByOpponent(int32_t Square, int32_t Side, const TSchachbrett& Board) {
    using Finder = int32_t (*)(int32_t, int32_t, const TSchachbrett&, TSquareList*);
    // Each finder clears the list itself, so a hit comes from the finder just run. A square off
    // the array makes the first finder return -1 and counts as not attacked.
    static constexpr std::array<Finder, 6> finders = {FindQueenAttackers,  FindRookAttackers,
                                                      FindBishopAttackers, FindKnightAttackers,
                                                      FindPawnAttackers,   FindKingAttackers};
    TSquareList list;
    for (Finder find : finders) {
        if (find(Square, -Side, Board, &list) != 0)
            return false;
        if (!list.empty())
            return true;
    }
    return false;
}

int32_t FindKing(bool White, const TSchachbrett& Board) {
    const int32_t king = White ? King : -King;
    for (uint8_t index = 0; index < 64; ++index)
        if (Board[SquareTo120(index)] == king)
            return SquareTo120(index);
    return -1;
}

namespace {

// Whether the king of the piece on From stands unattacked after it went to To on a copy of
// Board; a pawn landing on EnPassant takes the pawn that passed it.
bool KingSafeAfter(TSchachbrett Board, int32_t From, int32_t To, int32_t EnPassant) {
    // Read before the squares are overwritten; the sign of the piece picks whose king is tested. A
    // castling rook stays at home here, as the king's path was already tested when the target was
    // listed.
    const int32_t piece = Board[From];
    const int32_t side = Sign(piece);
    Board[To] = piece;
    Board[From] = Empty;
    // The taken pawn stands behind the target, not on it: White going 65 to 76 removes 66. Left in
    // place, it could hide a line that the capture opens onto the king.
    if (std::abs(piece) == Pawn && To == EnPassant)
        Board[To - 10 * side] = Empty;
    // Looked up after the move, because the king may be the piece that moved. Without a king of
    // that side the answer is false.
    const int32_t kingSquare = FindKing(side == White, Board);
    return kingSquare >= 0 && !IsAttackedByOpponent(kingSquare, side, Board);
}

} // namespace

bool IsLegalMove(const TSchachbrett& Board, const TZug& Zug) {
    if (!IsSquareIndex(Zug.From) || !IsSquareIndex(Zug.To))
        return false;
    const int32_t side = Zug.Side;
    const int32_t piece = Board[Zug.From];
    if (piece == Empty || piece == Border || Sign(piece) != side || (side != White && side != Black))
        return false;

    TSquareList targets;
    int32_t result = -1;
    switch (std::abs(piece)) {
    case Pawn:
        result = PawnTargets(Zug.From, Zug, Board, &targets);
        break;
    case Rook:
        result = RookTargets(Zug.From, side, Board, &targets);
        break;
    case Bishop:
        result = BishopTargets(Zug.From, side, Board, &targets);
        break;
    case Knight:
        result = KnightTargets(Zug.From, side, Board, &targets);
        break;
    case Queen:
        result = QueenTargets(Zug.From, side, Board, &targets);
        break;
    case King:
        result = KingTargets(Zug.From, Zug, Board, &targets);
        break;
    default:
        return false;
    }
    // The list holds pseudo-legal squares: it says the piece can get there, not that its king
    // stays safe. KingSafeAfter settles that at the end.
    if (result != 0 || std::find(targets.begin(), targets.end(), Zug.To) == targets.end())
        return false;
    // A king is never taken: a position where it could be is no game.
    if (std::abs(Board[Zug.To]) == King)
        return false;

    return KingSafeAfter(Board, Zug.From, Zug.To, Zug.EnPassant);
}

// Asks the same as IsAttackedByOpponent, but on GameBoard, with the attacking side given directly
// and no list filled: it returns at the first attacker found.
bool IsSquareAttacked(int32_t Square, int32_t BySide) {
    if (!IsSquareIndex(Square))
        return false;
    const TSchachbrett& board = GameBoard;
    for (int32_t step : {9, 11})
        if (ValueAt(board, Square - step * BySide) == Pawn * BySide)
            return true;
    for (int32_t jump : KnightJumps)
        if (ValueAt(board, Square + jump) == Knight * BySide)
            return true;
    for (int32_t i = 0; i < 8; ++i) {
        int32_t s = Square + Directions[i];
        int32_t steps = 1;
        while (ValueAt(board, s) == Empty) {
            s += Directions[i];
            ++steps;
        }
        const int32_t value = ValueAt(board, s);
        if (value == Border || Sign(value) != BySide)
            continue;
        const int32_t type = std::abs(value);
        // A king attacks only a neighbour, so seen from 25 a king on 45 ends the ray at steps 2
        // and does not count. Another type counts when direction i lies in its own range of
        // Directions: a bishop met on a straight line, i from 4 to 7, does not.
        if (type == King ? steps == 1 : (i >= PieceMoves[type].First && i <= PieceMoves[type].Last))
            return true;
    }
    return false;
}

bool KingInCheck(int8_t Side) {
    // Scans the board itself instead of reading WhiteKingSquare or BlackKingSquare. With no king
    // of that side on it the answer is false.
    for (int32_t square = FirstSquare; square <= LastSquare; ++square)
        if (GameBoard[square] == King * Side)
            return IsSquareAttacked(square, -Side);
    return false;
}

bool IsSetupPositionValid(std::string* Reason) {
    std::string fault = PositionFault(GameBoard, SideToMove);
    if (Reason)
        *Reason = fault;
    return fault.empty();
}

namespace {

void AddTarget(int32_t square) {
    TargetSquares.push_back(SquareToPos(square));
}

void CollectPawnTargets(int32_t piece, int32_t square) {
    const int32_t side = Sign(piece);
    const bool onStartRank = side == White ? square <= 38 : square > 80;
    if (ValueAt(GameBoard, square + 10 * side) == Empty) {
        AddTarget(square + 10 * side);
        if (onStartRank && ValueAt(GameBoard, square + 20 * side) == Empty)
            AddTarget(square + 20 * side);
    }
    for (int32_t s : {square + 11 * side, square + 9 * side})
        if (IsEnemy(ValueAt(GameBoard, s), side))
            AddTarget(s);

    // Zero stands for no en-passant square at this ply. Piece comes from the caller, and the
    // capture is added only when that piece really stands on the square.
    const int32_t e = EnPassantSquare[SearchPly];
    if (e != 0 && GameBoard[square] == piece &&
        (e == square + 9 * SideToMove || e == square + 11 * SideToMove))
        AddTarget(e);
}

void CollectCastlingTargets(int32_t piece) {
    for (const TCastlingRule& rule : CastlingRules) {
        // No castling rights are read here: king and rook must stand at home and their squares
        // must have a move count of 0. MakeMove counts both From and To, so a capture on the
        // rook's square also ends castling there.
        if (piece != King * rule.Side || GameBoard[rule.KingSquare] != piece ||
            SquareMoveCount[rule.KingSquare] != 0 || GameBoard[rule.RookSquare] != Rook * rule.Side ||
            SquareMoveCount[rule.RookSquare] != 0)
            continue;
        bool allowed = true;
        for (int32_t s : rule.MustBeEmpty)
            allowed = allowed && (s == 0 || GameBoard[s] == Empty);
        for (int32_t s : rule.NotAttacked)
            allowed = allowed && !IsSquareAttacked(s, -rule.Side);
        if (allowed)
            AddTarget(rule.Target);
    }
}

} // namespace

void CollectLegalTargets(int32_t Piece, int32_t Square) {
    // Cleared before the checks, so an unusable Piece or Square leaves an empty list, not the
    // former one.
    TargetSquares.clear();
    const int32_t type = std::abs(Piece);
    if (!IsSquareIndex(Square) || type < Pawn || type > King)
        return;
    if (type == Pawn) {
        CollectPawnTargets(Piece, Square);
        return;
    }
    const int32_t side = Sign(Piece);
    for (int32_t step : DirectionsOf(type)) {
        for (int32_t s = Square + step;; s += step) {
            const int32_t value = ValueAt(GameBoard, s);
            if (value == Border || value * side > 0)
                break;
            AddTarget(s);
            if (value != Empty || !PieceMoves[type].Slides)
                break;
        }
    }
    if (type == King)
        CollectCastlingTargets(Piece);
}

bool HasLegalMove(int32_t Square) {
    const int32_t piece = ValueAt(GameBoard, Square);
    if (piece == Border || piece == Empty || Sign(piece) != SideToMove)
        return false;
    // CollectLegalTargets writes to the shared list. Its old content is saved here, and
    // std::exchange puts it back while handing over the new targets, so the tests below run on a
    // local list.
    const std::vector<TPos> shown = TargetSquares;
    CollectLegalTargets(piece, Square);
    const std::vector<TPos> targets = std::exchange(TargetSquares, shown);
    return std::any_of(targets.begin(), targets.end(), [&](const TPos& Target) {
        return KingSafeAfter(GameBoard, Square, PosToSquare(Target), EnPassantSquare[SearchPly]);
    });
}

// Castling needs no look of its own: a king that may castle may also step to the square it
// passes.
bool SideToMoveCanMove() {
    // The range crosses border columns such as 29 and 30; HasLegalMove turns those down by their
    // Border value.
    for (int32_t square = 21; square <= 98; ++square)
        if (HasLegalMove(square))
            return true;
    return false;
}

} // namespace rules
