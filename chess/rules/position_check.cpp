/*
 * Decides whether a board can be played, which castling rights it can serve and whether an
 * en-passant target is possible. A fault travels as text, with the empty string meaning none, and
 * PositionFault hands on the first one its tests find. The king count comes first because the
 * check tests after it need one king of each colour. The functions work on the board they are
 * given and keep no state between calls.
 */
#include "position_check.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "check_origin.h"
#include "legality.h"

namespace rules {

namespace {

const char* ColourName(int32_t Side) {
    return Side == White ? "White" : "Black";
}

std::string KingFault(const TSchachbrett& Board, int32_t Side) {
    int32_t kings = 0;
    for (int32_t square = FirstSquare; square <= LastSquare; ++square)
        kings += Board[static_cast<size_t>(square)] == King * Side;
    if (kings == 1)
        return "";
    if (kings == 0)
        return std::string(ColourName(Side)) + " has no king";
    return std::string(ColourName(Side)) + " has " + std::to_string(kings) + " kings";
}

std::string PawnFault(const TSchachbrett& Board) {
    for (int32_t file = 1; file <= 8; ++file) {
        // Squares count ten to a rank with the a-file at 1, so 20 + file runs along the first rank
        // and 90 + file along the last: file 5 gives e1 = 25 and e8 = 95. Pawns of both colours
        // are refused on both ranks.
        for (const int32_t square : {20 + file, 90 + file}) {
            if (std::abs(Board[static_cast<size_t>(square)]) == Pawn)
                return "a pawn stands on " + SquareName(square) +
                       (square < 30 ? ", on the first rank" : ", on the last rank");
        }
    }
    return "";
}

// Indexed by the absolute piece code, so the order has to follow the piece codes; the empty entry
// 0 keeps the rest in step.
constexpr std::array<const char*, 7> PieceNames = {"", "pawn", "rook", "bishop", "knight", "queen", "king"};

std::string Counted(int32_t Count, const std::string& Noun) {
    return std::to_string(Count) + " " + Noun + (Count == 1 ? "" : "s");
}

// A colour starts with 8 pawns and 16 men, and every piece beyond its first set (one queen,
// two rooks and knights, a bishop of each square colour) is a promoted pawn.
std::string MaterialFault(const TSchachbrett& Board, int32_t Side) {
    const TMaterial material = MaterialOf(Board, Side);
    const std::array<int32_t, 7>& count = material.Count;
    const std::array<int32_t, 2>& bishopsOnColour = material.BishopsOnColour;
    const int32_t men = material.Men;
    const std::string colour = ColourName(Side);
    const int32_t pawns = count[Pawn];
    if (pawns > 8)
        return colour + " has " + std::to_string(pawns) + " pawns, more than 8";
    if (men > 16)
        return colour + " has " + std::to_string(men) + " men, more than 16";
    const auto beyond = [](int32_t Have, int32_t First) { return std::max(0, Have - First); };
    // Each term stops at 0, so a missing queen cannot make up for a third rook. Two bishops on the
    // same square colour count as one promoted piece. With 6 pawns, a second queen and a third
    // knight give 2, which the 2 absent pawns allow; a third queen makes it 3 and is refused.
    const int32_t promoted = beyond(count[Queen], 1) + beyond(count[Rook], 2) + beyond(count[Knight], 2) +
                             beyond(bishopsOnColour[0], 1) + beyond(bishopsOnColour[1], 1);
    if (promoted > 8 - pawns)
        return colour + " has " + Counted(promoted, "piece") + " more than its first set but only " +
               Counted(8 - pawns, "pawn") + " off the board to have become them";
    return "";
}

std::string PieceOn(const TSchachbrett& Board, int32_t Square) {
    return std::string("the ") +
           PieceNames[static_cast<size_t>(std::abs(Board[static_cast<size_t>(Square)]))] + " on " +
           SquareName(Square);
}

// One move gives at most two checks, and two only where it uncovers one of them. A single
// check is taken whatever its origin: it is always playable, and set-ups made by hand (a
// pawn that never moved giving check) are common in stored games.
std::string CheckFault(const TSchachbrett& Board, int32_t Side) {
    const std::vector<int32_t> checkers = CheckingSquares(Board, Side);
    const std::string king = std::string(ColourName(Side)) + "'s king is in check from ";
    if (checkers.size() > 2)
        return king + std::to_string(checkers.size()) + " pieces; no move gives more than two checks";
    if (checkers.size() == 2 && !CanBeOneMovesDoubleCheck(Board, Side, checkers[0], checkers[1]))
        return king + PieceOn(Board, checkers[0]) + " and " + PieceOn(Board, checkers[1]) +
               ", which no single move can give";
    return "";
}

} // namespace

std::string PositionFault(const TSchachbrett& Board, int32_t Side) {
    for (const int32_t colour : {White, Black})
        if (std::string fault = KingFault(Board, colour); !fault.empty())
            return fault;
    if (IsKingAttacked(Board, -Side))
        return std::string(ColourName(-Side)) + " is in check but " + ColourName(Side) + " is to move";
    if (std::string fault = PawnFault(Board); !fault.empty())
        return fault;
    for (const int32_t colour : {White, Black})
        if (std::string fault = MaterialFault(Board, colour); !fault.empty())
            return fault;
    return CheckFault(Board, Side);
}

// Two zeros mean that the right cannot be served; 0 is no square of the board, so callers can test
// King alone.
TCastlingPair CastlingPieces(const TSchachbrett& Board, const TCastlingHomes& Homes, bool Chess960) {
    const auto holds = [&Board](int32_t Square, int32_t Piece) {
        return Board[static_cast<size_t>(Square)] == Piece;
    };
    const int32_t king = King * Homes.Side;
    const int32_t rook = Rook * Homes.Side;
    if (!Chess960)
        return holds(Homes.King, king) && holds(Homes.Rook, rook) ? TCastlingPair{Homes.King, Homes.Rook}
                                                                  : TCastlingPair{};
    // Drops the file from the home square: 25 gives 20 and the squares 21 to 28, 95 gives 90 and
    // the squares 91 to 98.
    const int32_t rank = Homes.King - Homes.King % 10;
    int32_t kingSquare = 0;
    for (int32_t square = rank + 1; square <= rank + 8; ++square)
        if (holds(square, king))
            kingSquare = square;
    if (kingSquare == 0)
        return {};
    const int32_t inward = Homes.Rook > Homes.King ? -1 : 1;
    // Walks from the right's corner towards the king, so the first rook met is the outermost: from
    // corner 28 with the king on 23 and rooks on 26 and 27, it is 27. The king stands on the same
    // rank, which ends the walk; a king in that corner leaves no square to try.
    for (int32_t square = Homes.Rook; square != kingSquare; square += inward)
        if (holds(square, rook))
            return {kingSquare, square};
    return {};
}

uint8_t RightsOnBoard(const TSchachbrett& Board, uint8_t Rights, bool Chess960) {
    uint8_t kept = 0;
    for (const TCastlingHomes& homes : CastlingHomes)
        if (CastlingPieces(Board, homes, Chess960).King != 0)
            kept |= homes.Right;
    return Rights & kept;
}

int32_t PossibleEnPassant(const TSchachbrett& Board, int32_t Side, int32_t EnPassant) {
    if (!IsOnBoard(EnPassant) || (Side != White && Side != Black))
        return 0;
    const int32_t rank = EnPassant / 10 - 1;
    const int32_t start = EnPassant + 10 * Side;
    // For White to move and target 75 (e6), the start square 85 (e7) must be empty and a black
    // pawn must stand on 65 (e5). The sign of Side mirrors this for Black: 45, 35 and 55. The rank
    // is tested before the board is read.
    const bool passed = rank == (Side == White ? 6 : 3) && Board[static_cast<size_t>(EnPassant)] == Empty &&
                        Board[static_cast<size_t>(start)] == Empty &&
                        Board[static_cast<size_t>(EnPassant - 10 * Side)] == -Pawn * Side;
    return passed && DoubleStepGivesChecks(Board, Side, start) ? EnPassant : 0;
}

bool IsKingAttacked(const TSchachbrett& Board, int32_t Side) {
    const int32_t king = FindKing(Side == White, Board);
    // A missing king gives a negative square, which must not reach the attack test.
    return king >= 0 && IsAttackedByOpponent(king, Side, Board);
}

} // namespace rules
