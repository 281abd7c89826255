#include "position_check.h"

#include <cstdlib>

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
        for (const int32_t square : {20 + file, 90 + file}) {
            if (std::abs(Board[static_cast<size_t>(square)]) == Pawn)
                return "a pawn stands on " + SquareName(square) +
                       (square < 30 ? ", on the first rank" : ", on the last rank");
        }
    }
    return "";
}

} // namespace

std::string PositionFault(const TSchachbrett& Board, int32_t Side) {
    for (const int32_t colour : {White, Black})
        if (std::string fault = KingFault(Board, colour); !fault.empty())
            return fault;
    if (IsKingAttacked(Board, -Side))
        return std::string(ColourName(-Side)) + " is in check but " + ColourName(Side) + " is to move";
    return PawnFault(Board);
}

uint8_t RightsOnBoard(const TSchachbrett& Board, uint8_t Rights) {
    uint8_t kept = 0;
    for (const TCastlingHomes& homes : CastlingHomes) {
        if (Board[static_cast<size_t>(homes.King)] == King * homes.Side &&
            Board[static_cast<size_t>(homes.Rook)] == Rook * homes.Side)
            kept |= homes.Right;
    }
    return Rights & kept;
}

int32_t PossibleEnPassant(const TSchachbrett& Board, int32_t Side, int32_t EnPassant) {
    if (!IsOnBoard(EnPassant) || (Side != White && Side != Black))
        return 0;
    const int32_t rank = EnPassant / 10 - 1;
    const bool passed = rank == (Side == White ? 6 : 3) && Board[static_cast<size_t>(EnPassant)] == Empty &&
                        Board[static_cast<size_t>(EnPassant + 10 * Side)] == Empty &&
                        Board[static_cast<size_t>(EnPassant - 10 * Side)] == -Pawn * Side;
    return passed ? EnPassant : 0;
}

bool IsKingAttacked(const TSchachbrett& Board, int32_t Side) {
    const int32_t king = FindKing(Side == White, Board);
    return king >= 0 && IsAttackedByOpponent(king, Side, Board);
}

} // namespace rules
