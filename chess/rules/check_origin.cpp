#include "check_origin.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "legality.h"

namespace rules {

namespace {

int32_t SquareFile(int32_t Square) {
    return Square % 10;
}
int32_t SquareRank(int32_t Square) {
    return Square / 10 - 1;
}

constexpr int32_t StepSign(int32_t Value) {
    return (Value > 0) - (Value < 0);
}

// The one-square step from From towards To along a rank, file or diagonal; 0 off any line.
int32_t LineStep(int32_t From, int32_t To) {
    const int32_t files = SquareFile(To) - SquareFile(From);
    const int32_t ranks = SquareRank(To) - SquareRank(From);
    if (From == To || (files != 0 && ranks != 0 && std::abs(files) != std::abs(ranks)))
        return 0;
    return StepSign(files) + 10 * StepSign(ranks);
}

bool IsDiagonal(int32_t Step) {
    return std::abs(Step) == 9 || std::abs(Step) == 11;
}

bool IsSlider(int32_t Type) {
    return Type == Rook || Type == Bishop || Type == Queen;
}

bool SlidesAlong(int32_t Type, int32_t Step) {
    return Step != 0 && (Type == Queen || (Type == Bishop) == IsDiagonal(Step)) && IsSlider(Type);
}

bool PathClear(const TSchachbrett& Board, int32_t From, int32_t To, int32_t Step) {
    for (int32_t s = From + Step; s != To; s += Step)
        if (Board[static_cast<size_t>(s)] != Empty)
            return false;
    return true;
}

// Square lies on the line from From to To, strictly between them.
bool StrictlyBetween(int32_t From, int32_t To, int32_t Square) {
    const int32_t step = LineStep(From, To);
    return step != 0 && LineStep(From, Square) == step && LineStep(Square, To) == step;
}

// Whether a capture can have taken one of Side's men: a colour with all 16 on the board never
// lost one.
bool HasLostAMan(const TSchachbrett& Board, int32_t Side) {
    return MaterialOf(Board, Side).Men < 16;
}

// Whether an en-passant capture can have taken one of Side's pawns: a pawn and a man are
// missing.
bool HasLostAPawn(const TSchachbrett& Board, int32_t Side) {
    const TMaterial material = MaterialOf(Board, Side);
    return material.Count[Pawn] < 8 && material.Men < 16;
}

// Whether the piece of Side now on To can just have come from Start, a free square: by its
// own move, or as a pawn that promoted on To. A pawn's diagonal step is a capture, which
// needs a man of the other side missing.
bool CanHaveComeFrom(const TSchachbrett& Board, int32_t Side, int32_t Start, int32_t To) {
    if (!IsOnBoard(Start))
        return false;
    const int32_t type = std::abs(Board[static_cast<size_t>(To)]);
    const int32_t ahead = 10 * Side;
    const bool pawnCapture =
        (Start == To - ahead - 1 || Start == To - ahead + 1) && HasLostAMan(Board, -Side);
    const bool pawnStep = Start == To - ahead || pawnCapture;
    if (type == Pawn) {
        const bool doubleStep = Start == To - 2 * ahead && SquareRank(Start) == (Side == White ? 2 : 7) &&
                                Board[static_cast<size_t>(To - ahead)] == Empty;
        return pawnStep || doubleStep;
    }
    if (type >= Rook && type <= Queen && SquareRank(To) == (Side == White ? 8 : 1) && pawnStep)
        return true;
    if (type == Knight) {
        const int32_t jump = std::abs(To - Start);
        return jump == 8 || jump == 12 || jump == 19 || jump == 21;
    }
    const int32_t step = LineStep(Start, To);
    return SlidesAlong(type, step) && PathClear(Board, Start, To, step);
}

// Mover gave check from its square and, by leaving a square on Other's line, uncovered
// Other's check.
bool MoveUncovers(const TSchachbrett& Board, int32_t Side, int32_t King, int32_t Mover, int32_t Other) {
    if (!IsSlider(std::abs(Board[static_cast<size_t>(Other)])))
        return false;
    const int32_t step = LineStep(Other, King);
    for (int32_t start = Other + step; start != King; start += step)
        if (CanHaveComeFrom(Board, -Side, start, Mover))
            return true;
    return false;
}

// A pawn of -Side that took en passant on Target, where one of Side's pawns is missing, can give
// each checker: itself, or a slider whose line crosses its start square or the square of the
// pawn it took.
bool EnPassantGives(const TSchachbrett& Board, int32_t Side, int32_t King, int32_t Target,
                    const std::array<int32_t, 2>& Checkers) {
    const int32_t mover = -Side;
    const int32_t ahead = 10 * mover;
    const int32_t taken = Target - ahead;
    if (Board[static_cast<size_t>(Target)] != Pawn * mover ||
        SquareRank(Target) != (mover == White ? 6 : 3) || Board[static_cast<size_t>(taken)] != Empty ||
        Board[static_cast<size_t>(Target + ahead)] != Empty || !HasLostAPawn(Board, Side))
        return false;
    for (const int32_t start : {taken - 1, taken + 1}) {
        if (!IsOnBoard(start) || Board[static_cast<size_t>(start)] != Empty)
            continue;
        const auto gives = [&](int32_t Checker) {
            return Checker == Target ||
                   (IsSlider(std::abs(Board[static_cast<size_t>(Checker)])) &&
                    (StrictlyBetween(Checker, King, start) || StrictlyBetween(Checker, King, taken)));
        };
        if (gives(Checkers[0]) && gives(Checkers[1]))
            return true;
    }
    return false;
}

} // namespace

std::vector<int32_t> CheckingSquares(const TSchachbrett& Board, int32_t Side) {
    std::vector<int32_t> checkers;
    const int32_t king = FindKing(Side == White, Board);
    if (king < 0)
        return checkers;
    TSquareList found;
    for (const auto find : {FindQueenAttackers, FindRookAttackers, FindBishopAttackers, FindKnightAttackers,
                            FindPawnAttackers}) {
        find(king, -Side, Board, &found);
        checkers.insert(checkers.end(), found.begin(), found.end());
    }
    std::sort(checkers.begin(), checkers.end());
    return checkers;
}

bool DoubleStepGivesChecks(const TSchachbrett& Board, int32_t Side, int32_t Start) {
    const int32_t king = FindKing(Side == White, Board);
    const int32_t pawn = Start - 20 * Side;
    const std::vector<int32_t> checkers = CheckingSquares(Board, Side);
    return std::all_of(checkers.begin(), checkers.end(), [&](int32_t Checker) {
        return Checker == pawn || (IsSlider(std::abs(Board[static_cast<size_t>(Checker)])) &&
                                   StrictlyBetween(Checker, king, Start));
    });
}

bool CanBeOneMovesDoubleCheck(const TSchachbrett& Board, int32_t Side, int32_t FirstChecker,
                              int32_t SecondChecker) {
    const int32_t king = FindKing(Side == White, Board);
    if (king < 0)
        return false;
    if (MoveUncovers(Board, Side, king, FirstChecker, SecondChecker) ||
        MoveUncovers(Board, Side, king, SecondChecker, FirstChecker))
        return true;
    for (int32_t target = FirstSquare; target <= LastSquare; ++target)
        if (IsOnBoard(target) && EnPassantGives(Board, Side, king, target, {FirstChecker, SecondChecker}))
            return true;
    return false;
}

} // namespace rules
